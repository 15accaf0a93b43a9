/*
 * Builds browsing in two steps: a list of constellations with their object counts, then the
 * objects of the chosen one. The deep-sky families share one pair of pages steered by a
 * DeepskyFamily value; the double stars have their own pair, fed from bundled property lists. Both
 * constellation pages pass their counts through constellationsWithObjects, which drops the empty
 * constellations, and draw their rows with countedCell. Choosing a constellation pushes a page
 * that has the list as its parent. Choosing an object goes through openListedObject, which files
 * it as recent and then reuses a shown page or opens a new one.
 */
#include "browser/CatalogByConstellationsViews.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "browser/CatalogListCell.h"
#include "browser/CatalogSearchListView.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

namespace {

// What differs between the families. byClass and forClass are the class names given to the list of
// constellations and to the list of one constellation's objects; placeholder names an object that
// has neither a number nor a name. The pointers are to string literals, so they stay valid for the
// whole run.
struct FamilyTable {
  const char* byClass;
  const char* forClass;
  const char* title;  // localisation key
  const char* placeholder;
  const char* holo;  // stem of the device's picture
};

// The enum's value is used directly as the index, without a range check. The entries must
// therefore stand in the order of DeepskyFamily, and a family added to the enum needs its entry at
// the same position here.
const FamilyTable& familyTable(DeepskyFamily f) {
  static const FamilyTable tables[] = {
      {"CatalogGalaxiesByConstellationsView", "CatalogGalaxiesForConstellationsView", "Galaxies", "Galaxy",
       "catalogueHoloGalaxies"},
      {"CatalogOpenClustersByConstellationsView", "CatalogOpenClustersForConstellationsView", "Open clusters",
       "Open cluster", "catalogueHoloOpenCluster"},
      {"CatalogGlobularClustersByConstellationsView", "CatalogGlobularClustersForConstellationsView",
       "Globular clusters", "Globular cluster", "catalogueHoloGlobularCluster"},
      {"CatalogNebulaByConstellationsView", "CatalogNebulaForConstellationsView", "Nebula", "Nebula",
       "catalogueHoloNebula"},
      {"CatalogPlanetaryNebulaByConstellationsView", "CatalogPlanetaryNebulaForConstellationsView", "Planetary nebulae",
       "Planetary nebula", "catalogueHoloPlanetaryNebula"},
  };
  return tables[static_cast<int>(f)];
}

// Completes a picture's stem for the device: "catalogueHoloNebula" becomes
// "catalogueHoloNebulaIpad.png" on a tablet and "catalogueHoloNebulaIphone.png" on a phone.
std::string byConstellationImage(const char* stem) {
  return std::string(stem) + (MenuAppearanceProxy::proxy().isIPad() ? "Ipad.png" : "Iphone.png");
}

// A missing value or one of another type reads as empty text, so callers can look up a key without
// checking it first.
std::string byText(const Value& v) { return v.isString() ? v.string() : std::string(); }

// The same for lists: anything but an array reads as an empty one, which shows as no rows.
Value::Array byArray(const Value& v) { return v.isArray() ? v.array() : Value::Array(); }

// Keeps the constellations `count` gives a number for, sorted by their "name" (the sort key
// whatever name form the rows show), each with its count under "numberOfItems".
Value::Array constellationsWithObjects(const Value::Array& constellations,
                                       const std::function<std::int64_t(const Value&)>& count) {
  Value::Array kept;
  for (const Value& c : constellations) {
    const std::int64_t n = count(c);
    // The callbacks also return 0 for an entry they cannot place, such as one with a bad id, so
    // those constellations are left out together with the empty ones.
    if (n == 0) continue;
    Value row = c;
    if (Value::Dictionary* d = row.asDictionary()) d->set("numberOfItems", Value(n));
    kept.push_back(std::move(row));
  }
  // The comparison is by bytes, not by the language's alphabet, and an entry without a name sorts
  // first as empty text. Being stable, the sort leaves equal names in the order the catalogue gave
  // them.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Value& a, const Value& b) { return byText(a["name"]) < byText(b["name"]); });
  return kept;
}

// Lower limit for shrinking a row's text to its width: a 20-point font goes down to 12 points at
// the least.
constexpr double kCountedNameMinimumScale = 0.6;

// "<name> ––– <count>": the count in the small font, or the list font on a selected row when
// `countFollowsSelection`.
graphics::AttributedString countedName(const Value& row, const std::string& nameKey, bool selected,
                                       bool countFollowsSelection) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  // Name and count are two runs of one string, so each can have its own font. A row named "Orion"
  // with 12 items reads "Orion ––– 12"; a row without a count reads 0.
  graphics::AttributedString text(
      byText(row[nameKey]), selected ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes());
  text.append(
      " ––– " + std::to_string(row["numberOfItems"].toInteger(0)),
      selected && countFollowsSelection ? proxy.catalogListFontAttributes() : proxy.catalogListSmallFontAttributes());
  return text;
}

