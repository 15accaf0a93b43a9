#include <filesystem>

#include "AppTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/host/Host.h"
#include "skymap/Skyview.h"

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
  EXPECT_EQ(image->pixelWidth(), static_cast<int>(screen.size.width * 2));
  // The middle of the screen shows the sky map's own frame.
  ASSERT_NE(controller->skyview(), nullptr);
  auto frame = controller->skyview()->presentedFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pixelWidth(), image->pixelWidth());
  int x = image->pixelWidth() / 2, y = image->pixelHeight() / 2;
  graphics::RGBA8 shown = image->pixel(x, y), drawn = frame->pixel(x, y);
  EXPECT_NEAR(shown.r, drawn.r, 1);
  EXPECT_NEAR(shown.g, drawn.g, 1);
  EXPECT_NEAR(shown.b, drawn.b, 1);
  EXPECT_EQ(shown.a, 255);
}

}  // namespace
}  // namespace velmora::testing
