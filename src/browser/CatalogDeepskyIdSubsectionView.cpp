/*
 * Lists single deep-sky objects and opens the one that is tapped. Each fetchRows builds
 * dictionaries holding the drawn identifier, a record index and a kind; cellForRow draws the
 * identifier, and didSelectRow uses record and kind to file a recent entry and show the detail
 * page. Number lists walk a range of catalogue numbers and also fill a list of visible objects,
 * nebula lists walk positions in an index file, and cluster lists walk a file of names. Range
 * pages get their bounds from a section row, the others cover a whole catalogue.
 */
#include "browser/CatalogDeepskyIdSubsectionView.h"

#include <algorithm>
#include <vector>

#include "browser/CatalogSearchListView.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "formats/IndexFiles.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

// A missing or non-string value becomes an empty string, so callers can test or join the result
// without checking its type.
std::string subsectionText(const Value& v) { return v.isString() ? v.string() : std::string(); }

std::string numbersSubtitle(std::int32_t start, std::int32_t stop) {
  return std::to_string(start) + " - " + std::to_string(stop);
}

}  // namespace

// --- base --------------------------------------------------------------------------------------

CatalogDeepskyIdSubsectionView::CatalogDeepskyIdSubsectionView(std::string className, const std::string& titleKey,
                                                               std::int32_t start, std::int32_t stop)
    : CatalogListView(std::move(className), titleKey), startIndex_(start), stopIndex_(stop) {
  // The default for range pages, which are opened from a section page. Pages that cover a whole
  // catalogue set it again in their own constructors.
  setHasBackButton(true);
}

// On an iPad a swipe goes back only if the page allows it; on other devices it always does. The
// pop returns to the parent set by the section page that opened this one.
void CatalogDeepskyIdSubsectionView::swipesDetected() {
  if (proxy_.isIPad() && !swipesOnTablet_) return;
  popContentView(parentViewContent());
}

// Extends the identifier's dictionary with the two keys didSelectRow needs. The record index is
// meaningful only together with its kind, since each kind has its own numbering.
Value CatalogDeepskyIdSubsectionView::objectRow(const DeepskyIdRow& id, std::int64_t record, const char* kind) {
  Value row = id.toValue();
  row.asDictionary()->set("record", Value(record));
  row.asDictionary()->set("kind", Value(kind));
  return row;
}

std::shared_ptr<ui::TableViewCell> CatalogDeepskyIdSubsectionView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = std::dynamic_pointer_cast<CatalogDeepskyIdSubsectionCell>(
      table.dequeueReusableCellWithIdentifier(CatalogDeepskyIdSubsectionCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<CatalogDeepskyIdSubsectionCell>();
  if (row.isDictionary()) cell->setDataDictionary(rowOf(row));
  return cell;
}

void CatalogDeepskyIdSubsectionView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  // A missing record reads as -1, the same value that marks a number without a catalogue object,
  // so both end in the log line below and open nothing.
  const std::int64_t record = row["record"].toInteger(-1);
  const std::string kind = subsectionText(row["kind"]);
  if (record < 0 || kind.empty()) {
    logLine("%s: %s%s is not in the catalogue; nothing to open", className().c_str(),
            subsectionText(row["prefix"]).c_str(), subsectionText(row["index"]).c_str());
    return;
  }
  const graphics::AttributedString name = attributedIdentifier(rowOf(row), false);
  // The recent entry is filed before the choice between reusing and pushing a page, so both ways
  // of showing the object are recorded. The name is stored twice, as plain text and as an archived
  // attributed string.
  FavoritesCatalog::sharedCatalog().addObjectToRecent(
      Value(Value::Dictionary{{"objectKind", Value(kind)},
                              {"index", Value(record)},
                              {"name", Value(name.string())},
                              {"attributedName", CatalogSearchListView::archivedAttributedName(name)}}));
  const std::uint32_t index = std::uint32_t(record);
  // Without a manager there is no shown page to reuse, and the object is pushed as a new page.
  std::shared_ptr<CatalogsMenuContent> shown =
      catalogsMenuContentManager() ? catalogsMenuContentManager()->objectContentView() : nullptr;
  // Only a page of the same kind can take the object: a record index means nothing to another.
  if (auto* reusable = dynamic_cast<ObjectIndexedPage*>(shown.get()); reusable && reusable->objectKind() == kind) {
    // The index has to be set first: contentDidAppear is called by hand because the page is
    // already on screen, and it should run with the new object in place.
    reusable->setObjectIndex(index);
    shown->contentDidAppear();
    return;
  }
  pushObjectContent(objectDetailPageForKind(kind, index));
}

