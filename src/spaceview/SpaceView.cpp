/*
 * Runs the space view: it owns the GL surface, the scene slots and the queue of camera steps. A
 * change of camera goes to the projection manager first, then through the dispatch functions to
 * the scenes, and drawView comes last, so that scenes draw with what they worked out for the
 * present camera. Notifications feed the same path: a search marks an object and starts a flight,
 * and a posted script is played step by step by a repeating timer. The scenes hold GL resources,
 * so this view's context must be current when they are created, replaced or destroyed.
 */
#include "spaceview/SpaceView.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>

#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"
#include "skymap/FontsManager.h"
#include "skymap/Skyview.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SolarSystemBodyEarthManager.h"  // kRefreshColors
#include "spaceview/SolarSystemObjectManager.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SuperClusterObjectManager.h"

namespace velmora {

namespace {

// What a view mode draws, in order: a scene's sky background or the scene itself.
struct DrawStep {
  int slot;
  bool background;
};
// Later steps are painted over earlier ones. Modes 0 and 1 use the same three steps but swap the
// last two: the neighbourhood lies behind the solar system in mode 0 and over it in mode 1. A mode
// outside 0 to 4 gets an empty list, so the frame is cleared and presented without a scene.
const std::vector<DrawStep>& drawOrder(int viewMode) {
  using S = SpaceView;
  static const std::vector<DrawStep> modes[5] = {
      {{S::kSolarSystem, true}, {S::kNeighborhood, false}, {S::kSolarSystem, false}},
      {{S::kSolarSystem, true}, {S::kSolarSystem, false}, {S::kNeighborhood, false}},
      {{S::kMilkyway, false}},
      {{S::kSuperCluster, false}, {S::kMilkyway, false}, {S::kLocalGroup, false}},
      {{S::kSuperCluster, false}},
  };
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<DrawStep> none;
  return viewMode >= 0 && viewMode < 5 ? modes[viewMode] : none;
}

// The scenes of the scales, in the dispatch order; a scale joins with its line here.
std::unique_ptr<SpaceScene> makeScene(int slot) {
  // A slot without a case stays null, and the loops over the scenes skip it.
  switch (slot) {
    case SpaceView::kSolarSystem: return std::make_unique<SolarSystemObjectManager>();
    case SpaceView::kNeighborhood: return std::make_unique<NeighborhoodObjectManager>();
    case SpaceView::kMilkyway: return std::make_unique<MilkywayObjectManager>();
    case SpaceView::kLocalGroup: return std::make_unique<LocalGroupObjectManager>();
    case SpaceView::kSuperCluster: return std::make_unique<SuperClusterObjectManager>();
    default: return nullptr;
  }
}

}  // namespace

SpaceView::SpaceView(ui::Rect frame) : ui::GLView(frame) {}

// Construction has two stages because setUp can fail. On failure the context has been reset, so
// the destructor of the dropped view returns early and announces nothing.
std::shared_ptr<SpaceView> SpaceView::create(ui::Rect frame) {
  auto view = std::make_shared<SpaceView>(frame);
  if (!view->setUp()) {
    logLine("SpaceView:initWithFrame Problem with creation of context");
    return nullptr;
  }
  return view;
}

// The steps that can fail come first: no observer is registered and no scene is built until the
// context and framebuffer exist. projectionManager_ stays null until then, which setFrame and
// refreshCoverings test.
bool SpaceView::setUp() {
  setContentScaleFactor(ui::Screen::main().scale());
  setOpaque(true);
  context_ = graphics::GLContext::create();
  if (!context_ || !context_->makeCurrent()) {
    context_.reset();
    return false;
  }
  if (!createFramebuffer()) {
    destroyFramebuffer();
    graphics::GLContext::setCurrent(nullptr);
    context_.reset();
    return false;
  }
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setMultipleTouchEnabled(true);
  observeNotifications();

  projectionManager_ = &SpaceProjectionManager::sharedManager();
  // The camera must know the view's rectangle before the first dispatch below, since the scenes
  // answer it with the camera's present field.
  projectionManager_->setScreenRect(frame());
  for (int slot = 0; slot < kSceneCount; ++slot) {
    scenes_[slot] = makeScene(slot);
    if (scenes_[slot]) scenes_[slot]->setDelegate(this);
  }
  animationCanBeInterruptedByTouches_ = true;
  // New scenes have heard of no change yet, so each kind is sent once to bring them up to date;
  // setScene does the same for a scene installed later.
  dispatchColorChange();
  dispatchFovChange();
  dispatchEyeViewChange();
  return true;
}

void SpaceView::observeNotifications() {
  auto& center = NotificationCenter::defaultCenter();
  // The handlers capture a bare this, so the registrations kept in observers_ must not outlive the
  // view.
  auto on = [&](const char* name, std::function<void(const Notification&)> handler) {
    observers_.push_back(center.addObserver(name, nullptr, std::move(handler)));
  };
  on(kMapSearchRequested, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
  on(ADD_ANIMATIONS_TO_SPACEVIEW, [this](const Notification& n) {
    addAnimations(n.userInfo[CameraStep::kAnimations].array(), n.userInfo[CameraStep::kIsIntroAnimation].toBool(false));
  });
  on(kStopAnimationTimer, [this](const Notification&) { stopAnimationTimer(); });
  on(kGotoDistanceOnSpaceview, [this](const Notification& n) {
    const Value& d = n.userInfo["targetDistance"];
    // A missing, non-numeric, infinite or NaN distance is dropped here, before it can reach the
    // camera.
    if (d.isNumber() && std::isfinite(d.toDouble()))
      projectionManager_->animateForPhysicalDistance(float(d.toDouble()));
  });
  on(kRefreshColors, [this](const Notification&) {
    dispatchColorChange();
    drawView();
  });
}

SpaceView::~SpaceView() {
  // The timer must never fire on a view that is gone.
  if (animationTimer_) animationTimer_->invalidate();
  // Dropped before the scenes, so that no notification reaches a view whose slots are being
  // emptied.
  observers_.clear();
  if (!context_) return;  // never set up: nothing was shown, nothing to announce
  context_->makeCurrent();
  for (auto& s : scenes_) s.reset();  // their textures go in their own context
  destroyFramebuffer();
  if (graphics::GLContext::current() == context_.get()) graphics::GLContext::setCurrent(nullptr);
  context_.reset();
  // What covered this view covers no other.
  if (coverings_) setScreenCovers({});
  // The fonts' textures belonged to this context; the next view loads them in its own.
  FontsManager::sharedManager().deleteAllFonts();
  // Posted last, once the scenes, surface and context are gone. The sender is null because the
  // view is already in its destructor.
  NotificationCenter::defaultCenter().post(kSpaceviewHasBeenReleased, nullptr);
}

// ------------------------------------------------------------------ GL surface

bool SpaceView::createFramebuffer() {
  if (context_->createViewFramebuffer(drawable(), true, framebuffer_)) return true;
  logLine("failed to make complete framebuffer object %x", framebuffer_.status);
  return false;
}

void SpaceView::destroyFramebuffer() { graphics::GLContext::destroyViewFramebuffer(framebuffer_); }

void SpaceView::layoutSubviews() {
  if (!context_ || !context_->makeCurrent()) return;
  // The old buffers go first and new ones are made from the drawable, whose size may have changed
  // with the layout. This needs the context current, hence the test above.
  destroyFramebuffer();
  // A failed framebuffer leaves nothing bound: frames are skipped until the next layout.
  if (!createFramebuffer()) {
    destroyFramebuffer();
    return;
  }
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
}

void SpaceView::setFrame(const ui::Rect& frame) {
  ui::GLView::setFrame(frame);
  // Before setUp there is no camera to inform, and the scenes do not exist yet.
  if (!projectionManager_) return;
  projectionManager_->setScreenRect(frame);
  dispatchFovChange();
  drawView();
}

// ------------------------------------------------------------------ drawing

void SpaceView::drawView() {
  if (!context_ || !framebuffer_.framebuffer) return;
  // In a window, the frames asked for during one turn of its loop are one frame at its end.
  if (deferFrame()) return;
  if (graphics::GLContext::current() != context_.get() && !context_->makeCurrent()) return;
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_.framebuffer);
  GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
  if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
    logLine("SpaceView:drawView failed to make complete framebuffer object %x", status);
    return;
  }
  // GL state persists between frames and scenes, so whatever a scene may have left enabled is
  // reset before the next frame starts.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_FOG);
  glDepthFunc(GL_LEQUAL);
  glViewport(0, 0, framebuffer_.width, framebuffer_.height);
  // Depth writes must be on before glClear, which otherwise leaves the depth buffer as it was.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glDepthRangef(0, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  SpaceScene::enterSceneState();

