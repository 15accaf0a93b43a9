/*
 * Keeps two dependent wheels in step: regions on the first, the zones of the chosen region on the
 * second. timeZoneLocations_ backs the second wheel, so a change of it is followed by a reload of
 * that wheel. timeZoneInfo_ holds the choice, set from outside through setTimeZoneInfo or by
 * turning a wheel through selectedRow.
 */
#include "settingsmenus/TimeZonePickerView.h"

#include <algorithm>

#include "platform/foundation/TimeZone.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/TimeZoneLists.h"

namespace velmora {

TimeZonePickerView::TimeZonePickerView(ui::Rect frame) : PickerFrameView(frame) { attachWheels(); }

int TimeZonePickerView::numberOfRows(ui::PickerView&, int component) {
  if (component == 0) return int(timeZoneRegions().size());
  if (component == 1) return int(timeZoneLocations_.size());
  return 0;
}

std::string TimeZonePickerView::titleForRow(ui::PickerView&, int row, int component) {
  if (row < 0) return "??";
  if (component == 0 && std::size_t(row) < timeZoneRegions().size()) return timeZoneRegions()[std::size_t(row)];
  if (component == 1 && std::size_t(row) < timeZoneLocations_.size())
    return timeZoneLocations_[std::size_t(row)]["DisplayedName"].string();
  return "??";
}

void TimeZonePickerView::refreshTimeZonesLocations() {
  const int region = pickers().selectedRowInComponent(0);
  // A negative row means no region is selected and empties the zone wheel.
  timeZoneLocations_ = region < 0 ? std::vector<Value>{} : timeZonesOfRegion(timeZoneRegions()[std::size_t(region)]);
  pickers().reloadComponent(1);
}

void TimeZonePickerView::setTimeZoneInfo(const Value& description) {
  // An alias names the zone it stands for; a name of no region or unknown to the
  // database (the "unknown" description among them) has no row on either wheel.
  const std::string zone = TimeZone::canonicalName(description["FullName"].toString());
  const auto& regions = timeZoneRegions();
  const Value canonical = GeolocationManager::timeZoneDescription(zone);
  const std::string region = canonical["TimeZoneRegion"].toString();
  auto regionRow = std::find(regions.begin(), regions.end(), region);
  if (zone.empty() || regionRow == regions.end()) {
    // The choice becomes the description of an empty name and the zone wheel is emptied; the
    // region wheel keeps its row.
    timeZoneInfo_ = GeolocationManager::timeZoneDescription("");
    timeZoneLocations_.clear();
    pickers().reloadComponent(1);
    return;
  }
  // The caller's description is kept if it already names the canonical zone; an alias is replaced,
  // so that the choice matches a row of the list.
  timeZoneInfo_ = zone == description["FullName"].toString() ? description : canonical;
  // The region row must be set first, because the refresh reads the region from the wheel.
  pickers().selectRow(int(regionRow - regions.begin()), 0, false);
  refreshTimeZonesLocations();
  for (std::size_t row = 0; row < timeZoneLocations_.size(); ++row)
    if (timeZoneLocations_[row]["FullName"].toString() == zone) {
      pickers().selectRow(int(row), 1, false);
      break;
    }
}

// Returns whether the turn chose a zone; on false timeZoneInfo_ keeps its former value.
bool TimeZonePickerView::selectedRow(int row, int component) {
  if (component == 0) {
    // A new region chooses a zone at once: the one at the row where the second wheel now stands.
    refreshTimeZonesLocations();
    // The wheel kept its row within the new list; an empty list chooses nothing.
    const int zoneRow = pickers().selectedRowInComponent(1);
    if (zoneRow < 0 || std::size_t(zoneRow) >= timeZoneLocations_.size()) return false;
    timeZoneInfo_ = timeZoneLocations_[std::size_t(zoneRow)];
    return true;
  }
  if (component != 1 || row < 0 || std::size_t(row) >= timeZoneLocations_.size()) return false;
  timeZoneInfo_ = timeZoneLocations_[std::size_t(row)];
  return true;
}

}  // namespace velmora
