#pragma once
// The sky map view. MINIMAL for now: it fills its bounds with the sky colour of the
// map theme and keeps the services the root controller relies on (the target tools
// of the overlay, the recompute after a time change, the release notification).
// The layer renderers replace the plain fill when the sky map is built.
//
//   Skyview(frame)                   the view; posts SKYVIEW_HAS_BEEN_RELEASED when destroyed
//   setMapTargetTools                the overlay's sky-map target tools (not owned)
//   refreshAfterTimeChange           recomputes what depends on time and place, redraws
//   rendererNeedsDisplay             redraws when more than 0.02 s passed since the last frame
//   skyColor                         the theme's sky colour
#include "platform/ui/View.h"

namespace velmora {

inline constexpr char kSkyviewHasBeenReleased[] = "SKYVIEW_HAS_BEEN_RELEASED";

class MapTargetTools;

class Skyview : public ui::View {
 public:
  explicit Skyview(ui::Rect frame);
  ~Skyview() override;

  void setMapTargetTools(MapTargetTools* tools) { mapTargetTools_ = tools; }
  MapTargetTools* mapTargetTools() const { return mapTargetTools_; }
  void refreshAfterTimeChange();
  void rendererNeedsDisplay(const void* sender);
  int timeRefreshCount() const { return timeRefreshCount_; }

  // The sky of the reference theme at night: a deep blue-black (red, green, blue 0..1).
  static graphics::Color skyColor();

 private:
  MapTargetTools* mapTargetTools_ = nullptr;
  int timeRefreshCount_ = 0;
  double lastFrameTime_ = -1;
};

}  // namespace velmora
