#pragma once
// The catalogue browser's animated star field: sprites drifting left over a square area
// (568 points on a phone, 1024 on a tablet), ten ticks a second, shifted against the
// device's tilt by up to 20 points. It takes no touches.
//
// Contents
//   Star, Group                   one sprite: top-left corner, side and drift (points,
//                                 points per tick) and its group (halo, flare, standard)
//   CatalogStarsBackground        the view: 2 halo, 20 flare and 200 standard stars on a
//                                 phone, 2, 40 and 400 on a tablet, stored in that order
//   pauseAnimation                the next tick stops the field
//   restartAnimation              cancels a pending stop, or starts a stopped field
//   startAnimation                starts the ticks afresh when none is scheduled
//   setHidden                     hiding pauses; showing restarts the field (also when a
//                                 tick already stopped it while hidden)
//   tick                          one step: every star drifts left, a star past the left
//                                 edge comes back at x = areaSize, same height; a star is
//                                 drawn where it is at every tick, the slowest ones once
//                                 they drifted a visible step, and only the places before
//                                 and after are drawn again on screen (the rest of the
//                                 screen is kept as it was composed)
//
// The sprites are chosen by night vision when the field is made; a later switch leaves
// them. Ticks hold the view weakly: none reaches a destroyed field. setFrame keeps the
// stars and the area. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora {

class CatalogStarsBackground : public ui::View {
 public:
  static constexpr double kTickSeconds = 0.1;
  static constexpr double kTiltPoints = 20;

  enum class Group { Halo, Flare, Standard };
  struct Star {
    graphics::Point position;  // top-left corner, points
    double size;               // side, points
    double drift;              // leftward, points per tick
    Group group;
    // Where it is drawn: at every tick where it is, when it drifts kSmoothDrift of a
    // pixel a tick or more; a slower one (a faint star a pixel wide at most) once it has
    // drifted kVisibleStep from there, rather than a fiftieth of a pixel at every tick.
    double shownX;
  };
  static constexpr double kSmoothDrift = 0.25;  // pixels a tick
  static constexpr double kVisibleStep = 0.5;   // pixels

  // Use make(): the ticks need the view's shared pointer.
  static std::shared_ptr<CatalogStarsBackground> make(ui::Rect frame);
  explicit CatalogStarsBackground(ui::Rect frame);
  ~CatalogStarsBackground() override;

  void pauseAnimation();
  void restartAnimation();
  void startAnimation();
  void setHidden(bool hidden) override;
  void layoutSubviews() override { setNeedsDisplay(); }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  void tick();

  const std::vector<Star>& stars() const { return stars_; }
  double areaSize() const { return areaSize_; }
  bool animationIsRunning() const { return animationIsRunning_; }
  bool animationPauseIsRequested() const { return animationPauseIsRequested_; }
  // The sprite drawn for a group (the same pointers for the view's whole life).
  const std::shared_ptr<graphics::Image>& sprite(Group group) const;

 private:
  void resetStars(bool tablet);
  ui::Rect spriteArea(double x, const Star& star) const;
  void shrinkSprites(double scale);
  std::vector<bool> starsMeeting(const std::vector<ui::Rect>& parts) const;
  void startAnimationTimer();
  void timerFired(Timer&);

  double areaSize_ = 568;
  std::vector<Star> stars_;
  std::vector<ui::Rect> changed_;  // the parts a tick changed (kept for its memory)
  // Each star's sprite at its size, made at shrunkScale_ pixels a point.
  std::vector<std::shared_ptr<graphics::Image>> shrunk_;
  double shrunkScale_ = 0;
  std::shared_ptr<graphics::Image> halo_, flare_, standard_;
  std::shared_ptr<Timer> timer_;
  bool animationPauseIsRequested_ = false;
  bool animationIsRunning_ = false;
};

}  // namespace velmora