// --- number lists -------------------------------------------------------------------------------

CatalogNumberSubsectionView::CatalogNumberSubsectionView(std::string className, const std::string& titleKey,
                                                         std::int32_t start, std::int32_t stop)
    : CatalogDeepskyIdSubsectionView(std::move(className), titleKey, start, stop) {
  // Only the number lists turn this button on, since they are the ones that fill both rows.visible
  // and rows.all.
  setVisibleButton(true, true);
}

// Asks for the visibility of the whole range first, then builds one row per number. Every number
// goes into rows.all, and those with a nonzero visibility byte also go into rows.visible.
CatalogListRows CatalogNumberSubsectionView::fetchRows() {
  CatalogListRows rows;
  // An inverted or negative range gives an empty page. Without this check the unsigned arithmetic
  // below would wrap to a huge buffer size.
  if (stopIndex() < startIndex() || startIndex() < 0) return rows;
  const std::uint32_t first = std::uint32_t(startIndex()), last = std::uint32_t(stopIndex());
  // One pass over the record file for the whole range, not one per row.
  std::vector<std::uint8_t> visible(last - first + 1, 0);
  visibility(first, last, visible);
  for (std::uint32_t n = first; n <= last; ++n) {
    Value row = rowForNumber(n);
    // The copy for the visible list has to come before the move into the full list, which leaves
    // row emptied.
    if (visible[n - first]) rows.visible.push_back(row);
    rows.all.push_back(std::move(row));
  }
  return rows;
}

CatalogNGCSubsectionView::CatalogNGCSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNumberSubsectionView("CatalogNGCSubsectionView",
                                  MenuAppearanceProxy::proxy().isIPad() ? "New General Catalog" : "NGC", start, stop) {
  setSubtitle(numbersSubtitle(start, stop));
}

void CatalogNGCSubsectionView::visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const {
  DeepSkyCatalog::sharedCatalog().ngcVisibilityFrom(first, last, into);
}

std::int32_t CatalogNGCSubsectionView::recordForNumber(std::uint32_t n) const {
  return DeepSkyCatalog::sharedCatalog().deepSkyIndexForNGCvalue(n);
}

// The drawn number is the catalogue number, while the record beside it is the object's index in
// the deep-sky catalogue. The two differ, and only the record is used to open the page.
Value CatalogNGCSubsectionView::rowForNumber(std::uint32_t n) const {
  return objectRow({"", "NGC ", "", std::to_string(n)}, recordForNumber(n), "D");
}

CatalogICSubsectionView::CatalogICSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNumberSubsectionView("CatalogICSubsectionView", "IC", start, stop) {
  setSubtitle(numbersSubtitle(start, stop));
}

void CatalogICSubsectionView::visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const {
  DeepSkyCatalog::sharedCatalog().icVisibilityFrom(first, last, into);
}

std::int32_t CatalogICSubsectionView::recordForNumber(std::uint32_t n) const {
  return DeepSkyCatalog::sharedCatalog().deepSkyIndexForICvalue(n);
}

Value CatalogICSubsectionView::rowForNumber(std::uint32_t n) const {
  return objectRow({"", "IC ", "", std::to_string(n)}, recordForNumber(n), "D");
}

