#pragma once
// Four bounded wheels dialling a geographic coordinate: degrees (65 points), minutes and
// seconds (50 points) and the hemisphere (85 points): North / South in latitude mode (90
// degree rows), East / West in longitude mode (180 degree rows, the mode at creation).
// Switching the mode reloads the wheels.
//
// Contents
//   setAsLatitudePicker / setAsLongitudePicker   the mode, chosen before the picker shows
//   setValue / value                             degrees, north and east positive
//
// value() is exactly what setValue was given until the user turns a wheel; then it is the
// wheels' degrees, minutes and seconds, negative in the second hemisphere. An angle with
// no row (90 degrees or more in latitude, 180 or more in longitude) shows the wheels' last
// rows, the nearest they can show. Main thread only.
#include "settingsmenus/PickerFrameView.h"

namespace velmora {

class CoordinatePickerView : public PickerFrameView {
 public:
  explicit CoordinatePickerView(ui::Rect frame);

  // Each reloads the wheels, so that a picker already shown shows the new rows.
  void setAsLatitudePicker();
  void setAsLongitudePicker();
  bool usedForLongitude() const { return usedForLongitude_; }

  void setValue(float degrees);
  float value() const { return value_; }

  int numberOfComponents(ui::PickerView&) override { return 4; }
  int numberOfRows(ui::PickerView&, int component) override;
  double widthForComponent(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

 protected:
  bool selectedRow(int row, int component) override;

 private:
  bool usedForLongitude_ = true;
  float value_ = 0;
};

}  // namespace velmora
