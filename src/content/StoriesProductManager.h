#pragma once
// The product manager of the downloadable stories: one StoryProduct per story, the
// stories on the device listed first. Each story's book lies in its product folder,
// <Caches>/Products/StoriesFolder/<identifier>.
//
// The stories that come with the program (the sample story and the tutorials, folders
// of the bundle's "velmoraSampleStories" and "velmoraMediaTutorialStories") are
// installed by installBundledStories as a download would have left them: the book's
// files in the product folder, its descriptor copied last, and a shop descriptor
// listing those files, so that they are listed and played with or without the shop.
// A story the device holds already (whole or in part) is left as it is; the shop's
// later "Version" of one is offered as an update. Main thread only.
#include "content/ProductKinds.h"
#include "content/ProductManager.h"

namespace velmora {

// The bundle's folders of story folders.
inline constexpr const char* kBundledStoryGroups[] = {"velmoraSampleStories", "velmoraMediaTutorialStories"};

class StoriesProductManager : public ProductManager {
 public:
  StoriesProductManager();

  std::string productsFolderName() const override { return "StoriesFolder"; }
  std::string managerName() const override { return "StoriesProductManager"; }

  // The displayed stories in `language`, compared exactly ("English", "French"); with
  // `state`, only those in that product state.
  std::vector<StoryProduct*> storiesInLanguage(std::string_view language, std::optional<int> state = {}) const;

  // Installs the bundle's stories the device does not hold; how many were installed.
  int installBundledStories();

  void productRequesterHasFailedWithError(StandardProductRequester& requester,
                                          const std::optional<std::string>& error) override;

 protected:
  std::unique_ptr<Product> makeProduct(const Value& descriptor) override;
  // Complete stories first, then incomplete, then absent; then by display order.
  void defineDisplayedProducts() override;
  // Every story with an update is fetched again under the update mark.
  bool updatesAutomatically(const Product&) const override { return true; }

 private:
  bool installBundledStory(const std::string& folder);
};

}  // namespace velmora
