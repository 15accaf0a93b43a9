/*
 * Draws the altitude of an object over one night, noon to noon, either as a small graph that opens
 * the full-screen page on a touch or as that page's graph with dials, legend and a movable cursor.
 * The static part (bands, grid, Sun and Moon paths, labels) is kept in a bitmap; dots, cursor and
 * messages are drawn over it in drawRect. Rise and set data fill the dots and unhide the view,
 * twilight data give the bands and legend. Positions depend on curveRect_, so setFrame redefines
 * the rectangles before anything placed with them.
 */
#include "detailviews/VisibilityDetailedViewGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "catalogues/RiseSetComputer.h"
#include "detailviews/GraphDials.h"
#include "detailviews/VisibilityFullScreenGraph.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/TimeManager.h"

namespace velmora {

namespace {

constexpr double kNightPi = std::numbers::pi;
constexpr int kNightSamples = RiseSetComputer::kNightSamples;

// The local clock hour (0..24, seconds included) of a date, as the samples' night reads it.
double mapClockHour(Date date) {
  // The hour is read relative to midnight and is negative in the evening: -2.5 becomes 21.5.
  const double hour = RiseSetComputer::nightClockHour(date);
  return hour < 0 ? hour + 24 : hour;
}

// A clock hour (0..24) or an hour relative to midnight as a place on the axis, in hours
// from midnight: the right half holds 0..12, the left half the hours after noon.
double axisHour(double hour) {
  // fmod keeps the sign, so both folds are needed: 23 becomes -1 and -13 becomes 11. The values 12
  // and -12 stay as they are, being the two noons at opposite ends of the axis.
  hour = std::fmod(hour, 24.0);
  if (hour < -12) hour += 24;
  return hour > 12 ? hour - 24 : hour;
}

// The kinds are the indices of twilightHours_: 1 civil, 2 nautical, anything else astronomical.
// The legend uses the same colours, so its bars match the ticks on the graph.
graphics::Color twilightTickColor(int kind, bool night) {
  if (night) return graphics::Color::rgba(1, 0, 0, 1);
  switch (kind) {
    case 1: return graphics::Color::rgba(0.48, 0.87, 0.37, 1);
    case 2: return graphics::Color::rgba(0.1, 0.23, 0.87, 1);
    default: return graphics::Color::rgba(0.5, 0.09, 0.87, 1);
  }
}

graphics::TextAttributes nightTextAttributes(graphics::Font font, graphics::Color color) {
  graphics::TextAttributes attributes;
  attributes.font = std::move(font);
  attributes.foregroundColor = color;
  return attributes;
}

}  // namespace

// Adds a curve through all the points to the current path; the caller begins and strokes it. The
// direction at a point is that of the line between its neighbours, or of the single adjoining
// segment at the ends, and the control points lie a quarter of the segment's length along it. For
// (0,0), (40,30), (80,0) the direction in the middle is (1,0), the first segment is 50 long, and
// its control points are (10,7.5) and (27.5,30).
void addSmoothGraphPath(graphics::Context& context, const std::vector<ui::Point>& p) {
  const std::size_t n = p.size();
  if (n == 0) return;
  const auto unit = [](ui::Point a, ui::Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    // Coinciding points have no direction; a zero vector leaves the control point on the point
    // itself instead of dividing by zero.
    return l > 0 ? ui::Point{dx / l, dy / l} : ui::Point{0, 0};
  };
  std::vector<ui::Point> u(n);
  for (std::size_t i = 0; i < n; ++i) u[i] = unit(p[i == 0 ? 0 : i - 1], p[i + 1 < n ? i + 1 : n - 1]);
  context.moveTo(p[0]);
  for (std::size_t i = 1; i < n; ++i) {
    const double l = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y) / 4;
    context.curveTo({p[i - 1].x + l * u[i - 1].x, p[i - 1].y + l * u[i - 1].y},
                    {p[i].x - l * u[i].x, p[i].y - l * u[i].y}, p[i]);
  }
}

