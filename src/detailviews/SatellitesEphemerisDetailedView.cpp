/*
 * Shows a satellite's present position and motion, and turns the sky map to it on request. The
 * constructor builds eight lines in a fixed order, degree lines first, and setObject writes to
 * them by index. The go-to row calls back through the delegate; searchRequest then converts the
 * altitude and azimuth of the current object into a sky place, which is saved as a setting and
 * posted as a notification.
 */
#include "detailviews/SatellitesEphemerisDetailedView.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

std::optional<double> finiteNumber(const Value& v) {
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

std::string withUnit(const Value& v, const char* format) {
  const std::optional<double> x = finiteNumber(v);
  if (!x) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<float>(*x));
  return text;
}

}  // namespace

// The empty legend list makes the base build just the header, because the rows here need two types
// of line.
SatellitesEphemerisDetailedView::SatellitesEphemerisDetailedView() : SatellitesDataSection("Ephemeris", {}) {
  // The first four rows must stay the degree ones: setObject casts them to DegreesDetailedViewLine
  // without a check.
  const struct {
    const char* legend;
    bool degrees, extensionOnly;
  } rows[] = {{"Elevation", true, false}, {"Azimuth", true, false}, {"Latitude", true, true}, {"Longitude", true, true},
              {"Altitude", false, true},  {"Speed", false, true},   {"Range", false, true},   {"Rate", false, true}};
  for (const auto& row : rows) {
    std::shared_ptr<DetailedViewLine> line =
        row.degrees ? std::make_shared<DegreesDetailedViewLine>() : std::make_shared<DetailedViewLine>();
    line->setLegend(localized(row.legend));
    line->setVisibleOnExtension(row.extensionOnly);
    addElement(line);
    lines_.push_back(line);
  }
  gotoActionButton_ = std::make_shared<DetailedViewGotoButton>();
  gotoActionButton_->setHasTelescopeButton(false);
  gotoActionButton_->setGotoButtonDelegate(this);
  addElement(gotoActionButton_);
}

void SatellitesEphemerisDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  const char* degreeKeys[] = {"alt", "az", "lat", "lon"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto& line = static_cast<DegreesDetailedViewLine&>(*lines_[i]);
    if (const std::optional<double> v = finiteNumber(object[degreeKeys[i]]))
      line.setAngleInDegree(static_cast<float>(*v));
    else
      line.setValue(std::string());
  }
  lines_[4]->setValue(withUnit(object["height"], "%.f Km"));
  // Rounded to whole units: a speed of 7.66 reads "8 Km/s".
  lines_[5]->setValue(withUnit(object["speed"], "%.f Km/s"));
  lines_[6]->setValue(withUnit(object["range"], "%.f Km"));
  lines_[7]->setValue(withUnit(object["rangeRate"], "%.f Km/s"));
}

Value SatellitesEphemerisDetailedView::searchRequest() const {
  // Both angles must be finite numbers; otherwise the null Value tells the caller that there is
  // nowhere to turn.
  const std::optional<double> alt = finiteNumber(object()["alt"]), az = finiteNumber(object()["az"]);
  if (!alt || !az) return Value();
  // The projection takes radians while the object holds degrees: an altitude of 45 goes in as
  // about 0.785.
  const RaDec place = ProjectionManager::sharedManager().raDecFromAltaz(
      AltAz{static_cast<float>(*alt * kDegToRad), static_cast<float>(*az * kDegToRad)});
  Value::Dictionary request;
  request.set("searchedObject", object());
  request.set("rightAscension", Value(std::isfinite(place.ra) ? place.ra : 0.f));
  request.set("declination", Value(std::isfinite(place.de) ? place.de : 0.f));
  // A satellite has no place in the space view's scales: the map only turns to it.
  request.set("distance", Value(0));
  return Value(std::move(request));
}

void SatellitesEphemerisDetailedView::gotoButtonRequestMapSearch(DetailedViewGotoButton&) {
  Value request = searchRequest();
  if (request.isNull()) {
    logLine("SatellitesEphemerisDetailedView: no map search for a satellite without a finite altitude and azimuth");
    return;
  }
  // The setting is written first, while `request` is still whole, because the post moves it away.
  // An observer that reads the setting then finds the new request.
  SettingsManager::sharedManager().setObject(kSearchRequest, request);
  NotificationCenter::defaultCenter().post(kMapSearchRequestedNotification, nullptr, std::move(request));
}

}  // namespace velmora
