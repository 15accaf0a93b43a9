/*
 * Runs the search for tonight's best objects and shows its result as a sectioned table. Each start
 * empties bestObjects_, makes this page's listener the catalogue's delegate and begins the search;
 * completion fills bestObjects_ again and reloads. The table callbacks all read that one member,
 * so it must be set before a reload. A pressed row is mapped to an object kind, then either
 * redirects the detail page already shown or pushes a new one.
 */
#include "browser/CatalogBestObjectsListView.h"

#include <algorithm>
#include <cstdio>

#include "browser/CatalogCells.h"
#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/ObjectDetailPage.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/ModalViewNotifications.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr char kBestObjectsClassName[] = "CatalogBestObjectsListView";
constexpr char kConstellationsSection[] = "Constellations";
constexpr std::uint32_t kBestMoonIndex = 2;
constexpr double kBestNameHeight = 35, kBestSubLineHeight = 17, kBestRowSpacing = 20;
constexpr double kBestMaxTextHeight = 200;
// Stands for a missing magnitude: subLineForEntry uses it as the default and then leaves the
// magnitude out. An entry that really holds 99 is treated the same way.
constexpr double kNoMagnitude = 99;

// The object kind of the page an entry opens, or empty for none. Deep-sky entries go by
// their main type; the rest by their type.
std::string bestEntryObjectKind(const Value& entry) {
  // Tested first, so an entry with mainType 1 and type 9 gives "D", not "P". The default of -1
  // matches no case, so an entry without either number yields the empty kind.
  if (entry["mainType"].toInteger(-1) == 1) return "D";
  switch (entry["type"].toInteger(-1)) {
    case 8: return "Met";
    case 9: return "P";
    case 6:
    case 7: return "S";
    case 10: return "C";
    default: return {};
  }
}

// A missing or non-string field becomes empty text, so callers need no type check of their own.
std::string bestText(const Value& v) { return v.isString() ? v.string() : std::string(); }

}  // namespace

// --- the cell ------------------------------------------------------------------------------

std::string CatalogBestObjectCell::reuseIdentifier() { return cellReuseIdentifier("CatalogBestObjectCell"); }