VisibilityDetailedViewGraph::VisibilityDetailedViewGraph(const ui::Rect& frame, bool fullScreenMode)
    : cursorPictures_(fullScreenMode ? graphCursorPictures(proxy_.nightVision()) : GraphCursorPictures{}),
      nightVision_(proxy_.nightVision()),
      fullScreenMode_(fullScreenMode) {
  setMultipleTouchEnabled(false);
  setBackgroundColor(std::nullopt);
  // Hidden until setRiseAndSetTimes brings altitudes. This also keeps the setFrame below from
  // building a bitmap for an empty graph.
  setHidden(true);
  TimeManager& time = TimeManager::sharedManager();
  if (fullScreenMode_) {
    // The label and the dials must exist before setFrame, since layoutSubviews uses them unchecked
    // in full-screen mode.
    legendLabel_ = std::make_shared<ui::Label>();
    legendLabel_->setBackgroundColor(std::nullopt);
    legendLabel_->setNumberOfLines(5);
    addSubview(legendLabel_);
    hourDial_ = std::make_shared<GraphHourDial>();
    azimuthDial_ = std::make_shared<GraphAzimuthDial>();
    altitudeDial_ = std::make_shared<GraphAltitudeDial>();
    addSubview(hourDial_);
    addSubview(azimuthDial_);
    addSubview(altitudeDial_);
    // The Moon's set and rise that follow the opening noon of the night the graph shows,
    // as its path does (after midnight, not the next evening's): none when it stays up or down.
    const Value moon = RiseSetComputer::sharedComputer().computeHorizonCrossingTimesOfBody(
        RiseSetComputer::nightClockDate(time.date(), -12), 2, /*withNightSamples=*/false);
    if (moon.isDictionary() && !moon["neverVisible"].toBool() && !moon["alwaysVisible"].toBool()) {
      if (moon["riseTime"].isDate()) moonRiseTime_ = moon["riseTime"].dateValue();
      if (moon["setTime"].isDate()) moonSetTime_ = moon["setTime"].dateValue();
    }
  }
  // Sample k belongs to the clock hour hourNowOrigin_ + k + 1. This origin, the midnight and the
  // altitudes must be set before setFrame, which derives the twilight hours, dots and paths from
  // them.
  hourNowOrigin_ = mapClockHour(time.date());
  nightMidnight_ = RiseSetComputer::nightClockDate(time.date(), 0);
  if (fullScreenMode_) computeSunAndMoonAltitudes(time.date());
  setFrame(frame);
}

VisibilityDetailedViewGraph::~VisibilityDetailedViewGraph() = default;

// --- data ---------------------------------------------------------------------------------------

