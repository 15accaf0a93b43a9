/*
 * Walks from the kinds of lunar features down to a single feature's detail page. The Moon map
 * leads either to the list of one kind or to the crater sections, then to a section's main craters
 * and, where there are any, to a crater with its satellites. Rows carry little more than a name
 * and a number, and that number is what the next page or the detail page is opened with. Each list
 * hands its catalogue on to the list it pushes and makes itself that page's parent, which is where
 * a swipe leads back.
 */
#include "browser/CatalogMoonViews.h"

#include "browser/CatalogLegendCell.h"
#include "browser/CatalogListCell.h"
#include "browser/CatalogListSupport.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/MoonCatalog.h"
#include "formats/LunarRecords.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

namespace {

constexpr char kCraterSectionsFile[] = "alphabeticMainCraters.xml";

// The key says what the number means: "kind" in the Moon map, "index" in the feature lists.
// didSelectRow must read the same key that fetchRows wrote.
Value moonRow(const std::string& name, const char* key, long long number) {
  return Value(Value::Dictionary{{"name", Value(name)}, {key, Value(number)}});
}

// A record without a kind answers -1, which matches no kind, so it is not taken for a crater.
bool isCraterRecord(const Value& feature) {
  return feature.isDictionary() && feature["elementKind"].toInteger(-1) == kMoonCraterKind;
}

}  // namespace

// --- the common part ---------------------------------------------------------------------------

CatalogMoonListView::CatalogMoonListView(std::string className, const std::string& titleKey, MoonCatalog* catalog)
    : CatalogListView(std::move(className), titleKey), catalog_(catalog) {}

// A null catalogue means the shared one, looked up at each call. A catalogue that was given is not
// owned and must outlive the page.
MoonCatalog& CatalogMoonListView::moonCatalog() const { return catalog_ ? *catalog_ : MoonCatalog::sharedCatalog(); }

std::string CatalogMoonListView::holographicImageName() const { return deviceImageName("catalogueHoloMoonCrater"); }

std::shared_ptr<ui::TableViewCell> CatalogMoonListView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogMoonElementsCell", "name");
  cell->setDataDictionary(row);
  return cell;
}

// Tries the object pane first and pushes a new page only when there is no pane or the pane's page
// cannot take a lunar feature. Without a menu manager the tap does nothing.
void CatalogMoonListView::openMoonElement(std::uint32_t index, int kind) {
  CatalogsMenuContentManager* manager = catalogsMenuContentManager();
  if (!manager) return;
  if (auto pane = manager->objectContentView())
    if (auto* page = dynamic_cast<MoonElementIndexedPage*>(pane.get())) {
      page->setObjectIndex(index, kind);
      return;
    }
  // The page maker gets the index alone, which does not settle the feature: 3 is record 3 of the
  // file for a crater, but entry 3 of its own kind for anything else. The setObjectIndex call
  // after the push adds the kind.
  auto page = objectDetailPageForKind("MoonEl", index);
  if (!page) return;
  pushObjectContent(page);
  if (auto* indexed = dynamic_cast<MoonElementIndexedPage*>(page.get())) indexed->setObjectIndex(index, kind);
}

// --- the Moon map: the sixteen kinds ------------------------------------------------------------

CatalogMoonElementsView::CatalogMoonElementsView(MoonCatalog* catalog)
    : CatalogMoonListView("CatalogMoonElementsView", "Moon map", catalog) {}

// The row keeps its kind number, so a tap does not depend on the row's place in the table. The
// visible list stays empty, as this page sets up no visible/all toggle.
CatalogListRows CatalogMoonElementsView::fetchRows() {
  Value::Array kinds;
  for (int k = 0; k < kLunarKindCount; ++k) kinds.push_back(moonRow(MoonCatalog::nameOfElementKind(k), "kind", k));
  return {kinds, {}};
}

void CatalogMoonElementsView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const int kind = int(row["kind"].toInteger());
  std::shared_ptr<CatalogsMenuContent> page;
  // The craters are too many for one list: they open by sections.
  if (kind == kMoonCraterKind)
    page = std::make_shared<CatalogMoonElementsAlphabeticView>(&moonCatalog());
  else
    page = std::make_shared<CatalogMoonElementsByKindView>(kind, &moonCatalog());
  pushContentView(page);
  // The pushed page returns here through parentViewContent. shared_from_this requires this page
  // itself to be held by a shared_ptr.
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(shared_from_this()));
}

// --- the features of one kind ----------------------------------------------------------------

CatalogMoonElementsByKindView::CatalogMoonElementsByKindView(int kind, MoonCatalog* catalog)
    : CatalogMoonListView("CatalogMoonElementsByKindView", "Moon map", catalog), kind_(kind) {
  setHasBackButton(true);
  // Replaces the general "Moon map" title given to the base with the name of the kind.
  setTitle(MoonCatalog::nameOfElementKind(kind));
}

