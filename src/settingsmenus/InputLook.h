#pragma once
// The look of the place and time inputs, taken from the menus' shared look at each call:
// the colours of the moment (their red twins while night vision is on), the title font and
// the close button's square, both after the main screen's idiom.
//
//   InputLook::current()      the look now
//   inputImage(name)          a picture of the bundle, cached; nullptr when missing
//   closeButtonImageName      the close button's picture of an idiom and a night-vision state
// Main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

namespace velmora {

struct InputLook {
  graphics::Color actuatorColor;     // what the user turns or types: wheel titles, fields
  graphics::Color backgroundColor2;  // the pickers' bar
  graphics::Color textColor;         // list rows
  graphics::Font menuTitleFont;      // the pages' fields
  double topScreenGapSize = 70;      // points: the side of the close button's square
  bool isIPad = true;
  bool nightVision = false;

  static InputLook current();
};

std::shared_ptr<graphics::Image> inputImage(const std::string& name);

// The pickers show the crossed picture of the other idiom: "closeButtonIphone.png" on a
// tablet, "closeButtonIpad.png" on a phone ("closeButtonNightvision..." at night).
std::string closeButtonImageName(bool iPad, bool nightVision);

}  // namespace velmora
