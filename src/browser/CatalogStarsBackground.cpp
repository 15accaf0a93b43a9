#include "browser/CatalogStarsBackground.h"

#include <cmath>
#include <random>

#include "browser/CatalogArtwork.h"
#include "menus/MenuAppearanceProxy.h"

namespace velmora {

namespace {

struct StarCounts {
  int halo, flare, standard;
  double area;
};
constexpr StarCounts kPhoneStars = {2, 20, 200, 568};
constexpr StarCounts kTabletStars = {2, 40, 400, 1024};

}  // namespace

std::shared_ptr<CatalogStarsBackground> CatalogStarsBackground::make(ui::Rect frame) {
  auto view = std::make_shared<CatalogStarsBackground>(frame);
  view->startAnimationTimer();
  return view;
}

CatalogStarsBackground::CatalogStarsBackground(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  // Drawn anew ten times a second: its sprites go straight into each composition
  // rather than into a picture of the whole area made and dropped at every tick.
  setDrawsIntoComposition(true);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const char* night = proxy.nightVision() ? "NightVision" : "";
  standard_ = catalogArtwork(std::string("starStandard") + night + ".png");
  flare_ = catalogArtwork(std::string("starFlare") + night + ".png");
  halo_ = catalogArtwork(std::string("starHalo") + night + ".png");
  resetStars(proxy.isIPad());
  // Against the tilt: the field drifts the other way from the hologram over it.
  setMotionEffect(ui::MotionEffect::both(kTiltPoints, -kTiltPoints));
}

CatalogStarsBackground::~CatalogStarsBackground() {
  if (timer_) timer_->invalidate();
}

void CatalogStarsBackground::resetStars(bool tablet) {
  const StarCounts& counts = tablet ? kTabletStars : kPhoneStars;
  areaSize_ = counts.area;
  std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  stars_.clear();
  stars_.reserve(counts.halo + counts.flare + counts.standard);
  auto add = [&](Group group, int count) {
    for (int i = 0; i < count; ++i) {
      Star star{};
      star.group = group;
      star.position = {areaSize_ * unit(random), areaSize_ * unit(random)};
      switch (group) {
        case Group::Halo:
          star.size = 20 + std::exp(-10 * unit(random));
          star.drift = star.size / 24;
          break;
        case Group::Flare:
          star.size = 5 + 10 * std::exp(-4 * unit(random));
          star.drift = star.size / 12;
          break;
        case Group::Standard:
          star.size = 6 * std::exp(-4 * unit(random));
          star.drift = star.size / 6;
          break;
      }
      stars_.push_back(star);
    }
  };
  add(Group::Halo, counts.halo);
  add(Group::Flare, counts.flare);
  add(Group::Standard, counts.standard);
}

const std::shared_ptr<graphics::Image>& CatalogStarsBackground::sprite(Group group) const {
  return group == Group::Halo ? halo_ : group == Group::Flare ? flare_ : standard_;
}

void CatalogStarsBackground::startAnimationTimer() {
  animationIsRunning_ = true;
  if (timer_) timer_->invalidate();
  std::weak_ptr<CatalogStarsBackground> self = std::static_pointer_cast<CatalogStarsBackground>(shared_from_this());
  timer_ = Timer::schedule(kTickSeconds, false, self, &CatalogStarsBackground::timerFired, RunLoop::main());
}

void CatalogStarsBackground::timerFired(Timer&) {
  timer_.reset();
  tick();
  if (animationPauseIsRequested_) {
    animationPauseIsRequested_ = false;
    animationIsRunning_ = false;
    return;
  }
  startAnimationTimer();
}

void CatalogStarsBackground::tick() {
  for (Star& star : stars_) {
    star.position.x -= star.drift;
    if (star.position.x < 0) star.position.x = areaSize_;
  }
  setNeedsDisplay();
}

void CatalogStarsBackground::pauseAnimation() { animationPauseIsRequested_ = true; }

void CatalogStarsBackground::restartAnimation() {
  animationPauseIsRequested_ = false;
  if (!animationIsRunning_) startAnimationTimer();
}

void CatalogStarsBackground::startAnimation() {
  // A tick already scheduled carries on: a second timer would double the drift.
  animationPauseIsRequested_ = false;
  if (!animationIsRunning_) startAnimationTimer();
}

void CatalogStarsBackground::setHidden(bool hidden) {
  ui::View::setHidden(hidden);
  if (hidden)
    pauseAnimation();
  else
    // Also when a tick stopped the field while it was hidden: a shown field never stays frozen.
    restartAnimation();
}

void CatalogStarsBackground::drawRect(graphics::Context& context, const ui::Rect&) {
  for (const Star& star : stars_) {
    const std::shared_ptr<graphics::Image>& image = sprite(star.group);
    if (image) context.drawImage(*image, {star.position.x, star.position.y, star.size, star.size});
  }
}

}  // namespace velmora
