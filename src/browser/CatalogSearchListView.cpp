/*
 * Runs the shared name search for a typed text and shows its growing results as a sectioned table.
 * The page cleans the text, starts the search and then reacts to the search's delegate calls,
 * which drive the activity indicator, the failure note and table reloads. The table methods read
 * the search's own array each time through shownSection and entryAt, so the page holds no copy of
 * the results. A few flags and two optional texts decide what an empty list says. A tapped result
 * is filed as a recent object before its detail page is pushed.
 */
#include "browser/CatalogSearchListView.h"

#include <algorithm>
#include <cmath>

#include "browser/CatalogCells.h"
#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Also the prefix of the scroll position's settings key, so changing it abandons the offset
// already stored.
constexpr char kSearchClassName[] = "CatalogSearchListView";
// The online look-up's section, as the search names it.
constexpr char kWebSectionName[] = "Web";

std::string textOf(const Value& v) { return v.isString() ? v.string() : std::string(); }

// The text of one more UTF-8 character starting at `i` (a broken sequence counts as one byte).
std::size_t utf8Length(const std::string& s, std::size_t i) {
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3;
  // 0xF0 >> 3 is 30, so 4. A stray continuation byte such as 0x80 matches none and counts as 1.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the string must not be read past it.
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

// --- the cell ------------------------------------------------------------------------------

std::string CatalogSearchCell::reuseIdentifier() { return cellReuseIdentifier("CatalogSearchCell"); }

CatalogSearchCell::CatalogSearchCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(ui::TextAlignment::Left);
  // A long name takes a smaller font rather than lose its end.
  label_->setAdjustsFontSizeToFitWidth(true);
  label_->setMinimumScaleFactor(0.5);
  addSubview(label_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CatalogSearchCell::setDataDictionary(const Value& entry) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  // The font is picked from the selection state at this moment, so the data has to be set again
  // for a later change of state to show.
  label_->setAttributedText(
      graphics::AttributedString(textOf(entry["name"]), isSelected() ? proxy.catalogListSelectedFontAttributes()
                                                                     : proxy.catalogListFontAttributes()));
}

void CatalogSearchCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double m2 = 2 * MenuAppearanceProxy::proxy().menuItemsMargin();
  // The label is a subview of the cell itself, not of contentView, so it is placed by
  // contentView's frame rather than its bounds.
  ui::Rect c = contentView().frame();
  label_->setFrame({c.x() + m2, c.y(), c.width() - m2, c.height()});
}

// --- the page ------------------------------------------------------------------------------

CatalogSearchListView::CatalogSearchListView(CatalogSearch& search)
    : CatalogsMenuContent(kSearchClassName), search_(search) {
  isLeftAligned_ = true;
  setHasBackButton(!proxy_.isIPad());
  setTitle(localized("Search"));
  // From here the search may call back before loadView has run, which is why the callbacks test
  // the views for null.
  search_.setDelegate(this);
}

CatalogSearchListView::~CatalogSearchListView() {
  // A search still running must not reach a freed page.
  search_.removeDelegate(this);
  // The table is held by shared pointer and could outlive the page, so its plain pointers back to
  // the page are cleared.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Cleans in two passes: the loop drops unwanted bytes and stops at the character limit, then the
// spaces at both ends go. Dropped bytes do not count towards the limit but leading spaces do, so
// 100 spaces followed by "M31" yield nothing. A tab followed by " M 31 " yields "M 31".
std::optional<std::string> CatalogSearchListView::searchText(const std::string& typed) {
  std::string text;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < typed.size() && characters < kMaximumSearchLength;) {
    const std::size_t n = utf8Length(typed, i);
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // Control characters and the bytes of broken sequences are dropped.
    const bool control = n == 1 && (c < 0x20 || c == 0x7F || c >= 0x80);
    if (!control) {
      text.append(typed, i, n);
      ++characters;
    }
    i += n;
  }
  const auto first = text.find_first_not_of(' ');
  // Covers both an empty text and one made only of spaces.
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return text;
}

void CatalogSearchListView::startSearching(const std::string& typed) {
  std::optional<std::string> text = searchText(typed);
  if (!text) {
    logLine("CatalogSearchListView: nothing to search for");
    clearResults();
    return;
  }
  if (*text != typed) logLine("CatalogSearchListView: search text trimmed to %zu bytes", text->size());
  // Both texts are settled before searchFor, so a reload caused by the search no longer finds a
  // text waiting for Return.
  searchedText_ = text;
  unsearchedText_.reset();
  search_.searchFor(*text);
}

