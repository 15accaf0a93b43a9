#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ComposedParts.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"

namespace velmora::ui {

namespace {

constexpr double kMultiTapInterval = 0.35;  // seconds between a lift and the next touch-down
constexpr double kMultiTapDistance = 30;    // points between them

}  // namespace

// --- Window -----------------------------------------------------------------------------------

Window::Window(Rect frame) : View(frame) {
  setHidden(true);
  Application::shared().addWindow(this);
}

Window::~Window() { Application::shared().removeWindow(this); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (root_ == controller) return;
  if (root_ && root_->isViewLoaded()) root_->view()->removeFromSuperview();
  root_ = std::move(controller);
  if (!root_) return;
  auto& v = root_->view();
  v->setFrame(bounds());
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  addSubview(v);  // appears when the window shows
}

void Window::setHidden(bool hidden) {
  if (hidden == isHidden()) return;
  ViewController::viewTreeWillChangeAppearance(*this, !hidden);
  View::setHidden(hidden);
  ViewController::viewTreeDidChangeAppearance(*this);
}

void Window::makeKeyAndVisible() {
  Application::shared().setKeyWindow(this);
  setHidden(false);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

namespace {

AffineTransform windowToScreen(const Window& w) {
  return AffineTransform::translation(-w.bounds().midX(), -w.bounds().midY())
      .concat(w.transform())
      .concat(AffineTransform::translation(w.center().x, w.center().y));
}

}  // namespace

Point Window::convertFromScreen(Point p) const { return windowToScreen(*this).inverted().apply(p); }
Point Window::convertToScreen(Point p) const { return windowToScreen(*this).apply(p); }

View* Window::firstResponder() const {
  auto v = firstResponder_.lock();
  return v && v->window() == this ? v.get() : nullptr;
}

// --- first responder (View's, kept here beside the window's record) ---------------------------

bool View::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponder() == this;
}

bool View::becomeFirstResponder() {
  Window* w = window();
  if (!w || !canBecomeFirstResponder()) return false;
  View* current = w->firstResponder();
  if (current == this) return true;
  if (current) {
    w->changingFirstResponder_ = true;
    bool resigned = current->resignFirstResponder();
    w->changingFirstResponder_ = false;
    if (!resigned) return false;
  }
  w->firstResponder_ = weak_from_this();
  return true;
}

bool View::resignFirstResponder() {
  Window* w = window();
  if (w && w->firstResponder() == this) w->firstResponder_.reset();
  return true;
}

// --- Application --------------------------------------------------------------------------------

Application& Application::shared() {
  static std::atomic<Application*> a{nullptr};
  return SharedInstances::obtain(a, [] { return new Application; });
}

void Application::addWindow(Window* w) { windows_.push_back(w); }

void Application::removeWindow(Window* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  if (key_ == w) key_ = nullptr;
  for (auto it = active_.begin(); it != active_.end();)
    it = it->second->window() == w ? active_.erase(it) : std::next(it);
}

void Application::sendTouches(const std::vector<TouchInput>& inputs, double timestamp) {
  TouchSet began, moved, ended, cancelled;
  for (const TouchInput& in : inputs) {
    auto found = active_.find(in.id);
    if (in.phase == TouchPhase::Began) {
      if (found != active_.end()) continue;
      // The topmost visible window whose views take the point.
      std::vector<Window*> order = windows_;
      std::stable_sort(order.begin(), order.end(),
                       [](Window* a, Window* b) { return a->windowLevel() < b->windowLevel(); });
      std::shared_ptr<View> hit;
      Window* window = nullptr;
      Point local;
      for (auto it = order.rbegin(); it != order.rend() && !hit; ++it) {
        Window* w = *it;
        if (w->isHidden()) continue;
        Point p = w->convertFromScreen(in.location);
        if (View* v = w->hitTest(p, nullptr)) {
          hit = v->shared_from_this();
          window = w;
          local = p;
        }
      }
      if (!hit) continue;
      // A view without multiple touch takes one finger at a time.
      bool busy = !hit->isMultipleTouchEnabled() &&
                  std::any_of(active_.begin(), active_.end(), [&](auto& a) { return a.second->view() == hit.get(); });
      if (busy) continue;
      auto touch = std::make_shared<Touch>(in.id, window, local, timestamp);
      touch->start_ = in.location;
      touch->setView(hit);
      bool near =
          std::hypot(in.location.x - lastTap_.location.x, in.location.y - lastTap_.location.y) <= kMultiTapDistance;
      touch->setTapCount(near && timestamp - lastTap_.time <= kMultiTapInterval ? lastTap_.count + 1 : 1);
      for (View* v = hit.get(); v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
          if (r->isEnabled()) touch->recognizers_.push_back(r);
      active_[in.id] = touch;
      began.push_back(touch);
      continue;
    }
    if (found == active_.end()) continue;
    auto touch = found->second;
    Point local = touch->window() ? touch->window()->convertFromScreen(in.location) : in.location;
    touch->moveTo(local, timestamp, in.phase);
    if (in.phase == TouchPhase::Moved || in.phase == TouchPhase::Stationary) moved.push_back(touch);
    if (in.phase == TouchPhase::Ended) {
      ended.push_back(touch);
      // Only a tap (a touch that stayed in place) counts toward the next touch's tap count.
      bool stayed = std::hypot(in.location.x - touch->start_.x, in.location.y - touch->start_.y) <= kMultiTapDistance;
      lastTap_ = {in.location, timestamp, stayed ? touch->tapCount() : 0};
    }
    if (in.phase == TouchPhase::Cancelled) cancelled.push_back(touch);
  }
  TouchSet all;
  for (auto& [id, t] : active_) all.push_back(t);
  Event event(timestamp, all);
  if (!began.empty()) deliver(TouchPhase::Began, began, event);
  if (!moved.empty()) deliver(TouchPhase::Moved, moved, event);
  if (!ended.empty()) deliver(TouchPhase::Ended, ended, event);
  if (!cancelled.empty()) deliver(TouchPhase::Cancelled, cancelled, event);
  for (auto& t : ended) active_.erase(t->identifier());
  for (auto& t : cancelled) active_.erase(t->identifier());
}

bool Application::scrollWheel(Point location, double dx, double dy, double timestamp) {
  if (!(std::isfinite(dx) && std::isfinite(dy)) || (dx == 0 && dy == 0)) return false;
  std::vector<Window*> order = windows_;
  std::stable_sort(order.begin(), order.end(),
                   [](Window* a, Window* b) { return a->windowLevel() < b->windowLevel(); });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = *it;
    if (w->isHidden()) continue;
    Point p = w->convertFromScreen(location);
    if (View* v = w->hitTest(p, nullptr)) {
      std::shared_ptr<View> hold = v->shared_from_this();  // a view may leave while it scrolls
      return hold->scrollWheel(WheelInput{p, dx, dy, timestamp});
    }
  }
  return false;
}

void Application::cancelAllTouches(double timestamp) {
  std::vector<TouchInput> inputs;
  for (auto& [id, t] : active_) {
    Point p = t->locationInView(nullptr);
    inputs.push_back({id, TouchPhase::Cancelled, t->window() ? t->window()->convertToScreen(p) : p});
  }
  if (!inputs.empty()) sendTouches(inputs, timestamp);
}

namespace {

// Groups touches by their hit view, keeping the order in which views first appear.
std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView(const TouchSet& touches) {
  std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
  for (auto& t : touches) {
    View* v = t->view();
    if (!v) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first.get() == v; });
    if (it == groups.end())
      groups.push_back({v->shared_from_this(), {t}});
    else
      it->second.push_back(t);
  }
  return groups;
}

}  // namespace

