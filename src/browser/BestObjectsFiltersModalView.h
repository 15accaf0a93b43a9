#pragma once
// The filters of tonight's best objects, a page of the modal panel in two columns: on the
// left the sort order, circumpolar objects, the observing means and the time window; on
// the right one toggle per kind of object. Every press writes its setting at once; the
// tonight page searches again when the panel closes.
//
//   TonightSelectionList        an option list over one integer setting: built marked
//                               from the stored value (a value no option has marks
//                               nothing until an option is pressed); pressing an option
//                               marks it alone and writes its value; the list stays open
//     OrderSelectionList        Tonight_displayOrder: rise time, set time, magnitude, best
//     ObservationMeansList      Tonight_observationMean: naked eye .. photo
//     ObservationTimesList      Tonight_observationTimes: now, "8pm – 6am" (6), then the
//                               two-hour windows (1 .. 5), shown as written
//   BestObjectsFiltersModalView at most one list open: pressing its label again closes it,
//                               another list's label swaps them, a toggle closes it first
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuColumnLayout.h"
#include "menus/MenuItem.h"
#include "menus/ModalViewContent.h"
#include "menus/SelectionList.h"

namespace velmora {

struct TonightOption {
  const char* text;    // shown (looked up in the strings table when the list localises)
  std::int64_t value;  // written under the list's key
};

class TonightSelectionList : public SelectionList {
 public:
  const char* key() const { return key_; }
  const std::vector<std::shared_ptr<SelectionListLabel>>& options() const { return options_; }
  // The option of this text (as given in the table), or nullptr.
  SelectionListLabel* option(const std::string& text) const;
  void optionPressed(std::size_t index);

 protected:
  TonightSelectionList(const char* key, std::vector<TonightOption> table, bool localizes);

 private:
  const char* key_;
  std::vector<TonightOption> table_;
  std::vector<std::shared_ptr<SelectionListLabel>> options_;
};

class OrderSelectionList : public TonightSelectionList {
 public:
  OrderSelectionList();
};
class ObservationMeansList : public TonightSelectionList {
 public:
  ObservationMeansList();
};
class ObservationTimesList : public TonightSelectionList {
 public:
  ObservationTimesList();
};

class BestObjectsFiltersModalView : public ModalViewContent {
 public:
  BestObjectsFiltersModalView();
  ~BestObjectsFiltersModalView() override;

  void loadView() override;
  void layoutSubviews() override;
  void createLayout();
  void clearLayout();
  double availableHeight();

  // Opens the list of a left-column label, or closes it when it is the open one.
  void listLabelPressed(StandardMenuLabel& label, TonightSelectionList& list);
  // Closes the open list, then flips the toggle and writes it under `key`.
  void toggleLabelPressed(StandardMenuLabel& label, const char* key);
  void closeExtendedItem();

  // --- what a test or a screenshot reads --------------------------------------------------
  MenuItem* expandedItem() const { return expandedItem_; }
  const std::shared_ptr<MenuColumnLayout>& leftScrollview() const { return leftScrollview_; }
  const std::shared_ptr<MenuColumnLayout>& rightScrollview() const { return rightScrollview_; }
  const std::shared_ptr<ui::View>& centralSeparator() const { return centralSeparator_; }
  const std::shared_ptr<StandardMenuLabel>& orderLabel() const { return orderLabel_; }
  const std::shared_ptr<StandardMenuLabel>& circumpolarLabel() const { return circumpolarLabel_; }
  const std::shared_ptr<StandardMenuLabel>& observationMeansLabel() const { return observationMeansLabel_; }
  const std::shared_ptr<StandardMenuLabel>& observationTimesLabel() const { return observationTimesLabel_; }
  const std::shared_ptr<OrderSelectionList>& orderSelectionList() const { return orderSelectionList_; }
  const std::shared_ptr<ObservationMeansList>& observationMeansList() const { return observationMeansList_; }
  const std::shared_ptr<ObservationTimesList>& observationTimesList() const { return observationTimesList_; }
  // The kind toggle written under this Tonight_shows* key, or nullptr.
  StandardMenuLabel* kindLabel(const std::string& key) const;

 private:
  void addFirstItemSetTo(MenuColumnLayout& column);
  void addSecondItemSetTo(MenuColumnLayout& column);

  std::shared_ptr<ui::View> mainContainer_, centralSeparator_;
  std::shared_ptr<MenuColumnLayout> leftScrollview_, rightScrollview_;
  MenuItem* expandedItem_ = nullptr;
  MenuColumnLayout* columnWithExpandedItem_ = nullptr;
  std::shared_ptr<StandardMenuLabel> orderLabel_, circumpolarLabel_, observationMeansLabel_, observationTimesLabel_;
  std::shared_ptr<OrderSelectionList> orderSelectionList_;
  std::shared_ptr<ObservationMeansList> observationMeansList_;
  std::shared_ptr<ObservationTimesList> observationTimesList_;
  struct KindToggle {
    const char* key;
    std::shared_ptr<StandardMenuLabel> label;
  };
  std::vector<KindToggle> kindLabels_;
};

}  // namespace velmora
