/*
 * Draws a satellite's place on a stretched world map, with its ground track and visibility ring.
 * setLongitude and setTrajectory store their input and ask for a redraw. pointForLat turns degrees
 * into map points from the width of illustration_, so layoutSubviews must set that frame before
 * the track and icon are computed. Track points are kept without the vertical shift and get it
 * while drawn, whereas ring points and the icon's frame already include it. A position that is not
 * finite hides the icon and the ring, and breaks the track.
 */
#include "detailviews/SatellitesIllustrationDetailledView.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Copies the raw bytes as floats in the machine's own byte order, with no alignment needed of the
// source. Bytes after the last whole float are dropped, so 10 bytes give 2 values.
std::vector<float> worldMapFloats(const Value& data) {
  std::vector<float> out;
  if (!data.isData()) return out;
  const Value::Bytes& bytes = data.data();
  out.resize(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

// A longitude in -180..180 (180 itself kept, at the map's right edge).
double worldMapLongitude(double lon) {
  // NaN and infinity come back as they are, for the caller to reject. fmod brings the rest within
  // one turn, then one step folds it: 190 becomes -170, -190 becomes 170, and 540 becomes 180.
  if (!std::isfinite(lon)) return lon;
  lon = std::fmod(lon, 360.0);
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  return lon;
}

}  // namespace

SatellitesIllustrationDetailledView::SatellitesIllustrationDetailledView()
    : illustration_(std::make_shared<ui::View>()),
      worldMap_(std::make_shared<ColoredImageView>()),
      satIcon_(std::make_shared<ColoredImageView>()),
      bottomLineView_(std::make_shared<ui::View>()),
      nightVision_(proxy_.nightVision()) {
  setBackgroundColor(std::nullopt);
  illustration_->setBackgroundColor(std::nullopt);
  illustration_->setClipsToBounds(true);
  worldMap_->setColor(proxy_.holo1Color());
  worldMap_->setImage(
      menuImage(proxy_.isIPad() ? "catalogSatelliteMapLandscapeIpad.png" : "catalogSatelliteMapLandscapeIphone.png"));
  satIcon_->setColor(nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::rgba(1, 1, 1, 1));
  satIcon_->setImage(menuImage("satelliteForMap.png"));
  satIcon_->setHidden(true);
  illustration_->addSubview(worldMap_);
  illustration_->addSubview(satIcon_);
  addSubview(illustration_);
  bottomLineView_->setBackgroundColor(proxy_.baseColor());
  addSubview(bottomLineView_);
}

SatellitesIllustrationDetailledView::~SatellitesIllustrationDetailledView() = default;

float SatellitesIllustrationDetailledView::neededHeight() const {
  const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  if (proxy_.isIPad()) return landscape ? 320 : 246;
  return landscape ? 239 : 160;
}

void SatellitesIllustrationDetailledView::setLongitude(float longitude, float latitude) {
  satLon_ = longitude;
  satLat_ = latitude;
  layoutSatIcon();
  setNeedsDisplay();
}

void SatellitesIllustrationDetailledView::setTrajectory(const Value& trajectory) {
  trajectory_ = trajectory;
  refreshTrajectoryPath();
  setNeedsDisplay();
}

ui::Point SatellitesIllustrationDetailledView::pointForLat(double latitude, double longitude) const {
  const double w = illustration_->frame().size.width;
  // The width alone sets the scale, in both directions. At a width of 512, longitude 90 gives x =
  // 384; the equator lies at y = 127.818 and latitude 90 at about 0.3.
  return {w / 2 + w * worldMapLongitude(longitude) / 360, (127.818 - 1.41683 * latitude) * w / 512};
}

double SatellitesIllustrationDetailledView::verticalShift() const {
  const ui::Size size = illustration_->frame().size;
  // An unknown latitude counts as 90, which gives no shift. In a 640 by 300 view the shift is 0 at
  // latitude 90, -10 at the equator and -20 at latitude -90.
  const double lat = std::isfinite(satLat_) ? satLat_ : 90;
  return (size.width / 2 - size.height) * 0.5 * (lat / 90 - 1);
}

ui::Rect SatellitesIllustrationDetailledView::satIconFrame() const {
  const ui::Point p = pointForLat(satLat_, satLon_);
  return {p.x - 10, p.y + verticalShift() - 10, 20, 20};
}

void SatellitesIllustrationDetailledView::layoutSatIcon() {
  // A satellite whose place could not be computed has no icon.
  const bool known = std::isfinite(satLat_) && std::isfinite(satLon_);
  satIcon_->setHidden(!known);
  if (known) satIcon_->setFrame(satIconFrame());
}

void SatellitesIllustrationDetailledView::refreshTrajectoryPath() {
  if (trajectory_.isNull()) return;
  segments_.clear();
  if (!trajectory_.isDictionary()) {
    logLine("SatellitesIllustrationDetailledView: a ground track that is no dictionary is not drawn");
    return;
  }
  const std::vector<float> lats = worldMapFloats(trajectory_["latitudes"]);
  const std::vector<float> lons = worldMapFloats(trajectory_["longitudes"]);
  const int64_t declared = trajectory_["nbPoints"].toInteger(0);
  // The smallest of the two array lengths and the declared count wins, so no read passes an end.
  // With 90 latitudes, 95 longitudes and nbPoints 80, 80 points are taken; a negative nbPoints is
  // ignored, and 0 gives no track.
  std::size_t n = std::min(lats.size(), lons.size());
  if (declared >= 0 && static_cast<uint64_t>(declared) < n) n = static_cast<std::size_t>(declared);
  if (declared > 0 && static_cast<uint64_t>(declared) > n)
    logLine("SatellitesIllustrationDetailledView: the ground track holds %zu of its %lld points", n,
            static_cast<long long>(declared));
  if (n < 2) return;
  // NAN stands for "no previous point": it makes the next usable point open a new segment, at the
  // start and after a gap, so segments_.back() always exists below.
  double previous = NAN;
  for (std::size_t k = 0; k < n; ++k) {
    const double lat = lats[k], lon = worldMapLongitude(lons[k]);
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
      previous = NAN;
      continue;
    }
    // A jump of more than half a turn between two steps is the track leaving one edge of
    // the map for the other: the line is broken there instead of crossing the whole map.
    // Touching 180° exactly (the right edge) and coming back is no crossing.
    if (!std::isfinite(previous) || std::fabs(lon - previous) > 180) segments_.emplace_back();
    // A step from 179 to -179 differs by 358 and has just opened a new segment. The point is
    // stored without the vertical shift, so a change of the satellite's latitude needs no rebuilt
    // track.
    segments_.back().push_back(pointForLat(lat, lon));
    previous = lon;
  }
}

