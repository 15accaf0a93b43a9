#include "skymap/Skyview.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "maths/Angles.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/MapMark.h"
#include "skymap/MilkyWayRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/SkyProjectionFrames.h"
#include "skymap/SkyviewAnimation.h"
#include "skymap/SolarSystemRenderer.h"

namespace velmora {

Skyview::Skyview(ui::Rect frame) : ui::GLView(frame) {}

std::shared_ptr<Skyview> Skyview::create(ui::Rect frame) {
  auto view = std::make_shared<Skyview>(frame);
  if (!view->setUp()) {
    logLine("Skyview: the sky map cannot be drawn (no OpenGL ES context or framebuffer)");
    return nullptr;
  }
  return view;
}

bool Skyview::setUp() {
  // The view's pixels per point follow the screen's (a window host changes them when
  // its window is resized; the next layout makes the framebuffer at the new size).
  setMultipleTouchEnabled(true);
  setOpaque(true);

  // The layers' largest pictures are decoded on another core while the context and
  // the layers before theirs are made; what no layer took is let go at the end.
  OpenGLTextureProxy& textures = OpenGLTextureProxy::sharedProxy();
  std::vector<std::string> pictures = SolarSystemRenderer::pictureFiles();
  pictures.insert(pictures.begin(), MilkyWayRenderer::kPictureFile);
  textures.decodeAhead(pictures);
  struct DropPicturesLeft {
    OpenGLTextureProxy& textures;
    ~DropPicturesLeft() { textures.dropDecodedAhead(); }
  } dropPicturesLeft{textures};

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
  isIPad_ = ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;

  projectionManager_ = &ProjectionManager::sharedManager();
  projectionManager_->setFrame(frame());
  observers_.push_back(
      projectionManager_->addObserver(PROJECTION_MANAGER_PROJECTION_HAS_CHANGED, nullptr, [this](const Notification&) {
        dispatchFovChange();
        dispatchEyeViewChange();
        drawView();
      }));

  // The layers of a view that is gone registered their zoom factors too: without
  // this the 200 slots run out after a few rebuilds and layers lose their fades.
  FOVComputer::sharedComputer().clear();
  const auto& layers = skyviewLayers();
  for (int slot = 0; slot < kSkyviewSlotCount; ++slot)
    if (layers[slot].create) renderers_[slot] = layers[slot].create();

  dispatchRendererDelegation();
  FOVComputer::sharedComputer().computeForFov(projectionManager_->fov());

  SkyviewLayerCalls::setSatelliteRendererDelegate(*this);
  SkyviewLayerCalls::refreshMap(*this);
  dispatchColorChange();
  dispatchFovChange();
  dispatchEyeViewChange();

  settingsManager_ = &SettingsManager::sharedManager();
  attitudeManager_ = &AttitudeManager::sharedManager();
  observeNotifications();
  attitudeManager_->addObserver(this);
  registeredWithAttitude_ = true;
  return true;
}

void Skyview::observeNotifications() {
  auto& settings = settingsManager_->notificationCenter();
  observers_.push_back(settings.addObserver(kVisibleOnly, nullptr, [this](const Notification&) {
    // The horizon limits of the eye view follow the setting.
    projectionManager_->setEyeView(projectionManager_->eyeView());
    dispatchEyeViewChange();
    drawView();
  }));
  observers_.push_back(
      settings.addObserver(kHorizonSilhouetteType, nullptr, [this](const Notification&) { drawView(); }));

  auto& center = NotificationCenter::defaultCenter();
  auto on = [&](const char* name, std::function<void(const Notification&)> handler) {
    observers_.push_back(center.addObserver(name, nullptr, std::move(handler)));
  };
  on(kRequestMapColorsRefresh, [this](const Notification&) {
    dispatchColorChange();
    drawView();
  });
  on(kVelmorashareImageHasChangedOnMap, [this](const Notification&) { drawView(); });
  on(SHOW_BOOK_READER, [this](const Notification&) { bookReaderIsActive_ = true; });
  on(HIDE_BOOK_READER, [this](const Notification&) { bookReaderIsActive_ = false; });
  on(kBookReaderIsActive, [this](const Notification&) {
    bookReaderIsActive_ = true;
    dispatchFovChange();
    dispatchEyeViewChange();
    refreshAfterTimeChange();
    drawView();
  });
  on(kBookReaderIsInactive, [this](const Notification&) { bookReaderIsActive_ = false; });
  on(kStartAnimationTimer, [this](const Notification&) {
    if (animationTimerEnabled_) startAnimationTimer();
  });
  on(kStopAnimationTimer, [this](const Notification&) { stopAnimationTimer(); });
  on(kEnableAnimationTimer, [this](const Notification&) {
    animationTimerEnabled_ = true;
    startAnimationTimer();
  });
  on(kDisableAnimationTimer, [this](const Notification&) {
    animationTimerEnabled_ = false;
    stopAnimationTimer();
  });
  on(kTheaterSendsAnimation, [this](const Notification& n) {
    addAnimation(n.userInfo["animationDescriptor"], n.userInfo["bookFolder"].string(), n.object);
  });
  on(kTheaterRequestsAnimationStop,
     [this](const Notification& n) { removeAnimation(n.userInfo["animationDescriptor"], n.object); });
  on(kTheaterRequestsAllAnimationStop, [this](const Notification&) { removeAllAnimations(); });
  on(kTargetToolRequestTimeSlider, [this](const Notification&) {
    timeSliderIsActive_ = true;
    timeSliderHasSelectedCoordinates_ = false;
  });
  on(kTargetToolRequestTimeSliderClosed, [this](const Notification&) {
    timeSliderIsActive_ = false;
    timeSliderHasSelectedCoordinates_ = false;
  });
  on(kMapSearchRequested, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
}

Skyview::~Skyview() {
  // Neither timer may fire on a view that is gone.
  if (animationTimer_) animationTimer_->invalidate();
  if (pendingRendererFrame_) pendingRendererFrame_->invalidate();
  observers_.clear();
  if (registeredWithAttitude_) attitudeManager_->removeObserver(this);
  if (!context_) return;  // never set up: nothing was shown, nothing to announce
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  if (appearance.delegate() == this) appearance.setDelegate(nullptr);

  // The renderers give their GL objects back in their own context.
  context_->makeCurrent();
  animator_.reset();
  for (auto& r : renderers_) r.reset();
  // The font textures belong to this context: they go with it, and the next view
  // loads them again in its own.
  FontsManager::sharedManager().deleteAllFonts();
  destroyFramebuffer();
  if (graphics::GLContext::current() == context_.get()) graphics::GLContext::setCurrent(nullptr);
  context_.reset();
  // The root controller creates the next main view only on this notification, so
  // that at most one main view (and one drawing context) exists at a time.
  NotificationCenter::defaultCenter().post(kSkyviewHasBeenReleased, nullptr);
}

// ------------------------------------------------------------------ GL surface

bool Skyview::createFramebuffer() {
  if (context_->createViewFramebuffer(drawable(), false, framebuffer_)) return true;
  logLine("failed to make complete framebuffer object %x", framebuffer_.status);
  return false;
}

void Skyview::destroyFramebuffer() { graphics::GLContext::destroyViewFramebuffer(framebuffer_); }

void Skyview::layoutSubviews() {
  if (!context_ || !context_->makeCurrent()) return;
  // A layout that leaves the pixel size as it was keeps the framebuffer: making it
  // again would only fault in and clear a screen's worth of fresh storage (the first
  // layout after creation is such a one).
  if (framebuffer_.framebuffer && framebuffer_.status == GL_FRAMEBUFFER_COMPLETE_OES &&
      framebuffer_.width == drawablePixelWidth() && framebuffer_.height == drawablePixelHeight()) {
    drawView();
    return;
  }
  destroyFramebuffer();
  // A failed framebuffer leaves nothing bound: frames are skipped until the next layout.
  if (!createFramebuffer()) {
    destroyFramebuffer();
    return;
  }
  drawView();
}

void Skyview::setFrame(const ui::Rect& frame) {
  if (projectionManager_) {
    projectionManager_->setFrame(frame);
    SkyviewLayerCalls::refreshMap(*this);
  }
  ui::GLView::setFrame(frame);
}

// ------------------------------------------------------------------ drawing

void Skyview::restoreProjectionFor(SkyviewProjection projection) {
  switch (projection) {
    case SkyviewProjection::Flat: loadDrawingFrame(*projectionManager_, SkyProjection::DrawingFrame::Flat); break;
    case SkyviewProjection::Galactic:
      loadDrawingFrame(*projectionManager_, SkyProjection::DrawingFrame::Galactic);
      break;
    case SkyviewProjection::AltAzimuthal:
      loadDrawingFrame(*projectionManager_, SkyProjection::DrawingFrame::OpenGLObject);
      break;
    case SkyviewProjection::Ecliptic:
      loadDrawingFrame(*projectionManager_, SkyProjection::DrawingFrame::Ecliptic);
      break;
    case SkyviewProjection::Equatorial:
      loadDrawingFrame(*projectionManager_, SkyProjection::DrawingFrame::Equatorial);
      break;
  }
}

void Skyview::drawView() {
  if (!context_ || !framebuffer_.framebuffer) return;
  // In a window, the frames asked for during one turn of its loop are one frame at its end.
  if (deferFrame()) return;
  // A frame drawn now shows every change requested so far.
  if (pendingRendererFrame_) {
    pendingRendererFrame_->invalidate();
    pendingRendererFrame_.reset();
  }
  if (graphics::GLContext::current() != context_.get() && !context_->makeCurrent()) return;
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_.framebuffer);
  GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
  if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
    logLine("failed to make complete framebuffer object %x", status);
    return;
  }
  glViewport(0, 0, framebuffer_.width, framebuffer_.height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_FOG);
  OpenGLRenderer::restoreOpenGLFlags();
  // The first step, the flat background, is one colour over the whole view on wide
  // fields: the clear lays it down instead of a blended pass over every pixel.
  const std::array<std::uint8_t, 3> clear = SkyviewLayerCalls::frameClearColor(*this);
  glClearColor(clear[0] / 255.0f, clear[1] / 255.0f, clear[2] / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // The names of every kind are laid out together before any is drawn: the order they
  // are drawn in is not the order in which they give way to one another.
  refreshCoverings();
  SkyviewLayerCalls::layOutNames(*this, names_);
  for (const SkyviewDrawGroup& group : skyviewDrawOrder()) {
    restoreProjectionFor(group.projection);
    for (const SkyviewDrawStep& step : group.steps) {
      if (!step.draw) continue;
      OpenGLRenderer* r = step.slot == kSkyviewAnimatorSlot ? animator_.get() : renderer(step.slot);
      if (!r) continue;
      step.draw(*r);
      if (step.flushAfter) glFlush();
    }
  }

  glBindRenderbufferOES(GL_RENDERBUFFER_OES, framebuffer_.color);
  context_->presentRenderbuffer(GL_RENDERBUFFER_OES);
  ++frameCount_;
}

void Skyview::setCoverings(Coverings coverings) {
  coverings_ = std::move(coverings);
  covers_.clear();
  coverBoxes_.clear();
  // A view that has shown nothing yet draws at its first layout, which asks them then,
  // with what covers it laid out too.
  if (frameCount_ > 0) drawView();
}

void Skyview::refreshCoverings() {
  askCoverings(covers_);
  coverBoxes_.clear();
  for (const LabelPlacement::Cover& c : covers_) coverBoxes_.push_back(c.room);
}

void Skyview::askCoverings(std::vector<LabelPlacement::Cover>& covers) {
  covers.clear();
  const double w = bounds().size.width, h = bounds().size.height;
  if (!coverings_ || !(w > 0 && h > 0)) return;
  coverRects_.clear();
  coverings_(coverRects_);
  // Points from the top left to the flat frame (from the centre, y up).
  const auto flat = [&](const ui::Rect& r) {
    return LabelPlacement::Box{float(r.minX() - w / 2), float(h / 2 - r.maxY()), float(r.maxX() - w / 2),
                               float(h / 2 - r.minY())};
  };
  const auto some = [](const ui::Rect& r) { return r.size.width > 0 && r.size.height > 0; };
  for (const Covering& c : coverRects_) {
    if (!some(c.room) && !some(c.drawn)) continue;
    // A shape drawn with no room of its own keeps the names off its box.
    const ui::Rect room = some(c.room) ? c.room : c.drawn;
    LabelPlacement::Cover cover{flat(room), {0, 0, 0, 0}, 0};
    if (some(c.drawn)) {
      cover.drawn = flat(c.drawn);
      const double most = std::min(c.drawn.size.width, c.drawn.size.height) / 2;
      cover.cornerRadius = float(std::clamp(c.cornerRadius, 0.0, most));
    }
    covers.push_back(cover);
  }
}

void Skyview::redrawIfCoveringsMoved() {
  if (!coverings_ || frameCount_ == 0) return;
  askCoverings(coverCheck_);
  const auto same = [](const LabelPlacement::Box& a, const LabelPlacement::Box& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  };
  const auto sameCover = [&](const LabelPlacement::Cover& a, const LabelPlacement::Cover& b) {
    return same(a.room, b.room) && same(a.drawn, b.drawn) && a.cornerRadius == b.cornerRadius;
  };
  if (!std::equal(coverCheck_.begin(), coverCheck_.end(), covers_.begin(), covers_.end(), sameCover)) drawView();
}

// ------------------------------------------------------------------ renderers

OpenGLRenderer* Skyview::renderer(int slot) const {
  if (slot < 0 || slot >= kSkyviewSlotCount) return nullptr;
  return renderers_[slot].get();
}

void Skyview::setRenderer(int slot, std::unique_ptr<OpenGLRenderer> r) {
  if (slot < 0 || slot >= kSkyviewSlotCount) return;
  if (context_) context_->makeCurrent();
  renderers_[slot] = std::move(r);
  OpenGLRenderer* installed = renderers_[slot].get();
  if (!installed) return;
  installed->setDelegate(this);
  installed->updateAfterColorChange();
  installed->updateAfterFovChange();
  installed->updateAfterEyeViewChange();
}

void Skyview::dispatchEyeViewChange() {
  for (auto& r : renderers_)
    if (r) r->updateAfterEyeViewChange();
  if (animator_) animator_->updateAfterEyeViewChange();
}

void Skyview::dispatchFovChange() {
  for (auto& r : renderers_)
    if (r) r->updateAfterFovChange();
  if (animator_) animator_->updateAfterFovChange();
}

void Skyview::dispatchColorChange() {
  for (auto& r : renderers_)
    if (r) r->updateAfterColorChange();
  if (animator_) animator_->updateAfterColorChange();
}

void Skyview::dispatchRendererDelegation() {
  for (auto& r : renderers_)
    if (r) r->setDelegate(this);
  // Theme changes and night-vision switches redraw the map at each transition step.
  MapAppearanceProxy::sharedProxy().setDelegate(this);
}

// ------------------------------------------------------------------ redraw requests

void Skyview::rendererNeedsDisplay(OpenGLRenderer*) {
  double now = Clock::current()->monotonic();
  double since = now - lastAnimationRenderTimestamp_;
  if (since > kRendererFrameInterval) {
    lastAnimationRenderTimestamp_ = now;
    drawView();
    return;
  }
  // Inside the window: one frame at its end shows this request and any that follow.
  if (pendingRendererFrame_) return;
  std::weak_ptr<Skyview> self = std::static_pointer_cast<Skyview>(weak_from_this().lock());
  if (self.expired()) return;
  double wait = kRendererFrameInterval - since + 1e-4;
  pendingRendererFrame_ = Timer::schedule(wait, false, self, &Skyview::drawAfterRendererRequest, RunLoop::main());
}

void Skyview::drawAfterRendererRequest(Timer&) {
  pendingRendererFrame_.reset();
  lastAnimationRenderTimestamp_ = Clock::current()->monotonic();
  drawView();
}

// ------------------------------------------------------------------ time, attitude, search

void Skyview::refreshAfterTimeChange() {
  ++timeRefreshCount_;
  if (timeSliderIsActive_ && timeSliderHasSelectedCoordinates_) {
    // A catalogue place is J2000: carried to the new date's equator before the view
    // centres on it (decades of precession would otherwise push it off the centre).
    RaDec place = timeSliderSelectedCoordinates_;
    if (timeSliderSelectedIsJ2000_) place = CatalogPlace::shared().toDate(place.ra, place.de);
    projectionManager_->setEyeViewEq(place);
  }
  SkyviewLayerCalls::refreshMap(*this);
  SkyviewLayerCalls::updatePositionsAfterTimeChange(*this);
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
}

void Skyview::attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz attitude) {
  // The object chosen on the time slider stays in the centre.
  if (timeSliderIsActive_ && timeSliderHasSelectedCoordinates_) return;
  projectionManager_->setEyeView(attitude);
  projectionManager_->setPsi(0);
  dispatchEyeViewChange();
  dispatchFovChange();
  drawView();
}

