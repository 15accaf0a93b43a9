#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/graphics/Context.h"

namespace velmora::ui {

Value rectValue(const Rect& r) {
  return Value(Value::Dictionary{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

Rect rectFromValue(const Value& v) {
  return {v["x"].toDouble(), v["y"].toDouble(), v["width"].toDouble(), v["height"].toDouble()};
}

namespace {

// One key: its label, and the text it types or the editing key it presses.
struct KeyCap {
  const char* label;
  const char* text;  // nullptr: `key` instead
  KeyboardKey key = KeyboardKey::Return;
  int span = 1;  // key widths
};

// Four rows of ten key widths.
const std::vector<std::vector<KeyCap>>& keyRows() {
  static const auto& rows = *new std::vector<std::vector<KeyCap>>{
      {{"1", "1"},
       {"2", "2"},
       {"3", "3"},
       {"4", "4"},
       {"5", "5"},
       {"6", "6"},
       {"7", "7"},
       {"8", "8"},
       {"9", "9"},
       {"0", "0"}},
      {{"q", "q"},
       {"w", "w"},
       {"e", "e"},
       {"r", "r"},
       {"t", "t"},
       {"y", "y"},
       {"u", "u"},
       {"i", "i"},
       {"o", "o"},
       {"p", "p"}},
      {{"a", "a"},
       {"s", "s"},
       {"d", "d"},
       {"f", "f"},
       {"g", "g"},
       {"h", "h"},
       {"j", "j"},
       {"k", "k"},
       {"l", "l"},
       {"\u232B", nullptr, KeyboardKey::Backspace}},
      {{"z", "z"},
       {"x", "x"},
       {"c", "c"},
       {"v", "v"},
       {"b", "b"},
       {"n", "n"},
       {"m", "m"},
       {"space", " ", KeyboardKey::Return, 2},
       {"\u23CE", nullptr, KeyboardKey::Return}},
  };
  return rows;
}

// The keys drawn as rounded white rectangles on grey, each with its label; a key
// tapped types into the first responder as the hardware keys do.
class KeyboardView : public View {
 public:
  static constexpr double kGap = 6;
  using View::View;

  void drawRect(graphics::Context& c, const Rect&) override {
    c.setFillColor(graphics::Color::rgba(0.82, 0.84, 0.86));
    c.fillRect(bounds());
    const double size = std::clamp(keyHeight() * 0.45, 8.0, 24.0);
    graphics::ParagraphStyle centred;
    centred.alignment = graphics::TextAlignment::Center;
    for (std::size_t row = 0; row < keyRows().size(); ++row) {
      int column = 0;
      for (const KeyCap& key : keyRows()[row]) {
        Rect r = keyRect(int(row), column, key.span);
        column += key.span;
        c.setFillColor(graphics::Color::rgba(1, 1, 1));
        c.beginPath();
        c.addRoundedRect(r, 5);
        c.fillPath();
        graphics::TextAttributes look;
        double labelSize = std::string_view(key.label).size() > 3 ? size * 0.7 : size;
        look.font = graphics::Font::systemFont(labelSize);
        look.foregroundColor = graphics::Color::rgba(0, 0, 0);
        look.paragraphStyle = centred;
        double line = look.font->lineHeight();
        c.drawText(graphics::AttributedString(key.label, look),
                   {r.x(), r.y() + (r.height() - line) / 2, r.width(), line}, 1);
      }
    }
  }

  void touchesEnded(const TouchSet& touches, const Event&) override {
    if (touches.empty()) return;
    const KeyCap* key = keyAt(touches.front()->locationInView(this));
    if (!key) return;
    if (key->text)
      Application::shared().typeText(key->text);
    else
      Application::shared().pressKey(key->key);
  }

 private:
  double keyWidth() const { return (bounds().width() - kGap * 11) / 10; }
  double keyHeight() const { return (bounds().height() - kGap * 5) / 4; }
  Rect keyRect(int row, int column, int span) const {
    double kw = keyWidth(), kh = keyHeight();
    return {kGap + column * (kw + kGap), kGap + row * (kh + kGap), span * kw + (span - 1) * kGap, kh};
  }
  const KeyCap* keyAt(Point p) const {
    for (std::size_t row = 0; row < keyRows().size(); ++row) {
      int column = 0;
      for (const KeyCap& key : keyRows()[row]) {
        // Each key takes the gaps around it, so that a tap between keys still types.
        Rect r = keyRect(int(row), column, key.span);
        column += key.span;
        if (p.x >= r.x() - kGap / 2 && p.x < r.x() + r.width() + kGap / 2 && p.y >= r.y() - kGap / 2 &&
            p.y < r.y() + r.height() + kGap / 2)
          return &key;
      }
    }
    return nullptr;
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
  static std::atomic<Keyboard*> k{nullptr};
  return SharedInstances::obtain(k, [] { return new Keyboard; });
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

void Keyboard::setHardwareKeyboard(bool attached) {
  hardware_ = attached;
  keysAsked_ = false;
}

void Keyboard::toggle() {
  if (visible_ && !input_) {
    keysAsked_ = false;
    hide();
  } else {
    keysAsked_ = true;
    show();
  }
}

// With a hardware keyboard the keys stay away: the observers hear of a keyboard that
// takes no room, a frame of no height at the bottom of the screen.
void Keyboard::announceWithoutKeys(bool shown) {
  Rect b = Screen::main().bounds();
  Rect none{0, b.height(), b.width(), 0};
  postKeyboard(shown ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, none, none, 0);
  postKeyboard(shown ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, none, none, 0);
}

void Keyboard::show(std::shared_ptr<View> inputView) {
  if (!inputView && hardware_ && !keysAsked_) {
    if (visible_) hide();  // another field's input view
    if (!withoutKeys_) {
      withoutKeys_ = true;
      announceWithoutKeys(true);
    }
    return;
  }
  if (withoutKeys_) {
    withoutKeys_ = false;
    announceWithoutKeys(false);
  }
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
      [this, begin, end, generation = generation_](bool) {
        if (generation != generation_) return;  // reset meanwhile
        if (visible_) postKeyboard(kKeyboardDidShowNotification, begin, end);
      });
}

void Keyboard::hide() {
  if (withoutKeys_) {
    withoutKeys_ = false;
    announceWithoutKeys(false);
  }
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
      [this, begin, end, window, generation = generation_](bool) {
        if (visible_ || generation != generation_) return;  // shown again or reset meanwhile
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

void Keyboard::reset() {
  ++generation_;
  if (window_) {
    window_->removeAllAnimations();
    window_->setHidden(true);
  }
  if (input_ && window_ && input_->superview() == window_.get()) input_->removeFromSuperview();
  input_.reset();
  keys_.reset();
  window_.reset();
  visible_ = hardware_ = keysAsked_ = withoutKeys_ = false;
}

}  // namespace velmora::ui