void Application::deliver(TouchPhase phase, const TouchSet& touches, const Event& event) {
  // 1. Gesture recognisers see the touches first.
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  for (auto& t : touches)
    for (auto& w : t->recognizers_)
      if (auto r = w.lock(); r && std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
        recognizers.push_back(r);
  for (auto& r : recognizers) {
    TouchSet mine;
    for (auto& t : touches)
      if (std::any_of(t->recognizers_.begin(), t->recognizers_.end(), [&](auto& w) { return w.lock() == r; }))
        mine.push_back(t);
    r->handleTouches(phase, mine, event);
  }
  // 2. A recogniser that began or recognised fails its rivals and takes its touches from the views.
  TouchSet taken;
  for (auto& r : recognizers) {
    if (!r->takeRecognized()) continue;
    for (auto& t : event.allTouches()) {
      bool ours = std::any_of(t->recognizers_.begin(), t->recognizers_.end(), [&](auto& w) { return w.lock() == r; });
      if (!ours) continue;
      for (auto& w : t->recognizers_) {
        auto other = w.lock();
        if (!other || other == r) continue;
        bool together = (r->shouldRecognizeSimultaneously && r->shouldRecognizeSimultaneously(*r, *other)) ||
                        (other->shouldRecognizeSimultaneously && other->shouldRecognizeSimultaneously(*other, *r));
        if (!together) other->failIfPossible();
      }
      if (r->cancelsTouchesInView() && t->deliverToView_) {
        t->deliverToView_ = false;
        taken.push_back(t);
      }
    }
    for (auto& t : touches)
      if (r->cancelsTouchesInView() && t->deliverToView_ &&
          std::any_of(t->recognizers_.begin(), t->recognizers_.end(), [&](auto& w) { return w.lock() == r; })) {
        t->deliverToView_ = false;
        taken.push_back(t);
      }
  }
  // 3. The views: cancelled for what a recogniser took (after their began), the phase for the rest.
  TouchSet forViews;
  for (auto& t : touches)
    if (t->deliverToView_) forViews.push_back(t);
  if (phase != TouchPhase::Began && !taken.empty()) {
    for (auto& [view, set] : byView(taken)) {
      for (auto& t : set) t->setPhase(TouchPhase::Cancelled);
      view->touchesCancelled(set, event);
    }
  }
  for (auto& [view, set] : byView(forViews)) {
    switch (phase) {
      case TouchPhase::Began: view->touchesBegan(set, event); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: view->touchesMoved(set, event); break;
      case TouchPhase::Ended: view->touchesEnded(set, event); break;
      case TouchPhase::Cancelled: view->touchesCancelled(set, event); break;
    }
  }
}

void Application::rotateTo(InterfaceOrientation orientation, double duration) {
  InterfaceOrientation from = Screen::main().orientation();
  if (orientation == from || orientation == InterfaceOrientation::Unknown) return;
  std::vector<Window*> windows = windows_;
  for (Window* w : windows)
    if (w->rootViewController()) w->rootViewController()->forwardWillRotate(orientation, duration);
  Rect oldBounds = Screen::main().bounds();
  Screen::main().setOrientation(orientation);
  Rect bounds = Screen::main().bounds();
  View::animate(duration, [&] {
    for (Window* w : windows) {
      if (w->frame() == oldBounds) w->setFrame(bounds);
      if (w->rootViewController()) w->rootViewController()->forwardWillAnimateRotation(orientation, duration);
    }
  });
  Keyboard::shared().orientationDidChange();
  for (Window* w : windows) {
    w->layoutIfNeeded();
    if (w->rootViewController()) w->rootViewController()->forwardDidRotate(from);
  }
  setScreenNeedsDisplay();
}

namespace {

void needLayoutBelow(View& view) {
  view.setNeedsLayout();
  for (auto& s : view.subviews()) needLayoutBelow(*s);
}

}  // namespace

void Application::setScreenScale(double scale) {
  Screen& screen = Screen::main();
  if (!(scale > 0) || scale == screen.scale()) return;
  screen.configure(screen.idiom(), screen.orientation(), scale);
  for (Window* w : windows_) needLayoutBelow(*w);
  layoutIfNeeded();
  setScreenNeedsDisplay();
}

void Application::layoutIfNeeded() {
  for (Window* w : std::vector<Window*>(windows_))
    if (!w->isHidden()) w->layoutIfNeeded();
  if (afterLayout_) {
    auto handler = afterLayout_;  // it may set another
    handler();
  }
}

namespace {

// The screen's parts (points) as whole pixels of a composition `width` x `height` at
// `scale`, widened to whole pixels; empty when they cover too much of it to be worth
// composing apart (then the whole screen is composed).
std::vector<Application::PixelRect> pixelParts(const std::vector<Rect>& parts, double scale, int width, int height) {
  std::vector<Application::PixelRect> out;
  out.reserve(parts.size());
  double area = 0;
  for (const Rect& r : parts) {
    const int x0 = std::max(0, int(std::floor(r.minX() * scale))), y0 = std::max(0, int(std::floor(r.minY() * scale)));
    const int x1 = std::min(width, int(std::ceil(r.maxX() * scale))),
              y1 = std::min(height, int(std::ceil(r.maxY() * scale)));
    if (x1 <= x0 || y1 <= y0) continue;
    out.push_back({x0, y0, x1 - x0, y1 - y0});
    area += double(x1 - x0) * double(y1 - y0);
  }
  // Parts that add up to half the screen: one pass over all of it is cheaper.
  if (out.empty() || area > 0.5 * double(width) * double(height)) return {};
  return out;
}

}  // namespace

std::shared_ptr<graphics::Image> Application::composeScreen() {
  layoutIfNeeded();
  Screen& screen = Screen::main();
  Rect b = screen.bounds();
  const double scale = screen.scale() > 0 ? screen.scale() : 1;
  // Pixels as Context::create counts them (rounded up).
  const double exactWidth = b.width() * scale, exactHeight = b.height() * scale;
  const int width = int(std::ceil(exactWidth - 1e-6)), height = int(std::ceil(exactHeight - 1e-6));
  // What changed since the last composition (taken after the layout, which may change more).
  const std::optional<std::vector<Rect>> damage = takeScreenDamage();
  // The screen is composed at every frame of a drag: the last composition's pixels are
  // drawn over once nobody else holds them (the host has shown or written them), instead
  // of a whole screen of fresh memory each time.
  const bool reused = composition_ && composition_.use_count() == 1 && composition_->pixelWidth() == width &&
                      composition_->pixelHeight() == height;
  std::vector<PixelRect> parts;
  // Only parts changed (a drifting star field): they alone are composed again over the
  // last composition, which holds the rest as it is still.
  if (reused && damage && composedScale_ == scale) parts = pixelParts(*damage, scale, width, height);
  if (reused) {
    composition_->setScale(scale);
    // The black below covers every pixel whole only when the screen's size in pixels is
    // whole; otherwise the edge is cleared first, as a fresh picture would be.
    if (parts.empty() && (double(width) != exactWidth || double(height) != exactHeight))
      std::memset(composition_->data(), 0, std::size_t(composition_->stride()) * std::size_t(height));
  } else {
    composition_ = graphics::Image::create(width, height, scale);
  }
  composedScale_ = scale;
  ++compositions_;
  auto ctx = graphics::Context::forImage(composition_);
  if (!ctx) {
    composedParts_.reset();
    return nullptr;
  }
  if (parts.empty()) {
    composedParts_.reset();
  } else {
    // Whole pixels: the clip is a set of boxes, every pixel in or out.
    ctx->beginPath();
    for (const PixelRect& p : parts) ctx->addRect({p.x / scale, p.y / scale, p.width / scale, p.height / scale});
    ctx->clip();
    // The screen's last column and row, covered by a fraction only when its size in
    // pixels is not whole, are cleared as in a fresh picture: else each composition
    // would be laid over the one before there.
    if (double(width) != exactWidth) ctx->clearRect({(width - 1) / scale, 0, 1 / scale, height / scale});
    if (double(height) != exactHeight) ctx->clearRect({0, (height - 1) / scale, width / scale, 1 / scale});
    composedParts_ = std::move(parts);
  }
  ctx->setFillColor(graphics::Color::black());
  ctx->fillRect(b);
  std::vector<Window*> order = windows_;
  std::stable_sort(order.begin(), order.end(),
                   [](Window* a, Window* c) { return a->windowLevel() < c->windowLevel(); });
  std::optional<ComposedParts> drawn;
  if (composedParts_) {
    std::vector<Rect> inPoints;
    inPoints.reserve(composedParts_->size());
    for (const PixelRect& p : *composedParts_)
      inPoints.push_back({p.x / scale, p.y / scale, p.width / scale, p.height / scale});
    drawn.emplace(std::move(inPoints));
  }
  setPartsBeingComposed(drawn ? &*drawn : nullptr, ctx.get());
  for (Window* w : order) w->render(*ctx);
  setPartsBeingComposed(nullptr, nullptr);
  ctx->flush();
  return ctx->image();
}

// --- keyboard text --------------------------------------------------------------------------------

namespace {

// Valid UTF-8 of `in`: sequences that are malformed, overlong, surrogates or beyond
// U+10FFFF are dropped byte by byte. Counts what it dropped.
std::string validUtf8(const std::string& in, int& dropped) {
  std::string out;
  std::size_t i = 0, n = in.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + std::size_t(len) <= n;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + std::size_t(k)]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (ok) {
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kSmallest[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in, i, std::size_t(len));
      i += std::size_t(len);
    } else {
      ++dropped;
      ++i;
    }
  }
  return out;
}

