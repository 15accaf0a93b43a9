/*
 * Tracks a finger's window position and hands unhandled input up the responder chain. A Touch
 * stores window coordinates and converts them on request, so the same touch can be read in
 * different views. The default Responder handlers do nothing but call the next responder, and
 * input stops where an override keeps it or the chain ends.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace velmora::ui {

Touch::Touch(int id, Window* window, Point location, double timestamp)
    : id_(id), window_(window), location_(location), previous_(location), timestamp_(timestamp) {}

void Touch::moveTo(Point windowLocation, double timestamp, TouchPhase phase) {
  // Must come before the new location is stored, or both locations would be equal and the step
  // between them lost.
  previous_ = location_;
  location_ = windowLocation;
  timestamp_ = timestamp;
  phase_ = phase;
}

void Touch::setView(const std::shared_ptr<View>& view) { view_ = view; }

// The temporary lock ends on return, so the caller gets a pointer that doesn't keep the view
// alive.
View* Touch::view() const { return view_.lock().get(); }

Point Touch::locationInView(const View* view) const {
  if (!view) return location_;
  return view->convertPointFrom(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
  if (!view) return previous_;
  return view->convertPointFrom(previous_, nullptr);
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet out;
  for (const auto& t : all_)
    if (t->view() == view) out.push_back(t);
  return out;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}
bool Responder::scrollWheel(const WheelInput& wheel) {
  Responder* next = nextResponder();
  // At the end of the chain the answer is false: nobody used the wheel.
  return next && next->scrollWheel(wheel);
}

}  // namespace velmora::ui
