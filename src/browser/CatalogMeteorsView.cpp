/*
 * Supplies the meteor shower page with its rows, cell texts and taps. Both lists come ready-made
 * from the meteor catalogue, and each row's dictionary then feeds the cell, the recent entry and
 * the detail page. The row's "index" ties them together: a pushed page and the tablet's pane are
 * both addressed by it under the kind "Met".
 */
#include "browser/CatalogMeteorsView.h"

#include "browser/CatalogLegendCell.h"
#include "browser/CatalogListSupport.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/MeteorsCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/TextCompare.h"

namespace velmora {

CatalogMeteorsView::CatalogMeteorsView() : CatalogListView("CatalogMeteorsView", "Meteors") {
  setVisibleButton(true, false);
}

std::string CatalogMeteorsView::holographicImageName() const { return deviceImageName("catalogueHoloMeteors"); }

double CatalogMeteorsView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return proxy_.isIPad() ? 60 : 55; }

std::string CatalogMeteorsView::periodText(const Value& shower) {
  const long long m1 = shower["monthStart"].toInteger(), d1 = shower["dayStart"].toInteger();
  const long long m2 = shower["monthStop"].toInteger(), d2 = shower["dayStop"].toInteger();
  auto valid = [](long long m, long long d) { return m >= 1 && m <= 12 && d >= 1 && d <= 31; };
  if (!valid(m1, d1) || !valid(m2, d2)) return {};
  // A month and a day only: the period recurs every year, and crosses the new year for some.
  const Calendar calendar;
  // The formatter takes the calendar's own time zone; with another, a date built by the calendar
  // could print as the day before or after.
  const DateFormatter formatter("MMM d", calendar.timeZone(), Locale::identifier());
  auto text = [&](long long m, long long d) {
    DateComponents c;
    c.year = 2000;  // a leap year, so that 29 February stays itself
    c.month = int(m);
    c.day = int(d);
    return formatter.string(calendar.date(c));
  };
  // Capitalising comes after the filling, so it also reaches the words of the pattern: in English
  // "to" becomes "To".
  return TextCompare::capitalized(fillFormat(localized("From %@ to %@"), {text(m1, d1), text(m2, d2)}));
}

CatalogListRows CatalogMeteorsView::fetchRows() {
  const Value lists = MeteorsCatalog::sharedCatalog().meteors();
  // A list that is missing or not an array becomes an empty one, and the table simply has no rows.
  auto arrayOf = [](const Value& v) { return v.isArray() ? v.array() : Value::Array(); };
  return {arrayOf(lists["meteors"]), arrayOf(lists["visibleMeteors"])};
}

std::shared_ptr<ui::TableViewCell> CatalogMeteorsView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = dequeueCatalogLegendCell(table, "CatalogMeteorsCell", CatalogLegendCell::Placement::Below, 1);
  cell->setListTexts(rowText(row, "name"), periodText(row));
  return cell;
}

void CatalogMeteorsView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  const std::uint32_t index = rowIndex(row["index"]);
  // The page maker captures index by reference, so it has to run before this method returns.
  openObjectRow(recentObjectEntry("Met", row["index"], rowText(row, "name")), row,
                [&] { return objectDetailPageForKind("Met", index); });
}

bool CatalogMeteorsView::showObjectInPane(CatalogsMenuContent& pane, const Value& row) {
  return giveObjectToPane(pane, "Met", rowIndex(row["index"]));
}

}  // namespace velmora
