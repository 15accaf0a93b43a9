#pragma once
// Windows and the application object: the roots of the view trees, touch dispatch
// and the composed screen.
//
// Contents
//   Window              a root view placed on the screen at a level; holds its root view controller
//   TouchInput          one finger's input as a host reports it (screen points)
//   Window::firstResponder   the view taking the keyboard's text (at most one per window)
//   Application::shared windows (in creation order; the first is the main window), keyWindow,
//                       sendTouches (hit-testing, tap counts, gesture recognisers first, then the
//                       views), rotateTo (the device turned), setScreenScale (the window host
//                       resized), displayIfNeeded / composeScreen; typeText and pressKey (the
//                       keyboard's text and keys, for the key window's first responder);
//                       scrollWheel (a mouse wheel over a view); goBack (Esc: close what is
//                       open); setTypingTarget (a search bar that takes the letters while shown),
//                       setDefaultTypingTarget (where letters go when nothing takes them)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace velmora::ui {

class Window : public View {
 public:
  explicit Window(Rect frame = {});
  ~Window() override;

  void setRootViewController(std::shared_ptr<ViewController> controller);
  ViewController* rootViewController() const { return root_.get(); }
  void makeKeyAndVisible();
  // Showing or hiding a window makes the controllers of its views appear or disappear.
  void setHidden(bool hidden) override;
  bool isKeyWindow() const;
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }
  // Screen points to this window's coordinates, and back.
  Point convertFromScreen(Point p) const;
  Point convertToScreen(Point p) const;

  // The view of this window that is first responder (nullptr: none, or it left the window).
  View* firstResponder() const;
  // True while a view is becoming first responder in place of another: the one resigning
  // leaves the keyboard up for the next.
  bool isChangingFirstResponder() const { return changingFirstResponder_; }

  static constexpr double kLevelNormal = 0;
  static constexpr double kLevelKeyboard = 10;

 private:
  friend class View;
  std::shared_ptr<ViewController> root_;
  double level_ = kLevelNormal;
  std::weak_ptr<View> firstResponder_;
  bool changingFirstResponder_ = false;
};

// Keys of the keyboard that are not text.
enum class KeyboardKey { Backspace, Return, Escape };

struct TouchInput {
  int id = 0;  // the finger: the same id from began to ended
  TouchPhase phase = TouchPhase::Began;
  Point location;  // screen points
};

class Application {
 public:
  static Application& shared();

  // Every window alive, in creation order (the first is the main window).
  const std::vector<Window*>& windows() const { return windows_; }
  Window* keyWindow() const { return key_; }
  InterfaceOrientation statusBarOrientation() const { return Screen::main().orientation(); }

  // One event: the inputs of one moment, at `timestamp` seconds (monotonic clock).
  void sendTouches(const std::vector<TouchInput>& inputs, double timestamp);
  // Cancels every touch in progress (sent to recognisers and views as cancelled).
  void cancelAllTouches(double timestamp);
  std::size_t activeTouchCount() const { return active_.size(); }

  // The device turned: controllers hear willRotate, the full-screen windows take the new
  // screen bounds over `duration` seconds, then didRotate.
  void rotateTo(InterfaceOrientation orientation, double duration = 0.3);

  // The user asks for the device to be turned (an invitation to hold it upright, clicked
  // where no device can be turned). A host that can turn its screen, as a desktop window
  // host turns its window, handles it; without a handler nothing happens, as a tablet
  // cannot be turned by the program.
  void setRotationRequestHandler(std::function<void(InterfaceOrientation)> handler) {
    rotationRequest_ = std::move(handler);
  }
  bool canTurnScreen() const { return bool(rotationRequest_); }
  void requestRotation(InterfaceOrientation orientation) {
    if (rotationRequest_) rotationRequest_(orientation);
  }

  // The screen is drawn at another number of pixels per point (a window host whose
  // window was resized): every view is laid out again, so that GL views make their
  // framebuffers at the new size, and the cached drawings are redrawn.
  void setScreenScale(double scale);

