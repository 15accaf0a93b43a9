/*
 * Lists comets in two steps: a page of groups or magnitude bands, then a page of the comets in the
 * one chosen. The first page's fetchRows fills groups_ from the index file and bands_ from fixed
 * limits, and the table methods read whichever of the two showListAsMagnitudes() selects. Choosing
 * a row turns it into a list of comet indexes for a new CatalogCometsListView. That page asks the
 * shared CometCatalog for the titles, splits them by visibility and opens the detail page of a
 * chosen comet.
 */
#include "browser/CatalogCometsViews.h"

#include <cstdio>

#include "browser/CatalogCells.h"
#include "browser/CatalogLegendCell.h"
#include "browser/CatalogListCell.h"
#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/CometCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TextCompare.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Whole magnitudes, where the larger number is the fainter comet. From 16 to 33 there are 33 - 16
// + 1 = 18 bands one magnitude wide; the two open-ended ones make 20.
constexpr int kFaintestBand = 33;
constexpr int kBrightestBand = 16;

std::string cometBandLegend(const std::string& key, int magnitude) {
  return localized(key) + " " + std::to_string(magnitude);
}

}  // namespace

// --- the groups and bands ------------------------------------------------------------------

CatalogCometsView::CatalogCometsView() : CatalogListView("CatalogCometsView", "Comets") { setHasIdsMagButton(true); }

std::string CatalogCometsView::holographicImageName() const { return deviceImageName("catalogueHoloComets"); }

// The open ends are written as -99 and 100 so that each band is a plain pair of limits: {-99, 16},
// then {16, 17} to {33, 34}, then {33, 100}.
std::vector<CometMagnitudeBand> CatalogCometsView::magnitudeBands() {
  std::vector<CometMagnitudeBand> bands;
  bands.push_back({cometBandLegend("Less than", kBrightestBand), -99, double(kBrightestBand)});
  for (int m = kBrightestBand; m <= kFaintestBand; ++m)
    bands.push_back({cometBandLegend("Magnitude", m), double(m), double(m + 1)});
  // Overlaps the band before it: a comet of 33.5 is in both.
  bands.push_back({cometBandLegend("Greater than", kFaintestBand), double(kFaintestBand), 100});
  return bands;
}

// Both arrays are rebuilt whatever grouping is shown, so a toggle needs no new fetch. The returned
// rows are empty because the table methods of this class serve the rows by section. Clearing
// groups_ first means a failed read leaves no groups rather than the old ones.
CatalogListRows CatalogCometsView::fetchRows() {
  groups_.clear();
  const std::string path = CometCatalog::cometsIndexesPath();
  if (!path.empty()) {
    Result<Value> index = readPropertyListFile(path);
    if (index && index->isArray()) {
      for (const Value& group : index->array()) {
        const Value& rows = group["subsections"];
        // A group without a proper list stays as an empty section, so section numbers keep
        // matching the file and the row methods can call array() on each element.
        groups_.push_back(rows.isArray() ? rows : Value(Value::Array{}));
      }
    } else {
      logLine("CatalogCometsView: the comets index %s cannot be read", path.c_str());
    }
  }
  bands_.clear();
  // The legend is what cellForRow shows and what becomes the next page's subtitle; didSelectRow
  // reads the two limits back when the band is chosen.
  for (const CometMagnitudeBand& band : magnitudeBands())
    bands_.push_back(Value(Value::Dictionary{{"legend", Value(band.legend)},
                                             {"explainText", Value("")},
                                             {"visibleToObserver", Value(true)},
                                             {"minimumMagnitude", Value(band.minimumMagnitude)},
                                             {"maximumMagnitude", Value(band.maximumMagnitude)}}));
  return {};
}

int CatalogCometsView::numberOfSectionsInTableView(ui::TableView&) {
  return showListAsMagnitudes() ? 1 : int(groups_.size());
}

int CatalogCometsView::numberOfRowsInSection(ui::TableView&, int section) {
  if (showListAsMagnitudes()) return section == 0 ? int(bands_.size()) : 0;
  if (section < 0 || std::size_t(section) >= groups_.size()) return 0;
  return int(groups_[std::size_t(section)].array().size());
}

// Maps a table position to its row with the same grouping test as the two counting methods. Gives
// null outside the data. The pointer leads into groups_ or bands_, so it holds only until
// fetchRows rebuilds them.
const Value* CatalogCometsView::rowAt(ui::IndexPath path) const {
  const Value::Array* rows = nullptr;
  if (showListAsMagnitudes())
    rows = path.section == 0 ? &bands_ : nullptr;
  else if (path.section >= 0 && std::size_t(path.section) < groups_.size())
    rows = &groups_[std::size_t(path.section)].array();
  if (!rows || path.row < 0 || std::size_t(path.row) >= rows->size()) return nullptr;
  return &(*rows)[std::size_t(path.row)];
}

std::shared_ptr<ui::TableViewCell> CatalogCometsView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  // A position without a row still gets a cell, filled from this empty value.
  static const Value none;
  const Value* row = rowAt(path);
  return cellForRow(table, row ? *row : none);
}