// Builds the rows of both constellation lists. They differ in the cell class and in
// countFollowsSelection, which is true for the deep-sky families and false for the double stars.
// The text depends on the cell's selected state, so it can be made only once the cell is at hand.
std::shared_ptr<CatalogListCell> countedCell(ui::TableView& table, const char* cellClass, const Value& row,
                                             const std::string& nameKey, bool countFollowsSelection) {
  auto cell = dequeueCatalogListCell(table, cellClass, nameKey);
  // A long name ("Camelopardalis") must not push its count out of the row: the line
  // shrinks to the row's width instead.
  cell->label()->setAdjustsFontSizeToFitWidth(true);
  cell->label()->setMinimumScaleFactor(kCountedNameMinimumScale);
  if (row.isDictionary())
    cell->label()->setAttributedText(countedName(row, nameKey, cell->isSelected(), countFollowsSelection));
  return cell;
}

// Files the recent entry, then gives the object to a shown page of its kind or opens a new one.
void openListedObject(CatalogsMenuContent& page, const Value& recent, const std::string& kind, std::uint32_t index) {
  // Filed before a page is looked for, so the object counts as recent whether it lands in the
  // shown page or in a new one.
  FavoritesCatalog::sharedCatalog().addObjectToRecent(recent);
  CatalogsMenuContentManager* manager = page.catalogsMenuContentManager();
  std::shared_ptr<CatalogsMenuContent> shown = manager ? manager->objectContentView() : nullptr;
  // Without a manager or a shown page the pointer is null and the cast gives null too, so those
  // cases fall through to the push, as does a page that takes no index. The kinds must match
  // because an index has meaning only within its kind: a star's index in a "D" page would show an
  // unrelated object.
  if (auto* reusable = dynamic_cast<ObjectIndexedPage*>(shown.get()); reusable && reusable->objectKind() == kind) {
    reusable->setObjectIndex(index);
    // The page is already on show and is not pushed again, so it is told by hand that it appeared,
    // after the index is set so that it works with the new object. `shown` keeps the page alive
    // while `reusable` points into it.
    shown->contentDidAppear();
    return;
  }
  page.pushObjectContent(objectDetailPageForKind(kind, index));
}

// A file that cannot be read, or whose top level is not a dictionary, gives an empty dictionary:
// lookups then find nothing and the lists come out empty instead of failing.
Value readBundleDictionary(const char* name) {
  Result<Value> read = readPropertyListFile(Paths::bundleResource(name), 16u << 20);
  if (!read || !read.value().isDictionary()) return Value(Value::Dictionary{});
  return read.value();
}

}  // namespace

// --- deep-sky families: constellations ----------------------------------------------------------

CatalogDeepskyByConstellationsView::CatalogDeepskyByConstellationsView(DeepskyFamily family)
    : CatalogListView(familyTable(family).byClass, familyTable(family).title),
      family_(family),
      nameKey_(ConstellationsCatalog::sharedCatalog().preferedConstellationKeyName()) {
  setSubtitle("by Constellations");
  setVisibleButton(true, false);
}