void Skyview::mapSearchRequested(const Value& userInfo) {
  // A searched body, comet or asteroid is where it is at the map time, whatever place a
  // search stored earlier carries.
  const std::optional<RaDec> place = MapMark::searchedPlace(userInfo);
  if (!place || !std::isfinite(place->ra) || !std::isfinite(place->de) || std::fabs(place->de) > kHalfPi + 1e-6) {
    logLine("Skyview: a map search without a valid rightAscension and declination is ignored");
    return;
  }
  // An object's go-to marks it: the selection leaves what was tapped before. A search
  // for a bare place (a story's, the time slider's) leaves the selection alone.
  if (const Value& object = userInfo["searchedObject"]; object.isDictionary() && object.size() > 0)
    SkyviewLayerCalls::select(*this, *place, object);
  // With the time slider open the map keeps its chosen object in the centre as the time
  // moves: the searched one is that object now (the one chosen before would pull the map
  // back at the next change of time).
  if (timeSliderIsActive_) {
    timeSliderSelectedCoordinates_ = *place;
    timeSliderSelectedIsJ2000_ = false;
    timeSliderHasSelectedCoordinates_ = true;
  }
  // The map follows the device: a search does not move it.
  if (attitudeManager_->mapControlIsActive()) {
    drawView();
    return;
  }
  projectionManager_->setEyeViewEq(*place);
  dispatchEyeViewChange();
  dispatchFovChange();
  drawView();
}

