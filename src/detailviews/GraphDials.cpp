/*
 * Turns a value from the graph into a text and, on the dials with a face, into needle angles. The
 * setters of those dials change the label at once and ask for a redraw; drawRect() then paints the
 * face and puts the needles over it from the stored angles. The date dial stands apart: it works
 * through two labels and has no drawing of its own.
 */
#include "detailviews/GraphDials.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "services/TimeManager.h"

namespace velmora {

namespace {

constexpr double kDialPi = std::numbers::pi;

// A long takes at most 20 characters and the degree sign two bytes in UTF-8, so 32 bytes leave
// room to spare.
std::string dialDegrees(long degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld\u00b0", degrees);
  return text;
}

}  // namespace

// Rounding down first keeps the minutes positive for negative hours: -1.25 gives hour -2 and 45
// minutes, then 22 after the 24 is added, so "22:45". Only one day is added, and hours from 24 up
// are not wrapped.
std::string graphHourDialText(float hour) {
  if (!std::isfinite(hour)) return "";
  int hh = static_cast<int>(std::floor(hour));
  int mm = static_cast<int>(std::lround((hour - hh) * 60));
  if (mm == 60) {  // 59.5 minutes and more round to the next hour, never to "h:60"
    ++hh;
    mm = 0;
  }
  // This comes after the carry above: -0.001 gives hour -1 and 60 minutes, which carry to "0:00".
  // With 24 added first it would read "24:00".
  if (hh < 0) hh += 24;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", hh, mm);
  return text;
}

// Whole degrees cut toward zero, after a thousandth of a degree that the single-precision
// radians lose: -π/2 as a float is -90.0000025°, which must still read 270°, not 269°.
static long dialWholeDegrees(double degrees) {
  return static_cast<long>(std::trunc(degrees + (degrees < 0 ? -1e-3 : 1e-3)));
}

std::string graphAzimuthDialText(float azimuth) {
  if (!std::isfinite(azimuth)) return "";
  double degrees = std::fmod(static_cast<double>(azimuth) * 180 / kDialPi, 360.0);
  if (degrees < 0) degrees += 360;
  // The added thousandth can lift 359.9995 to a whole 360, which the remainder turns into 0.
  return dialDegrees(dialWholeDegrees(degrees) % 360);
}

// The sign is lost below one degree: -0.5° is cut to the integer 0 and reads "0°".
std::string graphAltitudeDialText(float altitude) {
  if (!std::isfinite(altitude)) return "";
  return dialDegrees(dialWholeDegrees(static_cast<double>(altitude) * 180 / kDialPi));
}

// Months here are equal steps of 365/12 days, not calendar months: 1 lands on 31 January at 10:00,
// 6 lands 182.5 days after the start. The product is formed in double because a float cannot hold
// every second of a year.
Date graphDateForMonth(Date yearBeginning, float month) {
  return yearBeginning + static_cast<double>(month) * 365 * 24 * 3600 / 12;
}

// --- the dials with a face --------------------------------------------------------------------

GraphDial::GraphDial()
    : proxy_(MenuAppearanceProxy::proxy()),
      valueLabel_(std::make_shared<ui::Label>()),
      topMargin_(proxy_.isIPad() ? 70 : 24),
      dialSize_(proxy_.isIPad() ? 100 : 60) {
  setUserInteractionEnabled(false);
  setBackgroundColor(std::nullopt);
  valueLabel_->setBackgroundColor(std::nullopt);
  valueLabel_->setTextAlignment(graphics::TextAlignment::Center);
  const graphics::TextAttributes attributes = proxy_.detailedViewFontAttributes();
  if (attributes.font) valueLabel_->setFont(*attributes.font);
  valueLabel_->setTextColor(attributes.foregroundColor.value_or(proxy_.textColor()));
  addSubview(valueLabel_);
}

void GraphDial::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  layoutSubviews();
}

void GraphDial::layoutSubviews() { valueLabel_->setFrame({0, 0, bounds().size.width, topMargin_}); }

// Replaces dialSize_ with the picture's width, and centre() depends on it. A constructor therefore
// sets its own size before this call; the other way round, the centre would be off for a picture
// of another width.
void GraphDial::loadFace(const std::string& stem) {
  face_ = menuImage(idiomImageName(stem));
  if (face_)
    dialSize_ = static_cast<float>(face_->size().width);
  else
    logLine("GraphDial: no %s face in the bundle, a plain rim is drawn", stem.c_str());
}

