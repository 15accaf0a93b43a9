#pragma once
// The menu of the extension content (tag 5): asks the shop for a fresh list each time
// it is shown and lists the extension products, one ProductCellTableViewCell each, at
// most one of them expanded (the expanded row is remembered by product across list
// refreshes). A failed request says what failed (no network, or the content server)
// with a retry button, the ring's warning sign when the network is there, and still
// lists the installed packages. Main thread only.
#include "content/ExtensionsProductManager.h"
#include "shopmenus/ShopMenu.h"

namespace velmora {

class DownloadsMenu : public ShopMenu {
 public:
  static constexpr int kTag = 5;
  DownloadsMenu();

  void refreshProducts(bool installedOnly = false) override;
  // The plus/minus button (or the row) of a product: expands it, or collapses it when it is.
  void cellPlusButtonTouched(Product* product);
  Product* extentedProduct() const { return extentedProduct_; }

  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override;
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) override;

 protected:
  ui::Point ownHelpTarget(bool landscape) override;
  int ownHelpOrientation(bool landscape) override { return landscape ? 7 : 1; }
  std::string ownHelpText() override;

 private:
  Product* extentedProduct_ = nullptr;
};

}  // namespace velmora
