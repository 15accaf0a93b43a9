/*
 * Gathers the menus' colours, title font and gap into a fresh copy at each call, and loads bundle
 * pictures by name through a cache that lasts as long as the process.
 */
#include "settingsmenus/InputLook.h"

#include <map>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"

namespace velmora {

InputLook InputLook::current() {
  const MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  InputLook look;
  look.isIPad = proxy.isIPad();
  look.nightVision = SettingsManager::sharedManager().boolForKey("NightVision");
  look.actuatorColor = proxy.actuatorColor();
  look.backgroundColor2 = proxy.backgroundColor2();
  look.textColor = proxy.textColor();
  // When the proxy's attributes carry no font, HelveticaNeue-UltraLight at 35 takes its place.
  look.menuTitleFont =
      proxy.menuTitleFontAttributes().font.value_or(graphics::Font::named("HelveticaNeue-UltraLight", 35));
  look.topScreenGapSize = proxy.topScreenGapSize();
  return look;
}

std::shared_ptr<graphics::Image> inputImage(const std::string& name) {
  // Pictures are shared read-only; a missing one is remembered so that it is logged once.
  static std::map<std::string, std::shared_ptr<graphics::Image>>& cache =
      *new std::map<std::string, std::shared_ptr<graphics::Image>>();
  // A null entry counts as a hit, so a missing picture is not searched for again. The map is never
  // deleted, which keeps it usable while static objects are destroyed at exit.
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::string path = Paths::bundleResource(name);
  // Drawn at twice the size they take on screen.
  std::shared_ptr<graphics::Image> image = path.empty() ? nullptr : graphics::Image::load(path, 2);
  if (!image) logLine("inputs: no picture %s in the bundle", name.c_str());
  cache.emplace(name, image);
  return image;
}

// (true, true) gives "closeButtonNightvisionIphone.png" and (false, false) gives
// "closeButtonIpad.png".
std::string closeButtonImageName(bool iPad, bool nightVision) {
  return std::string(nightVision ? "closeButtonNightvision" : "closeButton") + (iPad ? "Iphone.png" : "Ipad.png");
}

}  // namespace velmora
