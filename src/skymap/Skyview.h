#pragma once
// The sky map screen: a GL view that owns the 70 layer renderers, keeps them told
// of eye-view, field-of-view and colour changes and draws them in one fixed order
// (SkyviewLayers), switching the projection between groups. It draws only on
// demand: touches, time and setting changes, attitude updates, map searches,
// story-animation steps and redraw requests of its renderers. It hosts the story
// animator and turns touches into map navigation (SkyviewTouch.cpp).
//
// Contents
//   notification names            what the view observes and posts
//   Skyview::create               the view with its GL context and framebuffer (nullptr on failure);
//                                 posts SKYVIEW_HAS_BEEN_RELEASED when destroyed
//   GL surface                    createFramebuffer / destroyFramebuffer / layoutSubviews / setFrame
//   drawView / frameCount         one frame (one per turn of a window's loop); frames drawn since creation
//   renderers                     the 70 slots (null while a layer is not built), setRenderer
//   dispatch*                     change hooks to every renderer in slot order, then the animator
//   rendererNeedsDisplay          a renderer's redraw request, at most one frame per 0.02 s
//   hasDrawnAFrame                whether a frame was drawn yet (a fade before it starts settled)
//   refreshAfterTimeChange        recomputes what depends on time and place, redraws
//   AttitudeManagerObserver       the map follows the device
//   story animation               add/remove animations, the 0.05 s animation timer
//   map tools, book reader and time slider state
//   setCoverings                  what other views draw over the map (the icon bar, the
//                                 compass, the overlay's texts, the time slider, a help):
//                                 asked before each layout of the names, which keep off
//                                 it; what its drawing covers whole is hidden
//   touches                       gesture state machine, drag, pinch, double-tap, tap selection
// Main thread only; the view's GL context is current while it lives.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/GLView.h"
#include "services/AttitudeManager.h"
#include "skymap/LabelPlacement.h"
#include "skymap/MapAppearanceLayout.h"  // kRequestMapColorsRefresh
#include "skymap/OpenGLRenderer.h"
#include "skymap/SatelliteRenderer.h"  // SatellitesRendererDelegate
#include "skymap/SkyviewLayers.h"

