/*
 * Fills the two text sections of a satellite's page from its record. SatellitesDataSection builds
 * a header and one line per legend; the two views derived from it pass a title and legends, then
 * write values into lines_ by position. The order of the legends in a constructor and the indexes
 * in that class's setObject must therefore change together. Owner and launch site codes go through
 * two fixed tables, numbers through one formatter that drops decimals. A touch does not open a
 * section directly: it asks the holder, and setExtented keeps the header in step when it is
 * called.
 */
#include "detailviews/SatellitesDataDetailedViews.h"

#include <cmath>
#include <cstdio>

#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

struct CodeName {
  const char* code;  // seven characters, padded with spaces
  const char* name;
};

// Rows are found by a plain scan, so their order does not affect the result, but the padding does:
// a new code must be filled with spaces to seven characters or a padded record will not match it.
// "US" is stored as two letters and five spaces.
const CodeName kOwnerNames[] = {
    {"AB     ", "Arab Satellite Communications Organization"},
    {"ABS    ", "Asia Broadcast Satellite"},
    {"AC     ", "ASIASAT"},
    {"ALG    ", "Algeria"},
    {"ARGN   ", "Argentina"},
    {"AUS    ", "Australia"},
    {"BELA   ", "Belarus"},
    {"BERM   ", "Bermuda"},
    {"BRAZ   ", "Brazil"},
    {"CA     ", "Canada"},
    {"CHBZ   ", "China/Brazil"},
    {"CHLE   ", "Chile"},
    {"CIS    ", "Commonwealth of Independent States"},
    {"COL    ", "Colombia"},
    {"CZCH   ", "Czech Republic"},
    {"DEN    ", "Denmark"},
    {"EGYP   ", "Egypt"},
    {"ESA    ", "European Space Agency"},
    {"ESRO   ", "European Space Research Organization"},
    {"EUME   ", "EUMETSAT"},
    {"EUTE   ", "EUTELSAT"},
    {"FGER   ", "France/Germany"},
    {"FR     ", "France"},
    {"GER    ", "Germany"},
    {"GLOB   ", "Globalstar"},
    {"GREC   ", "Greece"},
    {"HUN    ", "Hungary"},
    {"IM     ", "INMARSAT"},
    {"IND    ", "India"},
    {"INDO   ", "Indonesia"},
    {"IRAN   ", "Iran"},
    {"IRID   ", "Iridium"},
    {"ISRA   ", "Israel"},
    {"ISRO   ", "Indian Space Research Organisation"},
    {"ISS    ", "International Space Station"},
    {"IT     ", "Italy"},
    {"ITSO   ", "INTELSAT"},
    {"JPN    ", "Japan"},
    {"LUXE   ", "Luxembourg"},
    {"MALA   ", "Malaysia"},
    {"MEX    ", "Mexico"},
    {"NATO   ", "North Atlantic Treaty Organization"},
    {"NETH   ", "Netherlands"},
    {"NICO   ", "New ICO"},
    {"NIG    ", "Nigeria"},
    {"NOR    ", "Norway"},
    {"ORB    ", "ORBCOMM"},
    {"PAKI   ", "Pakistan"},
    {"POL    ", "Poland"},
    {"POR    ", "Portugal"},
    {"PRC    ", "People's Republic of China"},
    {"PRES   ", "People's Republic of China/ESA"},
    {"RASC   ", "RascomStar-QAF"},
    {"ROC    ", "Taiwan"},
    {"ROM    ", "Romania"},
    {"RP     ", "Philippines"},
    {"SAFR   ", "South Africa"},
    {"SAUD   ", "Saudi Arabia"},
    {"SEAL   ", "Sea Launch"},
    {"SES    ", "SES"},
    {"SKOR   ", "South Korea"},
    {"SPN    ", "Spain"},
    {"STCT   ", "Singapore/Taiwan"},
    {"SWED   ", "Sweden"},
    {"SWTZ   ", "Switzerland"},
    {"THAI   ", "Thailand"},
    {"TURK   ", "Turkey"},
    {"UAE    ", "United Arab Emirates"},
    {"UK     ", "United Kingdom"},
    {"US     ", "United States"},
    {"USBZ   ", "United States/Brazil"},
    {"VEN    ", "Venezuela"},
    {"VIET   ", "Vietnam"},
};

// Separate from the owner table because the same code can stand in both: SEAL gives "Sea Launch"
// there and "Sea Launch Platform" here.
const CodeName kLaunchSiteNames[] = {
    {"AFETR  ", "Air Force Eastern Test Range"},
    {"AFWTR  ", "Air Force Western Test Range"},
    {"CAS    ", "Canaries Airspace"},
    {"DLS    ", "Dombarovskiy Launch Site"},
    {"ERAS   ", "Eastern Range Airspace"},
    {"FRGUI  ", "Kourou"},
    {"HGSTR  ", "Hammaguira Space Track Range"},
    {"JSC    ", "Jiuquan Space Center"},
    {"KODAK  ", "Kodiak Launch Complex"},
    {"KSCUT  ", "Uchinoura Space Center"},
    {"KWAJ   ", "US Army Kwajalein Atoll"},
    {"KYMSC  ", "Kapustin Yar"},
    {"NSC    ", "Naro Space Complex"},
    {"PLMSC  ", "Plesetsk Missile and Space Complex"},
    {"SEAL   ", "Sea Launch Platform"},
    {"SEMLS  ", "Semnan Satellite Launch Site"},
    {"SNMLP  ", "San Marco Launch Platform"},
    {"SRILR  ", "Satish Dhawan Space Centre"},
    {"SUBL   ", "Submarine Launch Platform"},
    {"SVOBO  ", "Svobodnyy Launch Complex"},
    {"TAISC  ", "Taiyuan Space Center"},
    {"TANSC  ", "Tanegashima Space Center"},
    {"TYMSC  ", "Baikonur Cosmodrome"},
    {"WLPIS  ", "Wallops Island"},
    {"WOMRA  ", "Woomera"},
    {"WRAS   ", "Western Range Airspace"},
    {"XICLF  ", "Xichang Launch Facility"},
    {"YAVNE  ", "Yavne Launch Facility"},
};