std::optional<double> VisibilityDetailedViewGraph::sample(const char* key, int index) const {
  const Value& samples = riseAndSetTimes_[key];
  // A missing array, an index outside it, a value that is no number and a non-finite number all
  // count as a gap, so callers only have to test the optional.
  if (!samples.isArray() || index < 0 || static_cast<std::size_t>(index) >= samples.size()) return std::nullopt;
  const Value& v = samples[static_cast<std::size_t>(index)];
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

void VisibilityDetailedViewGraph::setRiseAndSetTimes(const Value& times) {
  riseAndSetTimes_ = times;
  if (!times.isNull() && !times["altOrbit"].isArray())
    logLine("VisibilityDetailedViewGraph: no hourly altitudes, the dots stay away");
  // Taken before definePointsPosition overwrites dots_, so that the animation starts from the
  // positions now on screen.
  const auto drawn = drawnDotPositions();
  definePointsPosition();
  dotsAnimation_.start(drawn, dots_, [this] { setNeedsDisplay(); });
  // Showing a hidden graph builds its bitmap. A graph already visible keeps the one it has, since
  // nothing in the bitmap depends on the samples.
  setHidden(!riseAndSetTimes_["altOrbit"].isArray());
  // Samples that arrive after the first layout still place the cursor once.
  setTargetToMapTimeFirstTimeOnly();
  setNeedsDisplay();
}

// Turns the four set and rise pairs into hours on the axis, from the Sun's own at index 0 to the
// deepest twilight at index 3. A pair counts only when both dates are there; otherwise set and
// rise keep older values, so readers must test `present` first. setFrame calls this again before
// it rebuilds the bitmap.
void VisibilityDetailedViewGraph::setTwilights(const Value& twilights) {
  twilights_ = twilights;
  static const char* const kPairs[4][2] = {{"sunSetTime", "sunRiseTime"},
                                           {"civilSetTime", "civilRiseTime"},
                                           {"nauticalSetTime", "nauticalRiseTime"},
                                           {"astronomicalSetTime", "astronomicalRiseTime"}};
  for (int i = 0; i < 4; ++i) {
    const Value& set = twilights[kPairs[i][0]];
    const Value& rise = twilights[kPairs[i][1]];
    TwilightHours& hours = twilightHours_[static_cast<std::size_t>(i)];
    hours.present = set.isDate() && rise.isDate();
    if (hours.present) {
      hours.set = nightHourOf(set.dateValue());
      hours.rise = nightHourOf(rise.dateValue());
    }
  }
  updateLegendLabel();
}

double VisibilityDetailedViewGraph::nightHourOf(Date date) const {
  // The clock's reading at the instant, in hours from the midnight of the graph's night: an
  // evening after its opening noon falls left of midnight, a morning right of it, and an
  // instant beyond either noon stays at that edge.
  double hour = RiseSetComputer::nightClockHour(date);
  // A reading of 11 before this midnight belongs to the morning ahead of the opening noon: it
  // becomes -13 and is held at -12. Likewise -11 after midnight becomes 13 and is held at 12.
  if (date < nightMidnight_ && hour > 0) hour -= 24;
  if (date > nightMidnight_ && hour < 0) hour += 24;
  return std::clamp(hour, -12.0, 12.0);
}

std::shared_ptr<ui::ViewController> VisibilityDetailedViewGraph::fullScreenContent() {
  // The page gets the same data as this graph, so it can show the night without computing it
  // again.
  auto page = std::make_shared<VisibilityFullScreenGraph>();
  page->setRiseAndSetTimes(riseAndSetTimes_);
  page->setTwilights(twilights_);
  if (!objectName_.empty()) page->setTitle(objectName_);
  return page;
}

// --- geometry -----------------------------------------------------------------------------------

double VisibilityDetailedViewGraph::xForHour(double h) const {
  // Takes hours from midnight as well as clock hours, and returns x relative to curveRect_. With w
  // = 320, hour 0 is at 160, -12 at 0 and 12 at 320; 23 gives 306.7 - 160 = 146.7, the same place
  // as -1.
  const double w = curveRect_.size.width;
  return h <= 12 ? h * w / 24 + w / 2 : h * w / 24 - w / 2;
}

double VisibilityDetailedViewGraph::hourForX(double x) const {
  const double w = curveRect_.size.width;
  // The inverse of xForHour, with results from -12 to 12 across the curve: x = 240 of 320 gives 80
  // * 24 / 320 = 6. A graph without width answers midnight rather than dividing by zero.
  return w > 0 ? (x - w / 2) * 24 / w : 0;
}

double VisibilityDetailedViewGraph::yForAltitude(double a) const {
  // The altitude is in radians and the result is relative to the top of curveRect_. For a curve
  // 170 high, d is 124: the zenith lands at 34, 45° at 96 and the horizon at 158, which are the
  // three horizontal lines createGraphicsImage draws. Negative altitudes fall below the horizon
  // line.
  const double d = dotsContainerRect_.size.height;
  return d - a * d / (kNightPi / 2) + (dotsContainerRect_.origin.y - curveRect_.origin.y);
}

// Sets the places of curve, dials, legend and plus button for the device and orientation, in view
// coordinates. It reads bounds(), so the frame must be set first, and whatever is computed from
// these rectangles has to be computed again afterwards.
void VisibilityDetailedViewGraph::defineDrawingRects() {
  const ui::Rect b = bounds();
  const double gap = proxy_.topScreenGapSize(), m = margin();
  const bool pad = proxy_.isIPad(), landscape = ui::mainScreenIsLandscape();
  if (!fullScreenMode_) {
    curveRect_ = b;
    const double side = pad ? 17 : 15;
    plusButtonRect_ = {b.size.width - m - side, curveRect_.origin.y + (pad ? 51 : 49), side, side};
  } else if (pad && landscape) {
    curveRect_ = {0, 290, 1024, 450};
    for (int i = 0; i < 3; ++i) dialRects_[static_cast<std::size_t>(i)] = {550.0 + 120 * i, gap + 20, 120, 170};
    legendRect_ = {20, gap, 350, 200};
  } else if (pad) {
    curveRect_ = {0, 350, 768, 360};
    for (int i = 0; i < 3; ++i) dialRects_[static_cast<std::size_t>(i)] = {204.0 + 120 * i, gap + 20, 120, 170};
    legendRect_ = {(b.size.width - 350) / 2, 750, 350, 200};
  } else if (landscape) {
    curveRect_ = {0, 110, b.size.width, 210};
    for (int i = 0; i < 3; ++i) dialRects_[static_cast<std::size_t>(i)] = {10.0 + 100 * i, 10, 76, 100};
    legendRect_ = {286, gap + 10, b.size.width - 286, 160};
  } else {
    // Centres the curve, 170 high, between the lower edge of the dials (gap + 110) and the top of
    // the legend. With a height of 480 and a gap of 44 that is (340 + 154) / 2 - 85 = 162.
    const double c = ((b.size.height - 140) + (gap + 110)) / 2 - 85;
    curveRect_ = {0, c, 320, 170};
    for (int i = 0; i < 3; ++i) dialRects_[static_cast<std::size_t>(i)] = {23.0 + 100 * i, gap + 10, 76, 100};
    legendRect_ = {20, b.size.height - 140, 320, 140};
  }
  // Leaves 34 above for the hour labels and 12 below the horizon line, 46 together. The bands, the
  // path clip and the grid lines repeat these numbers and must change with them.
  dotsContainerRect_ = {curveRect_.origin.x, curveRect_.origin.y + 34, curveRect_.size.width,
                        curveRect_.size.height - 46};
}

std::vector<VisibilityDetailedViewGraph::Band> VisibilityDetailedViewGraph::twilightBands() const {
  const double w = curveRect_.size.width, h = curveRect_.size.height - 46;
  // A pair the Sun does not cross while a deeper one is present (the Sun stays below it
  // all night: the polar night) puts its edges at the graph's: its brighter band is empty.
  struct Edges {
    double set, rise;
  };
  // Edges are floored to whole points, as the ticks are, so a tick stands exactly on the edge of
  // its band.
  const auto edgesOf = [this, w](const TwilightHours& t) {
    return t.present ? Edges{std::floor(xForHour(t.set)), std::floor(xForHour(t.rise))} : Edges{0, w};
  };
  const Edges sun = edgesOf(twilightHours_[0]), civil = edgesOf(twilightHours_[1]),
              nautical = edgesOf(twilightHours_[2]), astro = edgesOf(twilightHours_[3]);
  // Each band runs between two edges; the deepest twilight present spans the darkest interval.
  std::vector<double> xs;
  std::vector<double> alphas;
  if (twilightHours_[3].present) {
    // xs holds one more entry than alphas, band i running from xs[i] to xs[i + 1]. Alpha falls
    // from 0.5 in daylight by 0.1 with each twilight crossed. With only the Sun's pair, at -6 and
    // 6 on a width of 320, the bands are 0 to 80 at 0.5, 80 to 240 at 0.4 and 240 to 320 at 0.5.
    xs = {0, sun.set, civil.set, nautical.set, astro.set, astro.rise, nautical.rise, civil.rise, sun.rise, w};
    alphas = {0.5, 0.4, 0.3, 0.2, 0.1, 0.2, 0.3, 0.4, 0.5};
  } else if (twilightHours_[2].present) {
    xs = {0, sun.set, civil.set, nautical.set, nautical.rise, civil.rise, sun.rise, w};
    alphas = {0.5, 0.4, 0.3, 0.2, 0.3, 0.4, 0.5};
  } else if (twilightHours_[1].present) {
    xs = {0, sun.set, civil.set, civil.rise, sun.rise, w};
    alphas = {0.5, 0.4, 0.3, 0.4, 0.5};
  } else if (twilightHours_[0].present) {
    xs = {0, sun.set, sun.rise, w};
    alphas = {0.5, 0.4, 0.5};
  } else {
    xs = {0, w};
    alphas = {0.5};
  }
  std::vector<Band> bands;
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    if (xs[i + 1] <= xs[i]) continue;  // an empty band (or out of order around noon) paints nothing
    bands.push_back({{xs[i], 34, xs[i + 1] - xs[i], h}, alphas[i]});
  }
  return bands;
}

