#pragma once
// The second main screen: the universe around the Sun in three dimensions at five
// scales (view modes 0 solar system, 1 the Sun's neighbourhood, 2 the Milky Way, 3 the
// Local Group, 4 the superclusters), one scene per scale, seen through the shared
// camera SpaceProjectionManager. It draws on demand (touches, animation ticks, time
// and colour changes), turns touches into camera moves, hands a tap to the
// solar-system scene, answers find requests by flying the camera there, and plays
// queued camera-animation steps on a 0.05 s timer.
//
// Contents
//   notification names            what the view observes and posts
//   SpaceView::create             the view with its GL context, colour and depth buffers
//                                 (nullptr on failure); posts SPACEVIEW_HAS_BEEN_RELEASED
//                                 when destroyed
//   GL surface                    createFramebuffer / destroyFramebuffer / layoutSubviews / setFrame
//   drawView / frameCount         one frame (the scenes of the view mode, in the mode's order;
//                                 one per turn of a window's loop)
//   scenes                        the five slots (null while a scale is not built), dispatch*
//   refreshAfterTimeChange        new ephemerides, the camera follows the selected body
//   camera animations             addAnimations, start/stopAnimationTimer, animationTimerAction
//   find requests                 mapSearchRequested (by the searched object's kind); a sky
//                                 object is placed by its distance at the scale that holds
//                                 it; one without a place or a distance leaves the camera;
//                                 finds / replayFinds: what the finds marked, for the next
//                                 view made where this one leaves off
//   touches                       gesture state machine, drag, pinch, double tap, tap selection;
//                                 the mouse wheel as a pinch of kWheelZoomStep a notch
//   setCoverings                  what other views draw over this one (the overlay's texts,
//                                 the icon bar): asked before each layout of the names, which
//                                 keep off it
// Main thread only; the view's GL context is current while it lives.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "maths/SkyTypes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/GLView.h"
#include "skymap/OpenGLRenderer.h"
#include "spaceview/CameraAnimation.h"
#include "spaceview/SpaceScene.h"
#include "spaceview/SpaceViewFinds.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

class SolarSystemObjectManager;
class SpaceProjectionManager;
class Timer;

inline constexpr char kSpaceviewHasBeenReleased[] = "SPACEVIEW_HAS_BEEN_RELEASED";
inline constexpr char kGotoDistanceOnSpaceview[] = "GOTO_DISTANCE_ON_SPACEVIEW";
// Posted when a stopped script was the introduction (for a music player the program
// does not have yet).
inline constexpr char kStopMusic[] = "STOP_MUSIC";

class SpaceView : public ui::GLView, public OpenGLRendererDelegate {
 public:
  // Gesture states of the touch handling.
  enum TouchState : int {
    kTouchIdle = 0,
    kTouchOneFinger = 1,
    kTouchTwoFingers = 2,
    kTouchTwoFingersDoubleTap = 3,
    kTouchDoubleTapDone = 6,
  };
  // The scales, in the order the view tells them of changes.
  enum SceneSlot : int { kSolarSystem = 0, kNeighborhood, kMilkyway, kLocalGroup, kSuperCluster, kSceneCount };
  static constexpr double kAnimationTimerInterval = 0.05;  // seconds
  // The camera distance is multiplied by this a notch of the wheel turned towards the
  // user (divided the other way): the scales span many powers of ten, so a notch goes
  // further than on the map.
  static constexpr double kWheelZoomStep = 1.2;
  // Notches one wheel event may move at most (a flung wheel or a faulty device).
  static constexpr double kMostWheelNotches = 10;

  // The view with its context current, its framebuffer made and its scenes built;
  // nullptr (with a log line) when no GL context or framebuffer can be made.
  static std::shared_ptr<SpaceView> create(ui::Rect frame);
  ~SpaceView() override;

  // --- GL surface ----------------------------------------------------------------------
  bool createFramebuffer();
  void destroyFramebuffer();
  void layoutSubviews() override;
  void setFrame(const ui::Rect& frame) override;
  int backingWidth() const { return framebuffer_.width; }    // pixels
  int backingHeight() const { return framebuffer_.height; }  // pixels
  graphics::GLContext* context() const { return context_.get(); }

  // --- drawing -----------------------------------------------------------------------------
  // One frame now, or at the end of the host's frame turn when one is open.
  void drawView();
  void drawDeferredFrame() override { drawView(); }
  std::uint64_t frameCount() const { return frameCount_; }

  // --- scenes -------------------------------------------------------------------------------
  SpaceScene* scene(int slot) const;
  SolarSystemObjectManager* solarSystemObjectManager() const;
  // Puts a scene in a slot (replacing what was there) and tells it of the present state.
  void setScene(int slot, std::unique_ptr<SpaceScene> scene);
  void dispatchEyeViewChange();
  void dispatchFovChange();
  void dispatchColorChange();
  void rendererNeedsDisplay(OpenGLRenderer*) override { drawView(); }
  bool hasDrawnAFrame() const override { return frameCount_ > 0; }