CatalogBestObjectCell::CatalogBestObjectCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()) {
  label_ = std::make_shared<ui::Label>();
  label_->setTextAlignment(ui::TextAlignment::Left);
  label_->setClipsToBounds(false);
  legendLabel_ = std::make_shared<ui::Label>();
  subLabel_ = std::make_shared<ui::Label>();
  // Both small labels wrap over as many lines as needed; the legend depends on this, as its height
  // comes from measured text.
  for (auto* small : {&legendLabel_, &subLabel_}) {
    (*small)->setNumberOfLines(0);
    (*small)->setLineBreakMode(ui::LineBreakMode::WordWrap);
    (*small)->setTextAlignment(ui::TextAlignment::Left);
    (*small)->setAlpha(0.5);
  }
  for (auto* l : {&label_, &legendLabel_, &subLabel_}) {
    (*l)->setBackgroundColor(std::nullopt);
    contentView().addSubview(*l);
  }
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Builds the line from identifier, rating and magnitude. With idType 0, numericalId 31,
// observationNote 1, mag 3.4 and the name "Andromeda" it gives "M31 ★★★ ◉ 3.4". If the name is
// already "M31" the identifier is dropped, so the cell doesn't say it twice.
std::string CatalogBestObjectCell::subLineForEntry(const Value& entry) {
  std::string rating;
  switch (entry["observationNote"].toInteger(0)) {
    case 1: rating = "★★★"; break;
    case 2: rating = "☆★★"; break;
    case 3: rating = "☆☆★"; break;
    // A missing note reads as 0 and lands here, as does any number outside 1 to 3.
    default: rating = "☆☆☆";
  }
  char buffer[64] = "";
  const long long number = static_cast<long long>(entry["numericalId"].toInteger(0));
  switch (entry["idType"].toInteger(-1)) {
    case 0: std::snprintf(buffer, sizeof buffer, "M%lld", number); break;
    case 1: std::snprintf(buffer, sizeof buffer, "NGC%lld", number); break;
    case 2: std::snprintf(buffer, sizeof buffer, "IC%lld", number); break;
    case 3: std::snprintf(buffer, sizeof buffer, "Caldwell %lld", number); break;
    default: break;
  }
  const std::string identifier = buffer;
  std::string magnitude;
  const double mag = entry["mag"].toDouble(kNoMagnitude);
  // An exact comparison works, because the default comes back unchanged when there is no number.
  if (mag != kNoMagnitude) {
    char m[32];
    std::snprintf(m, sizeof m, " ◉ %0.1f", mag);
    magnitude = m;
  }
  if (!identifier.empty() && identifier != bestText(entry["name"])) return identifier + " " + rating + magnitude;
  return rating + magnitude;
}

// Without text a row is 35 + 17 + 20 = 72 high; text adds its measured height, at most 200, so no
// row exceeds 272. The two margins taken off the width match those in layoutSubviews: change one
// and the measured wrapping no longer fits the drawn one.
double CatalogBestObjectCell::heightForDataDictionary(const Value& entry, double width) {
  const double fixed = kBestNameHeight + kBestSubLineHeight + kBestRowSpacing;
  const std::string text = bestText(entry["text"]);
  if (text.empty()) return fixed;
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  const graphics::AttributedString attributed(text, MenuAppearanceProxy::proxy().catalogListSmallFontAttributes());
  // The floor of 1 keeps the measuring width positive when the table is still narrower than its
  // margins.
  const double textHeight = graphics::measureText(attributed, std::max(1.0, width - 2 * m)).height;
  return fixed + std::min(textHeight, kBestMaxTextHeight);
}

void CatalogBestObjectCell::setDataDictionary(const Value& entry, bool nameOnly) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  // Selection picks the fonts at this moment; a later change of selection shows once the entry is
  // set again.
  const bool selected = isSelected();
  label_->setAttributedText(
      graphics::AttributedString(bestText(entry["name"]), selected ? proxy.catalogListSelectedFontAttributes()
                                                                   : proxy.catalogListFontAttributes()));
  if (nameOnly) {
    // A reused cell still carries the last entry's texts, so a name-only row has to blank them.
    legendLabel_->setText("");
    subLabel_->setText("");
    return;
  }
  const graphics::TextAttributes small =
      selected ? proxy.catalogListSelectedSmallFontAttributes() : proxy.catalogListSmallFontAttributes();
  legendLabel_->setAttributedText(graphics::AttributedString(bestText(entry["text"]), small));
  legendLabel_->sizeToFit();
  subLabel_->setAttributedText(graphics::AttributedString(subLineForEntry(entry), small));
  // The legend was just resized to its new text, so the frames must be worked out again.
  setNeedsLayout();
}

void CatalogBestObjectCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect c = contentView().frame();
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  // Text starts two margins in and reaches the right edge: a content width of 300 and a margin of
  // 10 give x = 20 and w = 280.
  const double x = 2 * m, w = c.width() - 2 * m;
  // The subviews sit in the content view: its own origin is (0, 0).
  label_->setFrame({x, 0, w, kBestNameHeight});
  subLabel_->setFrame({x, kBestNameHeight, w, kBestSubLineHeight});
  legendLabel_->setFrame(
      {x, kBestNameHeight + kBestSubLineHeight, w, std::max(0.0, c.height() - (kBestNameHeight + 15))});
  // The frame set above fixes the wrapping width; fitting afterwards shrinks the label to its
  // text, so a short legend stays directly under the sub line.
  legendLabel_->sizeToFit();
}

// --- the page ------------------------------------------------------------------------------

class CatalogBestObjectsListView::SearchListener : public CatalogBestObjectsDelegate {
 public:
  // Keeps a plain reference to the page, which in turn holds the listener in listener_. Being
  // nested, it can reach the page's private members.
  explicit SearchListener(CatalogBestObjectsListView& page) : page_(page) {}
  // Reloads during a search find bestObjects_ still empty, since startSearching cleared it;
  // sections come back with catalogSearchIsComplete.
  void catalogSearchIsNowSearching(const std::string*) override {
    if (page_.tableView_) page_.tableView_->reloadData();
  }
  void catalogSearchHasUpdated() override {
    if (page_.tableView_) page_.tableView_->reloadData();
  }
  void catalogSearchIsComplete() override {
    page_.searching_ = false;
    // Must precede the reload, whose callbacks count sections and rows from this member.
    page_.bestObjects_ = BestObjectsCatalog::sharedCatalog().bestObjects();
    if (page_.tableView_) page_.tableView_->reloadData();
  }

 private:
  CatalogBestObjectsListView& page_;
};

