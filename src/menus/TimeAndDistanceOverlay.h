#pragma once
// The space view's text overlay: the time at the top left and, at the top right, the
// camera's distance from the Sun, the light travel time over it and the scale's name.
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

 private:
  static SpaceProjectionManager& sharedSpaceProjection();

  SpaceProjectionManager& space_;
  ObserverToken projectionChanged_;
};

}  // namespace velmora