  for (const DrawStep& step : drawOrder(projectionManager_->viewMode())) {
    SpaceScene* s = scene(step.slot);
    if (!s) continue;
    if (step.background) {
      // setScene accepts any kind of scene in this slot, so the cast is checked and the background
      // is left out when the scene cannot draw it.
      if (auto* solar = dynamic_cast<SolarSystemObjectManager*>(s)) solar->drawMilkywayBackground();
    } else {
      s->drawView();
    }
  }

  // Undoes the texturing, blending and texture-coordinate array that enterSceneState switched on,
  // then leaves the viewpoint matrix loaded as the projection.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  setViewPointTransform(*projectionManager_);
  // Presenting shows the renderbuffer that is bound, so the colour buffer is bound just before.
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, framebuffer_.color);
  context_->presentRenderbuffer(GL_RENDERBUFFER_OES);
  // Counts presented frames only: a deferred, skipped or incomplete one has returned earlier.
  ++frameCount_;
}

// ------------------------------------------------------------------ scenes

SpaceScene* SpaceView::scene(int slot) const { return slot >= 0 && slot < kSceneCount ? scenes_[slot].get() : nullptr; }

SolarSystemObjectManager* SpaceView::solarSystemObjectManager() const {
  return static_cast<SolarSystemObjectManager*>(scenes_[kSolarSystem].get());
}

