#pragma once
// The space view's text overlay: the time at the top left and, at the top right, the
// camera's distance from the Sun, the light travel time over it and the scale's name.
#include <string>
#include <vector>

#include "menus/MapTextOverlay.h"

namespace velmora {

class SpaceProjectionManager;

class TimeAndDistanceOverlay : public MapTextOverlay {
 public:
  explicit TimeAndDistanceOverlay(ui::Rect frame, SpaceProjectionManager& space = sharedSpaceProjection(),
                                  TimeManager& timeManager = TimeManager::sharedManager());

  ui::Label& distanceLabel() { return rightLabel(); }

  void updateRightLabel() override;
  void layoutSubviews() override;
  // Where the texts stand as they read now, in this overlay's points (the time at the top
  // left, the distance right-aligned at the top right), whether or not the labels have been
  // laid out since they changed: what the space view's names keep off. An empty text has none.
  std::vector<ui::Rect> textFrames() const;

 private:
  static SpaceProjectionManager& sharedSpaceProjection();
  // The size of a label's text within the overlay's width, measured once for each text.
  ui::Size measured(const ui::Label& label, int which) const;

  SpaceProjectionManager& space_;
  ObserverToken projectionChanged_;
  struct Measure {
    std::string text;
    double width = -1;
    ui::Size size;
  };
  mutable Measure measures_[2];  // the time's, the distance's
};

}  // namespace velmora
