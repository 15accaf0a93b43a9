#include "platform/foundation/TimeZone.h"

#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {
using namespace icu_support;

TimeZone::TimeZone(std::shared_ptr<const Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}

std::optional<TimeZone> TimeZone::named(std::string_view ianaName) {
  if (ianaName.empty()) return std::nullopt;
  auto impl = std::make_shared<Impl>();
  impl->zone.reset(icu::TimeZone::createTimeZone(toUnicode(ianaName)));
  if (!impl->zone) return std::nullopt;
  icu::UnicodeString id;
  impl->zone->getID(id);
  if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
  return TimeZone(std::move(impl), std::string(ianaName));
}

TimeZone TimeZone::utc() {
  static const TimeZone& z = *new TimeZone(*named("UTC"));
  return z;
}

TimeZone TimeZone::withOffset(int offsetSeconds) {
  int minutes = static_cast<int>(std::lround(offsetSeconds / 60.0));
  // Beyond +-18 h no zone exists; clamp rather than build a nonsense offset.
  if (minutes > 18 * 60) minutes = 18 * 60;
  if (minutes < -18 * 60) minutes = -18 * 60;
  char name[32];
  std::snprintf(name, sizeof name, "GMT%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  auto impl = std::make_shared<Impl>();
  impl->zone.reset(icu::TimeZone::createTimeZone(toUnicode(name)));
  return TimeZone(std::move(impl), name);
}

TimeZone TimeZone::device() {
  // TZ first (":Europe/Paris", "Europe/Paris", or a path into the zone database).
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    auto pos = name.find("zoneinfo/");
    if (pos != std::string::npos) name = name.substr(pos + 9);
    if (auto z = named(name)) return *z;
    // A POSIX rule string ("CET-1CEST,M3.5.0,M10.5.0/3"): ICU reads what it can of it.
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    if (host && id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
      auto impl = std::make_shared<Impl>();
      impl->zone = std::move(host);
      return TimeZone(std::move(impl), toUtf8(id));
    }
    logLine("time zone: TZ=%s is not a known zone; using UTC", tz);
    return utc();
  }
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    std::string path = target.string();
    auto pos = path.find("zoneinfo/");
    if (pos != std::string::npos)
      if (auto z = named(path.substr(pos + 9))) return *z;
  }
  return utc();
}

void TimeZone::offsets(Date date, int* raw, int* dst) const {
  UErrorCode status = U_ZERO_ERROR;
  int32_t r = 0, d = 0;
  impl_->zone->getOffset(toUDate(date), false, r, d, status);
  *raw = U_SUCCESS(status) ? r / 1000 : 0;
  *dst = U_SUCCESS(status) ? d / 1000 : 0;
}

int TimeZone::secondsFromGMT(Date date) const {
  int raw, dst;
  offsets(date, &raw, &dst);
  return raw + dst;
}

bool TimeZone::isDaylightSavingTime(Date date) const { return daylightSavingTimeOffset(date) != 0; }

int TimeZone::daylightSavingTimeOffset(Date date) const {
  int raw, dst;
  offsets(date, &raw, &dst);
  return dst;
}

std::string TimeZone::abbreviation(Date date) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString("z"), icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return name_;
  format.setTimeZone(*impl_->zone);
  icu::UnicodeString out;
  format.format(toUDate(date), out);
  return toUtf8(out);
}

std::vector<std::string> TimeZone::knownTimeZoneNames() {
  std::vector<std::string> names;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> all(
      icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
  if (U_FAILURE(status) || !all) return names;
  while (const icu::UnicodeString* id = all->snext(status)) {
    if (U_FAILURE(status)) break;
    names.push_back(toUtf8(*id));
  }
  return names;
}

int TimeZone::systemSecondsFromGMT(Date date) {
  if (!std::isfinite(date) || std::fabs(date) > 1e15) return 0;
  std::time_t t = static_cast<std::time_t>(std::floor(date + kUnixEpochOffset));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace velmora