CatalogBestObjectsListView::CatalogBestObjectsListView() : CatalogsMenuContent(kBestObjectsClassName) {
  isLeftAligned_ = true;
  // Tablets get no back button, and swipesDetected ignores the backward swipe there too. Keep the
  // two in step.
  setHasBackButton(!proxy_.isIPad());
  setHasTonightFilterButton(true);
  setTitle(localized("Tonight"));
  listener_ = std::make_shared<SearchListener>(*this);
  BestObjectsCatalog::sharedCatalog().setDelegate(listener_);
  // Any panel closing may have been the filters page: search again with what it wrote.
  hideModal_ = NotificationCenter::defaultCenter().addObserver(kHideModalView, nullptr,
                                                               [this](const Notification&) { contentDidAppear(); });
}

CatalogBestObjectsListView::~CatalogBestObjectsListView() {
  if (tableView_) {
    // The table holds this page as data source and delegate. Cutting both keeps a table that is
    // still referenced elsewhere from calling a destroyed page.
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void CatalogBestObjectsListView::loadView() {
  CatalogsMenuContent::loadView();
  tableView_ = addListTable(*this, proxy_, this, this, gradient_, proxy_.isIPad() ? 300.0 : 200.0);
  ui::View& root = *view();
  swipe_ = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& g) {
    // Acts on the recognised state alone, so other state changes of the gesture don't pop the
    // page.
    if (g.state() == ui::GestureRecognizer::Recognized) swipesDetected();
  });
  swipe_->direction = ui::SwipeGestureRecognizer::Right;
  root.addGestureRecognizer(swipe_);
  // layoutSubviews does nothing until the table exists, so the first useful pass is this one.
  layoutSubviews();
}

void CatalogBestObjectsListView::layoutSubviews() {
  if (!isViewLoaded() || !tableView_) return;
  const ui::Rect b = view()->bounds();
  const double m = proxy_.menuItemsMargin();
  // In a view of 400 by 600 with a margin of 10 the table is 380 by 596, starting 4 from the top.
  tableView_->setFrame({0, 4, b.width() - 2 * m, b.height() - 4});
  if (gradient_) gradient_->setFrame(b);
}

void CatalogBestObjectsListView::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (gradient_) gradient_->setGradientImages();
  layoutSubviews();
}

void CatalogBestObjectsListView::viewDidAppear(bool) {
  if (!tableView_) return;
  layoutSubviews();
  tableView_->reloadData();
  // Forces the reloaded rows to be laid out now; otherwise the content height read next could
  // belong to the old rows and the offset limit would be wrong.
  tableView_->layoutIfNeeded();
  const double maxOffset = tableView_->contentSize().height - tableView_->bounds().size.height;
  tableView_->setContentOffset(
      {0, restoredScrollOffset(settingsManager_, scrollKey(kBestObjectsClassName, 0), maxOffset)}, false);
}

// Uses the same key as viewDidAppear, which reads the offset back; the two calls must change
// together.
void CatalogBestObjectsListView::viewDidDisappear(bool) {
  if (tableView_)
    storeScrollOffset(settingsManager_, scrollKey(kBestObjectsClassName, 0), tableView_->contentOffset().y);
}

// Also reached when a modal panel closes, so each such call drops the present result and searches
// afresh.
void CatalogBestObjectsListView::contentDidAppear() { startSearching(); }

void CatalogBestObjectsListView::startSearching() {
  // Let go of the last result before the catalogue starts filling a new one.
  bestObjects_.clear();
  searching_ = true;
  // Empties the table at once, so no row on screen refers to an entry that has just been cleared.
  if (tableView_) tableView_->reloadData();
  BestObjectsCatalog& catalog = BestObjectsCatalog::sharedCatalog();
  // Another tonight page may have taken the catalogue's ear since this one was made.
  catalog.setDelegate(listener_);
  // Comes last: the result is cleared, the flag set and the listener in place, so even a callback
  // made from inside the call finds the page ready.
  catalog.search();
}

void CatalogBestObjectsListView::swipesDetected() {
  if (proxy_.isIPad()) return;
  popContentView(parentViewContent());
}

int CatalogBestObjectsListView::numberOfSectionsInTableView(ui::TableView&) { return int(bestObjects_.size()); }

// An out-of-range section counts as empty, which covers a question about a section that the last
// clear removed.
int CatalogBestObjectsListView::numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || std::size_t(section) >= bestObjects_.size()) return 0;
  return int(bestObjects_[std::size_t(section)]["sectionContent"].size());
}

