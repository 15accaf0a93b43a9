#pragma once
// The product manager of the downloadable stories: one StoryProduct per story, the
// stories on the device listed first. Each story's book lies in its product folder,
// <Caches>/Products/StoriesFolder/<identifier>. Main thread only.
#include "content/ProductKinds.h"
#include "content/ProductManager.h"

namespace velmora {

class StoriesProductManager : public ProductManager {
 public:
  StoriesProductManager();

  std::string productsFolderName() const override { return "StoriesFolder"; }
  std::string managerName() const override { return "StoriesProductManager"; }

  // The displayed stories in `language`, compared exactly ("English", "French"); with
  // `state`, only those in that product state.
  std::vector<StoryProduct*> storiesInLanguage(std::string_view language, std::optional<int> state = {}) const;

  void productRequesterHasFailedWithError(StandardProductRequester& requester,
                                          const std::optional<std::string>& error) override;

 protected:
  std::unique_ptr<Product> makeProduct(const Value& descriptor) override;
  // Complete stories first, then incomplete, then absent; then by display order.
  void defineDisplayedProducts() override;
  // Every story with an update is fetched again under the update mark.
  bool updatesAutomatically(const Product&) const override { return true; }
};

}  // namespace velmora