void CatalogMoonElementsByKindView::swipesDetected() { popContentView(parentViewContent()); }

CatalogListRows CatalogMoonElementsByKindView::fetchRows() {
  Value::Array rows;
  const MoonCatalog& catalog = moonCatalog();
  const std::uint32_t count = catalog.numberOfMoonElementsOfKind(kind_);
  // r counts within the kind, not within the file, so it is only meaningful together with kind_.
  // If the count says 40 and entry 37 cannot be read, the list ends with the 37 rows 0 to 36.
  for (std::uint32_t r = 0; r < count; ++r) {
    const Value feature = catalog.moonElementDescription(r, kind_);
    if (!feature.isDictionary()) break;  // the file ends before its index says
    rows.push_back(moonRow(rowText(feature, "name"), "index", r));
  }
  return {rows, {}};
}

void CatalogMoonElementsByKindView::didSelectRow(const Value& row) {
  if (row.isDictionary()) openMoonElement(rowIndex(row["index"]), kind_);
}

// --- the crater sections -------------------------------------------------------------------

CatalogMoonElementsAlphabeticView::CatalogMoonElementsAlphabeticView(MoonCatalog* catalog)
    : CatalogMoonListView("CatalogMoonElementsAlphabeticView", "Craters", catalog) {
  setHasBackButton(true);
}

void CatalogMoonElementsAlphabeticView::swipesDetected() { popContentView(parentViewContent()); }

// Turns each section of the property list into a row of one of two shapes: a letter with its range
// of craters, or a named group without a legend. Entries that are not dictionaries are skipped,
// and an unreadable file gives an empty page and a log line.
CatalogListRows CatalogMoonElementsAlphabeticView::fetchRows() {
  const std::string path = Paths::bundleResource(kCraterSectionsFile);
  Result<Value> sections = readPropertyListFile(path);
  if (!sections || !sections->isArray()) {
    logLine("CatalogMoonElementsAlphabeticView: no crater sections in %s", path.c_str());
    return {};
  }
  const MoonCatalog& catalog = moonCatalog();
  Value::Array rows;
  for (const Value& section : sections->array()) {
    if (!section.isDictionary()) continue;
    Value::Dictionary row;
    const std::string group = rowText(section, "sectionName");
    if (group.empty()) {
      const std::string first = rowText(catalog.moonElementDescription(rowIndex(section["firstCraterIndex"])), "name");
      const std::string last = rowText(catalog.moonElementDescription(rowIndex(section["lastCraterIndex"])), "name");
      row.set("name", rowText(section, "firstLetter"));
      // The three escaped bytes are the UTF-8 form of the arrow between the two crater names.
      row.set("explainText", fillFormat("%@ \xE2\x86\x92 %@", {first, last}));
    } else {
      row.set("name", group);
      // The empty legend marks a named group: didSelectRow tests it to choose the next page's
      // subtitle.
      row.set("explainText", "");
    }
    const Value& indexes = section["indexes"];
    // Anything but data is replaced by empty bytes, so didSelectRow can call data() on it; such a
    // section opens as an empty list.
    row.set("indexes", indexes.isData() ? indexes : Value(Value::Bytes{}));
    rows.push_back(Value(std::move(row)));
  }
  return {rows, {}};
}

std::shared_ptr<ui::TableViewCell> CatalogMoonElementsAlphabeticView::cellForRow(ui::TableView& table,
                                                                                 const Value& row) {
  auto cell = dequeueCatalogLegendCell(table, "CatalogMoonCraterCell", CatalogLegendCell::Placement::Beside, 0.5);
  cell->setListTexts(rowText(row, "name"), rowText(row, "explainText"));
  return cell;
}

void CatalogMoonElementsAlphabeticView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::string legend = rowText(row, "explainText");
  // A letter section is subtitled with its crater range, a named group with its own name.
  auto page = std::make_shared<CatalogMoonMainCratersView>(
      row["indexes"].data(), legend.empty() ? rowText(row, "name") : legend, &moonCatalog());
  pushContentView(page);
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(shared_from_this()));
}

// --- a section's main craters ------------------------------------------------------------------

