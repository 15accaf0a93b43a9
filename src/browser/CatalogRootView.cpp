/*
 * Shows the root list of catalogues and opens the page registered for the chosen one. Other code
 * registers a page maker under a catalogue id; a row's id is stored in the settings and then
 * looked up among those makers. The rows are loaded before each showing and dropped when the page
 * disappears, and the table's width depends on their names, so loading has to come before layout.
 * The stored id is also what marks a row on a tablet while the choice is shown.
 */
#include "browser/CatalogRootView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "browser/CatalogCells.h"
#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/RootCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Text.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr char kRootClassName[] = "CatalogRootView";
// Used when no id is stored or the stored one has no page. Without a maker registered under it,
// selectedCatalogsMenuContent returns null.
constexpr char kDefaultCatalogId[] = "Stars";

std::map<std::string, CatalogsMenuContent::PageMaker>& pageMakers() {
  // Made on first use and never destroyed, so makers can be registered from the constructors of
  // other static objects, whatever order those run in.
  static auto& makers = *new std::map<std::string, CatalogsMenuContent::PageMaker>();
  return makers;
}

}  // namespace

CatalogRootView::CatalogRootView() : CatalogsMenuContent(kRootClassName) {
  isLeftAligned_ = false;
  setTitle(localized("Catalogue"));
  productsObserver_ =
      NotificationCenter::defaultCenter().addObserver(SOME_PRODUCTS_HAVE_UPDATED, nullptr, [this](const Notification&) {
        loadRows();
        layoutSubviews();  // a new catalogue's name may be the longest
        if (tableView_) tableView_->reloadData();
      });
}

CatalogRootView::~CatalogRootView() {
  // The table may be held elsewhere and outlive the page, so it must not keep pointing to it.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// A later maker replaces the earlier one for the same id, and an empty maker removes the entry.
void CatalogRootView::registerCatalogPage(const std::string& id, PageMaker maker) {
  if (maker)
    pageMakers()[id] = std::move(maker);
  else
    pageMakers().erase(id);
}

// Runs the maker on each call; an id without one gives null.
std::shared_ptr<CatalogsMenuContent> CatalogRootView::catalogsMenuContentForKey(const std::string& id) {
  auto it = pageMakers().find(id);
  return it == pageMakers().end() ? nullptr : it->second();
}

// Not a plain getter: when the stored id is missing or has no page, the default is written to the
// settings, so the marked row agrees with the page returned.
std::shared_ptr<CatalogsMenuContent> CatalogRootView::selectedCatalogsMenuContent() {
  Value stored = settingsManager_.objectForKey(kCatalogRootViewSelectedId);
  if (stored.isString())
    if (auto page = catalogsMenuContentForKey(stored.string())) return page;
  setSelectedCatalogId(kDefaultCatalogId);
  return catalogsMenuContentForKey(kDefaultCatalogId);
}

void CatalogRootView::setSelectedCatalogId(const std::string& id) {
  settingsManager_.setObject(kCatalogRootViewSelectedId, Value(id));
  // The cells compare their id with the stored one as they are filled, so the mark moves only with
  // a reload after the store.
  if (tableView_) tableView_->reloadData();
}

void CatalogRootView::setChoiceShown(bool shown) {
  if (shown == choiceShown_) return;
  choiceShown_ = shown;
  if (tableView_) tableView_->reloadData();
}

// An empty string covers a row out of range, a row that is no dictionary and an id that is missing
// or not a string; selectRow ignores them all.
std::string CatalogRootView::rowId(int row) const {
  if (row < 0 || row >= int(rows_.size()) || !rows_[std::size_t(row)].isDictionary()) return {};
  const Value* id = rows_[std::size_t(row)].dictionary().find("id");
  return id && id->isString() ? id->string() : std::string();
}

void CatalogRootView::selectRow(int row) {
  std::string id = rowId(row);
  if (id.empty()) return;
  Value stored = settingsManager_.objectForKey(kCatalogRootViewSelectedId);
  // On a tablet showing the choice, the marked row is already open, so choosing it again does
  // nothing. Elsewhere the same row opens its page again.
  if (proxy_.isIPad() && choiceShown_ && stored.isString() && stored.string() == id) return;
  setSelectedCatalogId(id);
  // These two rows lead straight to an object instead of a list, so the recent entry is filed
  // here, under the planet kind "P" with index 0 for the Sun and 2 for the Moon.
  if (id == "Sun" || id == "Moon") {
    Value::Dictionary recent;
    recent["objectKind"] = Value("P");
    recent["index"] = Value(std::int64_t(id == "Sun" ? 0 : 2));
    recent["name"] = Value(localized(id));
    FavoritesCatalog::sharedCatalog().addObjectToRecent(Value(std::move(recent)));
    pushObjectContentFromRoot(catalogsMenuContentForKey(id));
    return;
  }
  pushContentView(catalogsMenuContentForKey(id));
}

void CatalogRootView::loadRows() { rows_ = RootCatalog::catalogContent(); }

void CatalogRootView::loadView() {
  CatalogsMenuContent::loadView();
  tableView_ = addListTable(*this, proxy_, this, this, gradient_);
  layoutSubviews();
}

void CatalogRootView::viewWillAppear(bool) {
  // The rows were dropped at the last disappearance. They are loaded before the layout, which
  // measures their names, and before the reload, which counts them.
  loadRows();
  layoutSubviews();
  if (tableView_) tableView_->reloadData();
}

void CatalogRootView::viewDidAppear(bool) {
  if (!tableView_) return;
  // The reloaded rows must be laid out before the content height is read: content 900 high in a
  // table 500 high allows an offset up to 400.
  tableView_->layoutIfNeeded();
  double maxOffset = tableView_->contentSize().height - tableView_->bounds().size.height;
  double offset = restoredScrollOffset(settingsManager_, scrollKey(kRootClassName, 0), maxOffset);
  tableView_->setContentOffset({0, offset}, false);
}

void CatalogRootView::viewDidDisappear(bool) {
  rows_.clear();
  if (tableView_) storeScrollOffset(settingsManager_, scrollKey(kRootClassName, 0), tableView_->contentOffset().y);
}

void CatalogRootView::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (gradient_) gradient_->setGradientImages();
  layoutSubviews();
}