// Covers the whole catalogue from 1 to its count, so it needs no section page. On an iPad it has
// neither a back button nor a working swipe.
CatalogMessierSubsectionView::CatalogMessierSubsectionView()
    : CatalogNumberSubsectionView("CatalogMessierSubsectionView", "Messier", 1,
                                  std::int32_t(DeepSkyCatalog::numberOfMessierObjects())) {
  setHasBackButton(!proxy_.isIPad());
  setSwipesOnTablet(false);
}

void CatalogMessierSubsectionView::visibility(std::uint32_t first, std::uint32_t last,
                                              std::span<std::uint8_t> into) const {
  DeepSkyCatalog::sharedCatalog().messierVisibilityFrom(first, last, into);
}

std::int32_t CatalogMessierSubsectionView::recordForNumber(std::uint32_t n) const {
  return DeepSkyCatalog::sharedCatalog().deepSkyIndexForMessiervalue(n);
}

Value CatalogMessierSubsectionView::rowForNumber(std::uint32_t n) const {
  return objectRow({"", "M ", "", std::to_string(n)}, recordForNumber(n), "D");
}

CatalogCaldwellSubsectionView::CatalogCaldwellSubsectionView()
    : CatalogNumberSubsectionView("CatalogCaldwellSubsectionView", "Caldwell", 1,
                                  std::int32_t(DeepSkyCatalog::numberOfCaldwellObjects())) {
  setHasBackButton(!proxy_.isIPad());
  setSwipesOnTablet(false);
}

void CatalogCaldwellSubsectionView::visibility(std::uint32_t first, std::uint32_t last,
                                               std::span<std::uint8_t> into) const {
  DeepSkyCatalog::sharedCatalog().caldwellVisibilityFrom(first, last, into);
}

std::int32_t CatalogCaldwellSubsectionView::recordForNumber(std::uint32_t n) const {
  return DeepSkyCatalog::sharedCatalog().deepSkyIndexForCaldwellvalue(n);
}

// The row is drawn under the object's NGC number if it has one, otherwise its IC number, otherwise
// its name. An object with NGC 0 and IC 1613, for example, shows as "IC 1613".
Value CatalogCaldwellSubsectionView::rowForNumber(std::uint32_t n) const {
  const Value object = DeepSkyCatalog::sharedCatalog().deepSkyForCaldwellvalue(n);
  const std::int64_t ngc = object["NGC"].toInteger(0), ic = object["IC"].toInteger(0);
  DeepskyIdRow id;
  if (ngc > 0) {
    id = {"", "NGC ", "", std::to_string(ngc)};
  } else if (ic > 0) {
    id = {"", "IC ", "", std::to_string(ic)};
  } else {
    // The name takes the first field of the identifier and the index is set to "0", since there is
    // no number to show.
    id = {subsectionText(object["name"]), "", "", "0"};
  }
  // The record is looked up by Caldwell number, not by the NGC or IC number being drawn.
  Value row = objectRow(id, recordForNumber(n), "D");
  // The identifier no longer contains the Caldwell number, so it travels under its own key for
  // cellForRow to draw.
  row.asDictionary()->set("caldwellId", Value(std::int64_t(n)));
  return row;
}