CatalogMoonMainCratersView::CatalogMoonMainCratersView(const Value::Bytes& records, std::string sectionTitle,
                                                       MoonCatalog* catalog)
    : CatalogMoonListView("CatalogMoonMainCratersView", "Craters", catalog) {
  setHasBackButton(true);
  setSubtitle(std::move(sectionTitle));
  // Each step needs four whole bytes: with 10 bytes it reads at 0 and 4, then stops because 8 + 4
  // exceeds 10.
  for (std::size_t at = 0; at + 4 <= records.size(); at += 4) {
    // The lowest byte comes first: 2C 01 00 00 gives 0x12C, record 300. Each byte is widened to
    // unsigned before its shift, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    const std::int32_t record =
        std::int32_t(std::uint32_t(records[at]) | std::uint32_t(records[at + 1]) << 8 |
                     std::uint32_t(records[at + 2]) << 16 | std::uint32_t(records[at + 3]) << 24);
    // A set top bit makes the number negative: FF FF FF FF reads as -1 and is logged and dropped.
    if (record >= 0)
      records_.push_back(std::uint32_t(record));
    else
      logLine("CatalogMoonMainCratersView: crater record %d left out", int(record));
  }
}

void CatalogMoonMainCratersView::swipesDetected() { popContentView(parentViewContent()); }

int CatalogMoonMainCratersView::satelliteCratersAfter(const MoonCatalog& catalog, std::uint32_t record) {
  const Value crater = catalog.moonElementDescription(record);
  const long long children = crater["nbChildren"].toInteger();
  // The trailing space keeps longer names out: after "Abel", the record "Abel A" counts but
  // "Abelard" does not.
  const std::string prefix = rowText(crater, "name") + " ";
  int found = 0;
  // The sum is computed in 64 bits and held to the 32-bit range, so the cast below cannot wrap
  // round to the start of the file.
  for (long long i = 1; i <= children && record + i <= 0xffffffffLL; ++i) {
    const Value next = catalog.moonElementDescription(std::uint32_t(record + i));
    // The first record that does not fit ends the count, so the satellites form one unbroken run.
    // With three children announced and the names "Abel A", "Abel B", "Abetti", the answer is 2.
    if (!isCraterRecord(next) || rowText(next, "name").rfind(prefix, 0) != 0) break;
    ++found;
  }
  return found;
}

CatalogListRows CatalogMoonMainCratersView::fetchRows() {
  Value::Array rows;
  const MoonCatalog& catalog = moonCatalog();
  for (std::uint32_t record : records_) {
    const Value crater = catalog.moonElementDescription(record);
    // A bad record is skipped rather than ending the list, because the section's record numbers
    // stand independently of one another.
    if (!isCraterRecord(crater)) {
      logLine("CatalogMoonMainCratersView: record %u is not a crater of the lunar-feature file", record);
      continue;
    }
    rows.push_back(moonRow(rowText(crater, "name"), "index", record));
  }
  return {rows, {}};
}

void CatalogMoonMainCratersView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::uint32_t record = rowIndex(row["index"]);
  // Satellites are counted at the tap, not while the list is filled, so the catalogue is searched
  // for the chosen crater only.
  const int satellites = satelliteCratersAfter(moonCatalog(), record);
  if (satellites < 1) {
    openMoonElement(record, kMoonCraterKind);
    return;
  }
  // Both ends of the range are included: record 300 with 4 satellites opens 300 to 304, five rows
  // with the main crater first.
  auto page = std::make_shared<CatalogMoonSubCratersView>(record, record + std::uint32_t(satellites),
                                                          rowText(row, "name"), &moonCatalog());
  pushContentView(page);
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(shared_from_this()));
}

// --- a crater and its satellites ---------------------------------------------------------------

CatalogMoonSubCratersView::CatalogMoonSubCratersView(std::uint32_t fromIndex, std::uint32_t toIndex, std::string title,
                                                     MoonCatalog* catalog)
    : CatalogMoonListView("CatalogMoonSubCratersView", "Craters", catalog), from_(fromIndex), to_(toIndex) {
  setHasBackButton(true);
  setSubtitle(std::move(title));
}

void CatalogMoonSubCratersView::swipesDetected() { popContentView(parentViewContent()); }

CatalogListRows CatalogMoonSubCratersView::fetchRows() {
  CatalogListRows rows;
  const MoonCatalog& catalog = moonCatalog();
  // The counter is 64 bits wide so that it can pass to_ even at 0xffffffff, where a 32-bit one
  // would wrap to 0.
  for (std::uint64_t i = from_; i <= to_; ++i) {
    const Value crater = catalog.moonElementDescription(std::uint32_t(i));
    if (!crater.isDictionary()) break;  // past the end of the file
    Value row = moonRow(rowText(crater, "name"), "index", (long long)i);
    // The visible list leaves out craters flagged as on the hidden face. It must take its copy
    // before the next line moves the row away.
    if (!crater["hiddenFace"].toBool()) rows.visible.push_back(row);
    rows.all.push_back(std::move(row));
  }
  return rows;
}

// The row's number is a record of the file, so it goes with the crater kind.
void CatalogMoonSubCratersView::didSelectRow(const Value& row) {
  if (row.isDictionary()) openMoonElement(rowIndex(row["index"]), kMoonCraterKind);
}

}  // namespace velmora