  // --- what is drawn over the view ------------------------------------------------------------
  // Adds to `covers` (handed in empty) the rectangles, in this view's points, that other
  // views draw over it now (the overlay's texts as they read for the present camera, the
  // icon bar, the scale slider). Asked before every layout of the names (a camera or field
  // change), which keep off them.
  using Coverings = std::function<void(std::vector<ui::Rect>& covers)>;
  void setCoverings(Coverings coverings);

  // --- time --------------------------------------------------------------------------------
  void refreshAfterTimeChange();
  int timeRefreshCount() const { return timeRefreshCount_; }

  // --- camera animations ----------------------------------------------------------------------
  // Replaces whatever was playing or queued by these steps and starts playing them.
  void addAnimations(const Value::Array& steps, bool isIntroAnimation);
  void addAnimations(const Value::Array& steps) { addAnimations(steps, false); }
  void startAnimationTimer();
  // Stops the script (the present step's stop notification is not sent), empties the
  // queue, and posts the end of the legend and of the sounds; nothing without a timer.
  void stopAnimationTimer();
  void animationTimerAction();
  bool animationTimerIsRunning() const { return animationTimer_ != nullptr; }
  const CameraAnimation* presentAnimation() const { return presentAnimation_.get(); }
  std::size_t queuedAnimationCount() const { return animations_.size(); }
  bool animationCanBeInterruptedByTouches() const { return animationCanBeInterruptedByTouches_; }
  bool introAnimationIsPlaying() const { return introAnimationIsPlaying_; }

  // --- find requests ----------------------------------------------------------------------------
  void mapSearchRequested(const Value& userInfo);
  // The sky objects this view's finds marked, oldest first (the latest kRememberedFinds).
  const SpaceViewFinds& finds() const { return finds_; }
  static constexpr std::size_t kRememberedFinds = 64;
  // Marks these finds in the scenes again, in order, as they were first marked (the last
  // one keeps its ring, each name its label), without moving the camera.
  void replayFinds(const SpaceViewFinds& finds);

  // --- touches (SpaceViewTouch.cpp) ----------------------------------------------------------------
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  // The system took the fingers away: the gesture is over.
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  int touchState() const { return touchState_; }
  bool hasMoved() const { return hasMoved_; }
  TouchSpeed speed(const ui::Touch& touch);
  void mapMove(const ui::Touch& touch);
  void pinchAndZoom(const ui::TouchSet& touches);
  // A wheel notch is a pinch of kWheelZoomStep (a touchpad's fraction, a fraction of it):
  // it moves the camera, changes scale past a scale's limits, and is refused while a
  // step that may not be interrupted plays, as a pinch is.
  bool scrollWheel(const ui::WheelInput& wheel) override;
  void fullZoomOut();
  void processSingleTap(const ui::Touch& touch);
  void displayTouchedObject(const ui::Touch& touch);
  void updateViewsAfterTouch();

  // Use create().
  explicit SpaceView(ui::Rect frame);

 private:
  bool setUp();
  void observeNotifications();
  // Hands what covers the view, as flat boxes of the present camera, to the names' layout.
  void refreshCoverings();
  // Marks the object in the scenes and flies there; `knownDistance` (light-years, 0
  // for none) stands in when the request carries no distance.
  void flyToSkyPosition(const Value& userInfo, const std::string& name, double knownDistance);
  // Tells the scenes of a found sky object and remembers it.
  void markFind(const SpaceViewFind& find);
  // Whether a touch may go on with an animation playing (stopping it when it may).
  bool animationAllowsTouch();
  // Multiplies the camera distance as a pinch of that ratio does, then redraws.
  void zoomByFactor(double factor);

  std::unique_ptr<graphics::GLContext> context_;
  graphics::GLContext::ViewFramebuffer framebuffer_;  // colour and depth
  SpaceProjectionManager* projectionManager_ = nullptr;
  std::array<std::unique_ptr<SpaceScene>, kSceneCount> scenes_;
  std::uint64_t frameCount_ = 0;
  int timeRefreshCount_ = 0;
  SpaceViewFinds finds_;

  // Camera animations.
  std::deque<Value> animations_;
  std::unique_ptr<CameraAnimation> presentAnimation_;
  std::shared_ptr<Timer> animationTimer_;
  bool animationCanBeInterruptedByTouches_ = true;
  bool introAnimationIsPlaying_ = false;

  // Touch handling.
  int touchState_ = kTouchIdle;
  bool hasMoved_ = false;
  double touchtStartTime_ = 0;       // event time, seconds
  double lastTouchedTimestamp_ = 0;  // touch event time, seconds

  std::vector<ObserverToken> observers_;
  Coverings coverings_;
  std::vector<ui::Rect> coverRects_;             // asked of coverings_, reused
  std::vector<OGLTextDisplay::Box> coverBoxes_;  // the same in the flat frame
};

}  // namespace velmora