// Dots are stored in view coordinates, so drawRect needs no offset, and must be placed again
// whenever curveRect_ changes.
void VisibilityDetailedViewGraph::definePointsPosition() {
  dots_.fill(std::nullopt);
  if (!riseAndSetTimes_["altOrbit"].isArray()) return;
  for (int k = 0; k < kNightSamples; ++k) {
    const std::optional<double> alt = sample("altOrbit", k);
    if (!alt) continue;  // a gap where the sample is missing
    // With an origin of 21.5, k = 0 is 22.5 and lands at x = 140 on a width of 320, while k = 2 is
    // 24.5, wraps to 0.5 and lands at 167.
    const double hour = std::fmod(hourNowOrigin_ + k + 1, 24.0);
    dots_[static_cast<std::size_t>(k)] =
        ui::Point{std::round(xForHour(hour)) + curveRect_.origin.x, yForAltitude(*alt) + curveRect_.origin.y};
  }
}

void VisibilityDetailedViewGraph::computeSunAndMoonAltitudes(Date now) {
  // The night the dots show, hour by hour on the local clock from an hour before its
  // opening noon to an hour after its closing noon; computed once, as the dots are.
  std::vector<Date> dates;
  for (int k = 0; k < kPathHours; ++k) dates.push_back(RiseSetComputer::nightClockDate(now, k - 13.0));
  RiseSetComputer& computer = RiseSetComputer::sharedComputer();
  // Body 0 is the Sun and 2 the Moon.
  for (int body : {0, 2}) {
    std::vector<double> alts = computer.altitudesOfBodyAt(body, dates);
    // All or nothing: a short answer or one non-finite altitude empties the list, and that body
    // gets no path.
    if (alts.size() != dates.size() ||
        !std::all_of(alts.begin(), alts.end(), [](double a) { return std::isfinite(a); }))
      alts.clear();
    (body == 0 ? sunAltitudes_ : moonAltitudes_) = std::move(alts);
  }
}

