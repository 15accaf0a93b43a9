#include "browser/CatalogStarsBackground.h"

#include <algorithm>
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
      star.shownX = star.position.x;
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
  // Only where a star was drawn and where it is drawn now changes: the rest of the screen
  // (the lists and texts over the field, the map under the panel) is not drawn again.
  const double pixel = 1 / (shrunkScale_ > 0 ? shrunkScale_ : 1);
  changed_.clear();
  changed_.reserve(stars_.size() + 8);
  for (Star& star : stars_) {
    star.position.x -= star.drift;
    if (star.position.x < 0) {
      star.position.x = areaSize_;
      changed_.push_back(spriteArea(star.shownX, star));
      changed_.push_back(spriteArea(star.position.x, star));
      star.shownX = star.position.x;
    } else if (star.drift >= kSmoothDrift * pixel || star.shownX - star.position.x >= kVisibleStep * pixel) {
      // The place before and the place after, one rectangle.
      ui::Rect area = spriteArea(star.position.x, star);
      area.size.width += star.shownX - star.position.x;
      changed_.push_back(area);
      star.shownX = star.position.x;
    }
  }
  if (!changed_.empty()) setNeedsDisplayInRects(changed_);
}

// The pixels a sprite with its left edge at `x` touches: its square, with the clear pixel
// around its picture and the one more a placement between pixels spreads it into.
ui::Rect CatalogStarsBackground::spriteArea(double x, const Star& star) const {
  const double pixel = 1 / (shrunkScale_ > 0 ? shrunkScale_ : 1);
  return {x - 2 * pixel, star.position.y - 2 * pixel, star.size + 5 * pixel, star.size + 5 * pixel};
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
  // Pixels per point of the picture drawn into.
  const graphics::AffineTransform ctm = context.ctm();
  const double scale = std::hypot(ctm.a, ctm.b) * context.image()->scale();
  if (!(scale > 0) || !std::isfinite(scale)) return;
  if (std::abs(scale - shrunkScale_) > 1e-9 || shrunk_.size() != stars_.size()) shrinkSprites(scale);
  // Each star's sprite made once at its size: a step only moves it. While only parts of
  // the screen are composed again, only the stars in them are drawn.
  const std::optional<std::vector<ui::Rect>> parts = partsBeingComposed(context);
  const double margin = 1 / scale;
  std::vector<bool> inParts;
  if (parts) inParts = starsMeeting(*parts);
  for (std::size_t i = 0; i < stars_.size(); ++i)
    if (shrunk_[i] && (!parts || inParts[i]))
      context.drawSprite(*shrunk_[i], {stars_[i].shownX - margin, stars_[i].position.y - margin});
}

// Which stars' squares (as drawn) meet one of `parts` (bounds coordinates), through a
// grid of cells over the area holding the parts that meet each cell.
std::vector<bool> CatalogStarsBackground::starsMeeting(const std::vector<ui::Rect>& parts) const {
  constexpr double kCell = 32;
  const int cells = std::max(1, int(std::ceil(areaSize_ / kCell)));
  auto cellOf = [&](double v) { return std::clamp(int(std::floor(v / kCell)), 0, cells - 1); };
  std::vector<std::vector<std::size_t>> grid(std::size_t(cells * cells));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const ui::Rect& p = parts[k];
    for (int cy = cellOf(p.minY()); cy <= cellOf(p.maxY()); ++cy)
      for (int cx = cellOf(p.minX()); cx <= cellOf(p.maxX()); ++cx) grid[std::size_t(cy * cells + cx)].push_back(k);
  }
  std::vector<bool> meets(stars_.size(), false);
  for (std::size_t i = 0; i < stars_.size(); ++i) {
    const ui::Rect square = spriteArea(stars_[i].shownX, stars_[i]);
    for (int cy = cellOf(square.minY()); cy <= cellOf(square.maxY()) && !meets[i]; ++cy)
      for (int cx = cellOf(square.minX()); cx <= cellOf(square.maxX()) && !meets[i]; ++cx)
        for (std::size_t k : grid[std::size_t(cy * cells + cx)])
          if (parts[k].intersects(square)) {
            meets[i] = true;
            break;
          }
  }
  return meets;
}

// Every star's sprite drawn once at the star's size and `scale`, with a clear pixel around
// it (a sprite placed between pixels spreads into it).
void CatalogStarsBackground::shrinkSprites(double scale) {
  shrunk_.assign(stars_.size(), nullptr);
  shrunkScale_ = scale;
  for (std::size_t i = 0; i < stars_.size(); ++i) {
    const Star& star = stars_[i];
    const std::shared_ptr<graphics::Image>& image = sprite(star.group);
    if (!image) continue;
    const int side = int(std::ceil(star.size * scale)) + 2;
    auto context = graphics::Context::create({side / scale, side / scale}, scale);
    if (!context) continue;
    context->drawImage(*image, {1 / scale, 1 / scale, star.size, star.size});
    context->flush();
    shrunk_[i] = context->image();
  }
}

}  // namespace velmora
