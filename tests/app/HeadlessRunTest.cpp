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
  options.screenshot = home + "/velmora.png";
  options.idiom = ui::UserInterfaceIdiom::Phone;
  options.orientation = ui::InterfaceOrientation::Portrait;
  options.scale = 2;
  ASSERT_EQ(host::runHeadless(options, [this] { launch(); }), 0);
  ASSERT_TRUE(std::filesystem::exists(options.screenshot));

  auto image = graphics::Image::load(options.screenshot);
  ASSERT_NE(image, nullptr);
  ui::Rect screen = ui::Screen::main().bounds();
  EXPECT_EQ(image->pixelWidth(), static_cast<int>(screen.size.width * 2));
  graphics::Color sky = Skyview::skyColor();
  graphics::RGBA8 centre = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
  EXPECT_NEAR(centre.r, sky.red * 255, 1.5);
  EXPECT_NEAR(centre.g, sky.green * 255, 1.5);
  EXPECT_NEAR(centre.b, sky.blue * 255, 1.5);
  EXPECT_EQ(centre.a, 255);
}

}  // namespace
}  // namespace velmora::testing