std::string CatalogDeepskyByConstellationsView::holographicImageName() const {
  return byConstellationImage(familyTable(family_).holo);
}

int CatalogDeepskyByConstellationsView::numberOfDeepskyObjectsForConstellation(std::uint32_t c) const {
  DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  // There is no default case, so a compiler can warn when a family is added to the enum and not
  // handled here. The 0 after the switch makes a value outside the enum count as having no
  // objects.
  switch (family_) {
    case DeepskyFamily::Galaxies: return int(deepSky.numberOfGalaxiesForConstellation(c));
    case DeepskyFamily::OpenClusters: return int(deepSky.numberOfOpenClustersForConstellation(c));
    case DeepskyFamily::GlobularClusters: return int(deepSky.numberOfGlobularClustersForConstellation(c));
    case DeepskyFamily::Nebulae: return int(deepSky.numberOfNebulaForConstellation(c));
    case DeepskyFamily::PlanetaryNebulae: return int(deepSky.numberOfPlanetaryNebulaForConstellation(c));
  }
  return 0;
}

CatalogListRows CatalogDeepskyByConstellationsView::fetchRows() {
  const Value lists = ConstellationsCatalog::sharedCatalog().constellations();
  auto count = [this](const Value& c) -> std::int64_t {
    const std::int64_t id = c["id"].toInteger(-1);
    // Checked before the conversion to unsigned, where the -1 of a missing id would become
    // 4294967295. Returning 0 drops the constellation from the list.
    if (id < 0 || id >= std::int64_t(ConstellationsCatalog::numberOfConstellations())) return 0;
    return numberOfDeepskyObjectsForConstellation(std::uint32_t(id));
  };
  // The same counter filters both lists: all constellations first, then the visible ones.
  return {constellationsWithObjects(byArray(lists["allConstellations"]), count),
          constellationsWithObjects(byArray(lists["visibleConstellations"]), count)};
}

std::shared_ptr<ui::TableViewCell> CatalogDeepskyByConstellationsView::cellForRow(ui::TableView& table,
                                                                                  const Value& row) {
  return countedCell(table, "CatalogDeepskyByConstellationsCell", row, nameKey_, true);
}

void CatalogDeepskyByConstellationsView::didSelectRow(const Value& row) {
  const std::int64_t id = row["id"].toInteger(-1);
  // Only a missing or negative id is tested: fetchRows has already dropped rows whose id is past
  // the last constellation.
  if (id < 0) return;
  auto page = std::make_shared<CatalogDeepskyForConstellationsView>(family_, std::uint32_t(id));
  // The parent is set before the push, so the new page knows its way back by the time it is shown.
  // weak_from_this gives a base class pointer, hence the cast.
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(weak_from_this().lock()));
  pushContentView(page);
}

// --- deep-sky families: objects of one constellation -------------------------------------------------

CatalogDeepskyForConstellationsView::CatalogDeepskyForConstellationsView(DeepskyFamily family,
                                                                         std::uint32_t constellation)
    : CatalogListView(familyTable(family).forClass, familyTable(family).title),
      family_(family),
      constellation_(constellation),
      placeholder_(familyTable(family).placeholder) {
  setHasBackButton(true);
  // An index without a name leaves the subtitle empty.
  setSubtitle(ConstellationsCatalog::sharedCatalog().constellationPreferedNameForIndex(constellation).value_or(""));
}

std::string CatalogDeepskyForConstellationsView::holographicImageName() const {
  return byConstellationImage(familyTable(family_).holo);
}

