#pragma once
// The short pages of objects, as the catalogue menus ask for them: the page of one tapped
// object at the panel's smallest height. The object pages live above the page base and
// register how they are made; until they do, no kind has a short page.
//
//   setObjectShortViewMaker(maker)     how a short page is made for a kind letter and the
//                                      object's description dictionary (none: forget it)
//   objectShortViewForKind(kind, obj)  a new short page given the object, or nothing for
//                                      a kind that has none
// Main thread only.
#include <functional>
#include <memory>

#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/Value.h"

namespace velmora {

using ObjectShortViewMaker = std::function<std::shared_ptr<CatalogsMenuContent>(char kind, const Value& object)>;

void setObjectShortViewMaker(ObjectShortViewMaker maker);
std::shared_ptr<CatalogsMenuContent> objectShortViewForKind(char kind, const Value& object);

}  // namespace velmora
