/*
 * Runs the launched application through host::runHeadless and reads back the PNG it leaves in the
 * temporary home folder. The work of each run is done in a callback, which launches the
 * application and, for the space view, also presses icons, posts a search and moves the clock. The
 * checks on pixels come after the run has returned, when the picture exists. The controller can
 * still be used then, because the fixture's delegate keeps it alive.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "AppTestSupport.h"
#include "menus/MenuManager.h"
#include "platform/graphics/Image.h"
#include "platform/host/Host.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceView.h"

namespace velmora::testing {
namespace {

using HeadlessRunTest = AppFixture;

TEST_F(HeadlessRunTest, LaunchedApplicationComposesTheSkyMapIntoAPng) {
  host::HostOptions options;
  options.headless = true;
  options.screenshot = home.file("velmora.png");
  options.idiom = ui::UserInterfaceIdiom::Phone;
  options.orientation = ui::InterfaceOrientation::Portrait;
  options.scale = 2;
  MainViewController* controller = nullptr;
  ASSERT_EQ(host::runHeadless(options, [&] { controller = &launch(); }), 0);
  ASSERT_TRUE(std::filesystem::exists(options.screenshot));

  auto image = graphics::Image::load(options.screenshot);
  ASSERT_NE(image, nullptr);
  ui::Rect screen = ui::Screen::main().bounds();
  // The screen's bounds are in points, so at scale 2 a screen 320 points wide would give a picture
  // 640 pixels wide.
  EXPECT_EQ(image->pixelWidth(), static_cast<int>(screen.size.width * 2));
  // The middle of the screen shows the sky map's own frame.
  ASSERT_NE(controller->skyview(), nullptr);
  auto frame = controller->skyview()->presentedFrame();
  ASSERT_NE(frame, nullptr);
  // Equal widths let the same x and y address the same place in the view's frame and in the
  // screenshot.
  EXPECT_EQ(frame->pixelWidth(), image->pixelWidth());
  int x = image->pixelWidth() / 2, y = image->pixelHeight() / 2;
  graphics::RGBA8 shown = image->pixel(x, y), drawn = frame->pixel(x, y);
  EXPECT_NEAR(shown.r, drawn.r, 1);
  EXPECT_NEAR(shown.g, drawn.g, 1);
  EXPECT_NEAR(shown.b, drawn.b, 1);
  EXPECT_EQ(shown.a, 255);
}

// The user switches to the space view with its menu icon and looks for Saturn: the
// screenshot shows the planet in the middle of the screen. (Set
// VELMORA_KEEP_SCREENSHOTS to a folder to keep the picture.)
TEST_F(HeadlessRunTest, SpaceViewScreenshotShowsTheSearchedPlanet) {
  host::HostOptions options;
  options.headless = true;
  options.screenshot = home.file("space.png");
  MainViewController* controller = nullptr;
  ASSERT_EQ(
      host::runHeadless(
          options,
          [&] {
            controller = &launch();
            // A failed assertion here leaves only the lambda, not the test, so the space view is
            // checked again once the run is over.
            ASSERT_TRUE(pressMenuIcon(*controller, MenuManager::kSpaceViewIconTag));
            turn();
            Value saturn(Value::Dictionary{{"kind", "P"}, {"index", 7}, {"name", "Saturn"}});
            NotificationCenter::defaultCenter().post(
                "MAP_SEARCH_REQUESTED", nullptr,
                Value(Value::Dictionary{
                    {"searchedObject", saturn}, {"rightAscension", 0.0f}, {"declination", 0.0f}, {"distance", 0.0f}}));
            // The flight's approach: five seconds of 0.05 s ticks.
            for (int i = 0; i < 100; ++i) {
              // The loop is turned after each small step, so the flight is played through its
              // ticks; one jump of five seconds would turn it only once.
              clock->advance(0.05);
              turn();
            }
          }),
      0);
  ASSERT_NE(controller->spaceView(), nullptr);
  auto image = graphics::Image::load(options.screenshot);
  ASSERT_NE(image, nullptr);
  if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(options.screenshot, std::string(keep) + "/space-saturn.png",
                               std::filesystem::copy_options::overwrite_existing);
  int x = image->pixelWidth() / 2, y = image->pixelHeight() / 2;
  graphics::RGBA8 centre = image->pixel(x, y);
  // The brightest channel decides, so a tinted pixel is enough: (70, 50, 30) passes with its 70.
  EXPECT_GT(std::max({centre.r, centre.g, centre.b}), 60) << "Saturn fills the middle of the screen";
  EXPECT_EQ(centre.a, 255);
}

}  // namespace
}  // namespace velmora::testing
