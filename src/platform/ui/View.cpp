/*
 * Keeps a tree of views with their model values and running animations, and draws it into a
 * context. Setters of animated properties call willChange() before they store, which records the
 * look shown in the innermost transaction; View::animate() turns those records into animations,
 * and AnimationDriver steps them on the main run loop. presentation() blends from the recorded
 * look to the model, and render() draws that, a view before its subviews. Changes mark the screen,
 * whole or in parts, in state shared at the top of the code, which a composition then takes.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/ui/ComposedParts.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace velmora::ui {

namespace {

// Atomic: a view tree snapshot on another thread marks it too.
std::atomic<bool> screenDirty{true};
// The next composition draws the whole screen (set with screenDirty, taken by it).
std::atomic<bool> composeWholeScreen{true};
// The parts of the screen changed since the last composition, when only parts were.
std::mutex damageMutex;
// Never destroyed, so it stays usable while other statics are torn down at exit. Both callers hold
// damageMutex.
std::vector<Rect>& screenDamage() {
  static auto& damage = *new std::vector<Rect>();
  return damage;
}
// Beyond this many parts one composition of the whole screen costs less.
constexpr std::size_t kMostDamagedParts = 4096;
// The parts of the screen the composition under way on this thread draws into
// composingContext (null: all of it, or none under way). Another picture drawn meanwhile
// (on another thread, or into another context) is drawn whole.
thread_local const ComposedParts* partsComposed = nullptr;
thread_local const graphics::Context* composingContext = nullptr;

// Whether drawing `r` (user space of `context`) can change a pixel of the composition
// under way: false only when it is that composition's and `r` meets none of its parts.
bool mayShow(const graphics::Context& context, const Rect& r) {
  if (!partsComposed || &context != composingContext) return true;
  // The composed parts are in the space the context's transform maps to, so the rect is brought
  // there before the test.
  return partsComposed->meets(context.ctm().apply(r));
}

// Whether a view is in a window that shows (its controllers have appeared).
bool inShownWindow(const View* v) {
  const Window* w = v->window();
  return w && !w->isHidden();
}

// Releases a view at the next turn of the main run loop.
void releaseLater(std::shared_ptr<View> view) {
  // The posted closure holds a reference until it runs, so a view taken out of its tree from
  // within one of its own methods is not destroyed under that method.
  RunLoop::main().post([v = std::move(view)]() mutable { v.reset(); });
}

}  // namespace

void setScreenNeedsDisplay() {
  // Set before screenDirty: whoever takes the dirty flag then finds this one already set. The
  // other way round, a composition could start in between and draw parts only.
  composeWholeScreen = true;
  screenDirty = true;
}

void addScreenDamage(const Rect& screenRect) {
  // Written as a negated test so that a NaN size, for which the comparisons are false, is turned
  // away along with empty and negative ones.
  if (!(screenRect.width() > 0 && screenRect.height() > 0)) return;
  {
    std::lock_guard<std::mutex> lock(damageMutex);
    std::vector<Rect>& damage = screenDamage();
    // At the limit the rect itself is dropped. Nothing is lost by that, because the flag makes
    // takeScreenDamage() answer with the whole screen.
    if (damage.size() < kMostDamagedParts)
      damage.push_back(screenRect);
    else
      composeWholeScreen = true;
  }
  screenDirty = true;
}

// Reads and clears in one step, so a mark made by another thread cannot fall between a read and a
// clear and be lost.
bool takeScreenNeedsDisplay() { return screenDirty.exchange(false); }
bool screenNeedsDisplay() { return screenDirty.load(); }

void setPartsBeingComposed(const ComposedParts* parts, const graphics::Context* context) {
  partsComposed = parts;
  composingContext = parts ? context : nullptr;
}

std::optional<std::vector<Rect>> takeScreenDamage() {
  std::vector<Rect> damage;
  {
    std::lock_guard<std::mutex> lock(damageMutex);
    // The swap empties the shared list under the lock; rects added from here on belong to the next
    // composition.
    damage.swap(screenDamage());
  }
  // nullopt means the whole screen, and any parts taken are dropped because it covers them. The
  // exchange stands first so that the flag is cleared even when the list is empty.
  if (composeWholeScreen.exchange(false) || damage.empty()) return std::nullopt;
  return damage;
}

// --- animation machinery -------------------------------------------------------------

struct View::AnimationGroup {
  std::function<void(bool)> completion;
  // Animations of the group that have not ended yet. Whichever brings this to 0 sets off the
  // completion, so it is called once for the whole group.
  int remaining = 0;
  // Becomes false as soon as one animation of the group is replaced or removed, and stays so even
  // if the others run to their end.
  bool finished = true;
};

struct View::PropertyAnimation {
  Property property;
  // The whole look shown when the change was recorded, of which only the part named by property is
  // read. No end value is kept: the blend runs towards the current model, so a model value changed
  // meanwhile without animation moves the end of a running animation.
  Look from;
  double start, duration;
  AnimationCurve curve;
  std::shared_ptr<AnimationGroup> group;
  bool allowsInteraction;
  double step;          // seconds between positions shown, 0: continuous
  long shownStep = -1;  // the step last shown (stepped animations)
  // Seconds of the animation that what it shows stands for.
  double elapsed(double now) const {
    double t = now - start;
    // With a step of 0.25 and a duration of 1, 0.6 seconds in gives floor(2.4) * 0.25 = 0.5. Times
    // before the start and from the end on pass unrounded, so the end is reached whatever the
    // step.
    return step > 0 && t > 0 && t < duration ? std::floor(t / step) * step : t;
  }
};

namespace {

// Cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1): progress for time t.
double bezier(double t, double x1, double y1, double x2, double y2) {
  // One coordinate of the curve at parameter s. The first end point is 0 and adds no term; the
  // last is 1 and leaves s cubed.
  auto coord = [](double s, double p1, double p2) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  double lo = 0, hi = 1, s = t;
  // Halves the range of s until the curve's x equals t. This needs x to rise with s, which holds
  // for control points with x1 and x2 from 0 to 1. Forty halvings narrow s to about 1e-12, and the
  // y at that s is the progress.
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (coord(s, x1, x2) < t)
      lo = s;
    else
      hi = s;
  }
  return coord(s, y1, y2);
}

double eased(double t, AnimationCurve curve) {
  // A delayed animation has a negative time until it starts; as 0 it shows its starting value.
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return bezier(t, 0.42, 0, 1, 1);
    case AnimationCurve::EaseOut: return bezier(t, 0, 0, 0.58, 1);
    case AnimationCurve::EaseInOut: return bezier(t, 0.42, 0, 0.58, 1);
  }
  return t;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

double frameTime() { return Clock::current()->monotonic(); }

constexpr double kFrameInterval = 1.0 / 60;  // seconds

// Views with running animations, stepped by a timer on the main run loop while any run:
// 60 times a second, or at the steps of animations that move in steps when only such
// run. The screen is redrawn only when something shown moved.
class AnimationDriver {
 public:
  static AnimationDriver& shared() {
    static std::atomic<AnimationDriver*> d{nullptr};
    return SharedInstances::obtain(d, [] { return new AnimationDriver; });
  }
  ~AnimationDriver() {
    // The timer's callback holds a bare pointer to the driver, so the timer has to stop before the
    // driver goes.
    if (timer_) timer_->invalidate();
    // Animations nobody will step again end here, unfinished (their completions are
    // posted, as when a view's animations are removed): a completion that holds its
    // view would otherwise keep it, and itself, for ever.
    for (auto& w : views_)
      if (auto v = w.lock()) v->removeAllAnimations();
  }
  void add(const std::shared_ptr<View>& view) {
    // A view is listed once however many animations it runs, since one stepAnimations() call steps
    // them all.
    for (auto& w : views_)
      if (w.lock() == view) return;
    views_.push_back(view);
    // A timer left from another clock (tests replace the clock) would wait on the old
    // time; one waiting for a step would make this animation wait too.
    if (!timer_ || !timer_->isValid() || timer_->fireTime() > frameTime() + kFrameInterval + 1e-6 ||
        timer_->interval() > kFrameInterval)
      schedule(kFrameInterval);
  }
  void schedule(double interval) {
    if (timer_) timer_->invalidate();
    timer_ = Timer::schedule(
        interval, true, [this](Timer&) { tick(); }, RunLoop::main());
  }
  void tick() {
    double now = frameTime();
    std::vector<std::shared_ptr<View::AnimationGroup>> finished;
    auto views = views_;  // completions below may add views
    // Emptied before the stepping: views that still animate are put back below, and those that are
    // gone or done drop out.
    views_.clear();
    bool moved = false;
    // Takes the shortest interval asked for by a running animation. It stays infinite when none is
    // left, and the timer is then not rescheduled.
    double interval = std::numeric_limits<double>::infinity();
    for (auto& w : views) {
      auto v = w.lock();
      if (!v) continue;
      if (v->stepAnimations(now, finished, interval)) moved = true;
      if (v->hasAnimations()) views_.push_back(w);
    }
    if (views_.empty() && timer_) {
      timer_->invalidate();
      timer_.reset();
    } else if (timer_ && std::isfinite(interval) && std::fabs(interval - timer_->interval()) > 1e-9) {
      schedule(interval);
    }
    if (moved) setScreenNeedsDisplay();
    // Completions run last, when the list and the timer are settled. One that starts a new
    // animation comes back into add(), which may then change both.
    for (auto& g : finished)
      if (g->completion) g->completion(g->finished);
  }

 private:
  std::vector<std::weak_ptr<View>> views_;
  std::shared_ptr<Timer> timer_;
};

bool animationsEnabled = true;

}  // namespace

// The state of one View::animate() call while its changes run. It lives on that call's stack, and
// the transactions list only points to it.
struct AnimationTransaction {
  double duration, delay;
  AnimationOptions options;
  struct Record {
    std::weak_ptr<View> view;
    View::Property property;
    View::Look from;
  };
  std::vector<Record> records;
  bool enabled = true;
};

namespace {
// Innermost last: a nested View::animate() records into its own transaction, with its own duration
// and options.
std::vector<AnimationTransaction*> transactions;
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion,
                   double delay, AnimationOptions options) {
  // With animations off or no duration the transaction is still pushed, but disabled. Changes made
  // in it apply at once and are not caught by an animate() around it.
  AnimationTransaction t{duration, delay, options, {}, animationsEnabled && duration > 0};
  transactions.push_back(&t);
  if (changes) changes();
  transactions.pop_back();
  auto group = std::make_shared<AnimationGroup>();
  group->completion = std::move(completion);
  // One start time for all records, so that views changed together move together.
  double start = frameTime() + std::max(0.0, delay);
  for (auto& r : t.records) {
    auto view = r.view.lock();
    if (!view) continue;
    // The recorded look is compared with the model only now, after all the changes: a property
    // that was set and put back to what was shown gets no animation.
    const Look& to = view->model_;
    bool changed = false;
    switch (r.property) {
      case Property::Center: changed = !(r.from.center == to.center); break;
      case Property::Bounds: changed = !(r.from.bounds == to.bounds); break;
      case Property::Transform: changed = !(r.from.transform == to.transform); break;
      case Property::Alpha: changed = r.from.alpha != to.alpha; break;
      case Property::Background: changed = r.from.background != to.background; break;
    }
    if (!changed) continue;
    // Each animation added raises the group's remaining count, which the test after the loop
    // relies on to tell whether anything moves.
    view->addAnimation(r.property, r.from, start, duration, options, group);
    AnimationDriver::shared().add(view);
  }
  if (group->remaining == 0 && group->completion) {
    // Nothing moves: the completion still runs, at the next turn, as finished.
    RunLoop::main().post([group] { group->completion(true); });
  }
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  // The former value is put back rather than true, so calls can nest and a global switch-off
  // survives. Inside a View::animate() this also keeps changes from being recorded, as
  // willChange() tests the flag.
  bool was = animationsEnabled;
  animationsEnabled = false;
  if (changes) changes();
  animationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) { animationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabled; }

void View::willChange(Property p) {
  // Callers run willChange() before they store the new value: presentation() below must still give
  // the old look, from which the animation will start.
  setScreenNeedsDisplay();
  if (transactions.empty() || !animationsEnabled) return;
  AnimationTransaction* t = transactions.back();
  if (!t->enabled) return;
  auto self = weak_from_this();
  if (self.expired()) return;  // not shared yet (being built): nothing on screen to animate from
  // Only the first change of a property within a transaction counts. A value taken from 0 to 5 and
  // then to 9 animates from 0 to 9, not from 5.
  for (auto& r : t->records)
    if (r.property == p && r.view.lock().get() == this) return;
  t->records.push_back({self, p, presentation()});
}

void View::addAnimation(Property p, const Look& from, double start, double duration, const AnimationOptions& options,
                        const std::shared_ptr<AnimationGroup>& group) {
  // A new animation of a property replaces the running one, starting from what is shown.
  for (auto it = animations_.begin(); it != animations_.end(); ++it) {
    if ((*it)->property != p) continue;
    // Held past the erase, which destroys the animation together with its reference to the group.
    auto old = (*it)->group;
    animations_.erase(it);
    old->finished = false;
    // Posted rather than called, because a completion is the caller's code and could change this
    // view's animations while the new one is still being added.
    if (--old->remaining == 0 && old->completion) RunLoop::main().post([old] { old->completion(false); });
    break;
  }
  animations_.push_back(std::unique_ptr<PropertyAnimation>(new PropertyAnimation{
      p, from, start, duration, options.curve, group, options.allowUserInteraction, std::max(0.0, options.step)}));
  ++group->remaining;
}

bool View::stepAnimations(double now, std::vector<std::shared_ptr<AnimationGroup>>& finished, double& interval) {
  bool moved = false;
  for (auto it = animations_.begin(); it != animations_.end();) {
    PropertyAnimation& a = **it;
    // An ended animation is simply dropped, after which presentation() shows the model value. That
    // last change has to be drawn too, so it counts as a move.
    if (now - a.start >= a.duration) {
      if (--a.group->remaining == 0) finished.push_back(a.group);
      it = animations_.erase(it);
      moved = true;
      continue;
    }
    if (a.step > 0) {
      // Before the start this is -1, the initial shownStep, so a waiting animation causes no
      // redraw. With a step of 0.25, 0.6 seconds in is step 2, and ticks up to 0.75 report nothing
      // moved.
      long step = now < a.start ? -1 : long(std::floor((now - a.start) / a.step));
      if (step != a.shownStep) moved = true;
      a.shownStep = step;
      interval = std::min(interval, a.step);
    } else {
      // A delayed animation shows its start until it begins.
      if (now >= a.start) moved = true;
      interval = std::min(interval, kFrameInterval);
    }
    ++it;
  }
  return moved;
}

void View::removeAllAnimations() {
  // The view drops to its model values at once. A group with several animations here posts its
  // completion once, with the last of them; a group that still has animations in other views waits
  // for those.
  for (auto& a : animations_) {
    a->group->finished = false;
    if (--a->group->remaining == 0 && a->group->completion) {
      auto g = a->group;
      RunLoop::main().post([g] { g->completion(false); });
    }
  }
  animations_.clear();
  setScreenNeedsDisplay();
}

View::Look View::presentation() const {
  if (animations_.empty()) return model_;
  Look look = model_;
  double now = frameTime();
  for (const auto& a : animations_) {
    // A duration of 0 counts as done, which also avoids dividing by it. Only the properties with
    // an animation are blended; the rest of the look stays the model's.
    double t = eased(a->duration > 0 ? a->elapsed(now) / a->duration : 1, a->curve);
    switch (a->property) {
      case Property::Center:
        look.center = {lerp(a->from.center.x, model_.center.x, t), lerp(a->from.center.y, model_.center.y, t)};
        break;
      case Property::Bounds: {
        const Rect& f = a->from.bounds;
        const Rect& m = model_.bounds;
        look.bounds = {lerp(f.x(), m.x(), t), lerp(f.y(), m.y(), t), lerp(f.width(), m.width(), t),
                       lerp(f.height(), m.height(), t)};
        break;
      }
      case Property::Transform: {
        const AffineTransform& f = a->from.transform;
        const AffineTransform& m = model_.transform;
        look.transform = {lerp(f.a, m.a, t), lerp(f.b, m.b, t),   lerp(f.c, m.c, t),
                          lerp(f.d, m.d, t), lerp(f.tx, m.tx, t), lerp(f.ty, m.ty, t)};
        break;
      }
      case Property::Alpha: look.alpha = lerp(a->from.alpha, model_.alpha, t); break;
      case Property::Background: {
        // A missing background stands for the other side's colour with alpha 0, so a fade from
        // none to red runs through ever less clear red and not through another hue. With both
        // missing it is clear.
        Color f = a->from.background.value_or(model_.background.value_or(Color::clear()).withAlpha(0));
        Color m = model_.background.value_or(f.withAlpha(0));
        look.background =
            Color{lerp(f.red, m.red, t), lerp(f.green, m.green, t), lerp(f.blue, m.blue, t), lerp(f.alpha, m.alpha, t)};
        break;
      }
    }
  }
  return look;
}

Rect View::presentationFrame() const {
  Look look = presentation();
  // The tilt moves only what is shown. frame(), hitTest() and the point conversions work from the
  // model and do not see it.
  if (motion_) look.center = look.center + motion_->offsetFor(MotionEffect::currentTilt());
  AffineTransform m = AffineTransform::translation(-look.bounds.midX(), -look.bounds.midY())
                          .concat(look.transform)
                          .concat(AffineTransform::translation(look.center.x, look.center.y));
  return m.apply(look.bounds);
}

double View::presentationAlpha() const { return presentation().alpha; }

// --- construction and geometry -----------------------------------------------------------

View::View(Rect frame) {
  // The frame itself is not stored: its size goes into the bounds and its middle into the centre,
  // and frame() works it out again from these and the transform.
  model_.bounds = {0, 0, frame.width(), frame.height()};
  model_.center = frame.center();
}

View::~View() {
  // Recognizers and subviews are shared and may outlive this view, so their bare pointers back to
  // it are cleared.
  for (auto& r : recognizers_) r->setView(nullptr);
  for (auto& s : subviews_) s->superview_ = nullptr;
  // Animations cut short by the view's end still count down their groups, so a completion waiting
  // on them is posted as unfinished.
  if (!animations_.empty()) removeAllAnimations();
}

AffineTransform View::toSuperview(bool presentation) const {
  Look look = presentation ? this->presentation() : model_;
  // The bounds' middle is moved to the origin, transformed there and then put on the centre, so a
  // turn or scale leaves the centre in place. With bounds 100 by 40, centre (60, 30) and no
  // transform, the corner (0, 0) goes to (-50, -20) and ends at (10, 10).
  return AffineTransform::translation(-look.bounds.midX(), -look.bounds.midY())
      .concat(look.transform)
      .concat(AffineTransform::translation(look.center.x, look.center.y));
}

Rect View::frame() const { return toSuperview(false).apply(model_.bounds); }

void View::setFrame(const Rect& frame) {
  // The change goes through both setters, so inside View::animate() it can record two animations,
  // one for the centre and one for the bounds. The bounds keep their origin; only their size is
  // replaced.
  setCenter(frame.center());
  Rect b = model_.bounds;
  b.size = frame.size;
  setBounds(b);
}

void View::setBounds(const Rect& bounds) {
  if (bounds == model_.bounds) return;
  // Taken before the store: resizeSubviews() reads the new size from the model and needs the old
  // one to find the difference.
  Size oldSize = model_.bounds.size;
  willChange(Property::Bounds);
  model_.bounds = bounds;
  if (!(oldSize == bounds.size)) {
    resizeSubviews(oldSize);
    setNeedsLayout();
    setNeedsDisplay();
  }
}

void View::setCenter(Point center) {
  if (center == model_.center) return;
  willChange(Property::Center);
  model_.center = center;
}

void View::setTransform(const AffineTransform& t) {
  if (t == model_.transform) return;
  willChange(Property::Transform);
  model_.transform = t;
}

// A factor of 0 or less means none was set, and the main screen's scale applies.
double View::contentScaleFactor() const { return contentScale_ > 0 ? contentScale_ : Screen::main().scale(); }
void View::setContentScaleFactor(double scale) {
  contentScale_ = scale;
  setNeedsDisplay();
}

namespace {

// Bounds coordinates of `v` to its superview's bounds coordinates (model values).
AffineTransform localToSuper(const View* v) {
  return AffineTransform::translation(-v->bounds().midX(), -v->bounds().midY())
      .concat(v->transform())
      .concat(AffineTransform::translation(v->center().x, v->center().y));
}

// Bounds coordinates of `v` to the root view's (the window's) coordinates.
AffineTransform toRoot(const View* v) {
  AffineTransform t;
  // Stops below the root, whose own centre and transform are left out: the result is in the root's
  // bounds coordinates.
  for (; v && v->superview(); v = v->superview()) t = t.concat(localToSuper(v));
  return t;
}

}  // namespace

Point View::convertPointTo(Point p, const View* view) const {
  // Conversions go by way of the root, so both views have to be in the same tree for the result to
  // mean something. A null view stands for the root's coordinates.
  Point inRoot = toRoot(this).apply(p);
  if (!view) return inRoot;
  return toRoot(view).inverted().apply(inRoot);
}

Point View::convertPointFrom(Point p, const View* view) const {
  if (!view) return toRoot(this).inverted().apply(p);
  return view->convertPointTo(p, this);
}

Rect View::convertRectTo(const Rect& r, const View* view) const {
  // All four corners are converted because under a turn any of them can become an extreme. The
  // result is the upright box around them: 100 by 40 turned by a quarter comes out as 40 by 100.
  Point a = convertPointTo({r.minX(), r.minY()}, view), b = convertPointTo({r.maxX(), r.minY()}, view);
  Point c = convertPointTo({r.minX(), r.maxY()}, view), d = convertPointTo({r.maxX(), r.maxY()}, view);
  double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFrom(const Rect& r, const View* view) const {
  if (view) return view->convertRectTo(r, this);
  // With no view to call convertRectTo() on, the corners are brought from the root's coordinates
  // one by one and boxed the same way.
  Point a = convertPointFrom({r.minX(), r.minY()}, nullptr), b = convertPointFrom({r.maxX(), r.minY()}, nullptr);
  Point c = convertPointFrom({r.minX(), r.maxY()}, nullptr), d = convertPointFrom({r.maxX(), r.maxY()}, nullptr);
  double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// --- appearance ---------------------------------------------------------------------------

void View::setAlpha(double alpha) {
  // Clamped before the comparison, so 1.5 set on an opaque view is no change and starts no
  // animation.
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == model_.alpha) return;
  willChange(Property::Alpha);
  model_.alpha = alpha;
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  // Hiding does not go through willChange(), so it takes effect at once even inside
  // View::animate().
  hidden_ = hidden;
  setScreenNeedsDisplay();
}

void View::setBackgroundColor(std::optional<Color> color) {
  if (color == model_.background) return;
  willChange(Property::Background);
  model_.background = color;
}

namespace {

// Lengths of the layer: negative or non-finite count as 0.
double layerLength(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

void View::setBorderWidth(double width) {
  borderWidth_ = layerLength(width);
  setScreenNeedsDisplay();
}

void View::setBorderColor(Color color) {
  borderColor_ = color;
  setScreenNeedsDisplay();
}

void View::setCornerRadius(double radius) {
  cornerRadius_ = layerLength(radius);
  setScreenNeedsDisplay();
}

void View::setMotionEffect(std::optional<MotionEffect> effect) {
  motion_ = effect;
  // Outside a window nothing is tracked yet; windowChanged() starts it when the view gets into
  // one.
  if (motion_ && window()) MotionEffect::track(weak_from_this());
  setScreenNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
  clipsToBounds_ = clips;
  setScreenNeedsDisplay();
}

void View::setMaskPath(std::optional<graphics::Path> path) {
  mask_ = std::move(path);
  setScreenNeedsDisplay();
}

// --- hierarchy ----------------------------------------------------------------------------

Window* View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  // The root counts only if it is a Window. For a tree not in any window the cast gives null, and
  // a window asked for its own gives itself.
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::attach(std::shared_ptr<View> view, std::size_t index) {
  // A cycle would leave the walks up superview_, as in window(), without an end. A null view is
  // turned away here as well.
  if (!view || view.get() == this || isDescendantOf(view.get())) {
    logLine("View: refusing to add a view to itself or to one of its descendants");
    return;
  }
  View* old = view->superview_;
  // Already a subview of this one: only the order changes, so no hierarchy callbacks and no
  // appearance calls are made.
  if (old == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t at = std::size_t(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts places before the erase, so it moves down by one when the view stood below
    // it. In [A, B, C], A sent to index 3 is erased at 0 and inserted at 2, giving [B, C, A].
    if (index > at) --index;
    subviews_.insert(subviews_.begin() + long(std::min(index, subviews_.size())), view);
    setScreenNeedsDisplay();
    return;
  }
  // Both are read before the tree changes, since window() follows superview_. Controllers are told
  // only when the answers differ: a move from one shown window to another makes no appearance
  // calls.
  bool wasShown = inShownWindow(view.get()), willShow = inShownWindow(this);
  if (wasShown != willShow) ViewController::viewTreeWillChangeAppearance(*view, willShow);
  view->willMoveToSuperview(this);
  if (old) {
    old->willRemoveSubview(view.get());
    // The parameter's own reference keeps the view alive while it is in neither list.
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
  }
  // An index past the end puts the view in front of all others. It is limited only here because
  // the callbacks above may have changed the list.
  subviews_.insert(subviews_.begin() + long(std::min(index, subviews_.size())), view);
  view->superview_ = this;
  didAddSubview(view.get());
  view->didMoveToSuperview();
  // Comes after superview_ is set, as window() finds the new window through it.
  view->windowChanged();
  view->setNeedsLayout();
  setScreenNeedsDisplay();
  if (wasShown != willShow) ViewController::viewTreeDidChangeAppearance(*view);
}

void View::addSubview(std::shared_ptr<View> view) { attach(std::move(view), subviews_.size()); }
void View::insertSubview(std::shared_ptr<View> view, std::size_t index) { attach(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  // A sibling that is not found gives the end of the list, so the view is added in front of all
  // others.
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  attach(std::move(view), std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  // One past the sibling. For a sibling that is not found the size is used as it stands, and the
  // view again goes in front.
  attach(std::move(view), it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
  // attach() takes the pointer by value, so the list entry it was copied from can be erased
  // without freeing the view.
  if (it != subviews_.end()) attach(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
  if (it != subviews_.end()) attach(*it, 0);
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(), [&](auto& s) { return s.get() == this; });
  if (it == parent->subviews_.end()) return;
  // The parent may hold the last reference. This one carries the view past the erase and the
  // callbacks, and then goes to releaseLater().
  std::shared_ptr<View> self = *it;
  bool wasShown = inShownWindow(this);
  if (wasShown) ViewController::viewTreeWillChangeAppearance(*this, false);
  willMoveToSuperview(nullptr);
  parent->willRemoveSubview(this);
  parent->subviews_.erase(it);
  superview_ = nullptr;
  didMoveToSuperview();
  windowChanged();
  setScreenNeedsDisplay();
  if (wasShown) ViewController::viewTreeDidChangeAppearance(*this);
  releaseLater(std::move(self));
}

void View::windowChanged() {
  if (motion_ && window()) MotionEffect::track(weak_from_this());
  // A drawing is kept only while the view can be seen: a page or menu taken off the
  // screen but kept by its controller holds no pictures; it draws again when it is back.
  if (!window() && drawing_) {
    drawing_.reset();
    // Without the flag cachedDrawing() would find nothing to redo, hand out the empty drawing, and
    // the view would stay blank once back in a window.
    needsDisplay_ = true;
  }
  didMoveToWindow();
  for (auto& s : subviews_) s->windowChanged();
}

bool View::isDescendantOf(const View* view) const {
  // The walk starts at the view itself, so a view counts as its own descendant. A null argument is
  // never matched.
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

View* View::viewWithTag(int tag) {
  // Depth first, the view before its subviews and those from back to front; of several views with
  // the same tag the first in this order is returned.
  if (tag_ == tag) return this;
  for (auto& s : subviews_)
    if (View* v = s->viewWithTag(tag)) return v;
  return nullptr;
}

Responder* View::nextResponder() const {
  if (controller_) return controller_;
  return superview_;
}

// --- layout ---------------------------------------------------------------------------------

void View::setNeedsLayout() {
  needsLayout_ = true;
  setScreenNeedsDisplay();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the call, so that a setNeedsLayout() made from within layoutSubviews() stays
    // set for the next pass. A view goes before its subviews because its layout may resize them,
    // which marks them for layout in time to be reached below.
    needsLayout_ = false;
    layoutSubviews();
  }
  auto subs = subviews_;  // layout may add or remove subviews
  for (auto& s : subs) s->layoutIfNeeded();
}

void View::sizeToFit() {
  Size s = sizeThatFits(bounds().size);
  Rect f = frame();
  // Keeps the frame's origin and changes only the size. The current size is offered to
  // sizeThatFits(), which decides what to make of it.
  setFrame({f.x(), f.y(), s.width, s.height});
}

void View::resizeSubviews(Size oldSize) {
  if (!autoresizesSubviews_) return;
  Size newSize = model_.bounds.size;
  // Shares the change among the flexible lengths in proportion to their size. When the superview
  // grows from 100 to 150, a subview at 20 and 60 wide, flexible in width and right margin, splits
  // 50 over 60 + 20: the width gains 37.5 and the margin 12.5.
  auto distribute = [](double delta, double total, bool flexA, double a, bool flexB, double b, bool flexC, double c,
                       double& da, double& db, double& dc) {
    da = db = dc = 0;
    double sum = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
    int n = flexA + flexB + flexC;
    if (n == 0) return;
    (void)total;
    // Flexible lengths that add up to 0 or less give no usable ratio, so each takes an equal
    // share.
    if (sum > 0) {
      if (flexA) da = delta * a / sum;
      if (flexB) db = delta * b / sum;
      if (flexC) dc = delta * c / sum;
    } else {
      if (flexA) da = delta / n;
      if (flexB) db = delta / n;
      if (flexC) dc = delta / n;
    }
  };
  for (auto& s : subviews_) {
    unsigned m = s->autoresizing_;
    if (m == kAutoresizingNone) continue;
    Rect f = s->frame();
    double dl, dw, dr, dt, dh, db;
    distribute(newSize.width - oldSize.width, oldSize.width, m & kFlexibleLeftMargin, f.x(), m & kFlexibleWidth,
               f.width(), m & kFlexibleRightMargin, oldSize.width - f.maxX(), dl, dw, dr);
    distribute(newSize.height - oldSize.height, oldSize.height, m & kFlexibleTopMargin, f.y(), m & kFlexibleHeight,
               f.height(), m & kFlexibleBottomMargin, oldSize.height - f.maxY(), dt, dh, db);
    // The right and bottom changes are not applied, as those margins follow from the origin and
    // the size. A subview 60 wide that alone takes a loss of 80 would end at -20 and is held at 0.
    s->setFrame({f.x() + dl, f.y() + dt, std::max(0.0, f.width() + dw), std::max(0.0, f.height() + dh)});
  }
}

// --- drawing ----------------------------------------------------------------------------------

namespace {

// True when every pixel is fully clear (premultiplied: all bytes zero). Such a drawing
// shows nothing wherever and however it is drawn.
bool isBlank(const graphics::Image& image) {
  const std::size_t width = std::size_t(image.pixelWidth());
  for (int y = 0; y < image.pixelHeight(); ++y) {
    const std::uint32_t* row = image.row(y);
    for (std::size_t x = 0; x < width; ++x)
      if (row[x] != 0) return false;
  }
  return true;
}

}  // namespace

// Only leaves a note that no override drew: cachedDrawing() clears the flag before the call and
// tests it after. An override that draws must not call this, or its picture is taken for nothing.
void View::drawRect(graphics::Context&, const Rect&) { baseDrawRect_ = true; }

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  // What the view draws may have changed, so the next cachedDrawing() has to try drawRect() again.
  drawsNothing_ = false;
  setScreenNeedsDisplay();
}

const std::shared_ptr<graphics::Image>& View::cachedDrawing() {
  // The result is a reference, so the empty answer needs an object that outlives the call.
  static const std::shared_ptr<graphics::Image> none;
  if (drawsNothing_) return none;
  double scale = contentScaleFactor();
  Size size = model_.bounds.size;
  // Pixels as Context::create counts them (rounded up), else a fractional screen scale
  // would redraw the view at every composition.
  auto pixels = [scale](double points) { return int(std::ceil(points * scale - 1e-6)); };
  // A blank drawing has been dropped but its pixel size is remembered, so it too is made again
  // after a resize. Until then the empty drawing_ is returned without another drawRect().
  bool sizeChanged =
      (drawing_ || drawnBlank_) && (pixels(size.width) != drawnWidth_ || pixels(size.height) != drawnHeight_);
  if (!needsDisplay_ && !sizeChanged) return drawing_;
  // Cleared before drawRect() runs, so that a setNeedsDisplay() made from inside it is kept for
  // the next composition.
  needsDisplay_ = false;
  drawing_.reset();
  drawnBlank_ = false;
  auto ctx = graphics::Context::create(size, scale);
  // With no context the flag stays cleared and nothing is tried again until the next
  // setNeedsDisplay(), which a change of size brings.
  if (!ctx) return none;
  // drawRect() works in bounds coordinates, whose origin need not be 0; this puts that origin at
  // the picture's corner.
  ctx->translate(-model_.bounds.x(), -model_.bounds.y());
  baseDrawRect_ = false;
  drawRect(*ctx, model_.bounds);
  if (baseDrawRect_) {
    // Remembered until setNeedsDisplay(), so a view without a drawing of its own does not have a
    // picture made and thrown away at every composition.
    drawsNothing_ = true;
    return none;
  }
  ctx->flush();
  drawing_ = ctx->image();
  // Read before the blank test drops the picture, because the size check above also needs them for
  // blank drawings.
  drawnWidth_ = drawing_->pixelWidth();
  drawnHeight_ = drawing_->pixelHeight();
  if (isBlank(*drawing_)) {
    drawnBlank_ = true;
    drawing_.reset();
  }
  return drawing_;
}

View::ShownPlace View::placeOnScreen(AffineTransform& toScreen) const {
  // Built up on the way to the root, from this view's bounds to the screen. It is complete only
  // when the answer is Shown, as the other answers may return midway.
  toScreen = AffineTransform();
  const View* v = this;
  for (; v; v = v->superview_) {
    if (v->isHidden() || v->model_.alpha < 0.01) return ShownPlace::Hidden;
    // While an animation runs here or in a superview, the model's place is not the one shown, so
    // no fixed place can be given.
    if (!v->animations_.empty()) return ShownPlace::Moving;
    // As render() places it: the centre moved by the tilt, the transform about it.
    Point center = v->model_.center;
    if (v->motion_) center = center + v->motion_->offsetFor(MotionEffect::currentTilt());
    toScreen = toScreen.concat(AffineTransform::translation(-v->model_.bounds.midX(), -v->model_.bounds.midY())
                                   .concat(v->model_.transform)
                                   .concat(AffineTransform::translation(center.x, center.y)));
    // Leaves v at the root instead of null for the window test below.
    if (!v->superview_) break;
  }
  // Only a window that shows is composed.
  const auto* window = dynamic_cast<const Window*>(v);
  if (!window || !inShownWindow(window)) return ShownPlace::Hidden;
  const auto& windows = Application::shared().windows();
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) return ShownPlace::Hidden;
  return ShownPlace::Shown;
}

std::optional<std::vector<Rect>> View::partsBeingComposed(const graphics::Context& context) const {
  if (!partsComposed || &context != composingContext) return std::nullopt;
  AffineTransform toScreen;
  if (placeOnScreen(toScreen) != ShownPlace::Shown) return std::nullopt;
  // Brings each composed part back into bounds coordinates and keeps those that meet the bounds.
  // An empty list therefore means none of the parts touches this view, while nullopt means no
  // parts are known for it.
  const AffineTransform fromScreen = toScreen.inverted();
  std::vector<Rect> parts;
  for (const Rect& p : partsComposed->rects()) {
    const Rect r = fromScreen.apply(p);
    if (r.intersects(model_.bounds)) parts.push_back(r);
  }
  return parts;
}

void View::setNeedsDisplayInRects(const std::vector<Rect>& rects) {
  // A cached picture is redrawn as a whole, so parts are of use only to a view that draws straight
  // into the composition.
  if (!drawsIntoComposition_) {
    setNeedsDisplay();
    return;
  }
  AffineTransform toScreen;
  switch (placeOnScreen(toScreen)) {
    // Nothing on the screen changes, so it is not marked. A moving view has no fixed place to
    // mark, so the whole screen is.
    case ShownPlace::Hidden: needsDisplay_ = true; return;
    case ShownPlace::Moving: setNeedsDisplay(); return;
    case ShownPlace::Shown: break;
  }
  needsDisplay_ = true;
  drawsNothing_ = false;
  const Rect own = model_.bounds;
  for (const Rect& r : rects) {
    // What the view shows of it: its drawing is clipped to its bounds.
    const double x0 = std::max(r.minX(), own.minX()), y0 = std::max(r.minY(), own.minY());
    const double x1 = std::min(r.maxX(), own.maxX()), y1 = std::min(r.maxY(), own.maxY());
    // In bounds from 0 to 100, a rect from 80 to 130 adds only 80 to 100, and one wholly outside
    // adds nothing.
    if (x1 <= x0 || y1 <= y0) continue;
    addScreenDamage(toScreen.apply(Rect{x0, y0, x1 - x0, y1 - y0}));
  }
}

void View::setDrawsIntoComposition(bool direct) {
  if (direct == drawsIntoComposition_) return;
  drawsIntoComposition_ = direct;
  // The picture and the notes about it belong to the other way of drawing, so all of them are
  // forgotten.
  drawing_.reset();
  drawnBlank_ = false;
  drawsNothing_ = false;
  needsDisplay_ = true;
  setScreenNeedsDisplay();
}

void View::renderContent(graphics::Context& context) {
  if (drawsIntoComposition_) {
    // The bounds' drawing mapped onto those shown, as the cached picture would be.
    const Rect shown = renderBounds(), own = model_.bounds;
    // Nothing to draw, and the scale below divides by both lengths.
    if (own.width() <= 0 || own.height() <= 0) return;
    needsDisplay_ = false;
    context.save();
    context.translate(shown.x(), shown.y());
    // Applies while a resize is animated: with bounds already 100 wide and 75 shown, the content
    // is drawn at 0.75 of its width.
    context.scale(shown.width() / own.width(), shown.height() / own.height());
    context.translate(-own.x(), -own.y());
    context.clipToRect(own);
    drawRect(context, own);
    context.restore();
    return;
  }
  // A picture meeting none of the parts a composition draws again is left as it is there.
  if (!mayShow(context, renderBounds())) return;
  const auto& image = cachedDrawing();
  if (image) context.drawImage(*image, renderBounds());
}

void View::render(graphics::Context& context) {
  if (isHidden()) return;
  Look look = presentation();
  // Leaves out the subviews as well. hitTest() and placeOnScreen() use the same limit, but on the
  // model's alpha.
  if (look.alpha < 0.01) return;
  if (motion_) look.center = look.center + motion_->offsetFor(MotionEffect::currentTilt());
  context.save();
  context.concat(AffineTransform::translation(-look.bounds.midX(), -look.bounds.midY())
                     .concat(look.transform)
                     .concat(AffineTransform::translation(look.center.x, look.center.y)));
  renderLayer(context, look);
  context.restore();
}

void View::renderLayer(graphics::Context& context, const Look& look) {
  // The view and its subviews are drawn together and then faded as one picture. Faded one by one,
  // overlapping views would show through each other.
  bool layer = look.alpha < 1;
  if (layer) context.beginTransparencyLayer(look.alpha);
  context.save();
  // Mask and bounds clips hold until the restore at the end, so they cut the background, content,
  // subviews, overlay and border alike. The restore comes before the layer ends, which keeps the
  // clips inside it.
  if (mask_) {
    context.beginPath();
    context.addPath(*mask_);
    context.clip();
  }
  if (clipsToBounds_) {
    if (cornerRadius_ > 0) {
      context.beginPath();
      context.addRoundedRect(look.bounds, cornerRadius_);
      context.clip();
    } else {
      context.clipToRect(look.bounds);
    }
  }
  if (look.background && !look.background->isClear() && mayShow(context, look.bounds)) {
    context.setFillColor(*look.background);
    if (cornerRadius_ > 0) {
      context.beginPath();
      context.addRoundedRect(look.bounds, cornerRadius_);
      context.fillPath();
    } else {
      context.fillRect(look.bounds);
    }
  }
  // During a resize the content follows the bounds shown, not the final ones: drawn at
  // those it would slide off its place and leave a band of the view empty.
  rendering_ = true;
  renderedBounds_ = look.bounds;
  renderContent(context);
  rendering_ = false;
  // Walks a copy, so a subview list changed during the drawing does not upset the loop. Subviews
  // are rendered even when this view's bounds meet no composed part, since they may lie outside
  // those bounds.
  auto subs = subviews_;
  for (auto& s : subs) s->render(context);
  renderOverlay(context);
  // The border lies inside the bounds: its outer edge on them, its curve parallel to the corner's.
  if (borderWidth_ > 0 && !borderColor_.isClear()) {
    // At most half the shorter side, where the border's opposite sides meet.
    double w = std::min({borderWidth_, look.bounds.width() / 2, look.bounds.height() / 2});
    if (w > 0) {
      // A stroke lies half on each side of its path, hence the inset by half the width. A width of
      // 4 with a corner radius of 10 strokes a path 2 inside with radius 8, covering 0 to 4 from
      // the edge.
      Rect r = look.bounds.insetBy(w / 2, w / 2);
      context.setStrokeColor(borderColor_);
      context.setLineWidth(w);
      context.beginPath();
      if (cornerRadius_ > 0)
        context.addRoundedRect(r, std::max(0.0, cornerRadius_ - w / 2));
      else
        context.addRect(r);
      context.strokePath();
    }
  }
  context.restore();
  if (layer) context.endTransparencyLayer();
}

std::shared_ptr<graphics::Image> View::snapshot() {
  Look look = presentation();
  auto ctx = graphics::Context::create(look.bounds.size, contentScaleFactor());
  if (!ctx) return nullptr;
  // A hidden or clear view still gives a picture, with nothing drawn in it. The view's own place,
  // transform and tilt are left out: the picture covers just the bounds shown, with their origin
  // at its corner.
  if (!isHidden() && look.alpha >= 0.01) {
    ctx->translate(-look.bounds.x(), -look.bounds.y());
    renderLayer(*ctx, look);
  }
  ctx->flush();
  return ctx->image();
}

// --- hit-testing --------------------------------------------------------------------------------

bool View::pointInside(Point p, const Event*) const {
  // The mask is in bounds coordinates like the point. The corner radius is not looked at, so a
  // rounded view also takes points in its cut corners.
  return model_.bounds.contains(p) && (!mask_ || mask_->contains(p));
}

bool View::isAnimatingWithoutInteraction() const {
  for (const auto& a : animations_)
    if (!a->allowsInteraction) return true;
  return false;
}

View* View::hitTest(Point p, const Event* event) {
  // The model's alpha counts, not the one shown: a view fading to 0 is out from the start of the
  // fade.
  if (isHidden() || !userInteraction_ || model_.alpha < 0.01) return nullptr;
  // A view moving under an animation takes no touches unless the animation allows them.
  if (isAnimatingWithoutInteraction()) return nullptr;
  // Refuses the point for the subviews too, even where one of them sticks out of these bounds.
  if (!pointInside(p, event)) return nullptr;
  // From the front to the back, the reverse of the drawing order, so the view seen on top is asked
  // first. One that answers null lets those behind it try.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* s = it->get();
    Point q = s->toSuperview(false).inverted().apply(p);
    if (View* hit = s->hitTest(q, event)) return hit;
  }
  return this;
}

// --- gestures -----------------------------------------------------------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  // A recognizer serves one view at a time. The parameter keeps it alive while its former view
  // lets go of it.
  if (recognizer->view() && recognizer->view() != this) recognizer->view()->removeGestureRecognizer(recognizer.get());
  recognizer->setView(this);
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->setView(nullptr);
  // Comes after the recognizer's pointer to this view is cleared, as the erase may drop the last
  // reference to it.
  recognizers_.erase(it);
}

}  // namespace velmora::ui
