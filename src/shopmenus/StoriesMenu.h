#pragma once
// The menu of the downloadable stories (tag 4): the stories in the user's language, one
// StoriesCellTableViewCell each, with a fresh list asked for each time it is shown. When
// the list cannot be fetched it lists the stories installed in that language, or shows
// the no-network hint when there are none. displayStoryWithReference selects the row of
// the story a reader asked for (nothing for an empty or unknown reference).
// Main thread only.
#include <optional>
#include <string>

#include "content/StoriesProductManager.h"
#include "shopmenus/ShopMenu.h"

namespace velmora {

class StoriesMenu : public ShopMenu {
 public:
  static constexpr int kTag = 4;
  StoriesMenu();

  void refreshProducts(bool installedOnly) override;
  void displayStoryWithReference(const std::optional<std::string>& reference) override;

  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override;
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) override;

 protected:
  ui::Point ownHelpTarget(bool landscape) override;
  int ownHelpOrientation(bool landscape) override { return landscape && !isIPad_ ? 6 : 0; }
  std::string ownHelpText() override;

 private:
  std::string locale_;
};

}  // namespace velmora
