/*
 * Fills the text lines that describe a planet, the Sun or the Moon, an asteroid or a comet. Each
 * constructor builds its fixed lines once, and setObject then rewrites their texts, so one view
 * can show several objects in turn; a null object leaves the earlier texts in place. The free
 * functions do the unit conversions and wording. Planet and asteroid sections do not open
 * themselves on a touch: they ask their holder, and setExtented carries the resulting state to the
 * header.
 */
#include "detailviews/BodyCharacteristicsDetailedViews.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "detailviews/DetailedViewSectionHeader.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NumberFormatter.h"

namespace velmora {

namespace {

constexpr double kKilometresPerAU = 149597870.691;
constexpr double kLightSecondsPerAU = 499.00478380613566;
// Turns the fraction of an asteroid's year into days; comet periods are split with a plain 365-day
// year instead.
constexpr double kDaysPerSiderealYear = 365.2568984;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The format must take exactly one double. Results longer than 95 characters are cut.
std::string bodyText(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A null key leaves the legend unset, for a line that gets it later or shows its value alone.
std::shared_ptr<DetailedViewLine> legendedLine(const char* legendKey) {
  auto line = std::make_shared<DetailedViewLine>();
  if (legendKey) line->setLegend(localized(legendKey));
  return line;
}

// A section header of the given legend, this section's, open as the section is.
std::shared_ptr<DetailedViewSectionHeader> characteristicsHeader(DetailedViewElement* section, bool plusButton) {
  // Called while the section's first member is being initialised, so only the base part of the
  // section exists at this point.
  auto header = std::make_shared<DetailedViewSectionHeader>();
  header->setLegend(localized("Characteristics"));
  header->setSection(section);
  header->setHeaderHasPlusButton(plusButton);
  return header;
}

// The object's number under key when it is there and finite.
std::optional<double> finiteNumber(const Value& object, const char* key) {
  const Value& v = object[key];
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

// A missing magnitude empties the line, because 0 would read as a real brightness.
void setMagnitudeLine(MagnitudeDetailedViewLine& line, const Value& object) {
  if (const auto m = finiteNumber(object, "magnitude"))
    line.setMagnitude(static_cast<float>(*m));
  else
    line.setValue("");
}

// The element under key in the format, or an empty text when the record has no
// finite number there: a line never shows a value made from a missing element.
std::string elementText(const Value& object, const char* key, const char* format) {
  const Value& v = object[key];
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return "";
  return bodyText(format, v.toDouble());
}

}  // namespace

// Returns an English key for the caller to localise. A phase of 1.0 gives (pi - 1.0) * 24 / (2 *
// pi) = 8.18, so bin 8, "Waxing Crescent"; a phase of -2.5 gives 21.55, so bin 22, "Full Moon".
const char* moonPhaseName(float phase) {
  // The ephemerides' phase grows from 0 at New Moon while the Moon waxes and is
  // negative while it wanes; the bins count the other way round. Twelve bins either
  // side of New Moon (bin 12) mirror each other: the first quarter (+pi/2) sits in
  // bin 6 as the last quarter (-pi/2) sits in bin 18.
  static constexpr const char* kNames[25] = {
      "Full Moon",       "Full Moon",       "Full Moon",       "Waxing Gibbous",  "Waxing Gibbous",
      "Waxing Gibbous",  "First Quarter",   "Waxing Crescent", "Waxing Crescent", "Waxing Crescent",
      "Waxing Crescent", "Waxing Crescent", "New Moon",        "Waning Crescent", "Waning Crescent",
      "Waning Crescent", "Waning Crescent", "Waning Crescent", "Last Quarter",    "Waning Gibbous",
      "Waning Gibbous",  "Waning Gibbous",  "Full Moon",       "Full Moon",       "Full Moon"};
  // Must precede the rounding, since lround has no defined result for NaN or infinity.
  if (!std::isfinite(phase)) return "Full Moon";
  const long i = std::lround((std::numbers::pi - double(phase)) * 24.0 / (2.0 * std::numbers::pi));
  // The clamp keeps a phase beyond pi on either side inside the table: 4.0 would give bin -3 and
  // is read as bin 0.
  return kNames[i < 0 ? 0 : (i > 24 ? 24 : i)];
}

// Splits the angle into whole degrees and minutes and leaves the rest as seconds. 1.2626 degrees
// leaves 0.2626, which is 15 minutes and 45.36 seconds, shown as 1° 15' 45".
std::string apparentRadiusText(double radians) {
  const double e = radians * kDegreesPerRadian;
  const double d = std::floor(e);
  const double m = std::floor((e - d) * 60.0);
  // The minutes are whole: their share of a degree is a real fraction, not an integer one.
  const double s = ((e - d) - m / 60.0) * 3600.0;
  char text[64];
  // Only an angle under one minute keeps decimals: 0.005 degrees reads 18.00". In the other forms
  // the seconds are cut, not rounded, so 0.2666 degrees reads 15' 59".
  if (d == 0 && m == 0)
    std::snprintf(text, sizeof text, "%.2f\"", s);
  else if (d == 0)
    std::snprintf(text, sizeof text, "%d' %d\"", int(m), int(s));
  else
    std::snprintf(text, sizeof text, "%d\u00b0 %d' %d\"", int(d), int(m), int(s));
  return text;
}

std::string kilometreText(double kilometres) {
  thread_local NumberFormatter formatter;
  thread_local bool configured = false;
  // Each thread sets up its own formatter on its first call and reuses it, so the settings here
  // must not depend on the argument. 384400 reads "384 400 Km".
  if (!configured) {
    formatter.setUsesGroupingSeparator(true);
    formatter.setGroupingSeparator(" ");
    formatter.setGroupingSize(3);
    formatter.setMaximumFractionDigits(0);
    formatter.setPositiveSuffix(" Km");
    configured = true;
  }
  return formatter.string(kilometres);
}

// Both parts are cut to whole numbers: 4.6 years is 4 years and 0.6 * 365.2568984 = 219.15, so 219
// days.
std::string asteroidPeriodText(double years) {
  // Casting NaN or infinity to an integer is undefined, so such values count as 0, as do negative
  // ones.
  if (!std::isfinite(years) || years < 0) years = 0;
  const double y = std::floor(years);
  const double days = std::floor((years - y) * kDaysPerSiderealYear);
  char text[128];
  std::snprintf(text, sizeof text, "%lld %s %lld %s", static_cast<long long>(y), localized("years").c_str(),
                static_cast<long long>(days), localized("days").c_str());
  return text;
}

// 1200 days is 3 years of 365 days and 105 days left over. NaN is how
// CometInfoDetailedView::setObject passes a period that is missing or not a number.
std::string cometPeriodText(double days) {
  if (!std::isfinite(days)) return localized("Unknown");
  const long long y = static_cast<long long>(days / 365.0);
  const long long rest = static_cast<long long>(days - 365.0 * double(y));
  char text[128];
  std::snprintf(text, sizeof text, "%lld %s, %lld %s", y, localized("years").c_str(), rest, localized("days").c_str());
  return text;
}

// --- planets ---------------------------------------------------------------------------

PlanetsCharacteristicsDetailedView::PlanetsCharacteristicsDetailedView()
    : header_(characteristicsHeader(this, true)),
      distance1_(legendedLine("Distance")),
      distance2_(legendedLine(nullptr)),
      magnitude_(std::make_shared<MagnitudeDetailedViewLine>()),
      moonPhaseText_(legendedLine("Lunar phase")),
      illumination_(legendedLine("Illumination")),
      phase_(legendedLine("Phase")),
      elongation_(legendedLine("Elongation")),
      apparentRadius_(legendedLine("Apparent radius")) {
  addElement(header_);
  addElement(distance1_);
  // Its legend depends on the body, so setObject supplies it.
  distance2_->setVisibleOnExtension(true);
  addElement(distance2_);
  // The list type is spelled out because the magnitude line has another pointer type than the
  // rest, and a bare brace list could not settle on one.
  for (const std::shared_ptr<DetailedViewElement>& line : std::initializer_list<std::shared_ptr<DetailedViewElement>>{
           magnitude_, moonPhaseText_, illumination_, phase_, elongation_, apparentRadius_})
    addElement(line);
  // Starts closed. During construction this calls the override of this very class, which uses
  // header_, so the header must exist by now.
  setExtented(false);
}

void PlanetsCharacteristicsDetailedView::setObject(const Value& object) {
  // The base class receives the object even when it is null; only the refilling of the lines is
  // skipped.
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  // Index 2 is the Moon and 0 the Sun, which has no phase line. Without an index the body is
  // treated as a planet.
  const int64_t index = object["index"].toInteger(-1);
  const bool moon = index == 2;
  // A value the object lacks (or holds as a non-number) leaves its lines empty.
  const std::optional<double> d = finiteNumber(object, "distance");
  // The second distance line says what it gives: the Moon's light time, a planet's kilometres.
  distance2_->setLegend(localized(moon ? "Light time" : "Distance"));
  // The Moon is too near for two decimals of an AU: 0.00257 AU would read "0.00 AU", so its first
  // line gives kilometres, about 384 000, and its second the light time, 0.00257 * 499.0 = 1.28
  // seconds.
  if (!d) {
    distance1_->setValue("");
    distance2_->setValue("");
  } else if (moon) {
    distance1_->setValue(kilometreText(*d * kKilometresPerAU));
    distance2_->setValue(bodyText("%.2f ", *d * kLightSecondsPerAU) + localized("seconds"));
  } else {
    distance1_->setValue(bodyText("%.2f AU", *d));
    distance2_->setValue(kilometreText(*d * kKilometresPerAU));
  }
  setMagnitudeLine(*magnitude_, object);

  const std::optional<double> phase = finiteNumber(object, "phase");
  // Set on each call, not just for the Moon, so that a view reused for another body hides or shows
  // the right lines.
  moonPhaseText_->setHidden(!moon);
  illumination_->setHidden(!moon);
  // cos(phase + pi) equals -cos(phase), so the lit share is (1 - cos(phase)) / 2: 0 % at New Moon,
  // 50 % at a quarter, 100 % at Full Moon. A phase of 1.0 gives 0.2298, shown as 23%. The sign of
  // the phase does not matter here.
  if (moon) {
    moonPhaseText_->setValue(phase ? localized(moonPhaseName(static_cast<float>(*phase))) : "");
    // Rounded, not cut: a Moon 16.8 % lit reads 17 %.
    const int percent =
        phase ? static_cast<int>(std::lround((std::cos(*phase + std::numbers::pi) + 1.0) / 2.0 * 100.0)) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    illumination_->setValue(phase ? text : "");
  }
  phase_->setHidden(index == 0);
  // The displayed angle runs opposite to the stored phase: 0 reads 180° and pi reads 0°. A phase
  // of -2.0 is 114.59° in size and reads 65.41°.
  phase_->setValue(phase ? bodyText("%.2f\u00b0", 180.0 - std::fabs(*phase) * kDegreesPerRadian) : "");
  const std::optional<double> elongation = finiteNumber(object, "elongation");
  elongation_->setValue(elongation ? bodyText("%.2f\u00b0", *elongation * kDegreesPerRadian) : "");
  const std::optional<double> radius = finiteNumber(object, "apparentRadius");
  apparentRadius_->setValue(radius ? apparentRadiusText(*radius) : "");

  // Lines of the previous object go first, or they would pile up with each call. additional_ keeps
  // them alive until all are removed from the section, and only then is it cleared.
  for (const auto& line : additional_) removeElement(line.get());
  additional_.clear();
  for (const Value& entry : object["additionalInformations"].array()) {
    // An entry of another type is skipped without affecting the rest.
    if (!entry.isDictionary()) continue;
    auto line = std::make_shared<DetailedViewLine>();
    line->setLegend(localized(entry["legend"].toString()));
    line->setValue(entry["valueString"].toString());
    line->setVisibleOnExtension(true);
    addElement(line);
    additional_.push_back(line);
  }
  // Asked for once, after all hidden flags and the number of lines have settled.
  setNeedsLayout();
}

void PlanetsCharacteristicsDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  // Keeps the header's open state equal to the section's, whoever changes it.
  header_->setHeaderIsOpen(extented);
}

void PlanetsCharacteristicsDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  // The section leaves its own state alone and passes the request on; without a holder a touch
  // does nothing.
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

// --- asteroids -------------------------------------------------------------------------

AsteroidCharacteristicsDetailedView::AsteroidCharacteristicsDetailedView()
    : header_(characteristicsHeader(this, true)),
      distanceAU_(legendedLine("Distance")),
      distanceKm_(legendedLine(nullptr)),
      magnitude_(std::make_shared<MagnitudeDetailedViewLine>()),
      diameter_(legendedLine("Diameter")),
      period_(legendedLine("Period")),
      eccentricity_(legendedLine("Eccentricity")),
      inclination_(legendedLine("Inclination")),
      meteorit_(legendedLine("Assoc. meteorites")),
      composition_(legendedLine(nullptr)) {
  addElement(header_);
  // Gives each line its extension flag before adding it, so the calls below show at a glance which
  // lines the closed section keeps.
  auto add = [this](const std::shared_ptr<DetailedViewElement>& line, bool extensionOnly) {
    line->setVisibleOnExtension(extensionOnly);
    addElement(line);
  };
  add(distanceAU_, false);
  add(distanceKm_, true);
  add(magnitude_, false);
  add(diameter_, false);
  add(period_, false);
  add(eccentricity_, true);
  add(inclination_, true);
  add(meteorit_, true);
  add(composition_, true);
  setExtented(false);
}

void AsteroidCharacteristicsDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  const std::optional<double> d = finiteNumber(object, "distance");
  distanceAU_->setValue(d ? bodyText("%.2f AU", *d) : "");
  distanceKm_->setValue(d ? kilometreText(*d * kKilometresPerAU) : "");
  setMagnitudeLine(*magnitude_, object);
  eccentricity_->setValue(elementText(object, "eccentricity", "%.2f"));
  inclination_->setValue(elementText(object, "inclination", "%.2f\u00b0"));
  // A missing diameter counts as 0 and hides the line. Its old text then stays in place, unseen,
  // until an object with a diameter replaces it.
  const long long diameter = object["diameter"].toInteger(0);
  diameter_->setHidden(diameter == 0);
  if (diameter != 0) diameter_->setValue(std::to_string(diameter) + " km");
  // The period is in years. Missing, zero and negative values leave the line empty, so
  // asteroidPeriodText never has to apply its own fallback here.
  const double period = object["period"].toDouble(NAN);
  period_->setValue(std::isfinite(period) && period > 0 ? asteroidPeriodText(period) : "");
  // These two texts are shown as the object holds them, without a lookup of a translation.
  meteorit_->setValue(object["meteorit"].toString());
  composition_->setValue(object["composition"].toString());
  setNeedsLayout();
}

void AsteroidCharacteristicsDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

void AsteroidCharacteristicsDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

// --- comets ----------------------------------------------------------------------------

CometInfoDetailedView::CometInfoDetailedView() : header_(characteristicsHeader(this, false)) {
  addElement(header_);
  // The table holds the addresses of the members, so the loop can create each line and store it in
  // its field. Until the loop has run these fields are null. All share one line type, although
  // only the last shows a date.
  const std::pair<std::shared_ptr<DateDetailedViewLine>*, const char*> lines[] = {
      {&magnitude_, "Magnitude"},     {&distance_, "Distance"},         {&period_, "Period"},
      {&inclination_, "Inclination"}, {&eccentricity_, "Eccentricity"}, {&elementsDate_, "Update"}};
  for (const auto& [line, legend] : lines) {
    *line = std::make_shared<DateDetailedViewLine>();
    (*line)->setLegend(localized(legend));
    addElement(*line);
  }
}

void CometInfoDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  magnitude_->setValue(elementText(object, "magnitude", "%.2f"));
  distance_->setValue(elementText(object, "distance", "%.2f A.U."));
  const Value& period = object["period"];
  // Unlike the other values, a missing period is not left blank: NaN makes cometPeriodText answer
  // with the localised "Unknown".
  period_->setValue(cometPeriodText(period.isNumber() ? period.toDouble() : NAN));
  inclination_->setValue(elementText(object, "inclination", "%.2f\u00b0"));
  eccentricity_->setValue(elementText(object, "eccentricity", "%.2f"));
  const Value& date = object["elementsDate"];
  // A plain number is taken as seconds on the same scale as a date value.
  const double seconds = date.isDate() ? date.dateValue() : date.toDouble(NAN);
  if ((date.isDate() || date.isNumber()) && std::isfinite(seconds)) {
    // Built anew on each call, so the text follows the time zone and locale in force at that
    // moment.
    const DateFormatter longDate("MMMM d, y", TimeZone::device(), Locale::identifier());
    elementsDate_->setValue(longDate.string(seconds));
  } else {
    elementsDate_->setValue("");
  }
  setNeedsLayout();
}

void CometInfoDetailedView::moreButtonPressed() {
  // Makes the same request to the holder as a touch does in the other two sections, which this
  // class does not override touch handling for.
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