// Returns a pointer into bestObjects_, good until that member is next cleared or replaced, or
// nullptr when section or row doesn't exist. Callers that go on to open pages must copy the entry
// first.
const Value* CatalogBestObjectsListView::entryAt(ui::IndexPath path) const {
  if (path.section < 0 || std::size_t(path.section) >= bestObjects_.size() || path.row < 0) return nullptr;
  const Value& content = bestObjects_[std::size_t(path.section)]["sectionContent"];
  if (!content.isArray() || std::size_t(path.row) >= content.size()) return nullptr;
  return &content[std::size_t(path.row)];
}

// Compares the raw title, not the translated one. Titles are localised just for the header, so
// this works in any language.
bool CatalogBestObjectsListView::isConstellationsSection(int section) const {
  if (section < 0 || std::size_t(section) >= bestObjects_.size()) return false;
  return bestText(bestObjects_[std::size_t(section)]["sectionTitle"]) == kConstellationsSection;
}

std::shared_ptr<ui::TableViewCell> CatalogBestObjectsListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<CatalogBestObjectCell>(
      table.dequeueReusableCellWithIdentifier(CatalogBestObjectCell::reuseIdentifier()));
  // Reached when the table has no cell to reuse, or hands back one of another class.
  if (!cell) cell = std::make_shared<CatalogBestObjectCell>();
  if (const Value* entry = entryAt(path)) cell->setDataDictionary(*entry, isConstellationsSection(path.section));
  return cell;
}

double CatalogBestObjectsListView::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  // Constellation rows show a name and nothing else, so they take a fixed height and skip the text
  // measuring. The phone's 35 equals the name label's height.
  if (isConstellationsSection(path.section)) return proxy_.isIPad() ? 40 : 35;
  const Value* entry = entryAt(path);
  // With no entry an empty value is passed, which has no text and gives the fixed height of 72.
  return CatalogBestObjectCell::heightForDataDictionary(entry ? *entry : Value(), table.bounds().width());
}

std::shared_ptr<ui::View> CatalogBestObjectsListView::viewForHeaderInSection(ui::TableView& table, int section) {
  // Built anew on each call; a section that doesn't exist gets a header without a legend.
  auto header = std::make_shared<CatalogSectionHeader>(ui::Rect{0, 0, table.bounds().width(), 20});
  if (section >= 0 && std::size_t(section) < bestObjects_.size())
    header->setLegend(localized(bestText(bestObjects_[std::size_t(section)]["sectionTitle"])));
  return header;
}

void CatalogBestObjectsListView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  const Value* entry = entryAt(path);
  if (!entry) return;
  // A copy: opening the page may start another search and drop the result.
  const Value chosen = *entry;
  objectHasBeenSelected(chosen);
}

// Needs a known kind and a non-negative index, and logs and stops without them. It then prefers to
// redirect the detail page already shown, and pushes a new page when that one is absent or
// unsuitable.
void CatalogBestObjectsListView::objectHasBeenSelected(const Value& entry) {
  const std::string kind = bestEntryObjectKind(entry);
  if (kind.empty()) {
    logLine("CatalogBestObjectsListView: an entry of type %lld opens nothing",
            static_cast<long long>(entry["type"].toInteger(-1)));
    return;
  }
  const std::int64_t stored = entry["index"].toInteger(-1);
  // Checked while still signed: the -1 of a missing index would turn into 4294967295 in the
  // conversion below.
  if (stored < 0) {
    logLine("CatalogBestObjectsListView: an entry without an index opens nothing");
    return;
  }
  const std::uint32_t index = std::uint32_t(stored);
  std::shared_ptr<CatalogsMenuContent> shown =
      catalogsMenuContentManager() ? catalogsMenuContentManager()->objectContentView() : nullptr;
  // Without a manager or an open page shown is null, the cast gives null as well, and control
  // falls through to the push.
  if (auto* reusable = dynamic_cast<ObjectIndexedPage*>(shown.get()); reusable && reusable->objectKind() == kind) {
    // The Moon's page is laid out unlike another body's: never switch a planet page across.
    const bool sameSide = kind != "P" || ((index == kBestMoonIndex) == (reusable->objectIndex() == kBestMoonIndex));
    if (sameSide) {
      // The index is set before contentDidAppear, so the page's appearance work already sees the
      // new object.
      reusable->setObjectIndex(index);
      shown->contentDidAppear();
      return;
    }
  }
  pushObjectContent(objectDetailPageForKind(kind, index));
}

}  // namespace velmora