std::shared_ptr<ui::TableViewCell> CatalogCometsView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogCometsSectionCell", "legend");
  cell->setDataDictionary(row);
  return cell;
}

void CatalogCometsView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (const Value* row = rowAt(path)) {
    // The copy keeps the row alive through didSelectRow even if a fetch rebuilds the array that
    // rowAt pointed into.
    Value copy = *row;
    didSelectRow(copy);
  }
}

// The row must come from the grouping now shown, since a band row has limits but no index list.
// The comets of a band are looked up on the tap: the row for magnitude 20 asks the catalogue for
// 20 to 21.
void CatalogCometsView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  std::vector<std::int64_t> indexes;
  if (showListAsMagnitudes()) {
    for (std::uint32_t i : CometCatalog::sharedCatalog().cometsIndexesForMagnitude(row["minimumMagnitude"].toDouble(),
                                                                                   row["maximumMagnitude"].toDouble()))
      indexes.push_back(i);
  } else {
    for (const Value& i : row["indexes"].array())
      if (i.isNumber()) indexes.push_back(i.toInteger());
  }
  auto page = std::make_shared<CatalogCometsListView>(std::move(indexes), rowText(row, "legend"));
  // The new page's swipesDetected goes back to the parent set here. shared_from_this needs this
  // page to be owned by a shared_ptr already.
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(shared_from_this()));
  pushContentView(page);
}

// Does not flip the grouping itself; it carries the offset over to the grouping that
// showListAsMagnitudes() reports when it runs. The offset is read before the reload and set again
// after it, because the two groupings differ in sections and rows.
void CatalogCometsView::toggleIdsAndMagnitudes() {
  auto table = tableView();
  if (!table) return;
  // The list keeps its place across the switch, stored for the grouping now shown.
  const double offset = table->contentOffset().y;
  storeScrollOffset(settingsManager_, scrollPositionKey(), offset);
  table->reloadData();
  table->setContentOffset({0, offset}, false);
}

// --- the comets of a group ---------------------------------------------------------------------

CatalogCometsListView::CatalogCometsListView(std::vector<std::int64_t> cometIndexes, const std::string& legend)
    : CatalogListView("CatalogCometsListView", "Comets"), cometIndexes_(std::move(cometIndexes)) {
  setHasBackButton(true);
  setVisibleButton(true, false);
  setSubtitle(legend);
}

std::string CatalogCometsListView::holographicImageName() const { return deviceImageName("catalogueHoloComets"); }

double CatalogCometsListView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return proxy_.isIPad() ? 60 : 55;
}

void CatalogCometsListView::swipesDetected() { popContentView(parentViewContent()); }

// The constructor sets the subtitle to the group's legend, and changing it later would change the
// key and lose the stored place.
std::string CatalogCometsListView::scrollPositionKey() const { return scrollKey(className(), subtitle()); }

CatalogListRows CatalogCometsListView::fetchRows() {
  Value::Array all;
  for (Value& entry : CometCatalog::sharedCatalog().cometsTitlesForIndexes(cometIndexes_))
    // A record that cannot be read comes as an empty dictionary: no row.
    if (entry.isDictionary() && entry.dictionary().contains("index")) all.push_back(std::move(entry));
  return splitByVisibility(std::move(all));
}

// The first line is joined from three runs, the name, a space and the magnitude, so that the
// magnitude can have its own font; the second line is the explainText. One reading of the
// selection picks the fonts for all of them.
std::shared_ptr<ui::TableViewCell> CatalogCometsListView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogLegendCell(table, "CatalogCometCell", CatalogLegendCell::Placement::Below, 0.5);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool selected = cell->isSelected();
  graphics::AttributedString name(
      rowText(row, "name"), selected ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes());
  char magnitude[32];
  // Rounds to one decimal, so 9.96 reads "mag 10.0"; snprintf cuts a longer text to the buffer
  // rather than write past it.
  std::snprintf(magnitude, sizeof magnitude, "mag %.1f", row["magnitude"].toDouble());
  const auto small = selected ? proxy.catalogListSelectedSmallFontAttributes() : proxy.catalogListSmallFontAttributes();
  name.append(" ", selected ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes());
  name.append(magnitude,
              selected ? proxy.catalogListSelectedSmallFontAttributes() : proxy.catalogListInfoFontAttributes());
  cell->setTexts(std::move(name),
                 graphics::AttributedString(TextCompare::capitalized(rowText(row, "explainText")), small));
  return cell;
}

void CatalogCometsListView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::uint32_t index = rowIndex(row["index"]);
  // The lambda captures by reference, so it must be run before this method returns and not be
  // kept.
  openObjectRow(recentObjectEntry("K", row["index"], rowText(row, "name")), row,
                [&] { return objectDetailPageForKind("K", index); });
}

// Uses the same "K" and index as didSelectRow, so the pane and the pushed page name the same
// comet.
bool CatalogCometsListView::showObjectInPane(CatalogsMenuContent& pane, const Value& row) {
  return giveObjectToPane(pane, "K", rowIndex(row["index"]));
}

}  // namespace velmora
