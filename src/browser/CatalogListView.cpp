/*
 * Runs a catalogue list page from loading to disappearance. Rows are fetched when the page
 * appears, served to the table through displayedRows and dropped when it disappears, so they take
 * memory only around the time the page is shown. Table callbacks check the index against the rows
 * of the moment before passing a row on. The table exists only after loadView, so methods that may
 * run earlier test for it.
 */
#include "browser/CatalogListView.h"

#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "services/SettingsManager.h"

namespace velmora {

CatalogListView::CatalogListView(std::string className, const std::string& titleKey)
    : CatalogsMenuContent(std::move(className)) {
  isLeftAligned_ = true;
  setHasBackButton(!proxy_.isIPad());
  setTitle(localized(titleKey));
}

// The table is shared and may outlive the page, so its pointers back to the page are cleared here.
CatalogListView::~CatalogListView() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void CatalogListView::setVisibleButton(bool on, bool startVisibleOnly) {
  hasVisibleButton_ = on;
  setShowVisibleOnly(startVisibleOnly);
}

std::string CatalogListView::scrollPositionKey() const { return scrollKey(className(), scrollNumber()); }

void CatalogListView::loadView() {
  CatalogsMenuContent::loadView();
  tableView_ = addListTable(*this, proxy_, this, this, gradient_);
  ui::View& root = *view();
  swipe_ = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureRecognizer::Recognized) swipesDetected();
  });
  swipe_->direction = ui::SwipeGestureRecognizer::Right;
  root.addGestureRecognizer(swipe_);
  // Replaces the full-size frame the table was made with by the one from tableFrame.
  layoutSubviews();
}

CatalogListRows CatalogListView::splitByVisibility(Value::Array all) {
  CatalogListRows rows;
  for (const Value& row : all)
    if (row.isDictionary() && row.dictionary().get("visibleToObserver").toBool()) rows.visible.push_back(row);
  // Moved only after the loop, which still reads these rows; the visible list holds copies. Three
  // rows with one flagged give lists of three and one.
  rows.all = std::move(all);
  return rows;
}

void CatalogListView::reloadRows() {
  CatalogListRows rows = fetchRows();
  rows_ = std::move(rows.all);
  visibleRows_ = std::move(rows.visible);
  if (tableView_) tableView_->reloadData();
}

void CatalogListView::releaseRows() {
  rows_.clear();
  visibleRows_.clear();
}

// The order matters: rows and frame come first, then the forced layout brings the content height
// up to date for the largest offset. Content 3500 high in a table 480 high gives 3020; a short
// list gives a negative value.
void CatalogListView::viewDidAppear(bool) {
  reloadRows();
  layoutSubviews();
  if (!tableView_) return;
  tableView_->layoutIfNeeded();
  double maxOffset = tableView_->contentSize().height - tableView_->bounds().size.height;
  tableView_->setContentOffset({0, restoredScrollOffset(settingsManager_, scrollPositionKey(), maxOffset)}, false);
}

void CatalogListView::viewDidDisappear(bool) {
  // The offset is stored before the rows go, because reloading an empty table shrinks its content
  // and can move it.
  if (tableView_) storeScrollOffset(settingsManager_, scrollPositionKey(), tableView_->contentOffset().y);
  releaseRows();
  if (tableView_) tableView_->reloadData();
}

void CatalogListView::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  // Layout alone would keep the pictures of the old orientation.
  if (gradient_) gradient_->setGradientImages();
  layoutSubviews();
}

ui::Rect CatalogListView::tableFrame(const ui::Rect& b) const {
  const double m = proxy_.menuItemsMargin();
  // The left margin is doubled and the right edge stays: a margin of 10 in a width of 320 gives x
  // 20 and width 300.
  return {2 * m, 0, b.size.width - 2 * m, b.size.height};
}

void CatalogListView::layoutSubviews() {
  if (!isViewLoaded() || !tableView_) return;
  const ui::Rect b = view()->bounds();
  tableView_->setFrame(tableFrame(b));
  if (gradient_) gradient_->setFrame(b);
}

void CatalogListView::toggleVisibility() {
  // Works from the rows already held; nothing is fetched.
  if (tableView_) tableView_->reloadData();
}

void CatalogListView::swipesDetected() {
  if (proxy_.isIPad()) return;
  popContentView(parentViewContent());
}

std::shared_ptr<ui::TableViewCell> CatalogListView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  const Value::Array& rows = displayedRows();
  // Stands in for a row outside the list, so that the table still gets a cell. It is static so
  // that the reference passed on stays valid.
  static const Value none;
  return cellForRow(table, path.row >= 0 && std::size_t(path.row) < rows.size() ? rows[std::size_t(path.row)] : none);
}

double CatalogListView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return proxy_.isIPad() ? 40 : 35; }

void CatalogListView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  const Value::Array& rows = displayedRows();
  if (path.row < 0 || std::size_t(path.row) >= rows.size()) return;
  // A copy: the selection may push a page whose showing reloads the rows.
  Value row = rows[std::size_t(path.row)];
  didSelectRow(row);
}

// Records the object as recent first, even if no page can then be opened. An open object pane gets
// the first chance to show the row; the new page is made only when there is no pane or it
// declines.
void CatalogListView::openObjectRow(const Value& recentEntry, const Value& row,
                                    const std::function<std::shared_ptr<CatalogsMenuContent>()>& makeObjectPage) {
  if (recentEntry.isDictionary()) FavoritesCatalog::sharedCatalog().addObjectToRecent(recentEntry);
  CatalogsMenuContentManager* manager = catalogsMenuContentManager();
  if (!manager) return;
  if (auto pane = manager->objectContentView(); pane && showObjectInPane(*pane, row)) return;
  if (makeObjectPage) pushObjectContent(makeObjectPage());
}

}  // namespace velmora
