#pragma once
// The transparent overlay of the map tools above the main view: it holds the
// sky-map target tools handed to the sky view and follows the view-mode
// notifications. It draws no tool.
//
//   MapOverlay(frame)            transparent, touches pass through to the main view
//   setDelegate                  who switches the views (not owned)
//   mapTargetToolsSkyView        the sky map's target tools (owned by the overlay)
//   viewModeIsSkyview            the mode the last view-mode notification announced
#include "menus/ViewModeDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "skymap/SkyMapTools.h"

namespace velmora {

// The sky map's target tools (selection target, path finder). Empty until the map
// tools are built; the sky view hands them its touches.
class MapTargetTools : public SkyMapTools {
 public:
  bool isActive() const override { return false; }
};

class MapOverlay : public ui::View {
 public:
  explicit MapOverlay(ui::Rect frame);

  void setDelegate(MapOverlayDelegate* delegate) { delegate_ = delegate; }
  MapOverlayDelegate* delegate() const { return delegate_; }
  MapTargetTools* mapTargetToolsSkyView() { return &targetToolsSkyView_; }
  bool viewModeIsSkyview() const { return skyviewMode_; }

  View* hitTest(ui::Point p, const ui::Event* event) override;

 private:
  MapOverlayDelegate* delegate_ = nullptr;
  MapTargetTools targetToolsSkyView_;
  bool skyviewMode_ = true;
  ObserverToken toSkyview_, toSpaceview_;
};

}  // namespace velmora