// Chooses the one identifier a row shows: Messier before NGC before IC, where 0 or a missing key
// means no number in that catalogue. With messier 31 and NGC 224 the row gets "M " and "31", and
// the NGC number is not shown.
DeepskyIdRow CatalogDeepskyForConstellationsView::cellDataDictionary(const Value& d) const {
  const std::int64_t messier = d["messier"].toInteger(0), ngc = d["NGC"].toInteger(0), ic = d["IC"].toInteger(0);
  const std::string name = byText(d["name"]);
  if (messier != 0) return {name, "M ", "", std::to_string(messier)};
  if (ngc != 0) return {name, "NGC ", "", std::to_string(ngc)};
  if (ic != 0) return {name, "IC ", "", std::to_string(ic)};
  // Reached only without any number. A name that is empty or a single space gives way to the
  // family's placeholder, such as "Open cluster"; the prefix stays empty and the number is "0".
  return {name.empty() || name == " " ? placeholder_ : name, "", "", "0"};
}

CatalogListRows CatalogDeepskyForConstellationsView::fetchRows() {
  // Only the first list is filled; the second, which the constellation pages use for the visible
  // constellations, stays empty here.
  DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  switch (family_) {
    case DeepskyFamily::Galaxies: return {deepSky.galaxiesForConstellation(constellation_), {}};
    case DeepskyFamily::OpenClusters: return {deepSky.openClustersForConstellation(constellation_), {}};
    case DeepskyFamily::GlobularClusters: return {deepSky.globularClustersForConstellation(constellation_), {}};
    case DeepskyFamily::Nebulae: return {deepSky.nebulaForConstellation(constellation_), {}};
    case DeepskyFamily::PlanetaryNebulae: return {deepSky.planetaryNebulaForConstellation(constellation_), {}};
  }
  return {};
}

std::shared_ptr<ui::TableViewCell> CatalogDeepskyForConstellationsView::cellForRow(ui::TableView& table,
                                                                                   const Value& row) {
  auto cell = std::dynamic_pointer_cast<CatalogDeepskyIdSubsectionCell>(
      table.dequeueReusableCellWithIdentifier(CatalogDeepskyIdSubsectionCell::reuseIdentifier()));
  // The cast gives null both when there is no cell to reuse and when the cell is of another class;
  // either way a new one is made.
  if (!cell) cell = std::make_shared<CatalogDeepskyIdSubsectionCell>();
  if (row.isDictionary()) cell->setDataDictionary(cellDataDictionary(row));
  return cell;
}

void CatalogDeepskyForConstellationsView::didSelectRow(const Value& row) {
  const std::int64_t index = row["index"].toInteger(-1);
  // Tested before the index is converted to unsigned below, where -1 would turn into a huge but
  // valid-looking number.
  if (index < 0) {
    logLine("%s: an object without a record index opens nothing", className().c_str());
    return;
  }
  // Made from the same cell data as the row, so the recent entry carries the identifier the user
  // tapped. It is filed twice, as plain text and in archived form with its attributes.
  const graphics::AttributedString name = attributedIdentifier(cellDataDictionary(row), false);
  openListedObject(*this,
                   Value(Value::Dictionary{{"objectKind", Value("D")},
                                           {"index", Value(index)},
                                           {"name", Value(name.string())},
                                           {"attributedName", CatalogSearchListView::archivedAttributedName(name)}}),
                   "D", std::uint32_t(index));
}

// --- double stars ----------------------------------------------------------------------------------

CatalogDoubleStarsByConstellationsView::CatalogDoubleStarsByConstellationsView()
    : CatalogListView("CatalogDoubleStarsByConstellationsView", "Double stars"),
      nameKey_(ConstellationsCatalog::sharedCatalog().preferedConstellationKeyName()),
      counts_(readBundleDictionary("numberOfDoubleStarsPerConstellations.xml")) {
  // The counts file has been read once, in the initialiser above, so fetchRows only looks numbers
  // up. If it could not be read, each count is 0 and both lists are empty.
  setVisibleButton(true, false);
}

std::string CatalogDoubleStarsByConstellationsView::holographicImageName() const {
  return byConstellationImage("catalogueHoloDoubleStars");
}