// ------------------------------------------------------------------ story animation

void Skyview::addAnimation(const Value& descriptor, const std::string& bookFolder, const void* sender) {
  if (context_) context_->makeCurrent();
  animator_.reset();
  animatorSender_ = sender;
  animator_ = SkyviewAnimation::create(bookFolder);
  if (animator_) {
    animator_->setDelegate(this);
    animator_->createObjectsFromDescriptors(descriptor);
  }
  startAnimationTimer();
}

void Skyview::removeAnimation(const Value& descriptor, const void* sender) {
  if (animator_ && animatorSender_ == sender && animator_->animationDescriptor() == descriptor) {
    if (context_) context_->makeCurrent();
    animator_.reset();
    animatorSender_ = nullptr;
    stopAnimationTimer();
  }
  drawView();
}

void Skyview::removeAllAnimations() {
  if (context_) context_->makeCurrent();
  animator_.reset();
  animatorSender_ = nullptr;
  stopAnimationTimer();
  drawView();
}

void Skyview::startAnimationTimer() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
  std::weak_ptr<Skyview> self = std::static_pointer_cast<Skyview>(weak_from_this().lock());
  if (self.expired()) return;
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

void Skyview::stopAnimationTimer() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
}

void Skyview::animationTimerAction() {
  if (animator_) animator_->advanceStep();
  drawView();
}

// ------------------------------------------------------------------ animator factory

namespace {
SkyviewAnimation::Factory& animatorFactory() {
  static auto& factory = *new SkyviewAnimation::Factory();
  return factory;
}
}  // namespace

void SkyviewAnimation::setFactory(Factory factory) { animatorFactory() = std::move(factory); }

std::unique_ptr<SkyviewAnimation> SkyviewAnimation::create(const std::string& bookFolder) {
  if (!animatorFactory()) return nullptr;
  return animatorFactory()(bookFolder);
}

}  // namespace velmora
