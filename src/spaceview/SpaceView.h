#pragma once
// The three-dimensional view of the universe: a black view that keeps the services
// the root controller relies on (the animation timer it stops, the recompute after
// a time change, the release notification); it draws no scene.
//
//   SpaceView(frame)                 the view; posts SPACEVIEW_HAS_BEEN_RELEASED when destroyed
//   stopAnimationTimer               stops the camera-animation timer (none runs yet)
//   refreshAfterTimeChange           recomputes the bodies for the new time, redraws
#include "platform/ui/View.h"

namespace velmora {

inline constexpr char kSpaceviewHasBeenReleased[] = "SPACEVIEW_HAS_BEEN_RELEASED";

class SpaceView : public ui::View {
 public:
  explicit SpaceView(ui::Rect frame);
  ~SpaceView() override;

  void stopAnimationTimer();
  void refreshAfterTimeChange();
  int timeRefreshCount() const { return timeRefreshCount_; }
  int stopAnimationTimerCount() const { return stopAnimationTimerCount_; }

 private:
  int timeRefreshCount_ = 0;
  int stopAnimationTimerCount_ = 0;
};

}  // namespace velmora