std::vector<ui::Point> SatellitesIllustrationDetailledView::ringPoints() const {
  std::vector<ui::Point> points;
  // The negated comparison also rejects a NaN angle.
  if (!(visibilityAngle_ > 0) || !std::isfinite(satLat_) || !std::isfinite(satLon_)) return points;
  const double theta = visibilityAngle_ * kDeg, phi = satLat_ * kDeg, s = verticalShift();
  // Walks a circle of angular radius theta around the satellite's ground point in 72 steps of 5
  // degrees, on a unit sphere turned so that the satellite's longitude is 0. With theta 20 over
  // the equator, step 0 lies 20 degrees east and step 18 lies 20 degrees south.
  for (int step = 0; step < 72; ++step) {
    const double a = step * 5 * kDeg;
    const double x = std::cos(theta) * std::cos(phi) + std::sin(theta) * std::sin(phi) * std::sin(a);
    const double y = std::sin(theta) * std::cos(a);
    const double z = std::sin(theta) * std::cos(phi) * std::sin(a) - std::cos(theta) * std::sin(phi);
    // z points south here, hence the minus sign.
    const double lat = -std::atan2(z, std::sqrt(x * x + y * y)) / kDeg;
    // The sum may pass 180; pointForLat folds it back.
    const double lon = satLon_ + std::atan2(y, x) / kDeg;
    const ui::Point p = pointForLat(lat, lon);
    points.push_back({p.x, p.y + s});
  }
  return points;
}

void SatellitesIllustrationDetailledView::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  const ui::Size size = bounds().size;
  // The last 2 units of height belong to the bottom line; max keeps the height from going negative
  // in a very low view.
  illustration_->setFrame({0, 0, size.width, std::max(0.0, size.height - 2)});
  bottomLineView_->setFrame({0, size.height - 2, size.width, 2});
  worldMap_->setFrame(illustration_->bounds());
  refreshTrajectoryPath();
  layoutSatIcon();
  setNeedsDisplay();
}

void SatellitesIllustrationDetailledView::drawRect(graphics::Context& g, const ui::Rect&) {
  const double s = verticalShift();
  if (!segments_.empty()) {
    g.setStrokeColor(proxy_.holo2Color());
    g.setLineWidth(1);
    for (const auto& segment : segments_) {
      if (segment.size() < 2) continue;
      g.beginPath();
      g.moveTo({segment[0].x, segment[0].y + s});
      for (std::size_t k = 1; k < segment.size(); ++k) g.lineTo({segment[k].x, segment[k].y + s});
      g.strokePath();
    }
  }
  g.setFillColor(nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::rgba(1, 1, 1, 1));
  for (const ui::Point& p : ringPoints()) g.fillEllipseInRect({p.x - 1, p.y - 1, 2, 2});
}

}  // namespace velmora