void GraphDial::drawFace(graphics::Context& context) const {
  const ui::Point c = centre();
  if (face_) {
    const ui::Size size = face_->size();
    const ui::Rect r{c.x - size.width / 2, c.y - size.height / 2, size.width, size.height};
    context.save();
    // The picture serves as a mask only: its shape is filled with the title colour, so its own
    // colours do not show. The clip has to be undone by restore(), or the needles drawn next would
    // be cut to the shape of the face.
    context.clipToMask(r, face_);
    context.setFillColor(proxy_.titleColor());
    context.fillRect(r);
    context.restore();
    return;
  }
  // One point less than the half width keeps the line inside the dial: 76 gives a radius of 37.
  const double r = dialSize_ / 2 - 1;
  context.setStrokeColor(proxy_.titleColor());
  context.setLineWidth(1);
  context.strokeEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
}

GraphHourDial::GraphHourDial() {
  const bool pad = proxy_.isIPad();
  hourNeedleSize_ = pad ? 29 : 19;
  minuteNeedleSize_ = pad ? 42 : 30;
  dialSize_ = pad ? 100 : 76;
  loadFace("dialClock");
  // A starting position until the first real value: "2:24", with the hour needle at 72° and the
  // minute needle at 144°.
  setHour(2.4f);
}

// A value that is not finite empties the label but leaves the needles where they were. The hour
// needs no wrapping for the needles, since sine and cosine repeat: 15.5 gives 465°, the same
// direction as 105°, with the minute needle at 180°.
void GraphHourDial::setHour(float hour) {
  valueLabel_->setText(graphHourDialText(hour));
  if (std::isfinite(hour)) {
    const double hh = std::floor(hour);
    const double mm = std::round((hour - hh) * 60);
    hourAngle_ = static_cast<float>(hour / 12 * 2 * kDialPi);
    minuteAngle_ = static_cast<float>(mm / 60 * 2 * kDialPi);
  }
  setNeedsDisplay();
}

void GraphHourDial::drawRect(graphics::Context& context, const ui::Rect&) {
  drawFace(context);
  const ui::Point c = centre();
  context.setStrokeColor(proxy_.titleColor());
  // Angles run clockwise from the top, and y grows downward, hence sine for x and minus cosine for
  // y. Each needle starts 4 points from the centre, so `length` is the part that is drawn.
  const auto needle = [&](float angle, double length, double width) {
    const double vx = std::sin(angle), vy = -std::cos(angle);
    context.setLineWidth(width);
    context.beginPath();
    context.moveTo({c.x + 4 * vx, c.y + 4 * vy});
    context.lineTo({c.x + (length + 4) * vx, c.y + (length + 4) * vy});
    context.strokePath();
  };
  needle(hourAngle_, hourNeedleSize_, 2);
  needle(minuteAngle_, minuteNeedleSize_, 1);
}

GraphAzimuthDial::GraphAzimuthDial() {
  const bool pad = proxy_.isIPad();
  needleLength_ = pad ? 41 : 30;
  needleWidth_ = pad ? 7 : 4;
  dialSize_ = pad ? 100 : 76;
  loadFace("dialCompass");
}

// Unlike the hour dial, this keeps a value that is not finite; drawRect() then paints the face
// without a needle.
void GraphAzimuthDial::setAzimuth(float azimuth) {
  azimuthAngle_ = azimuth;
  valueLabel_->setText(graphAzimuthDialText(azimuth));
  setNeedsDisplay();
}

void GraphAzimuthDial::drawRect(graphics::Context& context, const ui::Rect&) {
  drawFace(context);
  if (!std::isfinite(azimuthAngle_)) return;
  const ui::Point c = centre();
  // (ux, uy) points along the needle and (nx, ny) across it: at 90° they are (1, 0) and (0, 1).
  // Both triangles below share the base from c + w·n to c - w·n; the outlined one reaches 2w
  // backward, the filled one l forward.
  const double ux = std::sin(azimuthAngle_), uy = -std::cos(azimuthAngle_);
  const double nx = std::cos(azimuthAngle_), ny = std::sin(azimuthAngle_);
  const double w = needleWidth_, l = needleLength_;
  context.setStrokeColor(proxy_.titleColor());
  context.setFillColor(proxy_.titleColor());
  context.setLineWidth(1);
  context.beginPath();
  context.moveTo({c.x + w * nx, c.y + w * ny});
  context.lineTo({c.x - 2 * w * ux, c.y - 2 * w * uy});
  context.lineTo({c.x - w * nx, c.y - w * ny});
  context.closePath();
  context.strokePath();
  context.beginPath();
  context.moveTo({c.x + w * nx, c.y + w * ny});
  context.lineTo({c.x + l * ux, c.y + l * uy});
  context.lineTo({c.x - w * nx, c.y - w * ny});
  context.closePath();
  context.fillPath();
}

