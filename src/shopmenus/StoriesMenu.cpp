/*
 * Fills the stories table from the product manager and renews it when the manager reports. Both
 * manager callbacks go through refreshProducts, which rebuilds products_ and reloads the table;
 * the row methods and displayStoryWithReference then look stories up in products_ by row number.
 * That list and the widgets are inherited from ShopMenu.
 */
#include "shopmenus/StoriesMenu.h"

#include "content/CentralProductManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "shopmenus/ShopTexts.h"
#include "shopmenus/StoriesCell.h"

namespace velmora {

// The language is read once here, so a later change of the locale does not reach this menu.
StoriesMenu::StoriesMenu()
    : ShopMenu("StoriesMenu", kTag, CentralProductManager::sharedManager().storiesProductManager(),
               "StoriesMenu_ProductDownload_help"),
      locale_(userLanguageCode()) {}

// Keeps the manager's order and drops products that are not a StoryProduct or are in another
// language; with installedOnly, only productState 3 passes. The reload comes last so that the
// table sees the finished list.
void StoriesMenu::refreshProducts(bool installedOnly) {
  products_.clear();
  const std::string language = storyLanguage(locale_);
  for (Product* p : manager_.shopReadyProducts()) {
    auto* story = dynamic_cast<StoryProduct*>(p);
    if (!story || story->language() != language) continue;
    if (installedOnly && p->productState() != 3) continue;
    products_.push_back(p);
  }
  reloadTable();
}

std::shared_ptr<ui::TableViewCell> StoriesMenu::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<StoriesCellTableViewCell>(
      table.dequeueReusableCellWithIdentifier(StoriesCellTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<StoriesCellTableViewCell>();
  // A row outside products_ gives a null product, which empties a reused cell;
  // heightForRowAtIndexPath gives such a row height 0.
  cell->setProduct(path.row >= 0 && std::size_t(path.row) < products_.size() ? products_[std::size_t(path.row)]
                                                                             : nullptr);
  return cell;
}

double StoriesMenu::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  Product* product =
      path.row >= 0 && std::size_t(path.row) < products_.size() ? products_[std::size_t(path.row)] : nullptr;
  return StoriesCellTableViewCell::heightForProduct(product, table.frame().width());
}

void StoriesMenu::displayStoryWithReference(const std::optional<std::string>& reference) {
  if (!reference || reference->empty()) return;
  view();  // the menu may just have been made by the request
  const std::string identifier = storyIdentifierForReference(*reference);
  debugLine("stories menu: showing the story %s", identifier.c_str());
  std::optional<int> row;
  for (std::size_t i = 0; i < products_.size(); ++i)
    if (products_[i]->identifier() == identifier) row = static_cast<int>(i);  // the last match wins
  // A story that is not in products_ leaves the selection as it is.
  if (!row || !tableView_) return;
  tableView_->selectRowAtIndexPath(ui::IndexPath{0, *row}, false, ui::TableViewScrollPosition::Top);
}

void StoriesMenu::productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) {
  // A report that comes before the view is loaded is dropped, as the widgets below belong to the
  // loaded view.
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  // Without the shop the installed stories can still be read.
  refreshProducts(true);
  // Must follow the refresh, since products_ now holds the installed stories alone.
  tableView_->setHidden(products_.empty());
  showListFailure(!products_.empty());
}

void StoriesMenu::productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) {
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  circleProgressView_->setHidden(true);
  versionCheckDisplay_->setHidden(true);
  tableView_->setHidden(false);
  errorDisplay_->setHidden(true);
  // Takes stories in every state, replacing the installed-only list that an earlier failure may
  // have left.
  refreshProducts(false);
  layoutSubviews();
}

ui::Point StoriesMenu::ownHelpTarget(bool landscape) {
  const double c = proxy_.iconContainerSize(), bw = proxy_.shopButtonWidth(), iw = proxy_.shopIconWidth(),
               cm = proxy_.shopCellMargin(), g = proxy_.topScreenGapSize();
  // With cm = 10 and iw = 200, y is 210 on the iPad and half of that, 105, on the phone.
  if (landscape) return ui::Point{c + bw, isIPad_ ? cm + iw : (cm + iw) / 2};
  return ui::Point{bw, g + iw + cm};
}

std::string StoriesMenu::ownHelpText() { return localized("helpMessage18", "text"); }

}  // namespace velmora
