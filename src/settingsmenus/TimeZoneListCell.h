#pragma once
// The rows of the region and zone lists: one centred name in the list colour of the moment,
// on a clear cell that shows no selection colour.
//
//   TimeZoneRegionSelectorCell, TimeZoneSelectorCell   the two lists' cells, alike but for
//                                                      their reuse identifiers
//   setText                                            the name, in "HelveticaNeue-UltraLight" 25
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class TimeZoneListCell : public ui::TableViewCell {
 public:
  static constexpr double kFontSize = 25;

  explicit TimeZoneListCell(std::string reuseIdentifier);
  void setText(const std::string& text);
  const ui::Label& label() const { return *label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
};

class TimeZoneRegionSelectorCell : public TimeZoneListCell {
 public:
  static std::string reuseIdentifier() { return "TimeZoneRegionSelectorCell_ID"; }
  TimeZoneRegionSelectorCell() : TimeZoneListCell(reuseIdentifier()) {}
};

class TimeZoneSelectorCell : public TimeZoneListCell {
 public:
  static std::string reuseIdentifier() { return "TimeZoneSelectorCell_ID"; }
  TimeZoneSelectorCell() : TimeZoneListCell(reuseIdentifier()) {}
};

}  // namespace velmora
