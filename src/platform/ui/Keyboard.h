#pragma once
// The on-screen keyboard: a window of its own that slides up from the bottom of the
// screen, announced by notifications on the default centre with its frames.
//
// Contents
//   notification names and user-info keys
//   rectValue / rectFromValue   rectangles in user info ({"x", "y", "width", "height"})
//   Keyboard::shared            show(inputView), hide(), isVisible(), frame(), height()
//
// A text field may give an input view (a picker) to be shown in the keys' place: it slides
// up the same way, as wide as the screen and as high as its own frame, and the same
// notifications carry its frames. Showing another input view while one is up swaps them
// in place and posts will-show and did-show with the new frame.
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

  // Shows the keys, or `inputView` in their place (nullptr: the keys).
  void show(std::shared_ptr<View> inputView = nullptr);
  void hide();
  // The user shows or hides the keys (the K key of a desktop): while they are asked for,
  // a text field that edits shows them even beside a hardware keyboard.
  void toggle();
  // A hardware keyboard is attached (a desktop's): a text field that edits shows no keys
  // unless the user asked for them (toggle); the notifications still come, with a frame
  // of no height at the bottom of the screen. Input views (pickers) show as always.
  void setHardwareKeyboard(bool attached);
  // Back to the state of a fresh start, at once and without notifications: no keys or
  // input view shown, no hardware keyboard; slides under way end unannounced (a clean
  // start between test cases sharing one process).
  void reset();
  bool hasHardwareKeyboard() const { return hardware_; }
  bool isVisible() const { return visible_; }
  // The input view shown (or last shown, while it slides away); nullptr for the keys.
  View* inputView() const { return input_.get(); }
  // The shown keyboard's frame in the current orientation's screen points.
  Rect frame() const;
  // Keyboard height in points for the screen's idiom and orientation.
  static double height();
  // The height of what is shown: the keys' or the input view's.
  double currentHeight() const;
  Window* window() const { return window_.get(); }
  // After the device turned: a shown keyboard moves to its place in the new orientation
  // at once and announces its new frame (will-show and did-show, no slide).
  void orientationDidChange();

 public:
  // Its window and its slides go with it: nothing left on screen calls into it.
  ~Keyboard() { reset(); }

 private:
  Keyboard() = default;
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  void setContent(std::shared_ptr<View> inputView);
  void announceWithoutKeys(bool shown);
  std::shared_ptr<Window> window_;
  std::shared_ptr<View> keys_, input_;
  bool visible_ = false;
  bool hardware_ = false, keysAsked_ = false;
  bool withoutKeys_ = false;
  unsigned generation_ = 0;  // counts resets: a slide begun before one ends unannounced  // a field edits with the
                             // hardware keys: announced, nothing shown
};

}  // namespace velmora::ui