// Follows the base method and shares its cell class and reuse identifier; it differs in the
// setter, which also takes the Caldwell number.
std::shared_ptr<ui::TableViewCell> CatalogCaldwellSubsectionView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = std::dynamic_pointer_cast<CatalogDeepskyIdSubsectionCell>(
      table.dequeueReusableCellWithIdentifier(CatalogDeepskyIdSubsectionCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<CatalogDeepskyIdSubsectionCell>();
  if (row.isDictionary()) cell->setDataDictionaryCaldwell(rowOf(row), row["caldwellId"].toInteger(0));
  return cell;
}

// --- nebula lists -------------------------------------------------------------------------------

CatalogNebulaSubsectionView::CatalogNebulaSubsectionView(std::string className, const std::string& titleKey,
                                                         std::int32_t start, std::int32_t stop, std::string file,
                                                         NebulaIdentifier identifier, bool wholeList)
    : CatalogDeepskyIdSubsectionView(std::move(className), titleKey, start, stop),
      file_(std::move(file)),
      identifier_(identifier),
      wholeList_(wholeList) {
  if (wholeList_) {
    setHasBackButton(!proxy_.isIPad());
    setSwipesOnTablet(false);
  } else {
    // A range page loads its list during construction because the derived constructors call
    // setRangeSubtitle right afterwards, and that reads list_. fetchRows then uses the same list
    // at each appearance.
    loadList();
  }
}

void CatalogNebulaSubsectionView::loadList() {
  // LBN, SH2 and VdB records index the bright nebula table and all other identifiers the dark one.
  // fetchRows makes the same split to pick the row's kind, so a new identifier must be added in
  // both places.
  const bool bright = identifier_ == NebulaIdentifier::LBN || identifier_ == NebulaIdentifier::SH2 ||
                      identifier_ == NebulaIdentifier::VdB;
  NebulaCatalog& nebulae = NebulaCatalog::sharedCatalog();
  list_ = loadNebulaIndexList(file_, bright ? nebulae.numberOfBrightNebulae() : nebulae.numberOfDarkNebulae());
}

// Goes from list position to record index to the name stored under namesKey. The list must already
// be loaded. A position outside it gives an empty name, so with an empty list the subtitle is just
// " - ".
void CatalogNebulaSubsectionView::setRangeSubtitle(const char* namesKey) {
  auto nameAt = [&](std::int32_t position) -> std::string {
    if (position < 0 || std::size_t(position) >= list_.size()) return {};
    NebulaCatalog& nebulae = NebulaCatalog::sharedCatalog();
    const std::uint32_t record = list_[std::size_t(position)];
    // Testing LBN alone is enough here: only range pages call this method, and LBN is the one
    // among them that uses the bright table.
    const Value names = identifier_ == NebulaIdentifier::LBN ? nebulae.brightNebulaNamesForIndex(record)
                                                             : nebulae.darkNebulaNamesForIndex(record);
    return subsectionText(names[namesKey]);
  };
  setSubtitle(nameAt(startIndex()) + " - " + nameAt(stopIndex()));
}

CatalogListRows CatalogNebulaSubsectionView::fetchRows() {
  if (wholeList_) loadList();
  CatalogListRows rows;
  const bool bright = identifier_ == NebulaIdentifier::LBN || identifier_ == NebulaIdentifier::SH2 ||
                      identifier_ == NebulaIdentifier::VdB;
  // Starts as the whole list. The end is exclusive, unlike stopIndex, which names the last entry
  // shown.
  std::size_t first = 0, last = list_.size();  // [first, last)
  if (!wholeList_) {
    // A range past the list's end (a list that changed, or a bad row) is cut to the list.
    first = startIndex() < 0 ? 0 : std::min(list_.size(), std::size_t(startIndex()));
    // The + 1 turns the included stop into an exclusive end. For positions 200 to 299 in a list of
    // 250, first is 200 and last is min(250, 300) = 250, which gives 50 rows. A negative stop
    // gives 0 and so no rows.
    last = stopIndex() < 0 ? 0 : std::min(list_.size(), std::size_t(stopIndex()) + 1);
  }
  for (std::size_t p = first; p < last; ++p) {
    const std::uint32_t record = list_[p];
    // The kind must match the table the record index points into, because the detail page is
    // chosen by kind and then given the bare index.
    rows.all.push_back(objectRow(DeepskyIdRow::fromNebula(record, identifier_), record, bright ? "Dbrg" : "Ddrk"));
  }
  return rows;
}

// The bounds are positions in the index file, not LBN numbers; the subtitle shows the names found
// at those two positions.
CatalogLBNSubsectionView::CatalogLBNSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNebulaSubsectionView("CatalogLBNSubsectionView", "Lynds Bright Nebula", start, stop, "lbnIndex.bin",
                                  NebulaIdentifier::LBN, false) {
  setRangeSubtitle("LBN-name");
}

CatalogLDNSubsectionView::CatalogLDNSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNebulaSubsectionView("CatalogLDNSubsectionView", "Lynds Dark Nebulae", start, stop, "ldnIndex.bin",
                                  NebulaIdentifier::LDN, false) {
  setRangeSubtitle("LDN-name");
}

CatalogBarnardSubsectionView::CatalogBarnardSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNebulaSubsectionView("CatalogBarnardSubsectionView", "Barnard", start, stop, "barnardIndex.bin",
                                  NebulaIdentifier::Barnard, false) {
  setRangeSubtitle("barnard-name");
}

CatalogDCLdSubsectionView::CatalogDCLdSubsectionView(std::int32_t start, std::int32_t stop)
    : CatalogNebulaSubsectionView("CatalogDCLdSubsectionView", "DCLd", start, stop, "DCldIndex.bin",
                                  NebulaIdentifier::DCLd, false) {
  setRangeSubtitle("dcld-name");
}

// With wholeList set, the two zeros do not limit the rows. The start still serves as the page's
// scroll number.
CatalogSH2SubsectionView::CatalogSH2SubsectionView()
    : CatalogNebulaSubsectionView("CatalogSH2SubsectionView", "Sharpless", 0, 0, "sh2Index.bin", NebulaIdentifier::SH2,
                                  true) {}

CatalogVdBSubsectionView::CatalogVdBSubsectionView()
    : CatalogNebulaSubsectionView("CatalogVdBSubsectionView", "Van den Bergh", 0, 0, "vdbIndex.bin",
                                  NebulaIdentifier::VdB, true) {}

// --- galaxy clusters ------------------------------------------------------------------------------

CatalogAbellSubsectionView::CatalogAbellSubsectionView()
    : CatalogAbellSubsectionView("CatalogAbellSubsectionView", true) {}

// Shared by both cluster pages, which differ in class name and in whether an iPad swipe goes back:
// the Abell page allows it, the galaxy clusters page does not.
CatalogAbellSubsectionView::CatalogAbellSubsectionView(std::string className, bool swipesOnTablet)
    : CatalogDeepskyIdSubsectionView(std::move(className), "Galaxy clusters", 1, 1) {
  setHasBackButton(!proxy_.isIPad());
  setSwipesOnTablet(swipesOnTablet);
}

std::string CatalogAbellSubsectionView::holographicImageName() const {
  return proxy_.isIPad() ? "catalogueHoloGalaxyClustersIpad.png" : "catalogueHoloGalaxyClustersIphone.png";
}

CatalogListRows CatalogAbellSubsectionView::fetchRows() {
  CatalogListRows rows;
  const std::vector<std::string> names = loadGalaxyClusterNames();
  // One name per cluster of the catalogue: a longer file names nothing more.
  const std::size_t n = std::min<std::size_t>(names.size(), DeepSkyCatalog::numberOfGalaxyClusters());
  for (std::size_t r = 0; r < n; ++r) {
    // The file gives each name as one string; it is split so that the prefix and number fill
    // separate fields of the identifier, as in the other lists.
    const auto [prefix, number] = splitClusterName(names[r]);
    // The position in the name file doubles as the cluster's record index, so the file must keep
    // the catalogue's order or a row would open a different cluster from the one it names.
    rows.all.push_back(objectRow({"", prefix, "", std::to_string(number)}, std::int64_t(r), "Dgcl"));
  }
  return rows;
}

CatalogGalaxyClustersSubsectionView::CatalogGalaxyClustersSubsectionView()
    : CatalogAbellSubsectionView("CatalogGalaxyClustersSubsectionView", false) {}

}  // namespace velmora