namespace velmora {

class SkyviewAnimation;
class SkyMapTools;
class ProjectionManager;
class SettingsManager;
class Timer;

inline constexpr char kSkyviewHasBeenReleased[] = "SKYVIEW_HAS_BEEN_RELEASED";
inline constexpr char kVelmorashareImageHasChangedOnMap[] = "VELMORASHARE_IMAGE_HAS_CHANGED_ON_MAP";
inline constexpr char kBookReaderIsActive[] = "BOOK_READER_IS_ACTIVE";
inline constexpr char kBookReaderIsInactive[] = "BOOK_READER_IS_INACTIVE";
inline constexpr char kStartAnimationTimer[] = "START_ANIMATION_TIMER";
inline constexpr char kStopAnimationTimer[] = "STOP_ANIMATION_TIMER";
inline constexpr char kEnableAnimationTimer[] = "ENABLE_ANIMATION_TIMER";
inline constexpr char kDisableAnimationTimer[] = "DISABLE_ANIMATION_TIMER";
inline constexpr char kTheaterSendsAnimation[] = "THEATER_SENDS_ANIMATION";
inline constexpr char kTheaterRequestsAnimationStop[] = "THEATER_REQUESTS_ANIMATION_STOP";
inline constexpr char kTheaterRequestsAllAnimationStop[] = "THEATER_REQUESTS_ALL_ANIMATION_STOP";
inline constexpr char kTargetToolRequestTimeSlider[] = "TARGET_TOOL_REQUEST_TIME_SLIDER";
inline constexpr char kTargetToolRequestTimeSliderClosed[] = "TARGET_TOOL_REQUEST_TIME_SLIDER_CLOSED";
inline constexpr char kMapSearchRequested[] = "MAP_SEARCH_REQUESTED";
inline constexpr char kMapSearchRequestStop[] = "MAP_SEARCH_REQUEST_STOP";
inline constexpr char kRequestVelmorashareSliderClosed[] = "REQUEST_VELMORASHARE_SLIDERCLOSED";
// A double tap dropped the selection: the page a tap on the map opened for it goes too
// (the first tap of the double tap opened one).
inline constexpr char kMapSelectionDropped[] = "MAP_SELECTION_DROPPED";
inline constexpr char kShowCatalogObject[] = "SHOW_CATALOG_OBJECT";
inline constexpr char kShowStatusBarTime[] = "SHOW_STATUS_BAR_TIME";
inline constexpr char kFingerSwipesEnabled[] = "FingerSwipesEnabled";

class Skyview : public ui::GLView,
                public OpenGLRendererDelegate,
                public AttitudeManagerObserver,
                public SatellitesRendererDelegate {
 public:
  // Gesture states of the touch handling.
  enum TouchState : int {
    kTouchIdle = 0,
    kTouchOneFinger = 1,
    kTouchTwoFingers = 2,
    kTouchTwoFingersDoubleTap = 3,
    kTouchDoubleTapDone = 6,
    kTouchIgnored = 7,
  };
  // The field of view a double tap zooms out to (radians): 90 degrees on a tablet, 70 on a phone.
  static constexpr float kFullZoomOutFovPad = 1.5707964f;
  static constexpr float kFullZoomOutFovPhone = 1.2217305f;
  // Redraw requests of renderers closer together than this (seconds) share a frame.
  static constexpr double kRendererFrameInterval = 0.02;
  static constexpr double kAnimationTimerInterval = 0.05;  // seconds

  // The view with its context current and its framebuffer made, its renderers
  // created and told of the present colours, field and eye view; nullptr (with a
  // log line) when no GL context or framebuffer can be made.
  static std::shared_ptr<Skyview> create(ui::Rect frame);
  ~Skyview() override;

  // --- GL surface ------------------------------------------------------------------
  bool createFramebuffer();
  void destroyFramebuffer();
  void layoutSubviews() override;
  void setFrame(const ui::Rect& frame) override;
  int backingWidth() const { return framebuffer_.width; }    // pixels
  int backingHeight() const { return framebuffer_.height; }  // pixels
  graphics::GLContext* context() const { return context_.get(); }

  // --- drawing -----------------------------------------------------------------------
  // One frame now, or at the end of the host's frame turn when one is open.
  void drawView();
  void drawDeferredFrame() override { drawView(); }
  // Frames drawn since creation (each drawView that reached the screen).
  std::uint64_t frameCount() const { return frameCount_; }

  // --- renderers -----------------------------------------------------------------------
  OpenGLRenderer* renderer(int slot) const;
  // Puts a renderer in a slot (replacing what was there), makes the view its
  // delegate and tells it of the present colours, field and eye view.
  void setRenderer(int slot, std::unique_ptr<OpenGLRenderer> renderer);
  void dispatchEyeViewChange();
  void dispatchFovChange();
  void dispatchColorChange();
  void dispatchRendererDelegation();

  // --- redraw requests -------------------------------------------------------------------
  // Draws when more than 0.02 s of monotonic time passed since the last frame drawn
  // this way; a request inside that window is served by one frame at its end, so
  // that the last step of an animation always reaches the screen.
  void rendererNeedsDisplay(OpenGLRenderer* renderer) override;
  bool hasDrawnAFrame() const override { return frameCount_ > 0; }
  void satelliteManagerNeedsRedraw() override { drawView(); }

  // --- time, place, attitude, map search ------------------------------------------------------
  void refreshAfterTimeChange();
  void attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz attitude) override;
  void attitudeManagerUpdatedStatus(AttitudeManager&, int) override {}
  void mapSearchRequested(const Value& userInfo);
  int timeRefreshCount() const { return timeRefreshCount_; }