void CatalogSearchListView::searchFieldChanged(const std::string& typed) {
  std::optional<std::string> text = searchText(typed);
  // Cleaned texts are compared, so adding a space after a searched "M31" keeps its results.
  // searchedText_ and unsearchedText_ are never both set; a hint is therefore pending here only
  // when both sides are empty, as when "M" was typed and then deleted.
  if (text == searchedText_) {
    if (unsearchedText_) {
      unsearchedText_.reset();
      reload();
    }
    return;
  }
  // Must come before the assignment below, because clearResults resets unsearchedText_ too. If the
  // field was emptied, text holds nothing and no hint appears.
  clearResults();
  // The search runs on Return only: until then the list says so instead of staying blank.
  unsearchedText_ = std::move(text);
  reload();
}

void CatalogSearchListView::searchBarClosed() {
  if (!unsearchedText_) return;
  unsearchedText_.reset();
  reload();
}

void CatalogSearchListView::clearResults() {
  search_.clearResults();
  searchedText_.reset();
  unsearchedText_.reset();
  // Without this the emptied list would claim that no items were found.
  hasSearchedOnce_ = false;
  if (activityIndicator_) activityIndicator_->stopAnimating();
  showOnlineFailure(false);
  reload();
}

void CatalogSearchListView::catalogSearchIsNowSearching(const std::optional<std::string>& sectionName) {
  if (activityIndicator_) activityIndicator_->startAnimating();
  // A call that names a section belongs to a search already under way and leaves the note as it
  // is.
  if (!sectionName) showOnlineFailure(false);  // a new search
  reload();
}

void CatalogSearchListView::showOnlineFailure(bool shown) {
  // Recorded before the label is tested, so that loadView can still apply it when the label does
  // not exist yet. An unchanged state returns early and costs no layout.
  onlineFailureShown_ = shown;
  if (!onlineFailureLabel_ || onlineFailureLabel_->isHidden() == !shown) return;
  onlineFailureLabel_->setHidden(!shown);
  layoutSubviews();  // the footer takes the note's height; the rows above it stay
}

void CatalogSearchListView::catalogSearchHasUpdated() {
  // Started again here because a view loaded after the search began has missed the first start.
  if (activityIndicator_) activityIndicator_->startAnimating();
  reload();
}

void CatalogSearchListView::catalogSearchIsComplete() {
  if (activityIndicator_) activityIndicator_->stopAnimating();
  // Set before the reload, since showsNothingFound reads it when the table asks for its rows.
  hasSearchedOnce_ = true;
  showOnlineFailure(search_.onlineLookupHasFailed());
  reload();
}

void CatalogSearchListView::reload() {
  if (tableView_) tableView_->reloadData();
}

// --- view ----------------------------------------------------------------------------------

void CatalogSearchListView::loadView() {
  CatalogsMenuContent::loadView();
  tableView_ = addListTable(*this, proxy_, this, this, gradient_, 0);
  ui::View& root = *view();
  activityIndicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setColor(proxy_.titleColor());
  activityIndicator_->setHidesWhenStopped(true);
  root.addSubview(activityIndicator_);
  onlineFailureLabel_ = std::make_shared<ui::Label>();
  onlineFailureLabel_->setBackgroundColor(std::nullopt);
  onlineFailureLabel_->setTextColor(proxy_.textColor());
  onlineFailureLabel_->setFont(proxy_.catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12)));
  onlineFailureLabel_->setNumberOfLines(0);  // as many lines as the page's width needs
  onlineFailureLabel_->setText(
      localized("The online look-up (SIMBAD) failed: only the catalogues on this computer were searched."));
  onlineFailureLabel_->setHidden(!onlineFailureShown_);
  // The note goes below the last row, where its coming moves no row; under it, room for the
  // last rows to be scrolled clear of the keyboard.
  keyboardRoom_ = proxy_.isIPad() ? 300.0 : 200.0;
  // The note is still missing from this height; layoutSubviews adds it when the label is visible.
  footer_ = std::make_shared<ui::View>(ui::Rect{0, 0, 50, keyboardRoom_});
  footer_->setBackgroundColor(std::nullopt);
  footer_->addSubview(onlineFailureLabel_);
  tableView_->setTableFooterView(footer_);
  // Captures plain this: the page owns swipe_, so a shared pointer to the page in here would form
  // a cycle and keep both alive.
  swipe_ = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureRecognizer::Recognized) swipesDetected();
  });
  swipe_->direction = ui::SwipeGestureRecognizer::Right;
  root.addGestureRecognizer(swipe_);
  layoutSubviews();
}

