/*
 * Keeps one replaceable maker of object pages and calls it for each page asked for; while none is
 * set, the answer is null.
 */
#include "browser/ObjectDetailPage.h"

namespace velmora {

namespace {
ObjectDetailPageMaker& detailPageMaker() {
  // Allocated on first use and never deleted, so it stays usable while other statics are
  // destroyed.
  static ObjectDetailPageMaker& maker = *new ObjectDetailPageMaker();
  return maker;
}
}  // namespace

void setObjectDetailPageMaker(ObjectDetailPageMaker maker) { detailPageMaker() = std::move(maker); }

std::shared_ptr<CatalogsMenuContent> objectDetailPageForKind(const std::string& objectKind, std::uint32_t index) {
  return detailPageMaker() ? detailPageMaker()(objectKind, index) : nullptr;
}

}  // namespace velmora
