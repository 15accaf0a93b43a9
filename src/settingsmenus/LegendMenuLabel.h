#pragma once
// Small half-transparent texts of the location menu.
//
//   LegendMenuLabel   a text in the small list font at alpha 0.5, in the item's alignment;
//                     its needed size is the text's box within the column (less the side
//                     margins, at most 300 points high) plus the side margins
//   NowButton         "Now" in the actuator colour: the row that sends the map back to
//                     real time
// Main thread only.
#include <string>

#include "menus/MenuItem.h"

namespace velmora {

class LegendMenuLabel : public MenuLabel {
 public:
  explicit LegendMenuLabel(const std::string& text = "");
  void updateAppearance() override;
  void computeNeededSizes() override;
};

class NowButton : public LegendMenuLabel {
 public:
  NowButton();
  void updateAppearance() override;
};

}  // namespace velmora
