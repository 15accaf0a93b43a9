#include "menus/MenuImages.h"

#include <map>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"

namespace velmora {

std::shared_ptr<graphics::Image> menuImage(const std::string& name) {
  // Pictures are shared read-only while some view shows them and decoded again once
  // none does (a closed menu's pictures would otherwise stay for the process); a missing
  // one is remembered so that it is logged once.
  static std::map<std::string, std::weak_ptr<graphics::Image>>& shown =
      *new std::map<std::string, std::weak_ptr<graphics::Image>>();
  static std::set<std::string>& missing = *new std::set<std::string>();
  auto it = shown.find(name);
  if (it != shown.end()) {
    if (auto image = it->second.lock()) return image;
  }
  if (missing.count(name)) return nullptr;
  std::string path = Paths::bundleResource(name);
  std::shared_ptr<graphics::Image> image = path.empty() ? nullptr : graphics::Image::load(path);
  if (!image) {
    logLine("menus: no picture %s in the bundle", name.c_str());
    missing.insert(name);
    return nullptr;
  }
  if (it != shown.end())
    it->second = image;
  else
    shown.emplace(name, image);
  return image;
}

std::string idiomImageName(const std::string& stem) {
  return stem + (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? "Ipad.png" : "Iphone.png");
}

}  // namespace velmora
