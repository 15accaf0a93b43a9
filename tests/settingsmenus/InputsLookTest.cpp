// What the user sees of the time page and the time-zone picker on a tablet: the field's
// text and the wheels' titles in the actuator colour over the picker's bar. (Set
// VELMORA_KEEP_SCREENSHOTS to a folder to keep the pictures.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "InputsTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/graphics/Image.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/MapDateInputPages.h"
#include "settingsmenus/TimeZonePickerView.h"

using namespace velmora;

namespace {

class InputsLook : public velmora::testing::InputsTest {
 protected:
  std::shared_ptr<graphics::Image> shoot(const char* name) {
    window().layoutIfNeeded();
    advance(0.5, 10);
    auto shot = ui::Application::shared().composeScreen();
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS")) shot->writePNG(std::string(keep) + "/" + name);
    return shot;
  }
  // Pixels of a screen rectangle (points; the screen is at scale 2) close to a colour.
  static int pixelsNear(const graphics::Image& shot, ui::Rect r, graphics::Color c, int tolerance = 40) {
    int n = 0;
    for (int y = int(r.y() * 2); y < int(r.maxY() * 2); ++y)
      for (int x = int(r.x() * 2); x < int(r.maxX() * 2); ++x) {
        auto p = shot.pixel(x, y);
        n += std::abs(p.r - int(c.red * 255)) < tolerance && std::abs(p.g - int(c.green * 255)) < tolerance &&
             std::abs(p.b - int(c.blue * 255)) < tolerance;
      }
    return n;
  }
};

TEST_F(InputsLook, TimePageAndZonePickerDrawInTheMenusColours) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MenuAppearanceProxy::proxy().setNightVision(night);
    const graphics::Color actuator = MenuAppearanceProxy::proxy().actuatorColor();
    TimeInputModalViewContent page;
    window().addSubview(page.view());
    auto shot = shoot(night ? "time-page-night.png" : "time-page.png");
    const ui::Rect field = screenRect(page.textField(), page.textField().bounds());
    EXPECT_GT(pixelsNear(*shot, field, actuator), 100) << "the time in the field";
    // The picker: its hour wheel's middle row in the actuator colour, the bar behind.
    ui::PickerView& wheels = page.picker().pickers();
    ui::Rect hour = screenRect(wheels, wheels.rectForComponent(0));
    ui::Rect middle{hour.x(), hour.midY() - 21, hour.width(), 42};
    EXPECT_GT(pixelsNear(*shot, middle, actuator), 40) << "the hour title";
    const ui::Rect picker = screenRect(page.picker(), page.picker().bounds());
    EXPECT_GE(picker.maxY(), window().bounds().height() - 1) << "in the keyboard's place";
    page.textField().resignFirstResponder();
    page.view()->removeFromSuperview();
    advance(0.5, 10);
  }
  MenuAppearanceProxy::proxy().setNightVision(false);
  auto zones = std::make_shared<TimeZonePickerView>(ui::Rect{0, 0, 768, 180});
  zones->setFrame({0, window().bounds().height() - 180, window().bounds().width(), 180});
  window().addSubview(zones);
  zones->setTimeZoneInfo(GeolocationManager::timeZoneDescription("America/Argentina/Buenos_Aires"));
  auto shot = shoot("zone-picker.png");
  ui::Rect zoneWheel = screenRect(zones->pickers(), zones->pickers().rectForComponent(1));
  EXPECT_GT(pixelsNear(*shot, {zoneWheel.x(), zoneWheel.midY() - 21, zoneWheel.width(), 42},
                       MenuAppearanceProxy::proxy().actuatorColor()),
            100)
      << "Argentina - Buenos Aires";
  ui::Rect close = screenRect(zones->closeButton(), zones->closeButton().bounds());
  EXPECT_GT(pixelsNear(*shot, close, MenuAppearanceProxy::proxy().actuatorColor()), 20) << "the close cross";
}

}  // namespace
