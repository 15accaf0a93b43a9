#pragma once
// The option lists that the display items of the settings menu open, one class per
// subject. Each option is a marked or unmarked label; a touch-down on an option writes one
// setting of the sky map at once, reports it to analytics ("ui_action", "button_press",
// the key as label, the value written) and marks the linked item when any option of the
// list is marked. The sky map follows the keys itself; the trajectory options also ask for
// a refresh of the map colours.
//
//   plain switches        every subject but the horizon: independent on/off keys
//   constellation names   "Abbreviations" (3), "UsualConstName" (1), "IntlConstName" (2):
//                         one at most, written to ConstellationNameType (0: none)
//   HorizonsSelectionList "None" or one silhouette: the marks follow VisibleOnly and
//                         HorizonSilhouetteType as the store announces them, so two lists
//                         of the horizon agree; a stored type outside 0..5 marks nothing
//
// Marks are read from the store once, when the list is built. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/SelectionList.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {

struct SettingsOption {
  const char* text;   // localisation key
  const char* key;    // the setting written
  int nameType = -1;  // >= 0: a constellation name option of that ConstellationNameType
};

class SettingsSelectionList : public SelectionList {
 public:
  const std::vector<std::shared_ptr<SelectionListLabel>>& options() const { return options_; }
  // The option showing this text (its localisation key), or nullptr.
  SelectionListLabel* option(const std::string& text) const;
  // The linked item takes the OR of the options' marks.
  void selectLinkedLabelIfNeeded();
  // Whether any of these keys is on as stored: how the menu marks an item when building it.
  bool anyStoredMark() const;

 protected:
  SettingsSelectionList(std::vector<SettingsOption> options, bool requestsColorsRefresh = false);
  virtual void optionPressed(size_t index);

  std::vector<SettingsOption> table_;
  std::vector<std::shared_ptr<SelectionListLabel>> options_;
  bool requestsColorsRefresh_;
};

class GridsSelectionList : public SettingsSelectionList {
 public:
  GridsSelectionList();
};
class TimesSelectionList : public SettingsSelectionList {
 public:
  TimesSelectionList();
};
class StarsSelectionList : public SettingsSelectionList {
 public:
  StarsSelectionList();
};
class MilkywaySelectionList : public SettingsSelectionList {
 public:
  MilkywaySelectionList();
};
class ZodiacSelectionList : public SettingsSelectionList {
 public:
  ZodiacSelectionList();
};
class CoordinatesSelectionList : public SettingsSelectionList {
 public:
  CoordinatesSelectionList();
};
class EquatorsSelectionList : public SettingsSelectionList {
 public:
  EquatorsSelectionList();
};
class ConstellationsSelectionList : public SettingsSelectionList {
 public:
  ConstellationsSelectionList();
};
class DeepskySelectionList : public SettingsSelectionList {
 public:
  DeepskySelectionList();
};
class TrajectoriesSelectionList : public SettingsSelectionList {
 public:
  TrajectoriesSelectionList();
};

class HorizonsSelectionList : public SettingsSelectionList {
 public:
  HorizonsSelectionList();
  void visibilityHasChanged();
  void horizonHasChanged();

 protected:
  void optionPressed(size_t index) override;

 private:
  ObserverToken visibility_, silhouette_;
};

}  // namespace velmora
