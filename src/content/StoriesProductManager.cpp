#include "content/StoriesProductManager.h"

#include <algorithm>

namespace velmora {

StoriesProductManager::StoriesProductManager() { setUp("Stories", 3200000.0f, "StoriesProductManager_cache.xml"); }

std::unique_ptr<Product> StoriesProductManager::makeProduct(const Value& descriptor) {
  if (descriptor[kProductKindKey].toString() != "StoryProduct") return nullptr;
  return std::make_unique<StoryProduct>(*this);
}

void StoriesProductManager::defineDisplayedProducts() {
  shopReadyProducts_.clear();
  for (const auto& p : products_) shopReadyProducts_.push_back(p.get());
  std::stable_sort(shopReadyProducts_.begin(), shopReadyProducts_.end(), [](const Product* a, const Product* b) {
    if (a->productState() != b->productState()) return a->productState() > b->productState();
    return a->displayOrder() < b->displayOrder();
  });
}

void StoriesProductManager::productRequesterHasFailedWithError(StandardProductRequester& requester,
                                                               const std::optional<std::string>& error) {
  // Without a list the disk still tells which stories are whole.
  for (const auto& p : products_) p->contentStatusCheck();
  ProductManager::productRequesterHasFailedWithError(requester, error);
}

std::vector<StoryProduct*> StoriesProductManager::storiesInLanguage(std::string_view language,
                                                                    std::optional<int> state) const {
  std::vector<StoryProduct*> out;
  for (Product* p : shopReadyProducts_) {
    auto* story = dynamic_cast<StoryProduct*>(p);
    if (!story || story->language() != language) continue;
    if (state && story->productState() != *state) continue;
    out.push_back(story);
  }
  return out;
}

}  // namespace velmora