void SpaceView::setScene(int slot, std::unique_ptr<SpaceScene> s) {
  if (slot < 0 || slot >= kSceneCount) return;
  // The assignment below destroys the previous scene, whose textures must be deleted in this
  // context. Passing null simply empties the slot.
  if (context_) context_->makeCurrent();
  scenes_[slot] = std::move(s);
  if (SpaceScene* installed = scenes_[slot].get()) {
    // The covers are brought up to date before the new scene hears of its first changes, in the
    // same order as in the dispatch functions.
    refreshCoverings();
    installed->setDelegate(this);
    installed->updateAfterColorChange();
    installed->updateAfterFovChange();
    installed->updateAfterEyeViewChange();
  }
}

void SpaceView::setCoverings(Coverings coverings) {
  coverings_ = std::move(coverings);
  // An empty callback clears the covers at once, because refreshCoverings returns early without
  // one and would leave the old boxes in place.
  if (!coverings_) {
    setScreenCovers({});
    return;
  }
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
}

// Turns the rectangles given by the callback into boxes of left, bottom, right and top in the flat
// frame. With a view of 400 by 800 points, scaleX 1 and scaleY 0.5, a rectangle at (100, 200) of
// size 200 by 100 becomes left -0.5, bottom 0.5, right 0.5, top 1. The y axis flips, so the bottom
// comes from the origin plus the height.
void SpaceView::refreshCoverings() {
  if (!coverings_ || !projectionManager_) return;
  const double w = bounds().size.width, h = bounds().size.height;
  const float sx = projectionManager_->scaleX(), sy = projectionManager_->scaleY();
  // These values are divisors below. Written as a negated test, the condition also rejects NaN;
  // the previous covers then stay in force.
  if (!(w > 0 && h > 0 && sx > 0 && sy > 0)) return;
  coverRects_.clear();
  coverings_(coverRects_);
  coverBoxes_.clear();
  for (const ui::Rect& r : coverRects_) {
    // Empty rectangles cover nothing and are left out.
    if (!(r.size.width > 0 && r.size.height > 0)) continue;
    // Points from the top left to the flat frame (x to the right, y up, the camera's scale).
    coverBoxes_.push_back({float((2 * r.origin.x / w - 1) / sx), float((1 - 2 * (r.origin.y + r.size.height) / h) / sy),
                           float((2 * (r.origin.x + r.size.width) / w - 1) / sx),
                           float((1 - 2 * r.origin.y / h) / sy)});
  }
  // The whole set is replaced, even by an empty one, so that a covering that has gone leaves no
  // box behind.
  setScreenCovers(coverBoxes_);
}

void SpaceView::dispatchEyeViewChange() {
  // The boxes depend on the camera's scale, so they are recomputed before the scenes respond.
  refreshCoverings();
  for (auto& s : scenes_)
    if (s) s->updateAfterEyeViewChange();
}

void SpaceView::dispatchFovChange() {
  refreshCoverings();
  for (auto& s : scenes_)
    if (s) s->updateAfterFovChange();
}

void SpaceView::dispatchColorChange() {
  // Colours move nothing on the screen, so the covers need no refresh here.
  for (auto& s : scenes_)
    if (s) s->updateAfterColorChange();
}

// ------------------------------------------------------------------ time

void SpaceView::refreshAfterTimeChange() {
  ++timeRefreshCount_;
  // The order matters: the bodies are computed for the new time, the camera is then aimed at the
  // selected one, and only afterwards are the scenes told and the frame drawn.
  if (SolarSystemObjectManager* solar = solarSystemObjectManager()) {
    solar->refreshSolarSystemEphemeris();
    // The camera keeps following the selected body.
    solar->setCameraTargetOnSelectedBody();
  }
  dispatchEyeViewChange();
  drawView();
}