GraphAltitudeDial::GraphAltitudeDial() {
  needleSize_ = proxy_.isIPad() ? 45 : 30;
  dialSize_ = proxy_.isIPad() ? 100 : 76;
  loadFace("dialAltimeter");
}

void GraphAltitudeDial::setAltitude(float altitude) {
  altitudeAngle_ = altitude;
  valueLabel_->setText(graphAltitudeDialText(altitude));
  setNeedsDisplay();
}

void GraphAltitudeDial::drawRect(graphics::Context& context, const ui::Rect&) {
  drawFace(context);
  if (!std::isfinite(altitudeAngle_)) return;
  const ui::Point c = centre();
  const graphics::Color title = proxy_.titleColor();
  context.setStrokeColor(title);
  context.setLineWidth(1);
  context.beginPath();
  context.moveTo(c);
  context.lineTo({c.x + needleSize_ * std::cos(altitudeAngle_), c.y - needleSize_ * std::sin(altitudeAngle_)});
  context.strokePath();
  // The sector from the horizontal to the needle; y grows downward, so a positive
  // altitude turns toward negative angles.
  context.setFillColor(graphics::Color::rgba(title.red, title.green, title.blue, 0.3));
  context.beginPath();
  context.moveTo(c);
  context.lineTo({c.x + 10, c.y});
  // The last argument changes with the sign because a negative altitude puts the end angle on the
  // other side of the horizontal, where the arc has to turn the opposite way.
  context.addArc(c, 10, 0, -altitudeAngle_, altitudeAngle_ < 0);
  context.closePath();
  context.fillPath();
}

// --- date dial --------------------------------------------------------------------------------

GraphDateDial::GraphDateDial()
    : proxy_(MenuAppearanceProxy::proxy()),
      monthLabel_(std::make_shared<ui::Label>()),
      dayLabel_(std::make_shared<ui::Label>()),
      topMargin_(proxy_.isIPad() ? 70 : 24),
      dialWidth_(proxy_.isIPad() ? 100 : 76) {
  setUserInteractionEnabled(false);
  setBackgroundColor(std::nullopt);
  const bool pad = proxy_.isIPad();
  monthLabel_->setTextAlignment(graphics::TextAlignment::Left);
  monthLabel_->setTextColor(proxy_.backgroundColor());
  monthLabel_->setBackgroundColor(proxy_.textColor());
  monthLabel_->setFont(graphics::Font::named(pad ? "HelveticaNeue-Light" : "HelveticaNeue-UltraLight", pad ? 15 : 13));
  dayLabel_->setTextAlignment(graphics::TextAlignment::Center);
  dayLabel_->setTextColor(proxy_.textColor());
  dayLabel_->setBackgroundColor(std::nullopt);
  dayLabel_->setFont(graphics::Font::named("HelveticaNeue-UltraLight", pad ? 50 : 25));
  dayLabel_->setBorderWidth(1);
  dayLabel_->setBorderColor(proxy_.textColor());
  addSubview(monthLabel_);
  addSubview(dayLabel_);
  Calendar calendar;
  DateComponents now = calendar.components(TimeManager::sharedManager().date());
  // Has to be set before setMonth(0), which counts from it.
  yearBeginning_ = calendar.date(DateComponents{now.year, 1, 1, 0, 0, 0, 0, 0});
  setMonth(0);
}

// A month that is not finite leaves the last date standing.
void GraphDateDial::setMonth(float month) {
  if (!std::isfinite(month)) return;
  const Date date = graphDateForMonth(yearBeginning_, month);
  // Both formatters are made on the first call and kept for the whole run, so the time zone and
  // locale arguments are evaluated only once.
  static DateFormatter& monthFormatter = *new DateFormatter("MMM", TimeZone::device(), Locale::identifier());
  static DateFormatter& dayFormatter = *new DateFormatter("d", TimeZone::device(), Locale::identifier());
  // The label is aligned left, so two spaces keep the month's name off the edge of the tab.
  std::string tab("  ");
  tab += monthFormatter.string(date);
  monthLabel_->setText(tab);
  dayLabel_->setText(dayFormatter.string(date));
}

void GraphDateDial::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  layoutSubviews();
}

// The tab takes a quarter of the height below the margin and the day the rest: with h 100 and t
// 24, the tab is 19 high and the day 57, starting at 43.
void GraphDateDial::layoutSubviews() {
  const double w = bounds().size.width, h = bounds().size.height, t = topMargin_, d = dialWidth_;
  monthLabel_->setFrame({(w - d) / 2, t, d, (h - t) / 4});
  dayLabel_->setFrame({(w - d) / 2, t + (h - t) / 4, d, 3 * (h - t) / 4});
}

}  // namespace velmora