  // --- story animation --------------------------------------------------------------------------
  // The animation a sender (the story's animation item) sends; `sender` and the
  // descriptor together identify it for removeAnimation.
  void addAnimation(const Value& descriptor, const std::string& bookFolder, const void* sender = nullptr);
  // Removes the animation only when it is the one the same sender sent with this descriptor.
  void removeAnimation(const Value& descriptor, const void* sender = nullptr);
  void removeAllAnimations();
  void startAnimationTimer();
  void stopAnimationTimer();
  void animationTimerAction();
  SkyviewAnimation* animator() const { return animator_.get(); }
  bool animationTimerIsRunning() const { return animationTimer_ != nullptr; }
  bool animationTimerEnabled() const { return animationTimerEnabled_; }

  // --- map tools, book reader, time slider -------------------------------------------------------
  void setMapTargetTools(SkyMapTools* tools) { mapTargetTools_ = tools; }
  SkyMapTools* mapTargetTools() const { return mapTargetTools_; }
  bool bookReaderIsActive() const { return bookReaderIsActive_; }
  bool timeSliderIsActive() const { return timeSliderIsActive_; }
  bool timeSliderHasSelectedCoordinates() const { return timeSliderHasSelectedCoordinates_; }
  // As the tapped object's dictionary holds it: J2000 for catalogue objects.
  RaDec timeSliderSelectedCoordinates() const { return timeSliderSelectedCoordinates_; }

  // --- what is drawn over the map ------------------------------------------------------------
  // What another view draws over the map, in this view's points: the room the map's names
  // keep off, and the shape drawn in it that hides what it covers whole (a rectangle with
  // rounded corners: a disc is a square whose corners' radius is half its side; an empty
  // one hides nothing). An icon's room is its square, what it draws its round glow; a
  // star beside the glow, in the room, is seen, its name off the room.
  struct Covering {
    ui::Rect room;
    ui::Rect drawn;
    double cornerRadius = 0;
  };
  // Adds to `covers` (handed in empty) what other views draw over it now. Asked before
  // every layout of the names (every frame), which keep off the rooms and leave out what
  // stands wholly under a drawn shape; covers are the same in the flat frame (points from
  // the view's centre, y up), coverBoxes their rooms. Setting them draws a frame only
  // where one was shown already: a new view's first frame comes with its first layout.
  using Coverings = std::function<void(std::vector<Covering>& covers)>;
  void setCoverings(Coverings coverings);
  const std::vector<LabelPlacement::Cover>& covers() const { return covers_; }
  const std::vector<LabelPlacement::Box>& coverBoxes() const { return coverBoxes_; }
  // Asks the coverings again and draws a frame when they no longer are those the last
  // frame's names kept off (the icon bar came back, the overlay was laid out, a story's
  // buttons came up): what covers the map changes without the map being asked to draw.
  void redrawIfCoveringsMoved();

  // --- touches (SkyviewTouch.cpp) -------------------------------------------------------------
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  // A cancelled touch leaves the gesture as it is while other fingers stay down; once
  // none is left the gesture ends, and the attitude control resumes as after a lift.
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  int touchState() const { return touchState_; }
  bool sliding() const { return sliding_; }
  bool hasMoved() const { return hasMoved_; }
  float cumulatedScaleFactor() const { return cumulatedScaleFactor_; }
  // The touch's speed since the previous touch used for a speed (points per second).
  TouchSpeed speed(const ui::Touch& touch);
  void mapMove(const ui::Touch& touch);
  void mapSlide(const TouchSpeed& speed);
  void pinchAndZoom(const ui::TouchSet& touches);
  // The mouse wheel: the field grows by kWheelZoomStep a notch towards the user (shrinks
  // away from the user) about the pointer; in the eyepiece view a notch steps the optics.
  bool scrollWheel(const ui::WheelInput& wheel) override;
  static constexpr float kWheelZoomStep = 1.1f;
  // The most a notch of the wheel turns the map about its middle (radians).
  static constexpr double kWheelMostTurn = 2.0 * 3.14159265358979323846 / 180;
  // Multiplies the field by `factor` keeping the sky under `at` (view points) where it is,
  // as far as the view can follow it without turning the map (the wheel has no turn).
  void zoomAbout(ui::Point at, float factor);
  // The same for a sky direction (local frame) grabbed earlier by fingers, which turn the
  // map as they turn: it is brought back under `at`.
  void zoomHolding(const vecteur3d<float>& held, ui::Point at, float factor);
  // Drags the map until the sky direction `held` (local frame) is back under `at`.
  void bringBackUnder(const vecteur3d<float>& held, ui::Point at);
  void fullZoomOut();
  void processSingleTap(const ui::Touch& touch);
  void displayTouchedObject(const ui::Touch& touch);

