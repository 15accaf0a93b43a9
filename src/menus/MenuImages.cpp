#include "menus/MenuImages.h"

#include <map>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"

namespace velmora {

std::shared_ptr<graphics::Image> menuImage(const std::string& name) {
  // Pictures are shared read-only; a missing one is remembered so that it is logged once.
  static std::map<std::string, std::shared_ptr<graphics::Image>>& cache =
      *new std::map<std::string, std::shared_ptr<graphics::Image>>();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::string path = Paths::bundleResource(name);
  std::shared_ptr<graphics::Image> image = path.empty() ? nullptr : graphics::Image::load(path);
  if (!image) logLine("menus: no picture %s in the bundle", name.c_str());
  cache.emplace(name, image);
  return image;
}

std::string idiomImageName(const std::string& stem) {
  return stem + (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? "Ipad.png" : "Iphone.png");
}

}  // namespace velmora