void VisibilityDetailedViewGraph::computeSunAndMoonPath() {
  // Only scales the stored altitudes to the current rectangles, so a new frame needs no new
  // astronomy.
  sunPath_.clear();
  moonPath_.clear();
  // Along the curve's own width, where the axis and the dots stand (narrower than the view
  // on a phone held upright).
  const double wv = curveRect_.size.width;
  for (const auto* alts : {&sunAltitudes_, &moonAltitudes_}) {
    std::vector<ui::Point>& path = alts == &sunAltitudes_ ? sunPath_ : moonPath_;
    // Entry k stands for hour k - 13, so k = 1 is the opening noon at x = 0 and k = 0 lies an hour
    // left of the edge. Such outlying points give the curve its direction at the edges; the clip
    // hides them.
    for (std::size_t k = 0; k < alts->size(); ++k)
      path.push_back({wv * (double(k) - 1) / 24, yForAltitude((*alts)[k])});
  }
}

// --- picture ------------------------------------------------------------------------------------

void VisibilityDetailedViewGraph::createGraphicsImage() {
  // Builds the static part at the size of curveRect_ and in its coordinates. A hidden graph drops
  // its bitmap and gets none here; setHidden calls again when the graph is shown.
  graphicsImage_.reset();
  if (isHidden()) return;
  const double w = curveRect_.size.width, h = curveRect_.size.height;
  auto context = graphics::Context::create({w, h}, ui::Screen::main().scale());
  if (!context) return;
  graphics::Context& g = *context;
  // Bands: the holographic colour at each band's alpha.
  const graphics::Color holo = proxy_.holo2Color();
  for (const Band& band : twilightBands()) {
    g.setFillColor(graphics::Color::rgba(holo.red, holo.green, holo.blue, holo.alpha * band.alpha));
    g.fillRect(band.rect);
  }
  if (fullScreenMode_) {
    // Starts at 1, as the Sun's own set and rise have no tick.
    for (int kind = 1; kind < 4; ++kind) {
      const TwilightHours& t = twilightHours_[static_cast<std::size_t>(kind)];
      if (!t.present) continue;
      g.setFillColor(twilightTickColor(kind, nightVision_));
      g.fillRect({std::floor(xForHour(t.set)), 34, 1, 15});
      g.fillRect({std::floor(xForHour(t.rise)), 34, 1, 15});
    }
  }
  g.setFillColor(proxy_.baseColor());
  // The lines for 90°, 45° and 0°, at the heights yForAltitude gives for them: 34, 96 and 158 when
  // h is 170.
  for (double y : {34.0, h / 2 + 11, h - 12}) g.fillRect({0, y, w, 1});
  // Vertical lines stand at the odd hours, between the labels at the even ones.
  for (int hour = -13; hour <= 11; hour += 2) {
    const double x = std::floor(xForHour(hour));
    g.save();
    // The clip, one point wide, turns the gradient into a line. It must be undone for each hour,
    // since clips intersect and the next line would otherwise be cut away.
    g.clipToRect({x, 20, 1, h - 20});
    const graphics::Color base = proxy_.baseColor();
    g.drawLinearGradient(graphics::Gradient{{{0, graphics::Color::rgba(base.red, base.green, base.blue, 0)},
                                             {0.3, base},
                                             {1, graphics::Color::rgba(base.red, base.green, base.blue, 0.2)}}},
                         {x, 20}, {x, h});
    g.restore();
  }
  if (fullScreenMode_) {
    const bool pad = proxy_.isIPad();
    const std::pair<const std::vector<ui::Point>*, graphics::Color> paths[2] = {
        {&sunPath_, nightVision_ ? graphics::Color::rgba(1, 0, 0, 0.6) : graphics::Color::rgba(0.98, 0.84, 0.34, 1)},
        {&moonPath_,
         nightVision_ ? graphics::Color::rgba(0.5, 0, 0, 0.6) : graphics::Color::rgba(0.47, 0.47, 0.47, 1)}};
    for (const auto& [points, color] : paths) {
      if (points->empty()) continue;
      g.save();
      // Cuts off the parts below the horizon and the points beyond both noons.
      g.clipToRect({0, 34, w, h - 46});
      g.setStrokeColor(color);
      g.setLineWidth(pad ? 2 : 1);
      // addSmoothGraphPath only appends, so each body needs a fresh path.
      g.beginPath();
      addSmoothGraphPath(g, *points);
      g.strokePath();
      g.restore();
    }
  }
  // Axis labels.
  const bool pad = proxy_.isIPad();
  const double hOffset = pad ? (fullScreenMode_ ? -20 : -10) : -13, vOffset = pad ? (fullScreenMode_ ? 0 : 10) : 12;
  const double fontHeight = pad ? (fullScreenMode_ ? 23 : 15) : 14, hFont = pad ? (fullScreenMode_ ? 12 : 6) : 10;
  graphics::TextAttributes number =
      nightTextAttributes(graphics::Font::named("HelveticaNeue-UltraLight", fontHeight), proxy_.textColor());
  graphics::TextAttributes small =
      nightTextAttributes(graphics::Font::named("HelveticaNeue-UltraLight", hFont), proxy_.textColor());
  for (int i = 0; i <= 10; ++i) {
    const int hour = 2 * i - 10;
    char text[8];
    // Adding 24 first keeps the remainder positive: -10 is printed as 14, and 10 stays 10.
    std::snprintf(text, sizeof text, "%3d", (hour + 24) % 24);
    graphics::AttributedString label(text, number);
    label.append("h", small);
    g.drawText(label, ui::Point{std::floor(xForHour(hour)) + hOffset, vOffset});
  }
  g.drawText(graphics::AttributedString("90\u00b0", number), ui::Point{5, 37});
  g.drawText(graphics::AttributedString("45\u00b0", number), ui::Point{5, h / 2 + 11 - fontHeight - 3});
  g.drawText(graphics::AttributedString("0\u00b0", number), ui::Point{5, h - 12 - fontHeight - 3});
  if (!fullScreenMode_) {
    // The plus button: the page opens the full-screen graph on any touch.
    const ui::Rect r = {plusButtonRect_.origin.x - curveRect_.origin.x, plusButtonRect_.origin.y - curveRect_.origin.y,
                        plusButtonRect_.size.width, plusButtonRect_.size.height};
    g.setStrokeColor(proxy_.titleColor());
    g.setLineWidth(1);
    g.strokeRect(r);
    g.fillRect({r.origin.x + 3, r.origin.y + r.size.height / 2 - 0.5, r.size.width - 6, 1});
    g.fillRect({r.origin.x + r.size.width / 2 - 0.5, r.origin.y + 3, 1, r.size.height - 6});
  }
  g.flush();
  graphicsImage_ = g.image();
}

