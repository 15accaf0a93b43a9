#pragma once
// The pictures of the menus, read from the application bundle by name.
//
//   menuImage(name)          the decoded picture, the same one while anything holds it;
//                            nullptr (and one log line per name) when the bundle has no
//                            such readable file
//   idiomImageName(stem)     "<stem>Ipad.png" on a tablet, "<stem>Iphone.png" on a phone
// Main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace velmora {

std::shared_ptr<graphics::Image> menuImage(const std::string& name);
std::string idiomImageName(const std::string& stem);

}  // namespace velmora
