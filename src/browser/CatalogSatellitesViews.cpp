/*
 * Lists artificial satellites in two steps, first the types found in the satellite index and then
 * the satellites of the chosen type. The types page keeps the index it fetched, sorts the type
 * names into rows, and on a tap hands that type's array to a new satellites page with itself as
 * the parent. The second page works out its full and visible rows in its constructor and returns
 * those same rows at each fetch. Names are capitalised just for the cells; the rows keep the raw
 * text.
 */
#include "browser/CatalogSatellitesViews.h"

#include <algorithm>

#include "browser/CatalogListCell.h"
#include "browser/CatalogListSupport.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/SatellitesCatalog.h"
#include "orbit/SatellitesComputer.h"
#include "platform/foundation/TextCompare.h"

namespace velmora {

namespace {

// Works on a copy, since the types page looks a type up in index_ by the raw name held in the row.
Value capitalizedRow(const Value& row) {
  Value copy = row;
  if (auto* d = copy.asDictionary()) d->set("name", TextCompare::capitalized(rowText(row, "name")));
  return copy;
}

}  // namespace

// --- the types ---------------------------------------------------------------------------------

CatalogSatellitesTypesView::CatalogSatellitesTypesView()
    : CatalogListView("CatalogSatellitesTypesView", "Satellites") {}

std::string CatalogSatellitesTypesView::holographicImageName() const {
  return deviceImageName("catalogueHoloSatellites");
}

CatalogListRows CatalogSatellitesTypesView::fetchRows() {
  index_ = SatellitesCatalog::satellitesIndex();
  std::vector<std::string> types;
  for (const auto& entry : index_.dictionary()) types.push_back(entry.first);
  // Plain byte order: upper case before lower case.
  std::sort(types.begin(), types.end());
  Value::Array rows;
  for (const std::string& type : types) rows.push_back(Value(Value::Dictionary{{"name", Value(type)}}));
  return {rows, {}};
}

std::shared_ptr<ui::TableViewCell> CatalogSatellitesTypesView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogSatellitesCell", "name");
  cell->setDataDictionary(capitalizedRow(row));
  return cell;
}

void CatalogSatellitesTypesView::didSelectRow(const Value& row) {
  const std::string type = rowText(row, "name");
  // The lookup works because the row still holds the key as it stood in the index; an entry that
  // is not an array opens nothing.
  const Value& satellites = index_[type];
  if (!satellites.isArray()) return;
  auto page = std::make_shared<CatalogSatellitesView>(satellites.array(), type);
  // Set before the push, because a swipe on the new page pops to this parent.
  page->setParentViewContent(std::static_pointer_cast<CatalogsMenuContent>(shared_from_this()));
  pushContentView(page);
}

// --- the satellites of a type -------------------------------------------------------------------

CatalogSatellitesView::CatalogSatellitesView(Value::Array satellites, const std::string& typeName)
    : CatalogListView("CatalogSatellitesView", "Satellites") {
  setHasBackButton(true);
  setVisibleButton(true, false);
  setSubtitle(typeName);
  Value::Array indexes;
  for (const Value& s : satellites) indexes.push_back(s["index"]);
  // Propagated once, now: the page shows this visibility for as long as it lives.
  SatellitesComputer computer;
  // The answers are matched to satellites by position, so indexes must keep the same order and
  // length; if no array comes back, the visible list stays empty.
  const Value up = computer.visibleSatellites(indexes);
  if (up.isArray())
    for (std::size_t i = 0; i < satellites.size() && i < up.array().size(); ++i)
      if (up.array()[i].toBool()) rows_.visible.push_back(satellites[i]);
  // Moved last, as the loops above still read satellites.
  rows_.all = std::move(satellites);
}

std::string CatalogSatellitesView::holographicImageName() const { return deviceImageName("catalogueHoloSatellites"); }

void CatalogSatellitesView::swipesDetected() { popContentView(parentViewContent()); }

std::string CatalogSatellitesView::scrollPositionKey() const { return scrollKey(className(), subtitle()); }

std::shared_ptr<ui::TableViewCell> CatalogSatellitesView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogListCell(table, "CatalogSatellitesCell", "name");
  cell->setDataDictionary(capitalizedRow(row));
  return cell;
}

void CatalogSatellitesView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::uint32_t index = rowIndex(row["index"]);
  // Satellites are not filed among the recent objects.
  openObjectRow(Value(), row, [&] { return objectDetailPageForKind("Sat", index); });
}

bool CatalogSatellitesView::showObjectInPane(CatalogsMenuContent& pane, const Value& row) {
  return giveObjectToPane(pane, "Sat", rowIndex(row["index"]));
}

}  // namespace velmora