void VisibilityDetailedViewGraph::updateLegendLabel() {
  // The small graph has no label, and without twilights there is nothing to list.
  if (!legendLabel_ || twilights_.isNull()) return;
  static DateFormatter& shortTime = *new DateFormatter("HH:mm");
  const graphics::TextAttributes text = proxy_.detailedViewFontAttributes();
  graphics::AttributedString legend;
  const auto line = [&](const char* name, std::optional<Date> set, std::optional<Date> rise, graphics::Color swatch,
                        bool last) {
    // An event lacking either time is left out, as the Moon is when it stays up or down.
    if (!set || !rise) return;
    graphics::TextAttributes bar = nightTextAttributes(graphics::Font::named("HelveticaNeue-Light", 20),
                                                       nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : swatch);
    legend.append("|", bar);
    std::string label(" ");
    label += localized(name);
    label += ": ";
    legend.append(label, text);
    std::string times = shortTime.string(*set);
    times += " - ";
    times += shortTime.string(*rise);
    if (!last) times += '\n';
    legend.append(times, text);
  };
  const auto date = [this](const char* key) -> std::optional<Date> {
    const Value& v = twilights_[key];
    return v.isDate() ? std::optional<Date>(v.dateValue()) : std::nullopt;
  };
  // Sun and Moon have no tick to explain. Outside night vision their bar has alpha 0 but still
  // takes its width, so their names line up with the others.
  const graphics::Color invisible = graphics::Color::rgba(0.5, 0.09, 0.87, 0);
  line("Sun", date("sunSetTime"), date("sunRiseTime"), invisible, false);
  line("Moon", moonSetTime_, moonRiseTime_, invisible, false);
  line("Civil", date("civilSetTime"), date("civilRiseTime"), twilightTickColor(1, false), false);
  line("Nautical", date("nauticalSetTime"), date("nauticalRiseTime"), twilightTickColor(2, false), false);
  line("Astronomical", date("astronomicalSetTime"), date("astronomicalRiseTime"), twilightTickColor(3, false), true);
  legendLabel_->setAttributedText(legend);
}

// --- life ---------------------------------------------------------------------------------------

