/*
 * Fills the two text sections of a lunar feature's page from the feature's Value. Each constructor
 * builds a header and a fixed set of lines, and setObject then writes formatted, partly localized
 * text into those lines, so one view can be given feature after feature. The free functions turn
 * kind numbers, diameters and angles into what the physical section shows. A touch on either
 * section is passed to the holder as a request for extension.
 */
#include "detailviews/MoonElementsDetailedViews.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

// Twice the 1738 km radius that the illustration's ring is scaled by; change both together, or the
// ring and the printed size will disagree.
constexpr double kMoonDiameterKm = 3476.0;

// A null key leaves the line without a legend, as for the name's origin and the angular size.
std::shared_ptr<DateDetailedViewLine> featureLine(const char* legendKey) {
  auto line = std::make_shared<DateDetailedViewLine>();
  if (legendKey) line->setLegend(localized(legendKey));
  return line;
}

std::shared_ptr<DetailedViewSectionHeader> featureHeader(DetailedViewElement* section, const std::string& legend) {
  auto header = std::make_shared<DetailedViewSectionHeader>();
  header->setLegend(legend);
  header->setSection(section);
  header->setHeaderHasPlusButton(false);
  return header;
}

// The format must take exactly one double. Text beyond 63 characters is cut off by snprintf.
std::string featureText(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Can't fail here: a character other than white space was found above, so last is at least
  // first.
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The numeric test lets a text "kind" fall through to -1, which moonElementKindName turns into
// "Unknown".
int64_t featureKind(const Value& feature) {
  if (feature["elementKind"].isNumber()) return feature["elementKind"].toInteger(-1);
  if (feature["kind"].isNumber()) return feature["kind"].toInteger(-1);
  return -1;
}

}  // namespace

const char* moonElementKindName(int64_t kind) {
  // The position is the kind number, so the order is fixed by the data: 1 is "Crater", 6 is "Sea",
  // 15 is "Valley". The names are keys that the caller localizes.
  static constexpr const char* kKinds[16] = {"Crater chain", "Crater",   "Ridge", "Ditch", "Lake",   "Landing site",
                                             "Sea",          "Mountain", "Ocean", "Marsh", "Plains", "Promontory",
                                             "Rille",        "Scarp",    "Bay",   "Valley"};
  return kind >= 0 && kind < 16 ? kKinds[kind] : "Unknown";
}

// The radius is in radians and the result in degrees. A feature of 347.6 km is a tenth of the
// Moon, so a radius of 0.0045 gives 0.0009 radians, about 0.0516 degrees, which angleDMSText
// writes as 03' 06".
double moonElementApparentSize(double moonApparentRadius, double diameterKm) {
  return 2.0 * moonApparentRadius * (diameterKm / kMoonDiameterKm) * 180.0 / std::numbers::pi;
}

std::string angleDMSText(double degrees) {
  if (!std::isfinite(degrees)) degrees = 0;
  // Rounding the total seconds before splitting them keeps 60 from appearing in a field: 0.99999
  // degrees is 3599.96 seconds, becomes 3600 and prints as 01° 00' 00".
  const long long n = static_cast<long long>(std::fabs(degrees) * 3600.0 + 0.5);
  // An angle that rounds to zero gets no minus sign: -0.0001 degrees is 0.36 seconds, so n is 0.
  const char* sign = degrees < 0 && n > 0 ? "-" : "";
  char text[64];
  if (n < 3600)
    std::snprintf(text, sizeof text, "%s%02lld' %02lld\"", sign, n / 60, n % 60);
  else
    std::snprintf(text, sizeof text, "%s%02lld\u00b0 %02lld' %02lld\"", sign, n / 3600, (n / 60) % 60, n % 60);
  return text;
}

// --- nomenclature ------------------------------------------------------------------------

MoonElementsInfoDetailedView::MoonElementsInfoDetailedView()
    : header_(featureHeader(this, localized("Nomenclature"))),
      name_(featureLine("Name")),
      nameOrigin_(featureLine(nullptr)),
      approbation_(featureLine("AIU approbation")) {
  addElement(header_);
  addElement(name_);
  addElement(nameOrigin_);
  addElement(approbation_);
}

void MoonElementsInfoDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // A null object leaves the previous texts standing.
  if (object.isNull()) return;
  name_->setValue(object["name"].toString());
  const std::string origin = trimmed(object["nameOrigin"].toString());
  nameOrigin_->setValue(origin);
  // Set both ways, so the line comes back when a feature with an origin follows one without.
  nameOrigin_->setHidden(origin.empty());
  // 0 stands for a missing year, so an approved feature without one also reads "Not approved".
  const int64_t year = object["approvalDate"].toInteger(0);
  if (object["approved"].toBool() && year != 0)
    approbation_->setValue(std::to_string(year));
  else
    approbation_->setValue(localized("Not approved"));
  setNeedsLayout();
}

void MoonElementsInfoDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

// --- physical parameters -----------------------------------------------------------------

MoonElementsPhysicsDetailedView::MoonElementsPhysicsDetailedView(MoonRadius moonRadius)
    : moonRadius_(std::move(moonRadius)),
      header_(featureHeader(this, localized("Physical parameters"))),
      kind_(featureLine("Kind")),
      longitude_(featureLine("Longitude")),
      latitude_(featureLine("Latitude")),
      diameter_(featureLine("Diameter")),
      angularSize_(featureLine(nullptr)) {
  // The default is a function rather than a stored number, so each setObject reads the catalogue's
  // radius at that moment. A missing radius counts as 0 and gives a size of 00' 00".
  if (!moonRadius_)
    moonRadius_ = [] { return SolarSystemCatalog::sharedCatalog().moon()["apparentRadius"].toDouble(0); };
  addElement(header_);
  for (const auto& line : {kind_, longitude_, latitude_, diameter_, angularSize_}) addElement(line);
}

void MoonElementsPhysicsDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  kind_->setValue(localized(moonElementKindName(featureKind(object))));
  longitude_->setValue(featureText("%.2f\u00b0", object["longitude"].toDouble(0)));
  latitude_->setValue(featureText("%.2f\u00b0", object["latitude"].toDouble(0)));
  const double diameter = object["diameter"].toDouble(0);
  diameter_->setValue(featureText("%.2f Km", diameter));
  angularSize_->setValue(angleDMSText(moonElementApparentSize(moonRadius_(), diameter)));
  setNeedsLayout();
}

void MoonElementsPhysicsDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
