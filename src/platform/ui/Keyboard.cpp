#include "platform/ui/Keyboard.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"

namespace velmora::ui {

Value rectValue(const Rect& r) {
  return Value(Value::Dictionary{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

Rect rectFromValue(const Value& v) {
  return {v["x"].toDouble(), v["y"].toDouble(), v["width"].toDouble(), v["height"].toDouble()};
}

namespace {

// The keys drawn as rounded grey rectangles: four rows of ten.
class KeyboardView : public View {
 public:
  using View::View;
  void drawRect(graphics::Context& c, const Rect&) override {
    Rect b = bounds();
    c.setFillColor(graphics::Color::rgba(0.82, 0.84, 0.86));
    c.fillRect(b);
    double gap = 6, kw = (b.width() - gap * 11) / 10, kh = (b.height() - gap * 5) / 4;
    c.setFillColor(graphics::Color::rgba(1, 1, 1));
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 10; ++k) {
        c.beginPath();
        c.addRoundedRect({gap + k * (kw + gap), gap + row * (kh + gap), kw, kh}, 5);
        c.fillPath();
      }
  }
};

void postKeyboard(const char* name, const Rect& begin, const Rect& end,
                  double duration = Keyboard::kAnimationDuration) {
  Screen& s = Screen::main();
  Value::Dictionary info{{kKeyboardFrameBeginUserInfoKey, rectValue(s.orientedToFixed(begin))},
                         {kKeyboardFrameEndUserInfoKey, rectValue(s.orientedToFixed(end))},
                         {kKeyboardAnimationDurationUserInfoKey, duration},
                         {kKeyboardAnimationCurveUserInfoKey, int(AnimationCurve::EaseInOut)}};
  NotificationCenter::defaultCenter().post(name, nullptr, Value(std::move(info)));
}

}  // namespace

Keyboard& Keyboard::shared() {
  static Keyboard& k = *new Keyboard;
  return k;
}

double Keyboard::height() {
  bool landscape = isLandscape(Screen::main().orientation());
  if (Screen::main().idiom() == UserInterfaceIdiom::Pad) return landscape ? 352 : 264;
  return landscape ? 162 : 216;
}

double Keyboard::currentHeight() const {
  if (input_) {
    double h = input_->frame().height();
    return std::isfinite(h) && h > 0 ? h : 0;
  }
  return height();
}

Rect Keyboard::shownFrame() const {
  Rect b = Screen::main().bounds();
  double h = currentHeight();
  return {0, b.height() - h, b.width(), h};
}

Rect Keyboard::hiddenFrame() const {
  Rect b = Screen::main().bounds();
  return {0, b.height(), b.width(), currentHeight()};
}

// Puts the keys or the input view into the keyboard's window, filling its width.
void Keyboard::setContent(std::shared_ptr<View> inputView) {
  if (input_ && input_ != inputView && input_->superview() == window_.get()) input_->removeFromSuperview();
  input_ = std::move(inputView);
  if (!window_) return;
  Rect shown = shownFrame();
  if (input_) {
    if (keys_) keys_->setHidden(true);
    input_->setFrame({0, 0, shown.width(), shown.height()});
    input_->setAutoresizingMask(kFlexibleWidth);
    if (input_->superview() != window_.get()) window_->addSubview(input_);
  } else {
    if (!keys_) {
      keys_ = std::make_shared<KeyboardView>(Rect{{0, 0}, shown.size});
      keys_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
      window_->addSubview(keys_);
    }
    keys_->setHidden(false);
  }
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

void Keyboard::show(std::shared_ptr<View> inputView) {
  if (visible_) {
    if (inputView == input_) return;
    // Another input in place of the shown one: swapped at once, its frame announced.
    Rect before = shownFrame();
    if (window_) window_->removeAllAnimations();
    setContent(std::move(inputView));
    Rect after = shownFrame();
    if (window_) window_->setFrame(after);
    postKeyboard(kKeyboardWillShowNotification, before, after, 0);
    postKeyboard(kKeyboardDidShowNotification, before, after, 0);
    return;
  }
  visible_ = true;
  if (!window_) {
    input_ = inputView;  // the window takes the input's height from the start
    window_ = std::make_shared<Window>(hiddenFrame());
    window_->setWindowLevel(Window::kLevelKeyboard);
    window_->setHidden(false);
  }
  setContent(std::move(inputView));
  Rect begin = hiddenFrame(), end = shownFrame();
  window_->removeAllAnimations();
  window_->setFrame(begin);
  postKeyboard(kKeyboardWillShowNotification, begin, end);
  auto window = window_;
  View::animate(
      kAnimationDuration, [&] { window->setFrame(end); },
      [this, begin, end](bool) {
        if (visible_) postKeyboard(kKeyboardDidShowNotification, begin, end);
      });
}

void Keyboard::hide() {
  if (!visible_) return;
  visible_ = false;
  Rect begin = shownFrame(), end = hiddenFrame();
  postKeyboard(kKeyboardWillHideNotification, begin, end);
  auto window = window_;
  View::animate(
      kAnimationDuration,
      [&] {
        if (window) window->setFrame(end);
      },
      [this, begin, end, window](bool) {
        if (visible_) return;  // shown again meanwhile
        postKeyboard(kKeyboardDidHideNotification, begin, end);
        if (window_ == window) {
          // The window leaves at the next turn, not inside the animation's completion;
          // the input view leaves it (its owner may show it again later).
          if (input_ && input_->superview() == window_.get()) input_->removeFromSuperview();
          input_.reset();
          keys_.reset();
          RunLoop::main().post([w = std::move(window_)]() mutable { w.reset(); });
        }
      });
}

}  // namespace velmora::ui

namespace velmora::ui {

void Keyboard::orientationDidChange() {
  if (!visible_ || !window_) return;
  Rect frame = shownFrame();
  window_->removeAllAnimations();
  window_->setFrame(frame);
  postKeyboard(kKeyboardWillShowNotification, frame, frame, 0);
  postKeyboard(kKeyboardDidShowNotification, frame, frame, 0);
}

}  // namespace velmora::ui
