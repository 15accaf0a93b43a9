/*
 * Keeps the one main screen's idiom, orientation and scale, and derives its sizes from them on
 * each call. Everything starts from the upright size of the idiom: bounds swaps its sides in
 * landscape, and pixelSize multiplies bounds by the scale. Nothing derived is cached, so a change
 * of orientation shows in the next call.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/SharedInstances.h"
#include "platform/ui/View.h"

namespace velmora::ui {

using graphics::Rect;
using graphics::Size;

Screen& Screen::main() {
  static std::atomic<Screen*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new Screen; });
}

void Screen::configure(UserInterfaceIdiom idiom, InterfaceOrientation orientation, double scale) {
  idiom_ = idiom;
  setOrientation(orientation);
  // Zero, negative and NaN scales fall back to 1, so pixel sizes never collapse.
  scale_ = scale > 0 ? scale : 1;
  setScreenNeedsDisplay();
}

void Screen::setOrientation(InterfaceOrientation o) {
  // Unknown is never stored.
  orientation_ = o == InterfaceOrientation::Unknown ? InterfaceOrientation::Portrait : o;
}

Size Screen::portraitSizeFor(UserInterfaceIdiom idiom) {
  return idiom == UserInterfaceIdiom::Pad ? Size{768, 1024} : Size{375, 667};
}

Size Screen::portraitSize() const { return portraitSizeFor(idiom_); }

Rect Screen::bounds() const {
  Size s = portraitSize();
  return isLandscape(orientation_) ? Rect{0, 0, s.height, s.width} : Rect{0, 0, s.width, s.height};
}

int Screen::largestPixelSide() const {
  const Size s = pixelSize();
  return int(std::max(s.width, s.height));
}

Size Screen::pixelSize() const {
  Rect b = bounds();
  // Fractional scales need the rounding: 375 points at 1.5 are 562.5, which gives 563 pixels.
  return {std::round(b.width() * scale_), std::round(b.height() * scale_)};
}

Rect Screen::fixedToOriented(const Rect& r) const {
  Size s = portraitSize();
  switch (orientation_) {
    case InterfaceOrientation::Unknown:
    case InterfaceOrientation::Portrait: return r;
    case InterfaceOrientation::PortraitUpsideDown: return {r.x(), s.height - r.y() - r.height(), r.width(), r.height()};
    // On a 768-point-wide screen {0, 0, 100, 50} becomes {0, 668, 50, 100}.
    case InterfaceOrientation::LandscapeRight: return {r.y(), s.width - r.x() - r.width(), r.height(), r.width()};
    case InterfaceOrientation::LandscapeLeft: return {r.y(), r.x(), r.height(), r.width()};
  }
  return {};
}

Rect Screen::orientedToFixed(const Rect& r) const {
  Size s = portraitSize();
  switch (orientation_) {
    case InterfaceOrientation::Unknown:
    case InterfaceOrientation::Portrait: return r;
    case InterfaceOrientation::PortraitUpsideDown: return {r.x(), s.height - r.y() - r.height(), r.width(), r.height()};
    // Undoes the LandscapeRight case above: {0, 668, 50, 100} gives x = 768 - 668 - 100 = 0 and
    // returns {0, 0, 100, 50}.
    case InterfaceOrientation::LandscapeRight: return {s.width - r.y() - r.height(), r.x(), r.height(), r.width()};
    case InterfaceOrientation::LandscapeLeft: return {r.y(), r.x(), r.height(), r.width()};
  }
  return {};
}

}  // namespace velmora::ui