void CatalogSearchListView::layoutSubviews() {
  // showOnlineFailure and rotation also lead here, possibly before there is a view to lay out.
  if (!isViewLoaded() || !tableView_) return;
  const ui::Rect b = view()->bounds();
  const double m = proxy_.menuItemsMargin();
  const double width = b.size.width - 2 * m;
  tableView_->setFrame({0, 0, width, b.size.height});
  double note = 0;
  if (onlineFailureLabel_ && !onlineFailureLabel_->isHidden()) {
    // Indented as the rows' names are.
    const double textWidth = std::max(0.0, width - 3 * m);
    // The height follows from the wrapped text at that width, rounded up, plus one margin. A text
    // 29.3 high with a margin of 10 gives a note of 40, and so a footer of 340 on a tablet.
    note = std::ceil(onlineFailureLabel_->sizeThatFits({textWidth, 1000}).height) + m;
    onlineFailureLabel_->setFrame({2 * m, 0, textWidth, note});
  }
  // The footer is handed to the table again only when its height has changed, so ordinary layout
  // passes leave the table's content alone.
  if (footer_ && footer_->frame().height() != note + keyboardRoom_) {
    footer_->setFrame({0, footer_->frame().y(), width, note + keyboardRoom_});
    tableView_->setTableFooterView(footer_);  // the table measures its content again
  }
  if (gradient_) gradient_->setFrame(b);
  activityIndicator_->setFrame(tableView_->frame());
}

void CatalogSearchListView::viewWillAppear(bool) { layoutSubviews(); }

void CatalogSearchListView::viewDidAppear(bool) {
  layoutSubviews();
  if (!tableView_) return;
  // The rows must be loaded and laid out before contentSize is read, or the limit for the restored
  // offset would come from stale content.
  tableView_->reloadData();
  tableView_->layoutIfNeeded();
  double maxOffset = tableView_->contentSize().height - tableView_->bounds().size.height;
  tableView_->setContentOffset({0, restoredScrollOffset(settingsManager_, scrollKey(kSearchClassName, 0), maxOffset)},
                               false);
}

void CatalogSearchListView::viewDidDisappear(bool) {
  if (tableView_) storeScrollOffset(settingsManager_, scrollKey(kSearchClassName, 0), tableView_->contentOffset().y);
}

void CatalogSearchListView::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (gradient_) gradient_->setGradientImages();
  layoutSubviews();
}

void CatalogSearchListView::swipesDetected() {
  // The page has no back button on a tablet, and the swipe likewise leads nowhere there.
  if (proxy_.isIPad()) return;
  popContentView(parentViewContent());
}

// --- table ---------------------------------------------------------------------------------

// The local scan adds its sections one after the other and fills each before the next
// starts, so they only ever grow at the list's end. The online answer may come at any
// moment: shown where the search puts it (first), or where it came (between two local
// sections), it would push down rows already under the user's pointer. It is held back
// until the search is over, when nothing can join above it, and then shown last.
const Value* CatalogSearchListView::shownSection(int section) const {
  // With results Web, Planets, Stars and the search over, sections 0, 1 and 2 are Planets, Stars
  // and Web, and 3 is null. While it still runs, section 2 is null as well. The pointer leads into
  // the search's own array, so it must not be kept across a change of the results.
  if (section < 0) return nullptr;
  const bool webShown = !search_.isSearching();
  const Value* web = nullptr;
  int k = 0;
  for (const Value& s : results()) {
    if (s["sectionName"].isString() && s["sectionName"].string() == kWebSectionName) {
      // Web sections never advance k, so the local ones are numbered without gaps; just the first
      // Web section is kept.
      if (webShown && !web) web = &s;
      continue;
    }
    if (k++ == section) return &s;
  }
  return web && k == section ? web : nullptr;
}

int CatalogSearchListView::shownSectionCount() const {
  // Counts up to the first null, which relies on shownSection numbering its sections without gaps
  // from 0.
  int n = 0;
  while (shownSection(n)) ++n;
  return n;
}

bool CatalogSearchListView::showsSearchHint() const {
  // An empty result list alone is not enough: a text must be waiting and no search running.
  return results().empty() && unsearchedText_ && !search_.isSearching();
}

bool CatalogSearchListView::showsNothingFound() const {
  // Not while a later search is still running: nothing has been found yet, not nothing at all.
  return results().empty() && hasSearchedOnce_ && !search_.isSearching();
}

int CatalogSearchListView::numberOfSectionsInTableView(ui::TableView&) {
  if (const int n = shownSectionCount()) return n;
  return showsSearchHint() || showsNothingFound() ? 1 : 0;
}

int CatalogSearchListView::numberOfRowsInSection(ui::TableView&, int section) {
  if (shownSectionCount() == 0) return showsSearchHint() || showsNothingFound() ? 1 : 0;
  const Value* shown = shownSection(section);
  if (!shown) return 0;
  // A section without an array of found objects still counts as a section, with its header and no
  // rows.
  const Value& found = (*shown)["foundObjects"];
  return found.isArray() ? int(found.array().size()) : 0;
}