  // The object under a tapped point (right ascension, declination in radians): its
  // dictionary (null when none) and one-letter kind ('-' when none). The catalogues'
  // touched-object search unless another is installed (tests; nullptr restores it).
  using TouchedObjectSearch = std::function<Value(float ra, float dec, unsigned char* kind)>;
  static void setTouchedObjectSearch(TouchedObjectSearch search);

  // Use create().
  explicit Skyview(ui::Rect frame);

 private:
  bool setUp();
  void observeNotifications();
  void drawAfterRendererRequest(Timer&);
  void restoreProjectionFor(SkyviewProjection projection);
  // Asks what covers the view into covers_ and their rooms into coverBoxes_.
  void refreshCoverings();
  // What covers the view now, in the flat frame, into `covers`.
  void askCoverings(std::vector<LabelPlacement::Cover>& covers);

  std::unique_ptr<graphics::GLContext> context_;
  graphics::GLContext::ViewFramebuffer framebuffer_;
  ProjectionManager* projectionManager_ = nullptr;
  SkyMapTools* mapTargetTools_ = nullptr;
  SettingsManager* settingsManager_ = nullptr;
  AttitudeManager* attitudeManager_ = nullptr;
  std::array<std::unique_ptr<OpenGLRenderer>, kSkyviewSlotCount> renderers_;
  std::unique_ptr<SkyviewAnimation> animator_;
  LabelPlacement names_;  // where the frame's names stand
  Coverings coverings_;
  std::vector<Covering> coverRects_;               // asked of coverings_, reused
  std::vector<LabelPlacement::Cover> covers_;      // the same in the flat frame
  std::vector<LabelPlacement::Box> coverBoxes_;    // their rooms
  std::vector<LabelPlacement::Cover> coverCheck_;  // asked again between frames, reused
  const void* animatorSender_ = nullptr;
  bool bookReaderIsActive_ = false;
  bool timeSliderIsActive_ = false;
  double lastAnimationRenderTimestamp_ = 0;  // monotonic seconds
  std::shared_ptr<Timer> pendingRendererFrame_;
  RaDec timeSliderSelectedCoordinates_{0, 0};
  bool timeSliderHasSelectedCoordinates_ = false;
  bool timeSliderSelectedIsJ2000_ = false;  // a catalogue place, carried to the date at each change
  bool isIPad_ = true;
  std::shared_ptr<Timer> animationTimer_;
  bool animationTimerEnabled_ = false;
  std::uint64_t frameCount_ = 0;
  int timeRefreshCount_ = 0;
  bool registeredWithAttitude_ = false;

  // Touch handling.
  int touchState_ = kTouchIdle;
  bool sliding_ = false;
  double touchtStartTime_ = 0;  // monotonic seconds
  ui::Point touchStartPoint_;   // where the gesture's finger came down, in this view
  ui::Point panFrom_;           // where the map last followed the dragging finger
  bool panFromSet_ = false;     // (else it follows from the finger's previous place)
  bool hasMoved_ = false;
  float cumulatedScaleFactor_ = 1.0f;
  double lastTouchedTimestamp_ = 0;  // touch event time, seconds
  // The sky direction a pinch holds under its fingers' midpoint, and that midpoint. It is
  // kept from one step to the next while the midpoint stays (a window's right drag never
  // moves it): grabbed afresh at each step, the fraction of a point each step leaves
  // would add up to tens of points over a long pinch.
  struct PinchHold {
    ui::Point at;
    vecteur3d<float> direction;
  };
  std::optional<PinchHold> pinchHold_;

  std::vector<ObserverToken> observers_;
};

}  // namespace velmora
