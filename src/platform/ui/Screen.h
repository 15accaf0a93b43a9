#pragma once
// The device screen the views are laid out on: idiom, size in points, scale and the
// interface orientation (set from the command line and turned by the window host).
//
// Contents
//   UserInterfaceIdiom, InterfaceOrientation (numbered as the views compare them)
//   Screen::main          idiom(), scale(), orientation(), bounds() in the current orientation,
//                         portraitSize(); configure()
//   fixedToOriented / orientedToFixed   rectangles between the screen held upright (the fixed
//                         portrait coordinates keyboard frames are given in) and the current
//                         orientation
#include "platform/graphics/Geometry.h"

namespace velmora::ui {

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };
enum class InterfaceOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4
};

inline bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

class Screen {
 public:
  static Screen& main();

  // Tablet by default: 768 x 1024 points upright, scale 1, landscape.
  void configure(UserInterfaceIdiom idiom, InterfaceOrientation orientation, double scale);
  UserInterfaceIdiom idiom() const { return idiom_; }
  double scale() const { return scale_; }  // pixels per point
  InterfaceOrientation orientation() const { return orientation_; }
  void setOrientation(InterfaceOrientation o);
  graphics::Size portraitSize() const;  // points, held upright
  graphics::Rect bounds() const;        // points, width and height swapped in landscape
  graphics::Size pixelSize() const;     // bounds times the scale, rounded
  // The larger side of pixelSize, in either orientation: the most pixels a side of a
  // picture shown on the screen ever takes (the size pictures are decoded at).
  int largestPixelSide() const;

  static graphics::Size portraitSizeFor(UserInterfaceIdiom idiom);  // 768 x 1024 tablet, 375 x 667 phone

  // A rectangle in fixed portrait coordinates seen in the current orientation, and back.
  graphics::Rect fixedToOriented(const graphics::Rect& r) const;
  graphics::Rect orientedToFixed(const graphics::Rect& r) const;

 private:
  UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Pad;
  InterfaceOrientation orientation_ = InterfaceOrientation::LandscapeRight;
  double scale_ = 1;
};

// Whether the main screen is held in landscape now.
inline bool mainScreenIsLandscape() { return isLandscape(Screen::main().orientation()); }

}  // namespace velmora::ui