const Value* CatalogSearchListView::entryAt(ui::IndexPath path) const {
  const Value* shown = shownSection(path.section);
  if (!shown) return nullptr;
  const Value& found = (*shown)["foundObjects"];
  // The row is checked against the current array, because the results may have changed since the
  // table last asked for its counts.
  if (!found.isArray() || path.row < 0 || std::size_t(path.row) >= found.array().size()) return nullptr;
  return &found.array()[std::size_t(path.row)];
}

std::shared_ptr<ui::TableViewCell> CatalogSearchListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
  // The cast gives null both when no cell is free and when the cell is of another class; either
  // way a new one is made.
  auto cell = std::dynamic_pointer_cast<CatalogSearchCell>(
      table.dequeueReusableCellWithIdentifier(CatalogSearchCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<CatalogSearchCell>();
  if (const Value* entry = entryAt(path))
    cell->setDataDictionary(*entry);
  else
    cell->setDataDictionary(Value(Value::Dictionary{
        {"name", Value(localized(showsSearchHint() ? "Press Return to search." : "No items found."))}}));
  return cell;
}

std::shared_ptr<ui::View> CatalogSearchListView::viewForHeaderInSection(ui::TableView& table, int section) {
  auto header = std::make_shared<CatalogSectionHeader>(ui::Rect{0, 0, table.bounds().width(), 20});
  const Value* shown = shownSection(section);
  header->setLegend(shown ? localized(textOf((*shown)["sectionName"])) : std::string());
  return header;
}

void CatalogSearchListView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (const Value* entry = entryAt(path)) {
    Value chosen = *entry;  // the search may refill its results meanwhile
    objectHasBeenSelected(chosen);
  }
}

graphics::AttributedString CatalogSearchListView::attributedDeepSkyName(const Value& entry) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const std::string name = textOf(entry["name"]);
  // A nameless object is built from its prefix, index and optional component letter: "NGC", 5194
  // and "A" are passed on separately, and a missing letter goes as a null pointer, not as an empty
  // string.
  if (!name.empty()) return proxy.attributedDeepskyName(name, false);
  const Value& letter = entry["componentLetter"];
  const std::string component = textOf(letter);
  return proxy.attributedDeepskyName(textOf(entry["prefix"]), std::to_string(entry["index"].toInteger()),
                                     component.empty() ? nullptr : &component, false);
}

Value CatalogSearchListView::archivedAttributedName(const graphics::AttributedString& name) {
  Value::Array runs;
  for (const auto& run : name.runs()) {
    Value::Dictionary r{{"start", Value(std::int64_t(run.start))}, {"length", Value(std::int64_t(run.length))}};
    // A run without a font keeps just its start and length, so a reader must not expect "font" and
    // "size" in each run.
    if (run.attributes.font) {
      r["font"] = Value(run.attributes.font->name);
      r["size"] = Value(run.attributes.font->size);
    }
    runs.push_back(Value(std::move(r)));
  }
  return Value(Value::Dictionary{{"string", Value(name.string())}, {"runs", Value(std::move(runs))}});
}

void CatalogSearchListView::objectHasBeenSelected(const Value& entry) {
  const std::string kind = textOf(entry["objectKind"]);
  const std::int64_t index = entry["index"].toInteger();
  Value::Dictionary recent{{"objectKind", Value(kind)}, {"index", Value(index)}, {"name", entry["name"]}};
  // A negative index would wrap to a huge unsigned number, -1 becoming 4294967295, so the page
  // gets 0 instead; the recent entry keeps the signed value.
  std::uint32_t pageIndex = index < 0 ? 0 : std::uint32_t(index);
  if (kind == "D") {
    graphics::AttributedString name = attributedDeepSkyName(entry);
    // The plain text is stored beside the runs, so the entry has a name even when the result's own
    // is empty.
    recent["name"] = Value(name.string());
    recent["attributedName"] = archivedAttributedName(name);
  } else if (kind == "P") {
    recent["name"] = entry["locName"];
  } else if (kind == "C") {
    // This kind is identified by "id", not "index", and both the recent entry and the page must
    // use the same one.
    const std::int64_t id = entry["id"].toInteger();
    recent["index"] = Value(id);
    pageIndex = id < 0 ? 0 : std::uint32_t(id);
  } else if (kind != "S" && kind != "K" && kind != "A" && kind != "W") {
    // Returns before anything is filed, so a kind that has no page here leaves no recent entry
    // either.
    logLine("CatalogSearchListView: a result of kind \"%s\" opens nothing", kind.c_str());
    return;
  }
  FavoritesCatalog::sharedCatalog().addObjectToRecent(Value(std::move(recent)));
  pushObjectContent(objectDetailPageForKind(kind, pageIndex));
}

}  // namespace velmora
