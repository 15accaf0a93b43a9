/*
 * Provides the list pages of main stars, planets, dwarf planets and constellations. They share one
 * path: fetchRows takes dictionaries from a catalogue, cellForRow hands one to a cell, and a tap
 * files a recent entry and passes on a function that makes the detail page if one is needed. The
 * dwarf planets differ by a second section of candidates, which the page keeps itself beside the
 * rows held by the base, so its table methods choose the list by section.
 */
#include "browser/CatalogObjectLists.h"

#include <algorithm>

#include "browser/CatalogCells.h"
#include "browser/CatalogListCell.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/AsteroidCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// The stem gets the device's ending: "catalogueHoloStars" becomes "catalogueHoloStarsIpad.png" on
// a tablet.
std::string deviceImage(const std::string& stem) {
  return stem + (MenuAppearanceProxy::proxy().isIPad() ? "Ipad.png" : "Iphone.png");
}

Value::Array arrayOf(const Value& v) { return v.isArray() ? v.array() : Value::Array(); }

// A missing or non-string text reads as empty, so such a row sorts first and is filed under an
// empty name.
std::string textOf(const Value& row, const char* key) {
  const Value& v = row[key];
  return v.isString() ? v.string() : std::string();
}

// An object row: its recent entry filed, then its detail page opened.
Value recentEntry(const char* kind, const Value& index, const std::string& name) {
  return Value(Value::Dictionary{{"objectKind", Value(kind)}, {"index", index}, {"name", Value(name)}});
}

// Negative numbers become 0; a bare cast would turn -1 into 4294967295.
std::uint32_t indexOf(const Value& v) {
  const long long i = v.toInteger();
  return i < 0 ? 0 : std::uint32_t(i);
}

// Compares the strings' bytes, so ASCII capitals come before small letters. The sort is stable:
// rows with equal texts keep the catalogue's order.
void sortByText(Value::Array& rows, const std::string& key) {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Value& a, const Value& b) { return textOf(a, key.c_str()) < textOf(b, key.c_str()); });
}

}  // namespace

// --- main stars ----------------------------------------------------------------------------

CatalogMainStarsView::CatalogMainStarsView() : CatalogListView("CatalogMainStarsView", "Stars") {
  // The toggle is offered, and the page starts with the whole list.
  setVisibleButton(true, false);
}

std::string CatalogMainStarsView::holographicImageName() const { return deviceImage("catalogueHoloStars"); }

CatalogListRows CatalogMainStarsView::fetchRows() {
  Value lists = StarsCatalog::sharedCatalog().mainStars();
  return {arrayOf(lists["allStars"]), arrayOf(lists["visibleStars"])};
}

std::shared_ptr<ui::TableViewCell> CatalogMainStarsView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogMainStarsCell", "name");
  cell->setDataDictionary(row);
  return cell;
}

void CatalogMainStarsView::didSelectRow(const Value& row) {
  // The function captures row by reference and reads its index only when called, so the row must
  // still exist then.
  openObjectRow(recentEntry("S", row["index"], textOf(row, "name")), row,
                [&] { return objectDetailPageForKind("S", indexOf(row["index"])); });
}

// --- planets -------------------------------------------------------------------------------

CatalogPlanetsView::CatalogPlanetsView() : CatalogListView("CatalogPlanetsView", "Planets") {
  setVisibleButton(true, false);
}

std::string CatalogPlanetsView::holographicImageName() const { return deviceImage("catalogueHoloPlanets"); }

CatalogListRows CatalogPlanetsView::fetchRows() {
  // This catalogue gives a single list, so the visible rows are picked out of it by their own
  // flag.
  return splitByVisibility(SolarSystemCatalog::sharedCatalog().planets());
}

std::shared_ptr<ui::TableViewCell> CatalogPlanetsView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogPlanetsCell", "locName");
  cell->setDataDictionary(row);
  return cell;
}

void CatalogPlanetsView::didSelectRow(const Value& row) {
  // The recent entry is filed under "locName", the same text the cell shows.
  openObjectRow(recentEntry("P", row["index"], textOf(row, "locName")), row,
                [&] { return objectDetailPageForKind("P", indexOf(row["index"])); });
}

// --- dwarf planets -----------------------------------------------------------------------------

CatalogDwarfPlanetsView::CatalogDwarfPlanetsView() : CatalogListView("CatalogDwarfPlanetsView", "Dwarf planets") {
  setVisibleButton(true, false);
}

std::string CatalogDwarfPlanetsView::holographicImageName() const { return deviceImage("catalogueHoloDwarfPlanets"); }

