#pragma once
// How the catalogue menus get the object pages: installs the makers of the short pages
// (by the kind letter of a touched object) and of the detailed pages (by object kind and
// index) into the page base's seams.
//
//   detailedViewForKind(kind, index)  a page showing the object, or nothing (and a log line)
//                                     for a kind without a page or an index its catalogue
//                                     does not hold
//   shortViewForKind(kind, object)    a short page given the touched object, or nothing (and
//                                     the menu's warning) for a kind without one
//   installObjectPageMakers           both, once at start-up
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/Value.h"

namespace velmora {

std::shared_ptr<CatalogsMenuContent> detailedViewForKind(const std::string& kind, std::uint32_t index);
std::shared_ptr<CatalogsMenuContent> shortViewForKind(char kind, const Value& object);
void installObjectPageMakers();

}  // namespace velmora
