#pragma once
// Private to the window host (and its tests): SDL2 input turned into touches and
// host actions.
//
//   left mouse button        one finger (id 1); a quick click lasts as a tap does (ClickLengthener)
//   touch screen fingers     fingers (ids from 2000)
//   right drag               a two-finger pinch around the press point (ids 1001, 1002):
//                            dragging up spreads the fingers, down closes them
//   wheel                    a wheel action at the pointer (notches; a touchpad's two-finger
//                            scroll gives fractions): what is under it scrolls, the map zooms
//   keys                     Esc backs out of what is open (never quits); the commands take
//                            Ctrl, whatever has the keys: Ctrl+Q quits, Ctrl+R turns the
//                            device, Ctrl+K shows or hides the on-screen keyboard
//   letters                  always text (SDL text input), for the application to place: the
//                            field that edits, the search shown, or the search a name typed
//                            on the map opens
//   while text is typed      (a field edits, or a search field is shown) Backspace, Return
//                            (or Enter) and Escape are editing keys: Escape ends the editing
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace velmora::host {

enum class HostAction { None, Quit, Back, Rotate, ToggleKeyboard, TypeText, Backspace, Return, EndEditing, Wheel };

// A wheel action: where (points) and how far, in notches in the direction the content
// scrolls (dy > 0 towards its end: the wheel turned towards the user).
struct WheelTurn {
  ui::Point location;
  double dx = 0, dy = 0;
};

class SdlEventTranslator {
 public:
  static constexpr int kMouseFinger = 1;        // the touch id of the left mouse button
  static constexpr double kPinchHalfSpan = 50;  // points from the centre to each pinch finger

  // `scale`: window pixels per point; `pixelWidth` x `pixelHeight`: the window's size.
  SdlEventTranslator(double scale, int pixelWidth, int pixelHeight);
  void setWindowSize(int pixelWidth, int pixelHeight);
  // Where the screen lies in the window: its top-left corner (window pixels) and its
  // pixels per point (a resized window shows the screen scaled and letterboxed).
  void setScreenPlacement(double originX, double originY, double pixelsPerPoint);

  // The touch events (each one call of sendTouches) and the action an SDL event stands for.
  HostAction translate(const SDL_Event& event, std::vector<std::vector<ui::TouchInput>>& events);
  // While a text field edits, Backspace, Return and Escape edit instead of acting on the host.
  void setEditingText(bool on) { editing_ = on; }
  bool isEditingText() const { return editing_; }
  // The text of the last TypeText action (UTF-8 as SDL gives it; checked by the application).
  const std::string& typedText() const { return typed_; }
  // The last Wheel action.
  const WheelTurn& wheel() const { return wheel_; }

 private:
  ui::Point toPoints(double pixelX, double pixelY) const {
    return {(pixelX - originX_) / scale_, (pixelY - originY_) / scale_};
  }
  std::vector<ui::TouchInput> pinchAt(ui::TouchPhase phase, ui::Point centre, double halfSpan) const;
  double scale_;
  double originX_ = 0, originY_ = 0;
  int width_, height_;
  bool left_ = false, right_ = false, editing_ = false;
  std::string typed_;
  WheelTurn wheel_;
  ui::Point pinchCentre_;
  double pinchStartY_ = 0;
};

// A mouse is not a finger: a touchpad tap or a quick click lets go after a few
// milliseconds, far below the shortest tap the views take from a finger (about a tenth
// of a second, so that a brush of the screen selects nothing). A left click released
// where it was pressed before kShortestClick is held back until it has lasted that long;
// a drag and touch-screen fingers pass unchanged.
class ClickLengthener {
 public:
  static constexpr double kShortestClick = 0.1;  // seconds

  // The touch events of one SDL event at `now`: what to send now stays in `events`; the
  // release of a quick click is taken out and kept for releaseDue.
  void filter(std::vector<std::vector<ui::TouchInput>>& events, double now);
  // The kept release once it is due (or at once with `force`, as when another press
  // comes first); empty when there is none.
  std::vector<ui::TouchInput> releaseDue(double now, bool force = false);
  // When the kept release falls due; nullopt without one.
  std::optional<double> dueAt() const;

 private:
  double pressedAt_ = 0;
  ui::Point pressedWhere_;
  bool moved_ = false;
  std::vector<ui::TouchInput> held_;
};

// A left-button press, release (SDL_MOUSEBUTTONDOWN / UP) or a motion of the mouse
// at window pixel (x, y), as SDL reports it: the synthetic input of tests and benchmarks.
SDL_Event leftMouseEvent(Uint32 type, int x, int y);

// The next orientation when the device is turned a quarter.
ui::InterfaceOrientation nextOrientation(ui::InterfaceOrientation o);

}  // namespace velmora::host
