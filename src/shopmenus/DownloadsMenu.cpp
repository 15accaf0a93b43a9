#include "shopmenus/DownloadsMenu.h"

#include <algorithm>

#include "content/CentralProductManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "shopmenus/ProductCell.h"

namespace velmora {

DownloadsMenu::DownloadsMenu()
    : ShopMenu("DownloadsMenu", kTag, CentralProductManager::sharedManager().extensionsProductManager(),
               "DownloadsMenu_ProductDownload_help") {}

void DownloadsMenu::refreshProducts(bool installedOnly) {
  products_.clear();
  for (Product* p : manager_.shopReadyProducts())
    if (!installedOnly || p->productState() == 3) products_.push_back(p);
  reloadTable();
}

std::shared_ptr<ui::TableViewCell> DownloadsMenu::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<ProductCellTableViewCell>(
      table.dequeueReusableCellWithIdentifier(ProductCellTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<ProductCellTableViewCell>();
  cell->setPlusButtonAction([this](Product* product) { cellPlusButtonTouched(product); });
  Product* product =
      path.row >= 0 && std::size_t(path.row) < products_.size() ? products_[std::size_t(path.row)] : nullptr;
  cell->setProduct(product, product && product == extentedProduct_);
  return cell;
}

double DownloadsMenu::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  Product* product =
      path.row >= 0 && std::size_t(path.row) < products_.size() ? products_[std::size_t(path.row)] : nullptr;
  return ProductCellTableViewCell::heightForProduct(product, product && product == extentedProduct_,
                                                    table.frame().width(), false);
}

void DownloadsMenu::cellPlusButtonTouched(Product* product) {
  extentedProduct_ = product == extentedProduct_ ? nullptr : product;
  if (!tableView_) return;
  // Every row is shown again between the update marks, so the height change animates.
  tableView_->beginUpdates();
  std::vector<ui::IndexPath> rows;
  for (int i = 0; i < static_cast<int>(products_.size()); ++i) rows.push_back(ui::IndexPath{0, i});
  tableView_->reloadRowsAtIndexPaths(rows);
  tableView_->endUpdates();
}

void DownloadsMenu::productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) {
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  // Without the shop the installed packages are still listed, and can be removed.
  refreshProducts(true);
  tableView_->setHidden(products_.empty());
  showListFailure(!products_.empty());
}

void DownloadsMenu::productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>& products) {
  // A list may have pruned the product whose row was open.
  if (std::find(products.begin(), products.end(), extentedProduct_) == products.end()) extentedProduct_ = nullptr;
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  circleProgressView_->setHidden(true);
  versionCheckDisplay_->setHidden(true);
  hideListFailure();
  refreshProducts();
  tableView_->setHidden(false);
  errorDisplay_->setHidden(true);
  layoutSubviews();
}

ui::Point DownloadsMenu::ownHelpTarget(bool landscape) {
  const double icc = proxy_.iconContainerSize(), bw = proxy_.shopButtonWidth(), iw = proxy_.shopIconWidth(),
               cm = proxy_.shopCellMargin(), gap = proxy_.topScreenGapSize();
  const double tableWidth = tableView_->frame().width();
  return landscape ? ui::Point{icc + tableWidth - bw, iw + cm} : ui::Point{tableWidth - bw, iw / 2 + cm + gap};
}

std::string DownloadsMenu::ownHelpText() { return localized("helpMessage5", "text"); }

}  // namespace velmora