// Compares the whole string, trailing spaces included, and returns the first match. A code in no
// row comes back unchanged, so "US" without its padding stays "US", while the padded form becomes
// "United States". `n` must be the true row count, as the tables have no end marker.
std::string nameForCode(const std::string& code, const CodeName* table, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (code == table[i].code) return table[i].name;
  return code;
}

// A record's number with no decimals and its unit; empty when the record has none.
std::string satelliteNumber(const Value& v, const char* format) {
  // Text passes through untouched. A missing value, or a number that is NaN or infinite, gives an
  // empty string rather than "nan" or "inf".
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return v.isString() ? v.string() : std::string();
  char text[64];
  // `format` must hold exactly one floating-point conversion, since one number is passed. "%.f"
  // rounds to a whole number: an inclination of 51.64 reads 52°, and a cross-section of 0.4 reads
  // 0 m².
  std::snprintf(text, sizeof text, format, static_cast<float>(v.toDouble()));
  return text;
}

}  // namespace

// --- the common section -------------------------------------------------------------------

SatellitesDataSection::SatellitesDataSection(const char* title,
                                             const std::vector<std::pair<const char*, bool>>& legends)
    : header_(std::make_shared<DetailedViewSectionHeader>()) {
  addElement(header_);
  header_->setLegend(localized(title));
  header_->setSection(this);
  // Each line is added as an element and also kept in lines_, in the order of `legends`, which
  // gives the indexes the setObject methods write to. With an empty list the section has just its
  // header, and a derived class can add its own lines.
  for (const auto& [legend, extensionOnly] : legends) {
    auto line = std::make_shared<DetailedViewLine>(false);
    line->setLegend(localized(legend));
    line->setVisibleOnExtension(extensionOnly);
    addElement(line);
    lines_.push_back(line);
  }
}

void SatellitesDataSection::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

// The section does not open itself: it asks its holder, and without a holder the touch does
// nothing.
void SatellitesDataSection::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

// --- general information ---------------------------------------------------------------------

SatellitesInfoDetailedView::SatellitesInfoDetailedView()
    : SatellitesDataSection("General information", {{"Name", false},
                                                    {"Norad number", false},
                                                    {"International designator", true},
                                                    {"Ownership", true},
                                                    {"Date of launch", true},
                                                    {"Launched from", true}}) {}

std::string SatellitesInfoDetailedView::formattedOwnership(const std::string& code) {
  return nameForCode(code, kOwnerNames, std::size(kOwnerNames));
}

std::string SatellitesInfoDetailedView::formattedLaunchSite(const std::string& code) {
  return nameForCode(code, kLaunchSiteNames, std::size(kLaunchSiteNames));
}

// A null object leaves the lines with their former texts. Otherwise all six are rewritten, so a
// key the new record lacks empties its line instead of keeping the last satellite's value.
void SatellitesInfoDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  // Gives a field as text whichever way the record stores it. A catalogue number held as a number
  // goes through a float, which keeps whole numbers exact up to 16,777,216: 25544 stays "25544".
  const auto text = [&](const char* key) {
    const Value& v = object[key];
    return v.isString() ? v.string() : satelliteNumber(v, "%.f");
  };
  lines_[0]->setValue(text("name"));
  lines_[1]->setValue(text("noradCatalogNumber"));
  lines_[2]->setValue(text("internationalDesignator"));
  // The code must reach the lookup with its padding; trimming it first would make the table miss.
  lines_[3]->setValue(formattedOwnership(text("ownership")));
  lines_[4]->setValue(text("launchDate"));
  lines_[5]->setValue(formattedLaunchSite(text("launchSite")));
}

// --- orbital data ----------------------------------------------------------------------------

SatellitesOrbitalDataDetailedView::SatellitesOrbitalDataDetailedView()
    : SatellitesDataSection("Orbital data", {{"Last update", false},
                                             {"Orbital period", false},
                                             {"Inclination", true},
                                             {"Apogee Altitude", true},
                                             {"Perigee Altitude", true},
                                             {"Radar Cross Section", true}}) {}

void SatellitesOrbitalDataDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  // Built on the first call with a non-null object and kept for the rest of the run, so updates
  // reuse one formatter, with the locale and time zone read at that moment.
  static DateFormatter& medium = *new DateFormatter(DateFormatter::mediumDatePattern(Locale::identifier()),
                                                    TimeZone::device(), Locale::identifier());
  const Value& epoch = object["epoch"];
  // The update time is shown only when the record holds a true date; text or a number in `epoch`
  // leaves the line empty.
  lines_[0]->setValue(epoch.isDate() ? medium.string(epoch.dateValue()) : std::string());
  lines_[1]->setValue(satelliteNumber(object["orbitalPeriod"], "%.f"));
  lines_[2]->setValue(satelliteNumber(object["inclination"], "%.f\u00b0"));
  lines_[3]->setValue(satelliteNumber(object["apogeeAltitude"], "%.f Km"));
  lines_[4]->setValue(satelliteNumber(object["perigeeAltitude"], "%.f Km"));
  // A cross-section is an area: square metres, not a length.
  lines_[5]->setValue(satelliteNumber(object["radarCrossSection"], "%.f m\u00b2"));
}

}  // namespace velmora
