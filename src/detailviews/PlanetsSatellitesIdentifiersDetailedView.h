#pragma once
// The row of moon names under a planet's close-up: touchable names flowing in centred
// rows; a touched name selects its moon.
//
// Contents
//   PlanetsSatellitesIdentifierLabel          one name in a rounded box; a touch sends the
//                                             element action with the label (its tag is the
//                                             moon's body index); 25 points high
//   PlanetsSatellitesIdentifiersDetailedView
//     addSatteliteIndex       a moon's name, tagged with its body index
//     addIdentifier           any text and tag
//     clearIdentifiers        no names
//     labelTouched            takes the label's tag as its own, then sends its own action
//     layoutSubviews          rows no wider than the look's calendar width less two margins,
//                             names 5 points apart, each row centred; neededHeight = the rows
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

namespace ui {
class Label;
}

class PlanetsSatellitesIdentifierLabel : public DetailedViewElement {
 public:
  PlanetsSatellitesIdentifierLabel();
  void setIdentifier(const std::string& identifier);
  const std::string& identifier() const { return identifier_; }
  float neededWidth() const { return neededWidth_; }
  float neededHeight() const override { return 25; }
  void layoutSubviews() override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
  std::string identifier_;
  float neededWidth_ = 0;
};

class PlanetsSatellitesIdentifiersDetailedView : public DetailedViewElement {
 public:
  PlanetsSatellitesIdentifiersDetailedView();
  void addSatteliteIndex(int bodyIndex);
  void addIdentifier(const std::string& text, int tag);
  void clearIdentifiers();
  void labelTouched(PlanetsSatellitesIdentifierLabel& label);
  const std::vector<std::shared_ptr<PlanetsSatellitesIdentifierLabel>>& labels() const { return labels_; }
  float neededHeight() const override { return totalNeededHeight_; }
  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<PlanetsSatellitesIdentifierLabel>> labels_;
  float totalNeededHeight_ = 0;
};

}  // namespace velmora