void VisibilityDetailedViewGraph::setFrame(const ui::Rect& frame) {
  // The order matters: the rectangles come from the new bounds, twilight hours, dots and paths
  // from the rectangles, the bitmap from bands and paths, and the cursor set in layoutSubviews
  // needs the rectangles and samples.
  DetailedViewElement::setFrame(frame);
  defineDrawingRects();
  setTwilights(twilights_);
  definePointsPosition();
  if (fullScreenMode_) computeSunAndMoonPath();
  createGraphicsImage();
  layoutSubviews();
  setNeedsDisplay();
}

void VisibilityDetailedViewGraph::setHidden(bool hidden) {
  const bool was = isHidden();
  // The base state changes first, because createGraphicsImage looks at isHidden(). Hiding frees
  // the bitmap, and showing builds it when the graph was hidden or has none.
  DetailedViewElement::setHidden(hidden);
  if (hidden)
    graphicsImage_.reset();
  else if (was || !graphicsImage_)
    createGraphicsImage();
  setNeedsDisplay();
}

void VisibilityDetailedViewGraph::layoutSubviews() {
  if (!fullScreenMode_) return;
  legendLabel_->setFrame(legendRect_);
  hourDial_->setFrame(dialRects_[0]);
  azimuthDial_->setFrame(dialRects_[1]);
  altitudeDial_->setFrame(dialRects_[2]);
  // A new frame (the device turned) moves the cursor's mark with its hour, where its dials read.
  if (hasTarget_) setTargetToHour(targetHour_);
  setTargetToMapTimeFirstTimeOnly();
  // A phone held sideways has no room for the legend beside the dials and the curve.
  legendLabel_->setHidden(!proxy_.isIPad() && ui::mainScreenIsLandscape());
}

void VisibilityDetailedViewGraph::setTargetToMapTimeFirstTimeOnly() {
  // Called when samples arrive and at each layout, as either may come first. Once it has run with
  // both in place it does nothing more, so a cursor the user has moved is not sent back to the
  // map's time.
  if (targetFirstTimeSetting_ || !fullScreenMode_ || !riseAndSetTimes_["altOrbit"].isArray()) return;
  // The full-screen page hands the samples over before the graph has its frame: the
  // cursor waits for the frame, else it sits where an empty graph would put it.
  if (!(bounds().size.width > 0 && bounds().size.height > 0)) return;
  setTargetToHour(mapClockHour(TimeManager::sharedManager().date()));
  targetFirstTimeSetting_ = true;
}

void VisibilityDetailedViewGraph::setTargetToHour(double h) {
  if (!std::isfinite(h) || !riseAndSetTimes_["altOrbit"].isArray()) return;
  // Sample k stands at the clock hour hourNowOrigin + k + 1 of one night, noon to noon:
  // along the axis they run an hour apart from `first`, the one just after the opening
  // noon, to the one just before the closing noon; the edge samples stand an hour beyond
  // those two. The cursor reads the two samples around it: never the sample of the other
  // noon, a day away. Without edge samples the line of the two nearest goes on to the edge.
  int first = 0;
  for (int k = 1; k < kNightSamples; ++k)
    if (axisHour(hourNowOrigin_ + k + 1) < axisHour(hourNowOrigin_ + first + 1)) first = k;
  // Position p along the axis (hours after the first sample): -1 and 24 are the edges.
  const bool edges = sample("altOrbitEdges", 0) && sample("altOrbitEdges", 1);
  const auto at = [&](const char* key, int p) -> std::optional<double> {
    if (p < 0 || p >= kNightSamples) return sample((std::string(key) + "Edges").c_str(), p < 0 ? 0 : 1);
    // The samples are stored from the map's time onwards, so the night read from noon wraps past
    // the end of the array.
    return sample(key, (first + p) % kNightSamples);
  };
  // Continuing the example, h = 21.5 is -2.5 on the axis, u is 9 and the sample read is (14 + 9) %
  // 24 = 23, whose hour 45.5 is 21.5 again.
  const double u = axisHour(h) - axisHour(hourNowOrigin_ + first + 1);
  // With edge samples p0 runs from -1 to 23, so both neighbours exist right up to the noons.
  // Without them it stays within 0 to 22 and f may leave 0..1: u = -0.3 gives p0 = 0 and f = -0.3,
  // which extends the first segment.
  const double p0 = std::clamp(std::floor(u), edges ? -1.0 : 0.0, kNightSamples - (edges ? 1.0 : 2.0));
  const double f = u - p0;
  const int i0 = static_cast<int>(p0), i1 = i0 + 1;
  const std::optional<double> a0 = at("altOrbit", i0), a1 = at("altOrbit", i1);
  // Leaves before any member changes, so an existing cursor and its dials stay where they were.
  if (!a0 || !a1) return;  // no cursor across a gap
  // The exact cases return a sample unchanged, free of rounding.
  const auto along = [f](double v0, double v1) { return f == 0 ? v0 : f == 1 ? v1 : v0 + (v1 - v0) * f; };
  const double alt = along(*a0, *a1);
  targetHour_ = h;
  targetX_ = xForHour(h) + curveRect_.origin.x;
  targetY_ = yForAltitude(alt) + curveRect_.origin.y;
  hasTarget_ = true;
  double az0 = at("azOrbit", i0).value_or(0), az1 = at("azOrbit", i1).value_or(az0);
  // Across north (±π) the azimuth goes the short way round, never back through south.
  if (az0 > kNightPi / 2 && az1 < -kNightPi / 2) az1 += 2 * kNightPi;
  if (az0 < -kNightPi / 2 && az1 > kNightPi / 2) az0 += 2 * kNightPi;
  const double az = along(az0, az1);
  // The hour may be a clock hour (the map's time) or one from midnight (a drag). The dials exist
  // only in full-screen mode.
  if (hourDial_) hourDial_->setHour(static_cast<float>(h));
  if (azimuthDial_) azimuthDial_->setAzimuth(static_cast<float>(az));
  if (altitudeDial_) altitudeDial_->setAltitude(static_cast<float>(alt));
  setNeedsDisplay();
}

