/*
 * Plots an object's altitude through the year as 24 dots, two to a month, over a prerendered
 * background. Samples enter through setAltitudesAtMidnight and geometry through setFrame; both
 * recompute the dots, and drawRect then paints the stored background, the dots and the cursor. In
 * full screen, setTargetToMonth moves the cursor and both dials together, first from the map time
 * and later from drags. Embedded, the graph has no cursor, and a finished touch asks its holder
 * for the full-screen page. Altitudes are in radians, and the dots and the cursor are kept in view
 * coordinates, while the background uses coordinates relative to curveRect_.
 */
#include "detailviews/YearVisibilityDetailedViewGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "detailviews/GraphDials.h"
#include "detailviews/VisibilityFullScreenGraph.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/TimeManager.h"

namespace velmora {

namespace {

constexpr double kYearPi = std::numbers::pi;

// Plain substitution, so a translated text is never interpreted as a printf format. A translation
// without the placeholder comes back unchanged.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

graphics::TextAttributes yearTextAttributes(graphics::Font font, graphics::Color color) {
  graphics::TextAttributes attributes;
  attributes.font = std::move(font);
  attributes.foregroundColor = color;
  return attributes;
}

}  // namespace

// The label and the dials must exist before setFrame, because layoutSubviews uses them unchecked
// in full screen. Hiding the view first makes createGraphicsImage return early, so no background
// is rendered until there are samples to show.
YearVisibilityDetailedViewGraph::YearVisibilityDetailedViewGraph(const ui::Rect& frame, bool fullScreenMode)
    : cursorPictures_(fullScreenMode ? graphCursorPictures(proxy_.nightVision()) : GraphCursorPictures{}),
      nightVision_(proxy_.nightVision()),
      fullScreenMode_(fullScreenMode) {
  setMultipleTouchEnabled(false);
  setBackgroundColor(std::nullopt);
  setHidden(true);
  if (fullScreenMode_) {
    legendLabel_ = std::make_shared<ui::Label>();
    legendLabel_->setBackgroundColor(std::nullopt);
    legendLabel_->setNumberOfLines(5);
    legendLabel_->setTextAlignment(graphics::TextAlignment::Center);
    addSubview(legendLabel_);
    dateDial_ = std::make_shared<GraphDateDial>();
    altitudeDial_ = std::make_shared<GraphAltitudeDial>();
    addSubview(dateDial_);
    addSubview(altitudeDial_);
  }
  setFrame(frame);
}

YearVisibilityDetailedViewGraph::~YearVisibilityDetailedViewGraph() = default;

// The dots, the cursor and the horizon test all read altitudes through here. A missing array, an
// index out of range, a value that is no number, and NaN or infinity all give nullopt, which
// callers treat as a gap.
std::optional<double> YearVisibilityDetailedViewGraph::altitude(int index) const {
  const Value& samples = altitudes_["altitudes"];
  if (!samples.isArray() || index < 0 || static_cast<std::size_t>(index) >= samples.size()) return std::nullopt;
  const Value& a = samples[static_cast<std::size_t>(index)]["altitude"];
  if (!a.isNumber() || !std::isfinite(a.toDouble())) return std::nullopt;
  return a.toDouble();
}

void YearVisibilityDetailedViewGraph::setAltitudesAtMidnight(const Value& altitudes) {
  altitudes_ = altitudes;
  if (!altitudes.isNull() && !altitudes["altitudes"].isArray())
    logLine("YearVisibilityDetailedViewGraph: no altitudes at midnight, nothing to plot");
  // Missing samples count as -1, below the horizon, and an altitude of exactly 0 does not count as
  // above it. One positive sample is enough to clear the flag; with no usable sample it stays
  // true.
  staysUnderTheHorizon_ = true;
  for (int k = 0; k < 24; ++k)
    if (altitude(k).value_or(-1) > 0) staysUnderTheHorizon_ = false;
  if (legendLabel_)
    legendLabel_->setAttributedText(graphics::AttributedString(legendText(), proxy_.detailedViewFontAttributes()));
  // Taken before definePointsPosition overwrites dots_, so the glide starts from where the dots
  // are on screen, even if an earlier glide is still running.
  const auto drawn = drawnDotPositions();
  definePointsPosition();
  dotsAnimation_.start(drawn, dots_, [this] { setNeedsDisplay(); });
  // Showing the view also makes its background, since setHidden renders the image when the view
  // was hidden or has none.
  setHidden(!altitudes_["altitudes"].isArray());
  setTargetToMapTimeFirstTimeOnly();
  setNeedsDisplay();
}

std::shared_ptr<ui::ViewController> YearVisibilityDetailedViewGraph::fullScreenContent() {
  auto page = std::make_shared<YearVisibilityFullScreenGraph>();
  page->setAltitudesAtMidnight(altitudes_);
  if (!objectName_.empty()) page->setTitle(objectName_);
  return page;
}

// Linear from the horizon at the bottom of the dots' rectangle to the zenith at its top, relative
// to curveRect_. With a curve 170 high the rectangle is 124 high and starts at 34, so 0 gives 158,
// pi/4 gives 96 and pi/2 gives 34. Negative altitudes fall below the rectangle.
double YearVisibilityDetailedViewGraph::yForAltitude(double a) const {
  const double d = dotsContainerRect_.size.height;
  return d - a * d / (kYearPi / 2) + (dotsContainerRect_.origin.y - curveRect_.origin.y);
}

Date YearVisibilityDetailedViewGraph::dateForMonth(float month) const {
  Calendar calendar;
  const DateComponents now = calendar.components(TimeManager::sharedManager().date());
  const Date yearBeginning = calendar.date(DateComponents{now.year, 1, 1, 0, 0, 0, 0, 0});
  return graphDateForMonth(yearBeginning, month);
}

// The elapsed share of the year times 12, so every month counts as an equal twelfth whatever its
// length. The start of 1 March in a common year is 59 of 365 days, about 1.94 and not 2. The
// result stays within 0 to 12.
double YearVisibilityDetailedViewGraph::mapTimeMonth(Date date) {
  Calendar calendar;
  const DateComponents c = calendar.components(date);
  const Date start = calendar.date(DateComponents{c.year, 1, 1, 0, 0, 0, 0, 0});
  const Date end = calendar.date(DateComponents{c.year + 1, 1, 1, 0, 0, 0, 0, 0});
  if (!(end > start)) return 0;
  return std::clamp((date - start) / (end - start), 0.0, 1.0) * 12;
}

std::string YearVisibilityDetailedViewGraph::legendText() const {
  const std::int64_t hour = altitudes_["hourOfAltitude"].toInteger(0);
  std::string first;
  if (hour == 0) {
    first = localized("Altitudes at midnight");
  } else {
    char h[16];
    std::snprintf(h, sizeof h, "%d", static_cast<int>(hour));
    first = replaceFirst(localized("Altitudes at %d:00"), "%d", h);
  }
  // Clamped to the 24 sample slots, with 0 as the fallback. Kept as a double so that the
  // conversion to months keeps its halves: index 5 gives 5 / 24 * 12 = 2.5.
  const double maximumIndex =
      static_cast<double>(std::clamp<std::int64_t>(altitudes_["maximumIndex"].toInteger(0), 0, 23));
  // The day of the best sample, written as the user's language writes a day of a month
  // ("March 15"); the date the graph places it at when the sample carries none.
  const Value& sample = altitudes_["altitudes"][static_cast<std::size_t>(maximumIndex)];
  const Date bestDate =
      sample["date"].isDate() ? sample["date"].dateValue() : dateForMonth(static_cast<float>(maximumIndex / 24 * 12));
  const std::string locale = Locale::identifier();
  const DateFormatter bestFormatter(DateFormatter::patternForSkeleton("MMMMd", locale), TimeZone::device(), locale);
  const std::string best = bestFormatter.string(bestDate);
  std::string text = first;
  text += '\n';
  text += replaceFirst(localized("Best visibility:%@"), "%@", best);
  return text;
}

// Sets the rectangles in view coordinates; dots, background, subviews and cursor are all derived
// from them, so this runs first after a frame change. The plus box is set only for the embedded
// graph, the dial and legend rectangles only in full screen.
void YearVisibilityDetailedViewGraph::defineDrawingRects() {
  const ui::Rect b = bounds();
  const double gap = proxy_.topScreenGapSize(), m = margin();
  const bool pad = proxy_.isIPad(), landscape = ui::mainScreenIsLandscape();
  if (!fullScreenMode_) {
    curveRect_ = b;
    const double side = pad ? 17 : 15;
    plusButtonRect_ = {b.size.width - m - side, curveRect_.origin.y + (pad ? 51 : 49), side, side};
  } else if (pad && landscape) {
    curveRect_ = {0, 290, 1024, 450};
    dateDialRect_ = {635, gap + 20, 120, 170};
    altitudeDialRect_ = {805, gap + 20, 120, 170};
    legendRect_ = {20, gap, 350, 200};
  } else if (pad) {
    curveRect_ = {0, 350, 768, 360};
    dateDialRect_ = {235, gap + 20, 120, 170};
    altitudeDialRect_ = {405, gap + 20, 120, 170};
    legendRect_ = {(b.size.width - 350) / 2, 750, 350, 200};
  } else if (landscape) {
    curveRect_ = {0, 110, b.size.width, 210};
    dateDialRect_ = {50, 10, 76, 100};
    altitudeDialRect_ = {150, 10, 76, 100};
    legendRect_ = {226, gap + 10, b.size.width - 226, 160};
  } else {
    // Centres the 170 high curve between the dials' bottom edge and the legend's top. With a
    // height of 568 and a gap of 44 these are 154 and 428, so the curve starts at 206 and has 52
    // free on either side.
    const double c = ((b.size.height - 140) + (gap + 110)) / 2 - 85;
    curveRect_ = {0, c, 320, 170};
    dateDialRect_ = {80, gap + 10, 76, 100};
    altitudeDialRect_ = {180, gap + 10, 76, 100};
    legendRect_ = {0, b.size.height - 140, 320, 140};
  }
  // Leaves 34 above for the month initials and 12 below, together the 46 taken off the height.
  // createGraphicsImage and the cursor in drawRect repeat these numbers as literals, so they have
  // to change together.
  dotsContainerRect_ = {curveRect_.origin.x, curveRect_.origin.y + 34, curveRect_.size.width,
                        curveRect_.size.height - 46};
}

// Sample k belongs to month k / 2, so sample 5 sits at 2.5. Clearing the array first keeps a
// missing sample from leaving its old dot behind.
void YearVisibilityDetailedViewGraph::definePointsPosition() {
  dots_.fill(std::nullopt);
  for (int k = 0; k < 24; ++k) {
    const std::optional<double> a = altitude(k);
    if (!a) continue;
    dots_[static_cast<std::size_t>(k)] =
        ui::Point{std::round(xForMonth(k / 2.0)) + curveRect_.origin.x, yForAltitude(*a) + curveRect_.origin.y};
  }
}

// Renders everything that does not depend on the samples, so a glide or a drag only redraws the
// finished picture. The old image is dropped first: when the view is hidden or no context can be
// made, drawRect finds none and skips it.
void YearVisibilityDetailedViewGraph::createGraphicsImage() {
  graphicsImage_.reset();
  if (isHidden()) return;
  const double w = curveRect_.size.width, h = curveRect_.size.height;
  auto context = graphics::Context::create({w, h}, ui::Screen::main().scale());
  if (!context) return;
  graphics::Context& g = *context;
  const graphics::Color holo = proxy_.holo2Color();
  // The background glows from the horizon upward.
  g.save();
  g.clipToRect({0, 34, w, h - 46});
  g.drawLinearGradient(graphics::Gradient{{{0, graphics::Color::rgba(holo.red, holo.green, holo.blue, 0.1)},
                                           {1, graphics::Color::rgba(holo.red, holo.green, holo.blue, 0.4)}}},
                       {0, 34}, {0, h - 12});
  g.restore();
  const graphics::Color base = proxy_.baseColor();
  g.setFillColor(base);
  // The lines for 90, 45 and 0 degrees, matching yForAltitude: at a height of 170 they lie at 34,
  // 96 and 158.
  for (double y : {34.0, h / 2 + 11, h - 12}) g.fillRect({0, y, w, 1});
  for (int i = 1; i <= 12; ++i) {
    const double x = std::floor(xForMonth(i));
    g.save();
    // The clip is one point wide, which turns the gradient into a vertical line that fades in from
    // the top, is full at 30 percent and fades to a fifth of its strength at the bottom.
    g.clipToRect({x, 20, 1, h - 20});
    g.drawLinearGradient(graphics::Gradient{{{0, graphics::Color::rgba(base.red, base.green, base.blue, 0)},
                                             {0.3, base},
                                             {1, graphics::Color::rgba(base.red, base.green, base.blue, 0.2)}}},
                         {x, 20}, {x, h});
    g.restore();
  }
  const bool pad = proxy_.isIPad();
  const double hOffset = pad ? (fullScreenMode_ ? -5 : -2) : -13, vOffset = pad ? (fullScreenMode_ ? 0 : 10) : 12;
  const double fontHeight = pad ? (fullScreenMode_ ? 23 : 15) : 14;
  const graphics::TextAttributes font =
      yearTextAttributes(graphics::Font::named("HelveticaNeue-UltraLight", fontHeight), proxy_.textColor());
  static const char* const kInitials[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
  for (int i = 1; i <= 12; ++i)
    g.drawText(graphics::AttributedString(kInitials[i - 1], font),
               ui::Point{std::floor(xForMonth(i - 0.5)) + hOffset, vOffset});
  g.drawText(graphics::AttributedString("90\u00b0", font), ui::Point{5, 37});
  g.drawText(graphics::AttributedString("45\u00b0", font), ui::Point{5, h / 2 + 11 - fontHeight - 3});
  g.drawText(graphics::AttributedString("0\u00b0", font), ui::Point{5, h - 12 - fontHeight - 3});
  if (!fullScreenMode_) {
    // The box is stored in view coordinates, but the image starts at curveRect_'s origin, so that
    // origin is taken off.
    const ui::Rect r = {plusButtonRect_.origin.x - curveRect_.origin.x, plusButtonRect_.origin.y - curveRect_.origin.y,
                        plusButtonRect_.size.width, plusButtonRect_.size.height};
    g.setStrokeColor(proxy_.titleColor());
    g.setFillColor(proxy_.titleColor());
    g.setLineWidth(1);
    g.strokeRect(r);
    g.fillRect({r.origin.x + 3, r.origin.y + r.size.height / 2 - 0.5, r.size.width - 6, 1});
    g.fillRect({r.origin.x + r.size.width / 2 - 0.5, r.origin.y + 3, 1, r.size.height - 6});
  }
  g.flush();
  graphicsImage_ = g.image();
}

// The order matters: dots, background, subviews and cursor all read the rectangles computed first.
// The cursor is tried again here because the samples may have arrived while the frame was still
// empty.
void YearVisibilityDetailedViewGraph::setFrame(const ui::Rect& frame) {
  DetailedViewElement::setFrame(frame);
  defineDrawingRects();
  definePointsPosition();
  createGraphicsImage();
  layoutSubviews();
  setTargetToMapTimeFirstTimeOnly();
  setNeedsDisplay();
}

// The image is released while hidden and rendered again on showing. The base class has to change
// the state first, because createGraphicsImage does nothing while isHidden() is true; the former
// state is therefore read before that.
void YearVisibilityDetailedViewGraph::setHidden(bool hidden) {
  const bool was = isHidden();
  DetailedViewElement::setHidden(hidden);
  if (hidden)
    graphicsImage_.reset();
  else if (was || !graphicsImage_)
    createGraphicsImage();
  setNeedsDisplay();
}

void YearVisibilityDetailedViewGraph::layoutSubviews() {
  // Embedded, the label and the dials were never created, so there is nothing to place.
  if (!fullScreenMode_) return;
  legendLabel_->setFrame(legendRect_);
  dateDial_->setFrame(dateDialRect_);
  altitudeDial_->setFrame(altitudeDialRect_);
  legendLabel_->setHidden(!proxy_.isIPad() && ui::mainScreenIsLandscape());
}

void YearVisibilityDetailedViewGraph::setTargetToMapTimeFirstTimeOnly() {
  if (targetFirstTimeSetting_ || !fullScreenMode_ || !altitudes_["altitudes"].isArray()) return;
  // The full-screen page hands the altitudes over before the graph has its frame: the
  // cursor waits for the frame, else it sits where an empty graph would put it.
  if (!(bounds().size.width > 0 && bounds().size.height > 0)) return;
  // Set only once samples and a frame are both present, so calls that come too early do not use up
  // the single attempt. Afterwards new samples or frames no longer pull the cursor back to the map
  // time.
  targetFirstTimeSetting_ = true;
  setTargetToMonth(mapTimeMonth(TimeManager::sharedManager().date()));
}

// Interpolates linearly between the two neighbouring half-month samples. Month 2.3 is position
// 4.6, so the altitude lies 0.6 of the way from sample 4 to sample 5. If a needed sample is
// missing, the cursor and the dials stay where they were.
void YearVisibilityDetailedViewGraph::setTargetToMonth(double m) {
  if (!std::isfinite(m) || !altitudes_["altitudes"].isArray()) return;
  const double c = 2 * m, lo = std::floor(c), hi = std::ceil(c);
  // Wraps the year round at both ends: month 11.8 is position 23.6, between samples 23 and 0,
  // month 12 uses sample 0, and month -0.25 starts from sample 23. The added 24 is needed because
  // fmod keeps the sign of a negative value.
  const int i0 = static_cast<int>(std::fmod(std::fmod(lo, 24.0) + 24, 24.0));
  const int i1 = (i0 + 1) % 24;
  const std::optional<double> a0 = altitude(i0), a1 = altitude(i1);
  if (!a0 || (hi != lo && !a1)) return;  // no cursor across a gap
  double alt = *a0;
  // Exactly on a sample hi equals lo, and the division would be 0 / 0; the sample's own altitude
  // is then used as it is.
  if (hi != lo) alt += (*a1 - alt) * (c - lo) / (hi - lo);
  targetX_ = xForMonth(m) + curveRect_.origin.x;
  targetY_ = yForAltitude(alt) + curveRect_.origin.y;
  hasTarget_ = true;
  if (dateDial_) dateDial_->setMonth(static_cast<float>(m));
  if (altitudeDial_) altitudeDial_->setAltitude(static_cast<float>(alt));
  setNeedsDisplay();
}

void YearVisibilityDetailedViewGraph::drawRect(graphics::Context& g, const ui::Rect&) {
  const bool pad = proxy_.isIPad();
  if (graphicsImage_) g.drawImage(*graphicsImage_, curveRect_);
  g.save();
  g.clipToRect(dotsContainerRect_);
  g.setFillColor(nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : proxy_.titleColor());
  // Uses the positions of the running glide and not the final dots_, so the redraws requested by
  // the animation show the movement.
  for (const auto& dot : drawnDotPositions())
    if (dot) g.fillEllipseInRect(graphDotRect(*dot, dotsContainerRect_, pad ? 12 : 8));
  g.restore();
  if (fullScreenMode_ && (pad || !ui::mainScreenIsLandscape())) {
    g.setFillColor(proxy_.baseColor());
    g.fillRect({0, proxy_.topScreenGapSize(), bounds().size.width, 1});
  }
  if (fullScreenMode_ && hasTarget_) {
    const graphics::Color mark = nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : proxy_.titleColor();
    drawGraphCursor(g, cursorPictures_,
                    {targetX_, targetY_, curveRect_.origin.y + 34, curveRect_.origin.y + curveRect_.size.height,
                     pad ? 40.0 : 26.0, pad ? 48.0 : 20.0},
                    mark);
  }
  if (staysUnderTheHorizon_) {
    const graphics::AttributedString text(
        localized("Stays under the horizon"),
        pad && fullScreenMode_ ? proxy_.catalogListFontAttributes() : proxy_.catalogListSmallFontAttributes());
    const ui::Size size = graphics::measureText(text);
    g.drawText(text,
               ui::Rect{(bounds().size.width - size.width) / 2,
                        curveRect_.origin.y + curveRect_.size.height / 2 - 2 * size.height, size.width, size.height});
  }
}

// A drag counts only if it begins inside the curve, so touches on the dials or the legend do not
// move the cursor.
void YearVisibilityDetailedViewGraph::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (!fullScreenMode_ || touches.empty()) return;
  targetIsMoving_ = curveRect_.contains(touches.front()->locationInView(this));
}

void YearVisibilityDetailedViewGraph::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (!fullScreenMode_ || !targetIsMoving_ || touches.empty()) return;
  const ui::Point p = touches.front()->locationInView(this);
  // Leaving the curve only pauses the drag: the cursor waits and follows again when the finger
  // returns. monthForX expects an x relative to the curve, hence the subtraction.
  if (curveRect_.contains(p)) setTargetToMonth(monthForX(p.x - curveRect_.origin.x));
}

// The plus box is only a drawing; a touch ending on the embedded graph asks for the full-screen
// page wherever it lies. A cancelled touch just ends the drag and opens nothing.
void YearVisibilityDetailedViewGraph::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  targetIsMoving_ = false;
  if (!fullScreenMode_ && detailedViewElementHolder())
    detailedViewElementHolder()->detailedViewElementRequestsFullScreen(*this);
}

void YearVisibilityDetailedViewGraph::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  targetIsMoving_ = false;
}

}  // namespace velmora
