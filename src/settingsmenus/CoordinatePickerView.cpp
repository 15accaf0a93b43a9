/*
 * Splits a signed angle into rows of four wheels and joins the rows into an angle again. The first
 * three wheels carry the magnitude and the fourth the sign. The mode sets the number of degree
 * rows and the hemisphere names, so it must be chosen before setValue.
 */
#include "settingsmenus/CoordinatePickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localized.h"

namespace velmora {

CoordinatePickerView::CoordinatePickerView(ui::Rect frame) : PickerFrameView(frame) { attachWheels(); }

void CoordinatePickerView::setAsLatitudePicker() {
  usedForLongitude_ = false;
  pickers().reloadAllComponents();
}

void CoordinatePickerView::setAsLongitudePicker() {
  usedForLongitude_ = true;
  pickers().reloadAllComponents();
}

int CoordinatePickerView::numberOfRows(ui::PickerView&, int component) {
  switch (component) {
    case 0: return usedForLongitude_ ? 180 : 90;
    case 1:
    case 2: return 60;
    case 3: return 2;
    default: return 0;
  }
}

double CoordinatePickerView::widthForComponent(ui::PickerView&, int component) {
  return component == 0 ? 65 : component == 3 ? 85 : 50;
}

std::string CoordinatePickerView::titleForRow(ui::PickerView&, int row, int component) {
  switch (component) {
    case 0: return std::to_string(row) + "\u00b0";
    case 1: return std::to_string(row) + "'";
    case 2: return std::to_string(row) + "\"";
    case 3:
      if (usedForLongitude_) return localized(row == 0 ? "East" : "West");
      return localized(row == 0 ? "North" : "South");
    default: return "??";
  }
}

void CoordinatePickerView::setValue(float v) {
  // Whole degrees, minutes and seconds in single precision; float rounding may leave a
  // minute or second at 60, which has no row: 59 is the nearest.
  const float a = std::isfinite(v) ? std::fabs(v) : 0.0f;
  // -33.5078125 gives 33 degrees, 30 minutes (30.46875 rounded down) and 28 seconds (28.125
  // rounded down), with hemisphere row 1.
  const float d = std::floor(a);
  const float m = std::floor(60.0f * a - 60.0f * d);
  const float s = std::floor(3600.0f * a - 3600.0f * d - 60.0f * m);
  // The cap on the degrees keeps the conversion to int defined for huge angles.
  int degrees = int(std::min(d, 1e6f)), minutes = std::clamp(int(m), 0, 59), seconds = std::clamp(int(s), 0, 59);
  const int degreeRows = usedForLongitude_ ? 180 : 90;
  if (degrees >= degreeRows) {
    // Past the wheel's range: its last rows, the largest angle it can show.
    degrees = degreeRows - 1;
    minutes = seconds = 59;
  }
  pickers().selectRow(v < 0 ? 1 : 0, 3, false);
  pickers().selectRow(degrees, 0, false);
  pickers().selectRow(minutes, 1, false);
  pickers().selectRow(seconds, 2, false);
  value_ = v;
}

bool CoordinatePickerView::selectedRow(int, int) {
  const ui::PickerView& p = pickers();
  // Reads all four wheels whichever one turned. Rows 0, 30, 0 and 1 give -0.5, a sign that the
  // degree row 0 could not carry.
  float v = float(p.selectedRowInComponent(0)) + float(p.selectedRowInComponent(1)) / 60.0f +
            float(p.selectedRowInComponent(2)) / 3600.0f;
  value_ = p.selectedRowInComponent(3) != 0 ? -v : v;
  return true;
}

}  // namespace velmora