  // Text typed on the keyboard, for the key window's first responder when it takes text.
  // Invalid UTF-8 is dropped (with a log line); a backspace (\b or DEL) deletes backwards,
  // a newline or carriage return is the return key, other control characters are dropped.
  // False when no first responder takes text.
  bool typeText(const std::string& utf8);
  // Escape ends the editing (the first responder resigns).
  bool pressKey(KeyboardKey key);
  // The key window's first responder takes text: the window host then sends the keys to it.
  bool isEditingText() const;

  // Where the keyboard's letters go while it is shown, before the user clicked a field (a
  // search bar): the first text typed while no field edits calls `beginTyping`, which
  // makes a field first responder (opening what it must) and returns it; the text goes
  // there. `shown` is not owned; a newer target replaces the last.
  void setTypingTarget(const std::shared_ptr<View>& shown, std::function<View*()> beginTyping) {
    typingTarget_ = shown;
    beginTyping_ = std::move(beginTyping);
  }
  // Where letters go when nothing takes them (no field edits, no typing target shown):
  // `beginTyping` opens what the program searches with (a name typed on the map opens
  // the catalogue's search) and returns its field, or nullptr where the letters mean
  // nothing. Asked only for text that starts with a letter or a digit.
  void setDefaultTypingTarget(std::function<View*()> beginTyping) { defaultTyping_ = std::move(beginTyping); }
  // That target's view when it is on a visible window, with no hidden view above it.
  View* shownTypingTarget() const;
  // Whether typed letters are text now (a field edits, or the typing target is shown): the
  // window host then does not take them as commands.
  bool takesTyping() const { return isEditingText() || shownTypingTarget() != nullptr; }

  // A mouse wheel over the screen point `location` (notches, see WheelInput): offered to
  // the view under it and then along its responder chain. True when one used it.
  bool scrollWheel(Point location, double dx, double dy, double timestamp);

  // The user asks to back out of what is open (Esc on a desktop): the handler the program
  // set closes the topmost thing open (a help, a picker, a menu, a page) and tells
  // whether there was one. False without a handler.
  void setBackHandler(std::function<bool()> handler) { backHandler_ = std::move(handler); }
  bool goBack() { return backHandler_ && backHandler_(); }

  // Lays out every window that asked for it, then tells the handler set (once a pass): a
  // view drawn from what others show over it (the map's names keep off the icons) looks
  // again at them as they now stand.
  void layoutIfNeeded();
  void setAfterLayout(std::function<void()> handler) { afterLayout_ = std::move(handler); }
  // The whole screen as shown now (black where no window draws), at the screen's pixel size.
  // When only parts of the screen were marked changed since the last composition
  // (addScreenDamage) and its picture is there to draw over, only those parts are composed
  // again over it.
  std::shared_ptr<graphics::Image> composeScreen();
  // A part of the composed screen, in its pixels.
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
  };
  // What the last composeScreen drew anew: nothing when it drew the whole screen, else
  // those parts (the rest is the composition before, pixel for pixel).
  const std::optional<std::vector<PixelRect>>& lastComposedParts() const { return composedParts_; }
  // Compositions made since the process started: one who shows them knows whether the
  // last one follows the one it showed.
  std::uint64_t compositionCount() const { return compositions_; }

  // --- used by windows ---
  void addWindow(Window* w);
  void removeWindow(Window* w);
  void setKeyWindow(Window* w) { key_ = w; }

 private:
  void deliver(TouchPhase phase, const TouchSet& touches, const Event& event);
  std::vector<Window*> windows_;
  Window* key_ = nullptr;
  std::function<void(InterfaceOrientation)> rotationRequest_;
  std::function<bool()> backHandler_;
  std::function<void()> afterLayout_;
  std::weak_ptr<View> typingTarget_;
  std::function<View*()> beginTyping_;
  std::function<View*()> defaultTyping_;
  std::map<int, std::shared_ptr<Touch>> active_;
  std::shared_ptr<graphics::Image> composition_;  // the last composed screen, drawn over again
  double composedScale_ = 0;                      // its pixels per point
  std::optional<std::vector<PixelRect>> composedParts_;
  std::uint64_t compositions_ = 0;
  struct LastTap {
    Point location;
    double time = -1e9;
    int count = 0;
  } lastTap_;
};

}  // namespace velmora::ui
