/*
 * Shows the favourites catalogue's recent objects in a table and opens the chosen one. No copy of
 * the list is held: the row count, the cells and the selection each read the live list, so they
 * check the row against its present size. A selection copies its entry and passes it to
 * objectHasBeenSelected, which either gives the object to the page already shown or pushes a new
 * one. The scroll offset is stored when the page disappears and restored once the table has been
 * reloaded and laid out.
 */
#include "browser/CatalogRecentListView.h"

#include <set>

#include "browser/CatalogCells.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

// Also part of the key under which the scroll offset is stored, so storing and restoring must use
// the same name.
constexpr char kRecentClassName[] = "CatalogRecentListView";
// The Moon's index among the objects of kind "P".
constexpr std::uint32_t kMoonIndex = 2;

// A value that is missing or not a string reads as empty, which lets the callers fall through to
// their next choice.
std::string recentText(const Value& v) { return v.isString() ? v.string() : std::string(); }

// The kinds that have an object page.
bool recentKindHasPage(const std::string& kind) {
  // Built on the first call and kept. A kind added here must also be one that
  // objectDetailPageForKind can make a page for.
  static const std::set<std::string> kinds{"D", "Dbrg", "Ddrk", "Dgcl", "P", "S", "C", "K", "A", "Met", "W"};
  return kinds.count(kind) != 0;
}

}  // namespace

// --- the cell ------------------------------------------------------------------------------

std::string CatalogRecentCell::reuseIdentifier() { return cellReuseIdentifier("CatalogRecentCell"); }

CatalogRecentCell::CatalogRecentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(ui::TextAlignment::Left);
  addSubview(label_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CatalogRecentCell::setDataDictionary(const Value& entry) {
  if (!entry.isDictionary()) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  std::string text;
  const Value& archived = entry["attributedName"];
  // Only the text of the stored attributed name is used; the fonts come from the current
  // appearance and the cell's selection state.
  if (archived.isDictionary()) text = recentText(archived["string"]);
  if (text.empty()) text = recentText(entry["name"]);
  if (text.empty()) text = recentText(entry["locName"]);
  if (text.empty()) return;
  label_->setAttributedText(graphics::AttributedString(
      text, isSelected() ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes()));
}

void CatalogRecentCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  label_->setFrame(contentView().frame());
}

// --- the page ------------------------------------------------------------------------------

CatalogRecentListView::CatalogRecentListView() : CatalogsMenuContent(kRecentClassName) {
  isLeftAligned_ = true;
  setTitle(localized("Recent"));
  setHasBackButton(!proxy_.isIPad());
}

CatalogRecentListView::~CatalogRecentListView() {
  // The table is shared through tableView() and may outlive this page, so its pointers back to the
  // page are cleared.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void CatalogRecentListView::loadView() {
  CatalogsMenuContent::loadView();
  ui::View& root = *view();
  tableView_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  // The empty header keeps the first row below the menu handle at the top; the footer adds room to
  // scroll the last rows up from the bottom edge.
  tableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, 1, proxy_.menuHandleHeight()}));
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, 50, proxy_.isIPad() ? 300.0 : 200.0}));
  root.addSubview(tableView_);
  layoutSubviews();
}

void CatalogRecentListView::layoutSubviews() {
  if (!tableView_) return;
  const ui::Rect b = view()->bounds();
  const double m = proxy_.menuItemsMargin();
  tableView_->setFrame({2 * m, 0, b.width() - 2 * m, b.height()});
}

void CatalogRecentListView::viewDidAppear(bool) {
  if (!tableView_) return;
  layoutSubviews();
  // Reload and layout come before the offset, because the limit is worked out from the content
  // height of the current entries. With content 1000 high in a table 600 high, the furthest offset
  // is 400.
  tableView_->reloadData();
  tableView_->layoutIfNeeded();
  const double maxOffset = tableView_->contentSize().height - tableView_->bounds().size.height;
  tableView_->setContentOffset({0, restoredScrollOffset(settingsManager_, scrollKey(kRecentClassName, 0), maxOffset)},
                               false);
}

void CatalogRecentListView::viewDidDisappear(bool) {
  if (tableView_) storeScrollOffset(settingsManager_, scrollKey(kRecentClassName, 0), tableView_->contentOffset().y);
}

int CatalogRecentListView::numberOfRowsInSection(ui::TableView&, int) {
  return int(FavoritesCatalog::sharedCatalog().recentObjects().size());
}

std::shared_ptr<ui::TableViewCell> CatalogRecentListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<CatalogRecentCell>(
      table.dequeueReusableCellWithIdentifier(CatalogRecentCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<CatalogRecentCell>();
  const Value::Array& recent = FavoritesCatalog::sharedCatalog().recentObjects();
  // The list can have become shorter since the table counted its rows; the cell is then returned
  // without new data.
  if (path.row >= 0 && std::size_t(path.row) < recent.size()) cell->setDataDictionary(recent[std::size_t(path.row)]);
  return cell;
}

void CatalogRecentListView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  const Value::Array& recent = FavoritesCatalog::sharedCatalog().recentObjects();
  if (path.row < 0 || std::size_t(path.row) >= recent.size()) return;
  // A copy: opening the object may file entries and reorder the live list.
  const Value entry = recent[std::size_t(path.row)];
  objectHasBeenSelected(entry);
}

// Opens an entry by its kind and index. It is public and takes the entry itself, so it does not
// depend on the table or on a row.
void CatalogRecentListView::objectHasBeenSelected(const Value& entry) {
  if (!entry.isDictionary()) return;
  const std::string kind = recentText(entry["objectKind"]);
  if (!recentKindHasPage(kind)) {
    logLine("CatalogRecentListView: a recent object of kind \"%s\" opens nothing", kind.c_str());
    return;
  }
  const std::int64_t stored = entry["index"].toInteger();
  // A negative stored index is taken as 0 rather than wrapping to a huge unsigned number.
  const std::uint32_t index = stored < 0 ? 0 : std::uint32_t(stored);
  std::shared_ptr<CatalogsMenuContent> shown =
      catalogsMenuContentManager() ? catalogsMenuContentManager()->objectContentView() : nullptr;
  // Without a content manager or a shown page the cast is given null and yields null, so control
  // falls through to the push below.
  if (auto* reusable = dynamic_cast<ObjectIndexedPage*>(shown.get()); reusable && reusable->objectKind() == kind) {
    // The Moon's page and another body's differ: a planet page is reused only on the same side.
    const bool sameSide = kind != "P" || ((index == kMoonIndex) == (reusable->objectIndex() == kMoonIndex));
    if (sameSide) {
      // The index is set first, so that contentDidAppear runs for the new object.
      reusable->setObjectIndex(index);
      shown->contentDidAppear();
      return;
    }
  }
  pushObjectContent(objectDetailPageForKind(kind, index));
}

}  // namespace velmora