// ------------------------------------------------------------------ camera animations

void SpaceView::addAnimations(const Value::Array& steps, bool isIntroAnimation) {
  // A new script replaces whatever was playing or queued.
  stopAnimationTimer();
  for (const Value& step : steps) animations_.push_back(step);
  if (!animationTimer_ && !animations_.empty()) startAnimationTimer();
  // Set after the stop above, which still needs the previous script's value to choose its
  // notifications.
  introAnimationIsPlaying_ = isIntroAnimation;
}

void SpaceView::startAnimationTimer() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
  // Held weakly, so that a running script does not keep a released view alive; the timer callback
  // invalidates its timer once the view is gone.
  std::weak_ptr<SpaceView> self = std::static_pointer_cast<SpaceView>(weak_from_this().lock());
  // The first tick plays at once; the timer takes over only when the script is not over.
  animationTimerAction();
  // A step's start notification may already have started another script (and its timer).
  if (animationTimer_ || self.expired() || (!presentAnimation_ && animations_.empty())) return;
  animationTimer_ = Timer::schedule(
      kAnimationTimerInterval, true,
      [self](Timer& timer) {
        if (auto view = self.lock())
          view->animationTimerAction();
        else
          timer.invalidate();
      },
      RunLoop::main());
}

// One tick of the script. A step that is still animating advances; one that has finished is
// dropped, and the next starts within the same tick, so no tick is lost between two steps. With
// steps A and B, the tick after A's last movement announces A's end and already plays B's first
// movement. The tick that finds B finished and the queue empty ends the timer.
void SpaceView::animationTimerAction() {
  bool advanced = false;
  if (presentAnimation_) {
    if (presentAnimation_->isAnimating()) {
      presentAnimation_->animateToNextStep();
      advanced = true;
    } else if (presentAnimation_->hasAnimated()) {
      // Held while its notification runs: an observer may start another script.
      std::unique_ptr<CameraAnimation> ended = std::move(presentAnimation_);
      ended->sendOnStopNotification();
    }
  }
  // presentAnimation_ is tested again because the stop notification above may have led an observer
  // to start another script, whose step must not be overwritten.
  if (!advanced && !presentAnimation_ && !animations_.empty()) {
    // Copied before the pop, which destroys the queue's front element.
    Value descriptor = animations_.front();
    animations_.pop_front();
    presentAnimation_ = std::make_unique<CameraAnimation>(*projectionManager_, descriptor);
    // Whether touches may interrupt is a property of the step, so it is taken over anew as each
    // one starts.
    animationCanBeInterruptedByTouches_ = presentAnimation_->animationCanBeInterruptedByTouches();
    presentAnimation_->rewind();
    presentAnimation_->startAnimation();
    presentAnimation_->animateToNextStep();
    presentAnimation_->sendOnStartNotification();
  }
  if (presentAnimation_) {
    // A step may alter the field of view as well as the camera's position, so both changes are
    // sent on every tick.
    dispatchFovChange();
    dispatchEyeViewChange();
    drawView();
  } else if (animations_.empty()) {
    // The script has ended.
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
  }
}

void SpaceView::stopAnimationTimer() {
  // Without a timer nothing is announced. A script that plays to its end drops its timer in
  // animationTimerAction, so the notifications below go out only when a script is cut short.
  if (!animationTimer_) return;
  auto& center = NotificationCenter::defaultCenter();
  if (introAnimationIsPlaying_) center.post(CameraStep::INTRO_ANIMATION_HAS_PLAYED, this);
  animationTimer_->invalidate();
  animationTimer_.reset();
  presentAnimation_.reset();
  animations_.clear();
  center.post(CameraStep::HIDE_ANIMATION_LEGEND, this);
  // An interrupted intro has its music stopped, while another script has the background hum's
  // volume set to 0.1 instead. The flag is cleared so that a later stop is not taken for the
  // intro's.
  if (introAnimationIsPlaying_) {
    center.post(kStopMusic, this);
    introAnimationIsPlaying_ = false;
  } else {
    center.post(CameraStep::SET_BACKGROUNDHUM_VOLUME, this,
                Value(Value::Dictionary{{"volume", 0.1f}, {"fadingTime", 3.0f}}));
  }
}

// ------------------------------------------------------------------ find requests