// A name begins with a letter or a digit (any character beyond ASCII counts as a letter):
// a space, a punctuation mark or a control key typed on the map opens nothing.
bool startsAName(const std::string& utf8) {
  if (utf8.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(utf8[0]);
  return c >= 0x80 || std::isalnum(c);
}

View* textResponder() {
  Window* key = Application::shared().keyWindow();
  View* v = key ? key->firstResponder() : nullptr;
  return v && v->takesTextInput() ? v : nullptr;
}

}  // namespace

bool Application::isEditingText() const { return textResponder() != nullptr; }

View* Application::shownTypingTarget() const {
  auto shown = typingTarget_.lock();
  if (!shown || !beginTyping_) return nullptr;
  const View* v = shown.get();
  for (; v->superview(); v = v->superview())
    if (v->isHidden() || v->alpha() <= 0) return nullptr;
  auto* window = dynamic_cast<const Window*>(v);
  if (!window || window->isHidden() || window->alpha() <= 0 ||
      std::find(windows_.begin(), windows_.end(), window) == windows_.end())
    return nullptr;
  return shown.get();
}

bool Application::typeText(const std::string& utf8) {
  View* v = textResponder();
  if (!v && shownTypingTarget()) {
    // Letters typed while a search bar is shown go into it.
    auto begin = beginTyping_;
    View* field = begin();
    if (field && textResponder() == field) v = field;
  }
  if (!v && defaultTyping_ && startsAName(utf8)) {
    // Nothing takes them: the program opens the field they are meant for, if any.
    auto begin = defaultTyping_;
    View* field = begin();
    if (field && textResponder() == field) v = field;
  }
  if (!v) return false;
  int dropped = 0;
  std::string text = validUtf8(utf8, dropped);
  if (dropped) logLine("keyboard: %d bytes of typed text that are not UTF-8 dropped", dropped);
  std::shared_ptr<View> hold = v->shared_from_this();  // a delegate may remove the field
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) hold->insertText(pending);
    pending.clear();
  };
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\b' || c == 0x7F) {
      flush();
      hold->deleteBackward();
    } else if (c == '\n' || c == '\r') {
      flush();
      hold->insertReturn();
    } else if (c >= 0x20) {
      pending += ch;
    }
  }
  flush();
  return true;
}

bool Application::pressKey(KeyboardKey key) {
  View* v = textResponder();
  if (!v) return false;
  std::shared_ptr<View> hold = v->shared_from_this();
  switch (key) {
    case KeyboardKey::Backspace: hold->deleteBackward(); break;
    case KeyboardKey::Return: hold->insertReturn(); break;
    case KeyboardKey::Escape: hold->resignFirstResponder(); break;
  }
  return true;
}

}  // namespace velmora::ui
