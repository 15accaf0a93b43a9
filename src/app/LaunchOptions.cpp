/*
 * Turns the command line into launch options and leaves the other arguments for whoever reads them
 * next. The argument loop matches a name, takes its value from the same or the next argument, and
 * hands it to a parser that returns nullopt for bad text; the loop then words the error. Dates
 * come out as seconds since 2001 in UTC, and sky points stay in J2000 degrees until
 * lookAtMapSearch carries them to the map's date. That last step reads the shared catalogue place,
 * so it depends on the state at the time of the call.
 */
#include "app/LaunchOptions.h"

#include <cctype>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "platform/foundation/CivilDate.h"
#include "platform/foundation/TimeZone.h"

namespace velmora {

namespace {

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, int n, int& out) {
  // The position moves only on success; on failure the output may hold a partial number, so
  // callers must give up.
  if (pos + n > s.size()) return false;
  out = 0;
  for (int i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

// 2024 and 2000 are leap years, 1900 is not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<Date> parseISODate(std::string_view s) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double fraction = 0;
  // Each length check comes before the read that moves the position, so a short text such as
  // "2026-03" fails without reading past its end.
  if (!digits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' || !digits(s, pos, 2, month) || pos >= s.size() ||
      s[pos++] != '-' || !digits(s, pos, 2, day))
    return std::nullopt;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // 2023-02-29 fails as 29 > 28 + 0, while 2024-02-29 passes with 28 + 1.
  if (day > kMonthDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0)) return std::nullopt;
  int offsetSeconds = 0;
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != ' ') return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, hour) || pos >= s.size() || s[pos++] != ':' || !digits(s, pos, 2, minute))
      return std::nullopt;
    // Seconds are optional, and a fraction is read only after them.
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!digits(s, pos, 2, second)) return std::nullopt;
      if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        // Each digit weighs a tenth of the one before: ".25" gives 2 * 0.1 + 5 * 0.01 = 0.25.
        double scale = 0.1;
        std::size_t start = pos;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
          fraction += (s[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    // A leap second written as 60 is refused too.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Whatever is left must be a zone that ends the text; with none, the offset stays 0 and the
    // time is UTC.
    if (pos < s.size()) {
      char sign = s[pos++];
      if (sign == 'Z' || sign == 'z') {
        if (pos != s.size()) return std::nullopt;
      } else if (sign == '+' || sign == '-') {
        int oh = 0, om = 0;
        if (!digits(s, pos, 2, oh)) return std::nullopt;
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!digits(s, pos, 2, om) || pos != s.size() || oh > 14 || om > 59) return std::nullopt;
        // The offset is subtracted below: 22:30 at +01:00 is 81000 - 3600 = 77400 s, which is
        // 21:30 UTC.
        offsetSeconds = (oh * 3600 + om * 60) * (sign == '-' ? -1 : 1);
      } else {
        return std::nullopt;
      }
    }
  }
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  double unix = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction - offsetSeconds;
  return unix - kUnixEpochOffset;
}

std::optional<LaunchOptions::SkyPoint> parseSkyPoint(std::string_view text) {
  const auto number = parseOptionNumber;
  const std::size_t comma = text.find(',');
  LaunchOptions::SkyPoint point{};
  if (comma == std::string_view::npos || !number(text.substr(0, comma), point.rightAscension) ||
      !number(text.substr(comma + 1), point.declination))
    return std::nullopt;
  // 360 is refused because the same direction is written 0; both poles, 90 and -90, are allowed.
  if (point.rightAscension < 0 || point.rightAscension >= 360 || std::fabs(point.declination) > 90) return std::nullopt;
  return point;
}

Value lookAtMapSearch(const LaunchOptions::SkyPoint& j2000) {
  constexpr double kRadiansPerDegree = M_PI / 180;
  // A quarter of a century of precession is some 20': a catalogue place taken as one of
  // date would land beside its object.
  const RaDec ofDate =
      CatalogPlace::shared().toDate(j2000.rightAscension * kRadiansPerDegree, j2000.declination * kRadiansPerDegree);
  Value::Dictionary where;
  where.set("rightAscension", double(ofDate.ra));
  where.set("declination", double(ofDate.de));
  return Value(std::move(where));
}

