/*
 * Turns SDL events into touches and host actions, and stretches mouse clicks that are too short.
 * translate returns an action for the caller to carry out and appends touches to the caller's
 * list; typed text and wheel turns stay in fields that the next such event overwrites. The session
 * then passes the touches through filter, which holds back the end of a quick click until
 * releaseDue hands it out. Editing state, window size and screen placement have to be current
 * before translate runs, since it reads all three.
 */
#include "platform/host/internal/SdlEvents.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace velmora::host {

using ui::Point;
using ui::TouchInput;
using ui::TouchPhase;

namespace {
constexpr int kMouseFinger = SdlEventTranslator::kMouseFinger;
// Simulated and real fingers get separate ids, so a pinch made with the mouse does not mix with
// fingers on a touch screen.
constexpr int kPinchFingerA = 1001, kPinchFingerB = 1002;
constexpr int kTouchFingerBase = 2000;

// Ctrl, without Alt or the system key (which make some other shortcut of the desktop's).
bool commandHeld(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0; }
}  // namespace

// The rest of the event stays zero, which differs from SDL_TOUCH_MOUSEID, so translate takes it
// for a real mouse.
SDL_Event leftMouseEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Four steps lead back to the start; the default closes the circle from PortraitUpsideDown.
ui::InterfaceOrientation nextOrientation(ui::InterfaceOrientation o) {
  using O = ui::InterfaceOrientation;
  switch (o) {
    case O::LandscapeRight: return O::Portrait;
    case O::Portrait: return O::LandscapeLeft;
    case O::LandscapeLeft: return O::PortraitUpsideDown;
    default: return O::LandscapeRight;
  }
}

// There is room for one held event, and a second would replace it, so the session forces out the
// held one before it filters new touches.
void ClickLengthener::filter(std::vector<std::vector<TouchInput>>& events, double now) {
  for (auto event = events.begin(); event != events.end();) {
    bool holdBack = false;
    for (const TouchInput& in : *event) {
      if (in.id != kMouseFinger) continue;
      if (in.phase == TouchPhase::Began) {
        pressedAt_ = now;
        pressedWhere_ = in.location;
        moved_ = false;
      } else if (in.phase == TouchPhase::Moved) {
        // Once moved, a press stays moved, even if the pointer returns to where it went down; its
        // end then passes at once.
        moved_ = moved_ || in.location != pressedWhere_;
      } else if (in.phase == TouchPhase::Ended) {
        holdBack = !moved_ && in.location == pressedWhere_ && now - pressedAt_ < kShortestClick;
      }
    }
    if (holdBack) {
      held_ = std::move(*event);
      event = events.erase(event);
    } else {
      ++event;
    }
  }
}

// The time counts from the press, not from the button's release. The exchange empties held_, so a
// held end is handed out once; an empty result means nothing is due.
std::vector<TouchInput> ClickLengthener::releaseDue(double now, bool force) {
  if (held_.empty() || (!force && now < pressedAt_ + kShortestClick)) return {};
  return std::exchange(held_, {});
}

// Lets the session cut its idle sleep short, so that the held end goes out on time without a new
// event.
std::optional<double> ClickLengthener::dueAt() const {
  if (held_.empty()) return std::nullopt;
  return pressedAt_ + kShortestClick;
}

SdlEventTranslator::SdlEventTranslator(double scale, int pixelWidth, int pixelHeight)
    : scale_(scale > 0 ? scale : 1), width_(pixelWidth), height_(pixelHeight) {}

void SdlEventTranslator::setWindowSize(int pixelWidth, int pixelHeight) {
  width_ = pixelWidth;
  height_ = pixelHeight;
}

void SdlEventTranslator::setScreenPlacement(double originX, double originY, double pixelsPerPoint) {
  originX_ = originX;
  originY_ = originY;
  // A scale of zero or less keeps the former one, though the origin has already changed.
  if (pixelsPerPoint > 0) scale_ = pixelsPerPoint;
}

// The two fingers lie level, half to each side of c, so they are twice half apart.
std::vector<TouchInput> SdlEventTranslator::pinchAt(TouchPhase phase, Point c, double half) const {
  return {{kPinchFingerA, phase, {c.x - half, c.y}}, {kPinchFingerB, phase, {c.x + half, c.y}}};
}

