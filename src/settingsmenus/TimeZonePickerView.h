#pragma once
// Two wheels choosing a time zone: the region (160 points) and the zones of the region on
// the first wheel (360 points, by their displayed names). The picker reports the chosen
// zone's description to its change target and writes nothing itself.
//
// Contents
//   setTimeZoneInfo       shows a zone description: its region, the region's zones and
//                         the zone's row; a zone the lists do not hold ("unknown", a name
//                         the database does not know) selects nothing and reads "unknown"
//   timeZoneInfo          the chosen description (a null value until one is set or turned)
//   refreshTimeZonesLocations   rebuilds the zone wheel for the region on the first wheel
//
// A region turn rebuilds the zone wheel, keeps its row within the new (maybe shorter)
// list, takes that row's zone and tells the target, without a turn of the zone wheel; a
// region with no zones changes nothing. A new picker's zone wheel is empty.
// Main thread only.
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "settingsmenus/PickerFrameView.h"

namespace velmora {

class TimeZonePickerView : public PickerFrameView {
 public:
  explicit TimeZonePickerView(ui::Rect frame);

  void setTimeZoneInfo(const Value& description);
  const Value& timeZoneInfo() const { return timeZoneInfo_; }
  void refreshTimeZonesLocations();
  const std::vector<Value>& timeZoneLocations() const { return timeZoneLocations_; }

  int numberOfComponents(ui::PickerView&) override { return 2; }
  int numberOfRows(ui::PickerView&, int component) override;
  double widthForComponent(ui::PickerView&, int component) override { return component == 0 ? 160 : 360; }
  std::string titleForRow(ui::PickerView&, int row, int component) override;

 protected:
  bool selectedRow(int row, int component) override;

 private:
  std::vector<Value> timeZoneLocations_;
  Value timeZoneInfo_;
};

}  // namespace velmora