std::string VisibilityDetailedViewGraph::cursorText() const {
  // Read back from the cursor's position so that text and mark agree: -2.5 has floor -3 and 30
  // minutes left, which gives 21h30m.
  const double v = hourForX(targetX_ - curveRect_.origin.x);
  int hh = static_cast<int>(std::floor(v));
  int mm = static_cast<int>(std::lround((v - hh) * 60));
  // The carry must come before the wrap: just before midnight, -1 and 60 minutes become 0h0m,
  // whereas wrapping first would give 24h0m.
  if (mm == 60) {
    ++hh;
    mm = 0;
  }
  if (hh < 0) hh += 24;
  char text[24];
  std::snprintf(text, sizeof text, "%dh%dm", hh, mm);
  return text;
}

void VisibilityDetailedViewGraph::drawRect(graphics::Context& g, const ui::Rect&) {
  // Without the bitmap nothing at all is drawn, neither dots nor cursor.
  if (!graphicsImage_) return;
  g.drawImage(*graphicsImage_, curveRect_);
  const bool pad = proxy_.isIPad();
  // Dots, clipped to the area above the horizon line.
  g.save();
  // The container ends at the horizon line, so dots below it vanish and one on the line is cut
  // through.
  g.clipToRect(dotsContainerRect_);
  g.setFillColor(nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : proxy_.titleColor());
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
    g.drawText(graphics::AttributedString(cursorText(), proxy_.detailedViewSmallGraphActuatorFontAttributes()),
               ui::Point{targetX_ + 3, curveRect_.origin.y + 37});
  }
  // Drawn last, over the graph, in both modes.
  if (riseAndSetTimes_["neverVisible"].toBool()) {
    const graphics::AttributedString text(
        localized("Not visible tonight"),
        pad && fullScreenMode_ ? proxy_.catalogListFontAttributes() : proxy_.catalogListSmallFontAttributes());
    const ui::Size size = graphics::measureText(text);
    g.drawText(text,
               ui::Rect{(bounds().size.width - size.width) / 2,
                        curveRect_.origin.y + curveRect_.size.height / 2 - 2 * size.height, size.width, size.height});
  }
}

// --- touches ------------------------------------------------------------------------------------

void VisibilityDetailedViewGraph::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (!fullScreenMode_ || touches.empty()) return;
  // Only a touch that begins on the curve may drag the cursor; one that slides in from outside
  // does not.
  targetIsMoving_ = curveRect_.contains(touches.front()->locationInView(this));
}

void VisibilityDetailedViewGraph::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (!fullScreenMode_ || !targetIsMoving_ || touches.empty()) return;
  const ui::Point p = touches.front()->locationInView(this);
  // Outside the curve the cursor waits at its last hour, and it follows again when the finger
  // returns.
  if (curveRect_.contains(p)) setTargetToHour(hourForX(p.x - curveRect_.origin.x));
}

void VisibilityDetailedViewGraph::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  targetIsMoving_ = false;
  // In the small graph the end of any touch opens the full-screen page, wherever it lies; the
  // holder decides how the page is shown.
  if (!fullScreenMode_ && detailedViewElementHolder())
    detailedViewElementHolder()->detailedViewElementRequestsFullScreen(*this);
}

// Ends the drag but, unlike touchesEnded, asks for no page.
void VisibilityDetailedViewGraph::touchesCancelled(const ui::TouchSet&, const ui::Event&) { targetIsMoving_ = false; }

}  // namespace velmora