CatalogListRows CatalogDoubleStarsByConstellationsView::fetchRows() {
  const Value lists = ConstellationsCatalog::sharedCatalog().constellations();
  auto count = [this](const Value& c) -> std::int64_t {
    // The counts are keyed by the constellation's abbreviation, not by its id. The key
    // "abreviation" is spelled as the code looks it up and must match the catalogue's data.
    const Value& n = counts_[byText(c["abreviation"])];
    // A count may be stored as a number or as text: "42" gives 42, while text that does not begin
    // with a number gives 0 and so hides the constellation.
    return n.isNumber() ? n.toInteger(0) : n.isString() ? std::atoll(n.string().c_str()) : 0;
  };
  return {constellationsWithObjects(byArray(lists["allConstellations"]), count),
          constellationsWithObjects(byArray(lists["visibleConstellations"]), count)};
}

std::shared_ptr<ui::TableViewCell> CatalogDoubleStarsByConstellationsView::cellForRow(ui::TableView& table,
                                                                                      const Value& row) {
  return countedCell(table, "CatalogDoubleStarsByConstellationsCell", row, nameKey_, false);
}

void CatalogDoubleStarsByConstellationsView::didSelectRow(const Value& row) {
  const std::int64_t id = row["id"].toInteger(-1);
  // The counts are found by abbreviation, so fetchRows has not looked at the id; this is the first
  // test of it, and a row without one opens nothing.
  if (id < 0) return;
  auto page = std::make_shared<CatalogDoubleStarsForConstellationsView>(std::uint32_t(id));
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(weak_from_this().lock()));
  pushContentView(page);
}

CatalogDoubleStarsForConstellationsView::CatalogDoubleStarsForConstellationsView(std::uint32_t constellation)
    : CatalogListView("CatalogDoubleStarsForConstellationsView", "Double stars"), constellation_(constellation) {
  setHasBackButton(true);
  setSubtitle(ConstellationsCatalog::sharedCatalog().constellationPreferedNameForIndex(constellation).value_or(""));
}

std::string CatalogDoubleStarsForConstellationsView::holographicImageName() const {
  return byConstellationImage("catalogueHoloDoubleStars");
}

CatalogListRows CatalogDoubleStarsForConstellationsView::fetchRows() {
  // The page knows its constellation by index but the bundled list is keyed by abbreviation, so
  // the index is translated first; without an abbreviation there are no rows.
  const std::optional<std::string> abbreviation =
      ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(constellation_);
  if (!abbreviation) return {};
  // Read anew on each fetch and released at its end, unlike the counts, since the file covers more
  // than the one constellation shown here.
  const Value lists = readBundleDictionary("doubleStarIndexByConstellation.xml");
  return {byArray(lists[*abbreviation]), {}};
}

std::shared_ptr<ui::TableViewCell> CatalogDoubleStarsForConstellationsView::cellForRow(ui::TableView& table,
                                                                                       const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogDoubleStarsForConstellationsCell", "displayedName");
  cell->setDataDictionary(row);
  return cell;
}

void CatalogDoubleStarsForConstellationsView::didSelectRow(const Value& row) {
  const std::int64_t index = row["index"].toInteger(-1);
  // The index is the only thing that identifies the star to its page, so an entry without one is
  // logged and neither opened nor filed as recent.
  if (index < 0) {
    logLine("CatalogDoubleStarsForConstellationsView: an entry without a star index opens nothing");
    return;
  }
  // The kind "S" is given twice, in the recent entry and for the page, and the two must agree for
  // the entry to name the object that was opened. Only the plain name is filed, the same
  // "displayedName" the row shows.
  openListedObject(
      *this,
      Value(Value::Dictionary{
          {"objectKind", Value("S")}, {"index", Value(index)}, {"name", Value(byText(row["displayedName"]))}}),
      "S", std::uint32_t(index));
}

}  // namespace velmora
