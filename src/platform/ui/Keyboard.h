#pragma once
// The on-screen keyboard: a window of its own that slides up from the bottom of the
// screen, announced by notifications on the default centre with its frames.
//
// Contents
//   notification names and user-info keys
//   rectValue / rectFromValue   rectangles in user info ({"x", "y", "width", "height"})
//   Keyboard::shared            show(), hide(), isVisible(), frame(), height()
//
// Frames in the notifications are in the screen's fixed portrait coordinates (the screen
// held upright); Screen::fixedToOriented turns them into the current orientation's.
// The will-show and will-hide notifications come before the 0.25 s slide, the did-
// notifications when it has ended.
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/Window.h"

namespace velmora::ui {

inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDuration";  // seconds
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "KeyboardAnimationCurve";  // AnimationCurve number

Value rectValue(const Rect& r);
Rect rectFromValue(const Value& v);

class Keyboard {
 public:
  static Keyboard& shared();
  static constexpr double kAnimationDuration = 0.25;

  void show();
  void hide();
  void toggle() { visible_ ? hide() : show(); }
  bool isVisible() const { return visible_; }
  // The shown keyboard's frame in the current orientation's screen points.
  Rect frame() const;
  // Keyboard height in points for the screen's idiom and orientation.
  static double height();
  Window* window() const { return window_.get(); }
  // After the device turned: a shown keyboard moves to its place in the new orientation
  // at once and announces its new frame (will-show and did-show, no slide).
  void orientationDidChange();

 private:
  Keyboard() = default;
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  std::shared_ptr<Window> window_;
  bool visible_ = false;
};

}  // namespace velmora::ui
