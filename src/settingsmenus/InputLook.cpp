#include "settingsmenus/InputLook.h"

#include <map>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

using graphics::Color;

// The menus' palette: day colours and their night-vision twins.
constexpr Color kActuator{1, 0.5, 0, 1}, kActuatorNight{1, 0, 0, 1};
constexpr Color kBackground2{0.09, 0.11, 0.17, 1}, kBackground2Night{0.1, 0, 0, 1};
constexpr Color kText{0.54, 0.70, 0.84, 1}, kTextNight{0.8, 0, 0, 1};

}  // namespace

InputLook InputLook::current() {
  InputLook look;
  look.isIPad = ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
  look.nightVision = SettingsManager::sharedManager().boolForKey("NightVision");
  look.actuatorColor = look.nightVision ? kActuatorNight : kActuator;
  look.backgroundColor2 = look.nightVision ? kBackground2Night : kBackground2;
  look.textColor = look.nightVision ? kTextNight : kText;
  look.menuTitleFont = graphics::Font::named("HelveticaNeue-UltraLight", look.isIPad ? 40 : 35);
  look.topScreenGapSize = 70;
  return look;
}

std::shared_ptr<graphics::Image> inputImage(const std::string& name) {
  // Pictures are shared read-only; a missing one is remembered so that it is logged once.
  static std::map<std::string, std::shared_ptr<graphics::Image>>& cache =
      *new std::map<std::string, std::shared_ptr<graphics::Image>>();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::string path = Paths::bundleResource(name);
  // Drawn at twice the size they take on screen.
  std::shared_ptr<graphics::Image> image = path.empty() ? nullptr : graphics::Image::load(path, 2);
  if (!image) logLine("inputs: no picture %s in the bundle", name.c_str());
  cache.emplace(name, image);
  return image;
}

std::string closeButtonImageName(bool iPad, bool nightVision) {
  return std::string(nightVision ? "closeButtonNightvision" : "closeButton") + (iPad ? "Iphone.png" : "Ipad.png");
}

}  // namespace velmora
