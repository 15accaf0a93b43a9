/*
 * Keeps one replaceable factory function for short object pages and calls it on request, answering
 * with null while the stored function is empty.
 */
#include "browser/ObjectShortView.h"

namespace velmora {

namespace {
ObjectShortViewMaker& shortViewMaker() {
  static ObjectShortViewMaker& maker = *new ObjectShortViewMaker();
  return maker;
}
}  // namespace

void setObjectShortViewMaker(ObjectShortViewMaker maker) { shortViewMaker() = std::move(maker); }

std::shared_ptr<CatalogsMenuContent> objectShortViewForKind(char kind, const Value& object) {
  return shortViewMaker() ? shortViewMaker()(kind, object) : nullptr;
}

}  // namespace velmora