HostAction SdlEventTranslator::translate(const SDL_Event& e, std::vector<std::vector<TouchInput>>& events) {
  switch (e.type) {
    case SDL_QUIT: return HostAction::Quit;
    case SDL_TEXTINPUT:
      // Letters are text, whether a field edits or not (the application decides where
      // they go: a name typed on the map opens the search).
      typed_.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
      return HostAction::TypeText;
    case SDL_KEYDOWN:
      // The commands take Ctrl, whatever has the keys: a bare letter is a letter.
      if (commandHeld(e.key.keysym)) {
        // Holding Ctrl+R turns the device once, not at every key repeat.
        if (e.key.repeat) return HostAction::None;
        switch (e.key.keysym.sym) {
          case SDLK_q: return HostAction::Quit;
          case SDLK_r: return HostAction::Rotate;
          case SDLK_k: return HostAction::ToggleKeyboard;
          default: return HostAction::None;
        }
      }
      if (editing_) {
        // The letters come as text input; only the editing keys act here (repeating when held).
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: return HostAction::Backspace;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: return e.key.repeat ? HostAction::None : HostAction::Return;
          case SDLK_ESCAPE: return e.key.repeat ? HostAction::None : HostAction::EndEditing;
          default: return HostAction::None;
        }
      }
      if (e.key.repeat) return HostAction::None;
      return e.key.keysym.sym == SDLK_ESCAPE ? HostAction::Back : HostAction::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return HostAction::None;  // a finger, handled below
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Point p = toPoints(e.button.x, e.button.y);
      // Comparing with the remembered state drops a repeated press, or a release whose press was
      // not seen, so Began and Ended stay paired.
      if (e.button.button == SDL_BUTTON_LEFT && down != left_) {
        left_ = down;
        events.push_back({{kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, p}});
      } else if (e.button.button == SDL_BUTTON_RIGHT && down != right_) {
        right_ = down;
        if (down) {
          pinchCentre_ = p;
          pinchStartY_ = p.y;
          events.push_back(pinchAt(TouchPhase::Began, p, kPinchHalfSpan));
        } else {
          // y grows downwards, so dragging up spreads the fingers: about 104 points up doubles the
          // span and 104 down halves it. The exponential stays positive, so the fingers cannot
          // swap sides. The centre stays where the button went down.
          double half = kPinchHalfSpan * std::exp((pinchStartY_ - p.y) / 150);
          events.push_back(pinchAt(TouchPhase::Ended, pinchCentre_, half));
        }
      }
      return HostAction::None;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return HostAction::None;
      Point p = toPoints(e.motion.x, e.motion.y);
      if (left_) events.push_back({{kMouseFinger, TouchPhase::Moved, p}});
      if (right_)
        events.push_back(
            pinchAt(TouchPhase::Moved, pinchCentre_, kPinchHalfSpan * std::exp((pinchStartY_ - p.y) / 150)));
      return HostAction::None;
    }
    case SDL_MOUSEWHEEL: {
      // No scrolling while a button is held, as a drag or pinch is then under way.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || left_ || right_) return HostAction::None;
      // A touchpad gives fractions of a notch (the precise values); SDL turned up is
      // positive, towards the content's top.
      double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      double dx = e.wheel.preciseX != 0 ? e.wheel.preciseX : e.wheel.x;
      double dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : e.wheel.y;
      if (!(std::isfinite(dx) && std::isfinite(dy)) || (dx == 0 && dy == 0)) return HostAction::None;
      // The vertical sign is turned round: one notch up (y = 1) gives dy = -1, or +1 when SDL
      // reports the direction as flipped. The horizontal one changes only when flipped.
      wheel_ = {toPoints(e.wheel.mouseX, e.wheel.mouseY), flip * dx, -flip * dy};
      return HostAction::Wheel;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // For example, fingerId 5003 becomes 2003, clear of the pinch's 1001 and 1002.
      int id = kTouchFingerBase + int(e.tfinger.fingerId % 1000);
      // SDL gives finger positions as fractions of the window: 0.25 across a window 800 pixels
      // wide is pixel 200, which toPoints then converts. A stale window size would misplace the
      // touch.
      events.push_back({{id, phase, toPoints(e.tfinger.x * width_, e.tfinger.y * height_)}});
      return HostAction::None;
    }
    default: return HostAction::None;
  }
}

}  // namespace velmora::host
