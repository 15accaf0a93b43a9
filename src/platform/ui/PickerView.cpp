/*
 * Shows columns of rows that turn like wheels, driven by touches, a scroll wheel or selectRow.
 * Each wheel has a fractional position in rows, a selected row and a motion state: still, dragged
 * or moving. Input handlers choose a target row and call moveTo; a repeating timer then calls
 * step, which brings the position exponentially closer until the wheel rests and its selection is
 * settled. Row counts are cached by the reload methods, while titles, widths and row heights are
 * asked of the delegate whenever needed. Delegate callbacks about rows come from user motion, not
 * from selectRow.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Context.h"

namespace velmora::ui {

using graphics::AttributedString;
using graphics::TextAttributes;

namespace {

constexpr double kRestDistance = 0.002;  // rows from the target at which a wheel stops
constexpr double kSettleRate = 12;       // per second: a release without speed settles this fast
constexpr double kStaleVelocity = 0.1;   // seconds without a move after which the finger counts as still
constexpr double kTapSlack = 6;          // points a touch may move and still be a tap
constexpr double kMinFlingSpeed = 1.5;   // rows per second below which a release only settles

double now() { return Clock::current()->monotonic(); }

}  // namespace

PickerView::PickerView(Rect frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(std::nullopt);
  setClipsToBounds(true);
}

PickerView::~PickerView() {
  if (timer_) timer_->invalidate();
}

// Kept as a plain pointer, and called right away to reload; a null source leaves no wheels.
void PickerView::setDataSource(PickerViewDataSource* dataSource) {
  dataSource_ = dataSource;
  reloadAllComponents();
}

// No reload is needed, as row counts come from the data source. The pointer is used again at each
// drawing, so the delegate must stay alive until it is replaced or cleared.
void PickerView::setDelegate(PickerViewDelegate* delegate) {
  delegate_ = delegate;
  setNeedsDisplay();
}

void PickerView::setShowsSelectionIndicator(bool on) {
  indicator_ = on;
  setNeedsDisplay();
}

void PickerView::setFont(const graphics::Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void PickerView::setTextColor(Color c) {
  textColor_ = c;
  setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const {
  return component >= 0 && component < numberOfComponents() ? wheels_[std::size_t(component)].rows : 0;
}

double PickerView::rowHeightForComponent(int component) const {
  double h = delegate_ ? delegate_->rowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
  // The result is positive and finite whatever the delegate answers, so callers can divide by it.
  return std::isfinite(h) && h > 0 ? h : kDefaultRowHeight;
}

// While the user turns a wheel this is still the row from before; after an animated selectRow it
// is the new row at once, ahead of the picture. -1 stands for no such component or no rows.
int PickerView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  const Wheel& w = wheels_[std::size_t(component)];
  if (w.rows == 0) return -1;
  return w.selected;
}

int PickerView::rowShownInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  const Wheel& w = wheels_[std::size_t(component)];
  if (w.rows == 0) return -1;
  // The clamp is needed because a drag can pull the position past the ends: -0.7 rounds to -1 and
  // is reported as row 0.
  return std::clamp(int(std::lround(w.position)), 0, w.rows - 1);
}

bool PickerView::isMoving(int component) const {
  return component >= 0 && component < numberOfComponents() &&
         wheels_[std::size_t(component)].motion != Wheel::Motion::Still;
}

// Expects a valid component. If the rows shrink from 10 to 3, a selected row 8 becomes 2 without a
// delegate call. A moving wheel keeps turning towards a target within the new range, a still one
// jumps to its row, and a dragged one stays under the finger.
void PickerView::reload(int component) {
  Wheel& w = wheels_[std::size_t(component)];
  int rows = dataSource_ ? dataSource_->numberOfRows(*this, component) : 0;
  w.rows = std::max(0, rows);
  int last = std::max(0, w.rows - 1);
  w.selected = std::clamp(w.selected, 0, last);
  if (w.motion == Wheel::Motion::Moving) w.target = std::clamp(w.target, 0.0, double(last));
  if (w.motion == Wheel::Motion::Still) w.position = w.selected;
}

void PickerView::reloadComponent(int component) {
  if (component < 0 || component >= numberOfComponents()) return;
  reload(component);
  setNeedsDisplay();
}

void PickerView::reloadAllComponents() {
  int n = dataSource_ ? std::max(0, dataSource_->numberOfComponents(*this)) : 0;
  // Wheels that remain keep their selection and motion; a drag on a removed wheel is dropped,
  // since its index would no longer be valid.
  wheels_.resize(std::size_t(n));
  if (drag_.component >= n) drag_ = {};
  for (int c = 0; c < n; ++c) reload(c);
  setNeedsDisplay();
}

void PickerView::selectRow(int row, int component, bool animated) {
  if (component < 0 || component >= numberOfComponents()) return;
  Wheel& w = wheels_[std::size_t(component)];
  if (w.rows == 0) return;
  row = std::clamp(row, 0, w.rows - 1);
  // A finger still on this wheel loses it, so its later moves do not undo the selection.
  if (drag_.component == component) drag_ = {};
  // The selection is final before the animation starts; with byUser false, step reports nothing
  // when the wheel arrives.
  w.selected = row;
  if (!animated || std::abs(w.position - row) < kRestDistance) {
    w.motion = Wheel::Motion::Still;
    w.position = row;
    w.byUser = false;
    setNeedsDisplay();
    return;
  }
  // Within kSelectDuration to kRestDistance of the row.
  double k = std::max(kSettleRate, std::log(std::abs(w.position - row) / kRestDistance) / kSelectDuration);
  moveTo(component, row, k, false, now());
}

// The wheels' widths and gaps are summed and the group is centred: two widths of 100 with a gap of
// 10 in 320 points start at 55. Widths given by the delegate are not shrunk, so a group that is
// too wide runs over both sides.
Rect PickerView::rectForComponent(int component) const {
  int n = numberOfComponents();
  if (component < 0 || component >= n) return {};
  Rect b = bounds();
  std::vector<double> widths(std::size_t(n), 0);
  double total = 0;
  bool shared = false;
  for (int c = 0; c < n; ++c) {
    double w = delegate_ ? delegate_->widthForComponent(const_cast<PickerView&>(*this), c) : 0;
    // One missing or invalid width makes all wheels share the space equally, including those with
    // a width of their own.
    if (!std::isfinite(w) || w <= 0) shared = true;
    widths[std::size_t(c)] = std::isfinite(w) && w > 0 ? w : 0;
  }
  if (shared) {
    double each = std::max(0.0, (b.width() - kComponentSpacing * (n - 1)) / n);
    for (double& w : widths) w = each;
  }
  for (double w : widths) total += w;
  total += kComponentSpacing * (n - 1);
  double x = b.x() + (b.width() - total) / 2;  // the wheels are centred together
  for (int c = 0; c < component; ++c) x += widths[std::size_t(c)] + kComponentSpacing;
  return {x, b.y(), widths[std::size_t(component)], b.height()};
}

// Each wheel also owns half the gap on either side, so a touch between two wheels finds one of
// them. The vertical position is not looked at.
int PickerView::componentAt(Point p) const {
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect r = rectForComponent(c);
    if (p.x >= r.x() - kComponentSpacing / 2 && p.x < r.maxX() + kComponentSpacing / 2) return c;
  }
  return -1;
}

double PickerView::clampedPosition(const Wheel& w, double p) const {
  return std::clamp(p, 0.0, double(std::max(0, w.rows - 1)));
}

// --- motion -------------------------------------------------------------------------------------

void PickerView::moveTo(int component, double target, double k, bool byUser, double t) {
  // The curve starts from the current position, so a wheel already turning is redirected without a
  // jump. A target equal to the position still goes through step, which is where the selection is
  // updated and reported.
  Wheel& w = wheels_[std::size_t(component)];
  w.motion = Wheel::Motion::Moving;
  w.start = w.position;
  w.target = target;
  w.t0 = t;
  w.k = k;
  w.byUser = byUser;
  startTimer();
  setNeedsDisplay();
}

void PickerView::startTimer() {
  double t = now();
  // A timer left from another clock (tests replace the clock) would wait on the old time.
  if (timer_ && timer_->isValid() && timer_->fireTime() <= t + 1.0) return;
  if (timer_) timer_->invalidate();
  // The timer holds no strong reference, so it does not keep the picker alive, and it ends itself
  // once the view is gone.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = Timer::schedule(
      kFrameInterval, true,
      [weak](Timer& timer) {
        if (auto self = weak.lock())
          static_cast<PickerView*>(self.get())->step(now());
        else
          timer.invalidate();
      },
      RunLoop::main());
}

// Records the row it returns, so each change is reported once; the caller must pass the result on
// to the delegate. Motion started by selectRow yields nothing.
std::optional<int> PickerView::newlyShownRow(int component) {
  Wheel& w = wheels_[std::size_t(component)];
  if (!w.byUser) return std::nullopt;
  const int row = rowShownInComponent(component);
  if (row < 0 || row == w.shown) return std::nullopt;
  w.shown = row;
  return row;
}

void PickerView::step(double t) {
  bool moving = false;
  std::vector<std::pair<int, int>> settled;  // (component, row) reported after the loop
  std::vector<std::pair<int, int>> shown;    // (component, row) passing the middle
  for (int c = 0; c < numberOfComponents(); ++c) {
    Wheel& w = wheels_[std::size_t(c)];
    if (w.motion != Wheel::Motion::Moving) {
      // A held wheel is not advanced here, but it keeps a running timer alive.
      moving = moving || w.motion == Wheel::Motion::Dragged;
      continue;
    }
    double dt = std::max(0.0, t - w.t0);
    // The distance left shrinks by exp(-k * dt) from the start of the move, so late or skipped
    // ticks do not alter the path. With k = 12, 10 rows shrink to about 0.9 after 0.2 s.
    double p = w.target + (w.start - w.target) * std::exp(-w.k * dt);
    if (std::abs(p - w.target) < kRestDistance) {
      w.position = w.target;
      w.motion = Wheel::Motion::Still;
      int row = int(std::lround(w.target));
      // Coming back to the row already selected is not reported.
      if (w.byUser && row != w.selected) settled.emplace_back(c, row);
      w.selected = row;
      w.byUser = false;
    } else {
      w.position = p;
      moving = true;
      if (std::optional<int> row = newlyShownRow(c)) shown.emplace_back(c, *row);
    }
  }
  setNeedsDisplay();
  // Stopped before the delegate is called: a callback may start a new move, whose timer must
  // survive.
  if (!moving && timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  // Called after the loop because a callback may reload the picker and resize wheels_, which would
  // invalidate the reference held there.
  if (delegate_) {
    for (auto [c, row] : shown) delegate_->didShowRow(*this, row, c);
    for (auto [c, row] : settled) delegate_->didSelectRow(*this, row, c);
  }
}

// --- touches ----------------------------------------------------------------------------------

void PickerView::touchesBegan(const TouchSet& touches, const Event& event) {
  // One drag at a time: further fingers are ignored until the first one's drag ends.
  if (touches.empty() || drag_.component >= 0) return;
  Point p = touches.front()->locationInView(this);
  int c = componentAt(p);
  if (c < 0 || wheels_[std::size_t(c)].rows == 0) {
    View::touchesBegan(touches, event);
    return;
  }
  Wheel& w = wheels_[std::size_t(c)];
  // A touch catches a moving wheel where it is.
  w.motion = Wheel::Motion::Dragged;
  w.byUser = true;
  // Rows are reported from here on when they differ from the selected one.
  w.shown = w.selected;
  drag_ = {c, p.y, w.position, p.y, touches.front()->timestamp(), 0, false};
}

void PickerView::touchesMoved(const TouchSet& touches, const Event& event) {
  if (touches.empty() || drag_.component < 0) {
    View::touchesMoved(touches, event);
    return;
  }
  Wheel& w = wheels_[std::size_t(drag_.component)];
  double h = rowHeightForComponent(drag_.component);
  Point p = touches.front()->locationInView(this);
  double t = touches.front()->timestamp();
  if (std::abs(p.y - drag_.startY) > kTapSlack) drag_.moved = true;
  // Moves with the same timestamp are left out of the velocity, which avoids dividing by zero. The
  // newest move weighs most: two moves at 100 points per second give 80, then 96.
  if (t > drag_.lastT) {
    double v = (p.y - drag_.lastY) / (t - drag_.lastT);
    drag_.velocity = 0.8 * v + 0.2 * drag_.velocity;
  }
  drag_.lastY = p.y;
  drag_.lastT = t;
  // A finger moving down brings earlier rows to the middle; past the ends it pulls half as far.
  double p0 = drag_.startPosition - (p.y - drag_.startY) / h;
  // With 5 rows the last is 4; a finger that asks for position 6 gets 4 + 2 / 2 = 5.
  double lo = 0, hi = std::max(0, w.rows - 1);
  if (p0 < lo) p0 = lo - (lo - p0) / 2;
  if (p0 > hi) p0 = hi + (p0 - hi) / 2;
  w.position = p0;
  setNeedsDisplay();
  if (std::optional<int> row = newlyShownRow(drag_.component))
    if (delegate_) delegate_->didShowRow(*this, *row, drag_.component);
}

void PickerView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (touches.empty() || drag_.component < 0) {
    View::touchesEnded(touches, event);
    return;
  }
  int c = drag_.component;
  Wheel& w = wheels_[std::size_t(c)];
  double h = rowHeightForComponent(c);
  double t = touches.front()->timestamp();
  Point p = touches.front()->locationInView(this);
  Drag d = drag_;
  // Cleared first, so a new touch can begin while the wheel is still turning.
  drag_ = {};
  if (!d.moved) {
    // A tap: the row under the finger comes to the middle.
    double offset = (p.y - bounds().midY()) / h;
    // With rows 40 points high and row 3 in the middle, a tap 50 points below it gives 3 + 1.25,
    // so row 4.
    double target = clampedPosition(w, std::round(w.position + offset));
    double k =
        std::max(kSettleRate, std::log(std::max(1.0, std::abs(w.position - target)) / kRestDistance) / kSelectDuration);
    moveTo(c, target, k, true, t);
    return;
  }
  // The sign turns because a finger moving down leads to earlier rows. A finger that rested before
  // lifting gives no fling.
  double speed = t - d.lastT > kStaleVelocity ? 0 : -d.velocity / h;  // rows per second
  if (!std::isfinite(speed)) speed = 0;
  // Converts a speed factor per millisecond into an exponential rate per second; a factor of 0.998
  // would give about 2.
  double rate = -std::log(kDecelerationRate) * 1000;  // per second
  double target, k;
  if (std::abs(speed) < kMinFlingSpeed) {
    target = clampedPosition(w, std::round(w.position));
    k = kSettleRate;
  } else {
    // Coasting would stop at position + speed / rate; the wheel rests on the row nearest to it.
    target = clampedPosition(w, std::round(w.position + speed / rate));
    // For less than a row the coasting rate would creep, so the faster one is used.
    k = std::abs(target - w.position) < 1 ? kSettleRate : rate;
  }
  moveTo(c, target, k, true, t);
}

void PickerView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (drag_.component < 0) {
    View::touchesCancelled(touches, event);
    return;
  }
  int c = drag_.component;
  drag_ = {};
  Wheel& w = wheels_[std::size_t(c)];
  // Unlike selectRow this counts as user motion, so the row it settles on can be reported as
  // selected.
  moveTo(c, clampedPosition(w, std::round(w.position)), kSettleRate, true, now());
}

bool PickerView::scrollWheel(const WheelInput& wheel) {
  int c = componentAt(convertPointFrom(wheel.location, nullptr));
  if (c < 0 || wheels_[std::size_t(c)].rows == 0 || drag_.component >= 0) return View::scrollWheel(wheel);
  Wheel& w = wheels_[std::size_t(c)];
  wheelNotches_ += wheel.dy;
  // Fine scrolling adds up to whole rows: three events of 0.4 make 1.2, which turns one row and
  // keeps 0.2. Events that turn nothing yet still count as handled.
  double rows = std::trunc(wheelNotches_);
  wheelNotches_ -= rows;
  if (rows == 0) return true;
  // Notches add up while the wheel still turns to the row of the previous ones.
  double from = w.motion == Wheel::Motion::Moving ? w.target : std::round(w.position);
  double target = clampedPosition(w, from + rows);
  // A still wheel at its end has nowhere to go; the event is consumed all the same.
  if (target == from && w.motion != Wheel::Motion::Moving) return true;
  double k =
      std::max(kSettleRate, std::log(std::max(1.0, std::abs(w.position - target)) / kRestDistance) / kSelectDuration);
  moveTo(c, target, k, true, wheel.timestamp);
  return true;
}

// --- drawing ----------------------------------------------------------------------------------

void PickerView::layoutSubviews() { setNeedsDisplay(); }

AttributedString PickerView::titleFor(int row, int component) {
  TextAttributes base;
  base.font = font_;
  base.foregroundColor = textColor_;
  graphics::ParagraphStyle style;
  style.alignment = graphics::TextAlignment::Center;
  style.lineBreakMode = graphics::LineBreakMode::TruncateTail;
  base.paragraphStyle = style;
  if (!delegate_) return {};
  if (auto attributed = delegate_->attributedTitleForRow(*this, row, component)) {
    AttributedString out;
    for (const auto& run : attributed->runs()) {
      TextAttributes a = run.attributes;
      if (!a.font) a.font = font_;
      if (!a.foregroundColor) a.foregroundColor = textColor_;
      // Runs may bring their own font and colour but not their own paragraph style, so titles stay
      // centred and on one line.
      a.paragraphStyle = style;
      out.append(attributed->string().substr(run.start, run.length), a);
    }
    return out;
  }
  return AttributedString(delegate_->titleForRow(*this, row, component), base);
}

void PickerView::drawRect(graphics::Context& context, const Rect&) {
  Rect b = bounds();
  double mid = b.midY();
  for (int c = 0; c < numberOfComponents(); ++c) {
    const Wheel& w = wheels_[std::size_t(c)];
    if (w.rows == 0) continue;
    Rect r = rectForComponent(c);
    double h = rowHeightForComponent(c);
    // Only rows near the visible part get a title: at position 5, with 216 points of height and
    // rows of 36, the range is 1 to 9, and the test in the loop drops those fully outside.
    int first = std::max(0, int(std::floor(w.position - (mid - b.y()) / h)) - 1);
    int last = std::min(w.rows - 1, int(std::ceil(w.position + (b.maxY() - mid) / h)) + 1);
    context.save();
    context.clipToRect(r);
    for (int row = first; row <= last; ++row) {
      double distance = row - w.position;
      double centre = mid + distance * h;
      if (centre + h / 2 < b.y() || centre - h / 2 > b.maxY()) continue;
      AttributedString title = titleFor(row, c);
      if (title.empty()) continue;
      graphics::TextLayout layout(title, r.width(), 1);
      // Rows fade away from the middle, as on a drum seen from the front.
      context.setAlpha(std::max(0.2, 1 - 0.22 * std::abs(distance)));
      context.drawLayout(layout, {r.x(), centre - layout.size().height / 2});
    }
    context.restore();
  }
  if (indicator_ && numberOfComponents() > 0) {
    // The lines span all wheels, so the first wheel's row height sets their distance.
    double h = rowHeightForComponent(0);
    context.save();
    context.setStrokeColor(Color::white(0.6, 0.8));
    context.setLineWidth(1);
    context.strokeLineSegments(
        {{b.x(), mid - h / 2}, {b.maxX(), mid - h / 2}, {b.x(), mid + h / 2}, {b.maxX(), mid + h / 2}});
    context.restore();
  }
}

}  // namespace velmora::ui