void CatalogRootView::layoutSubviews() {
  if (!isViewLoaded() || !tableView_) return;
  ui::Rect b = view()->bounds();
  double m = proxy_.menuItemsMargin();
  // The phone held sideways keeps the band along the right edge free for the handle.
  const double band = ui::mainScreenIsLandscape() && !proxy_.isIPad() ? proxy_.topScreenGapSize() : 0;
  // With a margin of 10, an upright page 320 wide gives 300. A sideways phone 568 wide with a band
  // of 40 gives 568 - 30 - 40 = 498; a name 510 wide then raises it to 510, under the limit of 568
  // - 10 - 40 = 518.
  double width = b.size.width - 2 * m;
  if (ui::mainScreenIsLandscape()) width = b.size.width - 3 * m - band;
  // A name longer than that ("Planetary nebulae" on a tablet held sideways) takes the
  // room up to one margin from the column's edge rather than being cut.
  width = std::max(width, std::min(widestRowName(), b.size.width - m - band));
  tableView_->setFrame({0, 0, width, b.size.height});
  if (gradient_) gradient_->setFrame(b);
}

std::shared_ptr<ui::TableViewCell> CatalogRootView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell =
      std::dynamic_pointer_cast<CatalogCell>(table.dequeueReusableCellWithIdentifier(CatalogCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<CatalogCell>();
  Value stored = settingsManager_.objectForKey(kCatalogRootViewSelectedId);
  bool marked = proxy_.isIPad() && choiceShown_ && stored.isString() && stored.string() == rowId(path.row);
  // Set for unmarked rows too, as a reused cell may still be selected, and before the data, so the
  // cell already has its state when it is filled.
  cell->setSelected(marked);
  const Value& row = rows_[std::size_t(path.row)];
  cell->setDataDictionary(row.isDictionary() ? row.dictionary() : Value::Dictionary());
  return cell;
}

// Gives 0 when no row has a name, which leaves the layout at its normal width.
double CatalogRootView::widestRowName() const {
  double widest = 0;
  for (const Value& row : rows_) {
    if (!row.isDictionary()) continue;
    const Value* name = row.dictionary().find("entryName");
    if (!name || !name->isString()) continue;
    // The lit row is drawn with the other attributes: the wider of the two counts.
    for (const auto& attributes : {proxy_.catalogListFontAttributes(), proxy_.catalogListSelectedFontAttributes()})
      widest = std::max(widest, graphics::measureText(graphics::AttributedString(name->string(), attributes)).width);
  }
  // Rounded up so the column is not a fraction narrower than the text: 151.2 becomes 152.
  return std::ceil(widest);
}

double CatalogRootView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return proxy_.isIPad() ? 40 : 35; }

}  // namespace velmora