bool parseLaunchOptions(std::vector<std::string>& args, LaunchOptions& options, std::string& error) {
  // Unknown arguments collect here in their order, and args is replaced only at the end, so a
  // failure leaves it untouched, though options may already be partly filled.
  std::vector<std::string> kept;
  if (!args.empty()) kept.push_back(args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name, value;
    bool hasValue = false;
    // The "=" in the prefix test keeps "--story-shop=x" from matching "--story". The loop runs on
    // after a match, but the reference still names the option, so no second name can match.
    for (const char* option :
         {"--date", "--location", "--look-at", "--animation", "--story", "--share-photo", "--search", "--story-shop"}) {
      std::string o = option;
      if (a == o) {
        name = o;
        if (i + 1 < args.size()) {
          // The next argument is taken whatever it looks like, so "--date --story" reads "--story"
          // as the date and fails there.
          value = args[++i];
          hasValue = true;
        }
      } else if (a.rfind(o + "=", 0) == 0) {
        name = o;
        value = a.substr(o.size() + 1);
        hasValue = true;
      }
    }
    if (name.empty()) {
      kept.push_back(a);
      continue;
    }
    // Only an option standing last without "=" gets here; "--search=" counts as having an empty
    // value.
    if (!hasValue) {
      error = name + " needs a value";
      return false;
    }
    if (name == "--date") {
      options.date = parseISODate(value);
      if (!options.date) {
        error = "--date: not an ISO-8601 date: " + value;
        return false;
      }
      const Date first = double(daysFromCivil(kFirstYear, 1, 1)) * 86400.0 - kUnixEpochOffset;
      // The end is the first instant after the last year and is itself excluded, so all of 31
      // December 2650 passes. The test is on UTC: 2651-01-01T00:30+01:00 is still in 2650.
      const Date end = double(daysFromCivil(kLastYear + 1, 1, 1)) * 86400.0 - kUnixEpochOffset;
      if (*options.date < first || *options.date >= end) {
        error = "--date: " + value + " is outside the years " + std::to_string(kFirstYear) + " to " +
                std::to_string(kLastYear) + " for which the positions of the planets and moons hold";
        return false;
      }
    } else if (name == "--location") {
      options.location = parseLocationOption(value);
      if (!options.location) {
        error = "--location: expected LAT,LON[,TZ] in degrees: " + value;
        return false;
      }
      const std::string& zone = options.location->timeZoneName;
      // An empty name means no zone was given, which is allowed.
      if (!zone.empty() && !TimeZone::named(zone)) {
        error = "--location: unknown time zone \"" + zone + "\" (a name of the time-zone database, such as " +
                "Europe/Paris or America/New_York)";
        return false;
      }
    } else if (name == "--look-at") {
      options.lookAt = parseSkyPoint(value);
      if (!options.lookAt) {
        error = "--look-at: expected RA,DEC in degrees: " + value;
        return false;
      }
    } else if (name == "--story") {
      // A folder may hold commas: only a last part that names a mode is one.
      const std::size_t comma = value.rfind(',');
      // "tales,live" splits into folder "tales" and mode "live"; "tales,old" stays whole as a
      // folder name.
      const std::string mode = comma == std::string::npos ? std::string() : value.substr(comma + 1);
      options.story = value;
      if (mode == "couch" || mode == "live") {
        options.story = value.substr(0, comma);
        options.storyMode = mode;
      }
    } else if (name == "--share-photo") {
      options.sharePhoto = value;
    } else if (name == "--search") {
      options.search = value;
    } else if (name == "--story-shop") {
      options.storyShop = value;
    } else {
      // Only --animation is left for this branch, so a name added to the list above needs its own
      // branch or its value lands here.
      options.animation = value;
    }
  }
  args = std::move(kept);
  return true;
}

}  // namespace velmora
