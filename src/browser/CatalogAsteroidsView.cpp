/*
 * Supplies the asteroid rows, cells and selection handling to the shared list page, and swaps its
 * table for a product button during a download. The product's transfer status is the one source of
 * that choice: layoutSubviews and viewDidAppear both ask isDownloading afresh. The update
 * notification runs both again, which brings the list in. Rows come from the catalogue already
 * split into all and visible, and are sorted here.
 */
#include "browser/CatalogAsteroidsView.h"

#include <algorithm>

#include "browser/CatalogListCell.h"
#include "browser/CatalogListSupport.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/AsteroidCatalog.h"
#include "content/CentralProductManager.h"
#include "content/ExtensionsProductManager.h"
#include "content/ProductButton.h"
#include "content/ProductKinds.h"
#include "menus/MenuAppearanceProxy.h"
#include "services/ResourceFiles.h"

namespace velmora {

namespace {
// Transfer status of a product whose download is under way.
constexpr int kProductDownloading = 0;

// Works on a copy, leaving the catalogue's list in its order. Anything but an array gives no rows,
// and equal names keep their catalogue order.
Value::Array asteroidsSortedByName(const Value& list) {
  Value::Array rows = list.isArray() ? list.array() : Value::Array();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Value& a, const Value& b) { return rowText(a, "name") < rowText(b, "name"); });
  return rows;
}
}  // namespace

CatalogAsteroidsView::CatalogAsteroidsView() : CatalogListView("CatalogAsteroidsView", "Main Asteroids") {
  setVisibleButton(true, false);
  // The handler captures this page, so the registration must not outlive it; updates_ holds the
  // token for that reason.
  updates_ = NotificationCenter::defaultCenter().addObserver(
      ASTEROIDS_ELEMENTS_HAVE_UPDATED, nullptr, [this](const Notification&) { asteroidsCatalogHasUpdated(); });
}

CatalogAsteroidsView::~CatalogAsteroidsView() = default;

std::string CatalogAsteroidsView::holographicImageName() const { return deviceImageName("catalogueHoloAsteroids"); }

Product* CatalogAsteroidsView::asteroidProduct() const {
  return CentralProductManager::sharedManager().extensionsProductManager().asteroidProduct();
}

// With no product there is nothing to wait for, so the answer is false and the list is shown.
bool CatalogAsteroidsView::isDownloading() const {
  Product* product = asteroidProduct();
  return product && product->productTransitionStatus() == kProductDownloading;
}

void CatalogAsteroidsView::loadView() {
  CatalogListView::loadView();
  productButton_ = std::make_shared<ProductButton>();
  productButton_->setProduct(asteroidProduct());
  view()->addSubview(productButton_);
  // layoutSubviews returns early until the button exists, so a pass made during the base class's
  // loading could not have placed it.
  layoutSubviews();
}

void CatalogAsteroidsView::layoutSubviews() {
  CatalogListView::layoutSubviews();
  if (!isViewLoaded() || !productButton_) return;
  const ui::Rect b = view()->bounds();
  const double s = proxy_.shopButtonWidth();
  // With a view 320 wide and a button of 100, x is 110 on a phone and 220 on a tablet.
  const double x = proxy_.isIPad() ? b.width() - s : (b.width() - s) / 2;
  productButton_->setFrame({x, (b.height() - s) / 2, s, s});
  // Button and table get opposite visibility from one reading of the status, so a layout pass
  // shows one or the other.
  const bool downloading = isDownloading();
  productButton_->setHidden(!downloading);
  if (tableView()) tableView()->setHidden(downloading);
}

void CatalogAsteroidsView::viewDidAppear(bool animated) {
  // While the elements are on their way the button stands alone; the list comes with them.
  if (isDownloading()) {
    // The base class's appearance work is skipped here; asteroidsCatalogHasUpdated calls
    // viewDidAppear again to make up for it.
    layoutSubviews();
    return;
  }
  CatalogListView::viewDidAppear(animated);
}

void CatalogAsteroidsView::asteroidsCatalogHasUpdated() {
  // Before loading there is no button or table to switch.
  if (!isViewLoaded()) return;
  if (productButton_) productButton_->setHidden(true);
  if (tableView()) tableView()->setHidden(false);
  viewDidAppear(false);
  // Last, because it reads the download status again and so settles which of button and table
  // stays visible.
  layoutSubviews();
}

CatalogListRows CatalogAsteroidsView::fetchRows() {
  const Value lists = AsteroidCatalog::sharedCatalog().mainAsteroids();
  // Both lists go through the same sort, all asteroids first and the visible ones second; the
  // order of the pair matters.
  return {asteroidsSortedByName(lists["mainAsteroids"]), asteroidsSortedByName(lists["visibleMainAsteroids"])};
}

std::shared_ptr<ui::TableViewCell> CatalogAsteroidsView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogAsteroidsCell", "name");
  cell->setDataDictionary(row);
  return cell;
}

void CatalogAsteroidsView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::uint32_t index = rowIndex(row["index"]);
  // The lambda borrows index by reference, so it has to run before this method returns. The page
  // is built when it is called, not before.
  openObjectRow(recentObjectEntry("A", row["index"], rowText(row, "name")), row,
                [&] { return objectDetailPageForKind("A", index); });
}

bool CatalogAsteroidsView::showObjectInPane(CatalogsMenuContent& pane, const Value& row) {
  return giveObjectToPane(pane, "A", rowIndex(row["index"]));
}

}  // namespace velmora