// Returns the dwarf planets for the base to keep and, on the way, refills candidates_ for the
// second section. Both come from one fetch, so the two sections change together.
CatalogListRows CatalogDwarfPlanetsView::fetchRows() {
  AsteroidCatalog& asteroids = AsteroidCatalog::sharedCatalog();
  Value dwarves = asteroids.dwarfPlanets(), candidates = asteroids.dwarfCandidatesPlanets();
  CatalogListRows rows{arrayOf(dwarves["dwarves"]), arrayOf(dwarves["visibleDwarves"])};
  candidates_ = {arrayOf(candidates["dwarvesCandidates"]), arrayOf(candidates["visibleDwarvesCandidates"])};
  // The whole and visible lists are sorted alike, so the toggle does not change the order of the
  // rows that stay.
  for (Value::Array* list : {&rows.all, &rows.visible, &candidates_.all, &candidates_.visible})
    sortByText(*list, "name");
  return rows;
}

// Section 1 is the candidates and any other section the dwarf planets; both follow the toggle. The
// reference points into the page's own lists and does not outlast their next change.
const Value::Array& CatalogDwarfPlanetsView::sectionRows(int section) const {
  if (section == 1) return showVisibleOnly() ? candidates_.visible : candidates_.all;
  return displayedRows();
}

// Same width as the base's table but starting at 0 instead of 2m: with m = 10 and bounds 320 wide,
// it spans 0 to 300.
ui::Rect CatalogDwarfPlanetsView::tableFrame(const ui::Rect& b) const {
  const double m = proxy_.menuItemsMargin();
  return {0, 0, b.size.width - 2 * m, b.size.height};
}

std::shared_ptr<ui::TableViewCell> CatalogDwarfPlanetsView::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath path) {
  const Value::Array& rows = sectionRows(path.section);
  // Stands in for a row outside the list, giving a cell without data instead of a read past the
  // end. It is static because both branches below yield a reference.
  static const Value none;
  return cellForRow(table, path.row >= 0 && std::size_t(path.row) < rows.size() ? rows[std::size_t(path.row)] : none);
}

std::shared_ptr<ui::TableViewCell> CatalogDwarfPlanetsView::cellForRow(ui::TableView& table, const Value& row) {
  // The table lies against the left edge here: the rows move in instead.
  auto cell = dequeueCatalogListCell(table, "CatalogDwarfPlanetsCell", "name", 2 * proxy_.menuItemsMargin());
  cell->setDataDictionary(row);
  return cell;
}

void CatalogDwarfPlanetsView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  const Value::Array& rows = sectionRows(path.section);
  if (path.row < 0 || std::size_t(path.row) >= rows.size()) return;
  // Copied because the lists may be dropped or refilled while the tap is handled, and didSelectRow
  // passes its row on by reference.
  Value row = rows[std::size_t(path.row)];
  didSelectRow(row);
}

void CatalogDwarfPlanetsView::didSelectRow(const Value& row) {
  // Dwarf planets and candidates share the kind "A", so a tap in either section ends here.
  openObjectRow(recentEntry("A", row["index"], textOf(row, "name")), row,
                [&] { return objectDetailPageForKind("A", indexOf(row["index"])); });
}

std::shared_ptr<ui::View> CatalogDwarfPlanetsView::viewForHeaderInSection(ui::TableView& table, int section) {
  auto header = std::make_shared<CatalogSectionHeader>(ui::Rect{0, 0, table.bounds().width(), 20});
  header->setLegend(localized(section == 0 ? "Dwarf planets" : "Dwarf planet candidates"));
  return header;
}

// --- constellations --------------------------------------------------------------------------

CatalogConstellationsView::CatalogConstellationsView()
    : CatalogListView("CatalogConstellationsView", "Constellations") {
  setVisibleButton(true, false);
}

std::string CatalogConstellationsView::holographicImageName() const {
  return deviceImage("catalogueHoloConstellations");
}

// The results are row keys and must match the catalogue's spelling. Any type other than 2 or 3
// falls back to "usualName".
std::string CatalogConstellationsView::nameKeyForType(long long type) {
  return type == 2 ? "name" : type == 3 ? "abreviation" : "usualName";
}

CatalogListRows CatalogConstellationsView::fetchRows() {
  Value lists = ConstellationsCatalog::sharedCatalog().constellations();
  CatalogListRows rows{arrayOf(lists["allConstellations"]), arrayOf(lists["visibleConstellations"])};
  // Sorting uses the name form the cells will show; under another key the list would look
  // unordered.
  const std::string key = nameKeyForType(settingsManager_.integerForKey(kConstellationNameType));
  sortByText(rows.all, key);
  sortByText(rows.visible, key);
  return rows;
}

std::shared_ptr<ui::TableViewCell> CatalogConstellationsView::cellForRow(ui::TableView& table, const Value& row) {
  // Each cell takes the name form of the moment it is made.
  const std::string key = nameKeyForType(settingsManager_.integerForKey(kConstellationNameType));
  auto cell = dequeueCatalogListCell(table, "CatalogConstellationsCell", key);
  cell->setDataDictionary(row);
  return cell;
}

void CatalogConstellationsView::didSelectRow(const Value& row) {
  // Constellation rows are identified by "id", not "index". The recent entry takes "name"
  // whichever form the list displays.
  openObjectRow(recentEntry("C", row["id"], textOf(row, "name")), row,
                [&] { return objectDetailPageForKind("C", indexOf(row["id"])); });
}

}  // namespace velmora
