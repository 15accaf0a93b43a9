#pragma once
// The sky view's text overlay: the time at the top left, the coordinates of the centre
// of view and the field at the top right, and the compass icon in the top right corner,
// the only part of the overlay that takes touches.
#include <memory>

#include "menus/CompassIconView.h"
#include "menus/MapTextOverlay.h"

namespace velmora {

class ProjectionManager;

class TimeAndCoordinatesOverlay : public MapTextOverlay {
 public:
  explicit TimeAndCoordinatesOverlay(ui::Rect frame, ProjectionManager& projection = sharedProjection(),
                                     TimeManager& timeManager = TimeManager::sharedManager(),
                                     AttitudeManager& attitude = AttitudeManager::sharedManager());

  ui::Label& coordinatesLabel() { return rightLabel(); }
  CompassIconView& compassIconView() { return *compass_; }

  void updateRightLabel() override;
  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;

 private:
  static ProjectionManager& sharedProjection();
  void skymapProjectionHasChanged();

  ProjectionManager& projection_;
  std::shared_ptr<CompassIconView> compass_;
  ObserverToken projectionChanged_;
};

}  // namespace velmora