void SpaceView::flyToSkyPosition(const Value& userInfo, const std::string& name, double knownDistance) {
  // Missing coordinates become NaN and fail the finite test, so a request without a place neither
  // marks nor moves anything.
  const double ra = userInfo["rightAscension"].toDouble(NAN), de = userInfo["declination"].toDouble(NAN);
  if (!std::isfinite(ra) || !std::isfinite(de)) {
    logLine("SpaceView: a search without a place is ignored");
    return;
  }
  // The sender's distance (-1 or 0 when it knows none), else the catalogue's.
  double distance = userInfo["distance"].toDouble(NAN);
  // For example, a request with distance -1 and a catalogue value of 8.6 flies to 8.6. If neither
  // is positive and finite, the object is not marked either.
  if (!(distance > 0) || !std::isfinite(distance)) distance = knownDistance;
  if (!(distance > 0) || !std::isfinite(distance)) {
    logLine("SpaceView: %s has no known distance: the camera stays where it is", name.c_str());
    return;
  }
  // Marked before the flight starts, so that the scenes already hold the target when the camera
  // moves.
  markFind({float(ra), float(de), float(distance), name});
  projectionManager_->animateForRa(float(ra), float(de), float(distance));
}

void SpaceView::markFind(const SpaceViewFind& find) {
  for (int slot : {kNeighborhood, kMilkyway, kLocalGroup, kSuperCluster})
    if (SpaceScene* s = scene(slot)) s->setTargetRa(find.ra, find.de, find.distance, find.name);
  // The same object found again adds nothing its first find did not (its names exist).
  if (!finds_.empty() && finds_.back() == find) return;
  // Only the latest entry is compared, so finding A, B and A again stores three entries. Beyond
  // kRememberedFinds the oldest is dropped.
  finds_.push_back(find);
  if (finds_.size() > kRememberedFinds) finds_.erase(finds_.begin());
}

void SpaceView::replayFinds(const SpaceViewFinds& finds) {
  // Replayed in stored order, so the last find ends up as the scenes' target. The list must not be
  // this view's own finds_, which markFind modifies during the loop.
  for (const SpaceViewFind& find : finds) markFind(find);
  dispatchEyeViewChange();
  drawView();
}

void SpaceView::mapSearchRequested(const Value& userInfo) {
  const Value& object = userInfo["searchedObject"];
  if (!object.isDictionary()) return;
  const std::string kind = object["kind"].toString();
  // A missing index becomes -1, which the range tests below turn away before any cast to unsigned.
  const int64_t index = object["index"].toInteger(-1);
  SolarSystemObjectManager* solar = solarSystemObjectManager();
  if (kind == "S") {
    flyToSkyPosition(userInfo, StarsCatalog::displayedName(object), object["distance"].toDouble(0));
  } else if (kind == "K") {
    // The catalogue's displayed comet is set before the scene is asked to find it; asteroids
    // follow the same order below.
    CometCatalog::sharedCatalog().setDisplayedCometIndex(int32_t(index));
    if (solar) solar->findComet(int(index));
  } else if (kind == "A") {
    AsteroidCatalog::sharedCatalog().setDisplayedAsteroidIndex(int32_t(index));
    if (solar) solar->findAsteroid(int(index));
  } else if (kind == "D" || kind == "Dbrg" || kind == "Ddrk") {
    // A nebula's index counts in its own catalogue, not in the deep-sky one: it is
    // named from its own record (or the deep-sky object it stands for).
    Value d;
    if (kind == "D")
      d = index >= 0 ? DeepSkyCatalog::sharedCatalog().deepSkyForIndex(uint32_t(index)) : Value();
    else
      d = object["linkedObject"].isDictionary() ? object["linkedObject"] : object;
    flyToSkyPosition(userInfo, MilkywayObjectManager::deepSkyLabelName(d), d["distance"].toDouble(0));
  } else if (kind == "P") {
    // Both bounds are checked because findPlanet takes an unsigned index, and -1 would turn into a
    // huge one.
    if (solar && index >= 0 && index < SolarSystemObjectManager::kBodyCountInScene) solar->findPlanet(unsigned(index));
  } else if (kind == "Sat") {
    // A satellite has no body of its own in the scene, so the search leads to body 1, the Earth.
    if (solar) solar->findPlanet(1);
  } else if (kind == "W") {
    Value w = index >= 0 ? CatalogSearch::sharedCatalog().simbadObjectForIndex(uint32_t(index)) : Value();
    // No catalogue distance is passed on, so the camera flies only if the request itself carries a
    // positive one.
    flyToSkyPosition(userInfo, w["objectDisplay"]["name"].toString(), 0);
  }
}

}  // namespace velmora
