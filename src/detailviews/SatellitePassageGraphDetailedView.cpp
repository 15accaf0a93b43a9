/*
 * Turns one pass, a dictionary with packed lists of altitudes and azimuths, into dots on a sky
 * chart, a Sun mark and a legend. setTrajectory unpacks the lists, writes the legend and places
 * the Sun; drawRect paints from what they stored. pointForAltAz is the shared mapping from degrees
 * to view points for the dots, the azimuth lines, the letters and the Sun. It depends on the
 * present width, so a new frame places the Sun again.
 */
#include "detailviews/SatellitePassageGraphDetailedView.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Label.h"

namespace velmora {

namespace {

// The bytes are copied rather than read through a float pointer, as a byte buffer need not be
// aligned for floats. Bytes left over after the last whole float are dropped: with 4-byte floats,
// 10 bytes give 2 values. A value that is not data gives an empty list.
std::vector<float> passFloats(const Value& data) {
  std::vector<float> out;
  if (!data.isData()) return out;
  const Value::Bytes& bytes = data.data();
  out.resize(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character lie outside A to Z, so
// accented letters pass through whole and unchanged.
std::string passLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string passFirstCharacter(const std::string& text) {
  if (text.empty()) return text;
  // One UTF-8 character: the lead byte and its continuation bytes.
  std::size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return text.substr(0, n);
}

graphics::TextAttributes passAttributes(double size, graphics::Color color) {
  graphics::TextAttributes attributes;
  attributes.font = graphics::Font::named("HelveticaNeue-UltraLight", size);
  attributes.foregroundColor = color;
  return attributes;
}

}  // namespace

// The night vision state is read once, here, so the colour of the dots and the Sun stays the one
// chosen at construction.
SatellitePassageGraphDetailedView::SatellitePassageGraphDetailedView(const ui::Rect& frame)
    : nightVision_(proxy_.nightVision()),
      sunIcon_(menuImage("satelittesSun.png")),
      legendLabel_(std::make_shared<ui::Label>()) {
  if (!sunIcon_) logLine("SatellitePassageGraphDetailedView: no Sun icon in the bundle, the Sun is drawn");
  setBackgroundColor(std::nullopt);
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setNumberOfLines(2);
  addSubview(legendLabel_);
  setFrame(frame);
}

SatellitePassageGraphDetailedView::~SatellitePassageGraphDetailedView() = default;

void SatellitePassageGraphDetailedView::setTrajectory(const Value& pass) {
  trajectory_ = pass;
  altitudes_ = passFloats(pass["altitudes"]);
  azimuths_ = passFloats(pass["azimuths"]);
  // Both lists must have the same length, because trackPoints reads them with one index.
  if (altitudes_.size() != azimuths_.size()) {
    logLine("SatellitePassageGraphDetailedView: %zu altitudes for %zu azimuths, the longer list is cut",
            altitudes_.size(), azimuths_.size());
    const std::size_t n = std::min(altitudes_.size(), azimuths_.size());
    altitudes_.resize(n);
    azimuths_.resize(n);
  }
  setLegend();
  layoutSunIcon();
  setNeedsDisplay();
}

void SatellitePassageGraphDetailedView::setFrame(const ui::Rect& frame) {
  DetailedViewElement::setFrame(frame);
  layoutSubviews();
}

void SatellitePassageGraphDetailedView::layoutSubviews() {
  legendLabel_->setFrame({0, 0, bounds().size.width, 40});
  layoutSunIcon();
}

// For a width of 400, north falls at x = 50, east at 150, south at 250 and west at 350. Azimuth
// 315 gives 400, the right edge, and 330 gives 416.7, which wraps to 16.7. Altitude 90 lies at y =
// 74, 45 at 151 and 0 at 228; a negative altitude falls below the horizon line.
ui::Point SatellitePassageGraphDetailedView::pointForAltAz(double altitude, double azimuth) const {
  const double w = bounds().size.width;
  // Azimuths come in both conventions (0..360 for the track, -180..180 for the Sun): one
  // turn is added or taken until the value lies in 0..360, so the Sun never lands off the
  // left of the graph.
  double az = std::fmod(azimuth, 360.0);
  if (az < 0) az += 360;
  double x = w / 8 + az * w / 360;
  if (x > w) x -= w;
  return {x, 74 + 154 * (1 - altitude / 90)};
}

std::string SatellitePassageGraphDetailedView::durationString(double seconds) {
  // Cleared before the casts below, since converting a non-finite value to int is undefined; such
  // input reads as 0 minutes.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const int h = static_cast<int>(std::floor(seconds / 3600));
  // Whole minutes left after the hours, with the seconds dropped: 7439 s gives h = 2 and m =
  // floor(239 / 60) = 3.
  const int m = static_cast<int>(std::floor((seconds - 3600.0 * h) / 60));
  char text[128];
  if (h >= 1) {
    std::snprintf(text, sizeof text, "%d %s %d %s", h, passLower(localized(h >= 2 ? "hours" : "hour")).c_str(), m,
                  passLower(localized("minutes")).c_str());
  } else {
    std::snprintf(text, sizeof text, "%d %s", m, passLower(localized("minutes")).c_str());
  }
  return text;
}

void SatellitePassageGraphDetailedView::layoutSunIcon() {
  // Emptied first, so that each early return below leaves a zero width, which drawRect takes as no
  // Sun to draw.
  sunIconFrame_ = {};
  if (!trajectory_.isDictionary()) return;
  const Value &alt = trajectory_["sunAltitude"], &az = trajectory_["sunAzimuth"];
  // Written as a negated comparison so that a NaN altitude is refused too, along with a Sun on or
  // below the horizon.
  if (!alt.isNumber() || !az.isNumber() || !std::isfinite(az.toDouble()) || !(alt.toDouble() > 0)) return;
  const ui::Point c = pointForAltAz(alt.toDouble(), az.toDouble());
  sunIconFrame_ = {c.x - 12.5, c.y - 12.5, 25, 25};
  setNeedsDisplay();
}

void SatellitePassageGraphDetailedView::setLegend() {
  if (!trajectory_.isDictionary()) {
    legendLabel_->setText("");
    return;
  }
  // Made at the first legend and then shared by all of them; held by reference and not deleted, so
  // no destructor runs at exit.
  static DateFormatter& riseFormatter = *new DateFormatter("MMM d, y HH:mm");
  std::string legend = localized("Rise time");
  legend += ' ';
  if (trajectory_["risingDate"].isDate()) legend += riseFormatter.string(trajectory_["risingDate"].dateValue());
  legend += '\n';
  const std::string during = localized("Visible during %@");
  const std::size_t at = during.find("%@");
  const std::string duration = durationString(trajectory_["visibilityTime"].toDouble(0));
  // The duration replaces the two characters of the placeholder, wherever the translation puts it.
  // A translation without the placeholder is shown as it stands, with no duration.
  legend += at == std::string::npos ? during : during.substr(0, at) + duration + during.substr(at + 2);
  legendLabel_->setAttributedText(
      graphics::AttributedString(legend, passAttributes(proxy_.isIPad() ? 15 : 12, proxy_.textColor())));
}

std::vector<ui::Point> SatellitePassageGraphDetailedView::trackPoints() const {
  std::vector<ui::Point> points;
  // A step with a non-finite altitude or azimuth is skipped and leaves a gap in the track. Lists
  // of one step or none give no points.
  for (std::size_t k = 1; k < altitudes_.size(); ++k)
    if (std::isfinite(altitudes_[k]) && std::isfinite(azimuths_[k]))
      points.push_back(pointForAltAz(altitudes_[k], azimuths_[k]));
  return points;
}

void SatellitePassageGraphDetailedView::drawRect(graphics::Context& g, const ui::Rect&) {
  const double w = bounds().size.width;
  const graphics::Color holo = proxy_.holo2Color(), base = proxy_.baseColor();
  g.save();
  // The gradient is held to the band between 90° and the horizon; the restore lifts the clip,
  // since the azimuth lines and the letters reach outside it.
  g.clipToRect({0, 74, w, 154});
  g.drawLinearGradient(graphics::Gradient{{{0, graphics::Color::rgba(holo.red, holo.green, holo.blue, 0.1)},
                                           {1, graphics::Color::rgba(holo.red, holo.green, holo.blue, 0.4)}}},
                       {0, 74}, {0, 228});
  g.restore();
  g.setFillColor(base);
  for (double y : {74.0, 151.0, 228.0}) g.fillRect({0, y, w, 1});
  for (int az = 0; az < 360; az += 45) g.fillRect({std::floor(pointForAltAz(0, az).x), 60, 1, 180});
  const bool pad = proxy_.isIPad();
  const double size = pad ? 15 : 14, hOffset = pad ? -2 : -13, vOffset = pad ? 10 : 12;
  const graphics::TextAttributes font = passAttributes(size, proxy_.textColor());
  const char* const letters[4] = {"North", "East", "South", "West"};
  for (int i = 0; i < 4; ++i)
    g.drawText(graphics::AttributedString(passFirstCharacter(localized(letters[i])), font),
               ui::Point{pointForAltAz(0, 90.0 * i).x + hOffset, vOffset + 40});
  g.drawText(graphics::AttributedString("90\u00b0", font), ui::Point{5, 77});
  // At size 14 this gives y = 100 + 11 - 14 - 3 + 40 = 134, above the 45° line at 151. The 0° text
  // gets 211 in the same way, above the horizon at 228.
  g.drawText(graphics::AttributedString("45\u00b0", font), ui::Point{5, 200 / 2.0 + 11 - size - 3 + 40});
  g.drawText(graphics::AttributedString("0\u00b0", font), ui::Point{5, 200 - 12 - size - 3 + 40});
  const graphics::Color mark = nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::rgba(1, 1, 1, 1);
  g.setFillColor(mark);
  for (const ui::Point& p : trackPoints()) g.fillEllipseInRect({p.x - 1.5, p.y - 1.5, 3, 3});
  if (sunIconFrame_.size.width > 0) {
    if (sunIcon_) {
      // The icon is white, tinted like the track: white by day, red at night.
      g.save();
      // The icon serves only as a mask: the fill that follows puts the mark colour through its
      // shape. The restore then removes the mask.
      g.clipToMask(sunIconFrame_, sunIcon_);
      g.fillRect(sunIconFrame_);
      g.restore();
      return;
    }
    // The Sun: a disc with eight short rays.
    const ui::Point c{sunIconFrame_.midX(), sunIconFrame_.origin.y + 12.5};
    g.fillEllipseInRect({c.x - 5, c.y - 5, 10, 10});
    g.setStrokeColor(mark);
    g.setLineWidth(1.5);
    // The rays stand 45° apart and run from 7.5 to 11.5 points from the centre: clear of the disc
    // of radius 5 and inside the 12.5 half side of the Sun's frame.
    for (int k = 0; k < 8; ++k) {
      const double a = k * std::numbers::pi / 4;
      g.beginPath();
      g.moveTo({c.x + 7.5 * std::cos(a), c.y + 7.5 * std::sin(a)});
      g.lineTo({c.x + 11.5 * std::cos(a), c.y + 11.5 * std::sin(a)});
      g.strokePath();
    }
  }
}

}  // namespace velmora
