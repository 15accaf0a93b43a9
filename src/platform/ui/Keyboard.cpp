#include "platform/ui/Keyboard.h"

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

Rect Keyboard::shownFrame() const {
  Rect b = Screen::main().bounds();
  return {0, b.height() - height(), b.width(), height()};
}

Rect Keyboard::hiddenFrame() const {
  Rect b = Screen::main().bounds();
  return {0, b.height(), b.width(), height()};
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

void Keyboard::show() {
  if (visible_) return;
  visible_ = true;
  Rect begin = hiddenFrame(), end = shownFrame();
  if (!window_) {
    window_ = std::make_shared<Window>(begin);
    window_->setWindowLevel(Window::kLevelKeyboard);
    auto keys = std::make_shared<KeyboardView>(Rect{{0, 0}, begin.size});
    keys->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    window_->addSubview(keys);
    window_->setHidden(false);
  }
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
          // The window leaves at the next turn, not inside the animation's completion.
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
