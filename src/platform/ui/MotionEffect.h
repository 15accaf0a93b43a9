#pragma once
// A tilt effect: the centre of a view, as shown, moves with the device's tilt (the
// picture floats over its background). The model centre and hit-testing stay put.
//
// Contents
//   MotionEffect::Range        one axis: the offset in points at full tilt one way
//                              (`atMinimumTilt`: left or up) and the other (`atMaximumTilt`:
//                              right or down); {-20, +20} follows the tilt, {+20, -20} goes
//                              against it
//   MotionEffect               a horizontal and a vertical range; offsetFor(tilt)
//   MotionEffect::currentTilt  the device's tilt in screen directions, -1..+1 per axis;
//                              (0, 0) while nothing feeds the motion sensors
//   MotionEffect::track        used by View: a view with an effect joined a window
//
// The tilt is the device's roll and pitch (turned to the interface orientation) away
// from a rest attitude that follows the device slowly (time constant kRestFollowSeconds),
// so that however the device is held, holding it still brings the views back to rest;
// kFullTilt radians away from rest is full tilt. While a view with an effect is in a
// window and the sensors report, the tilt is read 30 times a second and the screen is
// marked for redraw when it moves.
//
// Main thread only.
#include <memory>

#include "platform/graphics/Geometry.h"

namespace velmora::ui {

class View;

class MotionEffect {
 public:
  static constexpr double kFullTilt = 0.35;          // radians from rest to full tilt
  static constexpr double kRestFollowSeconds = 4.0;  // how slowly the rest attitude follows

  struct Range {
    double atMinimumTilt = 0, atMaximumTilt = 0;  // points
  };

  MotionEffect(Range horizontal, Range vertical) : horizontal_(horizontal), vertical_(vertical) {}
  // The same range on both axes.
  static MotionEffect both(double atMinimumTilt, double atMaximumTilt) {
    return MotionEffect({atMinimumTilt, atMaximumTilt}, {atMinimumTilt, atMaximumTilt});
  }

  Range horizontal() const { return horizontal_; }
  Range vertical() const { return vertical_; }
  // The offset of the centre for a tilt (each axis clamped to -1..+1); (0, 0) for no tilt
  // when the range is symmetric, else the range's middle.
  graphics::Point offsetFor(graphics::Point tilt) const;

  static graphics::Point currentTilt();
  static void track(std::weak_ptr<View> view);

 private:
  Range horizontal_, vertical_;
};

}  // namespace velmora::ui
