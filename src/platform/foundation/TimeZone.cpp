#include "platform/foundation/TimeZone.h"

#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/internal/IcuSupport.h"
#include "platform/foundation/internal/SystemZoneRules.h"

namespace velmora {

TimeZone::TimeZone(std::shared_ptr<const Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}

namespace {

std::shared_ptr<TimeZone::Impl> systemImpl(std::unique_ptr<SystemZoneRules> rules) {
  auto impl = std::make_shared<TimeZone::Impl>();
  impl->rules = rules.get();
  impl->zone = std::move(rules);
  return impl;
}

}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view ianaName) {
  if (ianaName.empty()) return std::nullopt;
  const std::string name(ianaName);
  // The system's zone files first: the distribution keeps them current, while ICU's
  // copy is as old as the library. Their leap-second variants are no civil time.
  const bool civil = name.rfind("right/", 0) != 0;
  if (civil)
    if (auto rules = SystemZoneRules::load(name)) return TimeZone(systemImpl(std::move(rules)), name);
  auto impl = std::make_shared<Impl>();
  impl->zone.reset(icu::TimeZone::createTimeZone(icu_support::toUnicode(ianaName)));
  if (!impl->zone) return std::nullopt;
  icu::UnicodeString id;
  impl->zone->getID(id);
  if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
  // A name the system's files no longer hold (an old alias): the zone ICU says it stands for.
  const std::string canonical = canonicalName(name);
  if (civil && !canonical.empty() && canonical != name)
    if (auto rules = SystemZoneRules::load(canonical, name)) return TimeZone(systemImpl(std::move(rules)), name);
  return TimeZone(std::move(impl), name);
}

TimeZone TimeZone::utc() {
  // UTC has no rules to keep current: ICU's, whatever the system's zone files.
  static const TimeZone& z = *[] {
    auto impl = std::make_shared<Impl>();
    impl->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    return new TimeZone(std::move(impl), "UTC");
  }();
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
  impl->zone.reset(icu::TimeZone::createTimeZone(icu_support::toUnicode(name)));
  return TimeZone(std::move(impl), name);
}

TimeZone TimeZone::computer() {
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
      return TimeZone(std::move(impl), icu_support::toUtf8(id));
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

namespace {

// The device's zone: the one set, else the computer's, kept while TZ names the same
// (so that a calendar or formatter following the device rebuilds only on a change).
struct DeviceZone {
  std::mutex mutex;
  std::shared_ptr<const TimeZone> set;  // shared: the offset of each step reads it without a copy
  std::optional<TimeZone> computer;
  std::string computerTZ;  // the TZ the computer's zone was read under ("\1" for none)
};

DeviceZone& deviceZone() {
  static DeviceZone& zone = *new DeviceZone;
  return zone;
}

}  // namespace

TimeZone TimeZone::following() {
  TimeZone zone(nullptr, std::string());
  zone.followsDevice_ = true;
  return zone;
}

TimeZone TimeZone::device() {
  static const TimeZone& zone = *new TimeZone(following());
  return zone;
}

void TimeZone::setDeviceZone(std::optional<TimeZone> zone) {
  if (zone && zone->followsDevice()) zone = zone->resolved();
  std::shared_ptr<const TimeZone> set = zone ? std::make_shared<const TimeZone>(std::move(*zone)) : nullptr;
  DeviceZone& device = deviceZone();
  std::lock_guard<std::mutex> lock(device.mutex);
  device.set.swap(set);  // the former zone goes outside the lock
}

namespace {

std::shared_ptr<const TimeZone> deviceZoneShared() {
  DeviceZone& device = deviceZone();
  std::lock_guard<std::mutex> lock(device.mutex);
  return device.set;
}

}  // namespace

std::optional<TimeZone> TimeZone::deviceZoneSet() {
  if (std::shared_ptr<const TimeZone> set = deviceZoneShared()) return *set;
  return std::nullopt;
}

TimeZone TimeZone::resolved() const {
  if (!followsDevice_) return *this;
  DeviceZone& device = deviceZone();
  std::lock_guard<std::mutex> lock(device.mutex);
  if (device.set) return *device.set;
  const char* tz = std::getenv("TZ");
  std::string key = tz ? tz : "\1";
  if (!device.computer || device.computerTZ != key) {
    device.computer = computer();
    device.computerTZ = std::move(key);
  }
  return *device.computer;
}

std::string TimeZone::name() const { return followsDevice_ ? resolved().name_ : name_; }

void TimeZone::offsets(Date date, int* raw, int* dst) const {
  if (followsDevice_) {
    resolved().offsets(date, raw, dst);
    return;
  }
  if (impl_->rules) {
    const SystemZoneRules::Period p = impl_->rules->periodAt(date + kUnixEpochOffset);
    *raw = p.offset - p.daylight;
    *dst = p.daylight;
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t r = 0, d = 0;
  impl_->zone->getOffset(icu_support::toUDate(date), false, r, d, status);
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

namespace {

// The database writes a zone without an abbreviation of its own as its offset ("+05",
// "-0330", "-00" for an unknown one): "GMT+5", "GMT-3:30", "GMT", as ICU names them.
std::string readableAbbreviation(const std::string& abbreviation) {
  if (abbreviation.empty() || (abbreviation[0] != '+' && abbreviation[0] != '-')) return abbreviation;
  const std::string digits = abbreviation.substr(1);
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
    return abbreviation;
  const int hours = std::stoi(digits.substr(0, std::min<std::size_t>(2, digits.size())));
  const int minutes = digits.size() >= 4 ? std::stoi(digits.substr(2, 2)) : 0;
  if (hours == 0 && minutes == 0) return "GMT";
  std::string out = "GMT" + abbreviation.substr(0, 1) + std::to_string(hours);
  if (minutes) out += (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
  return out;
}

}  // namespace

std::string TimeZone::abbreviation(Date date) const {
  if (followsDevice_) return resolved().abbreviation(date);
  if (impl_->rules) return readableAbbreviation(impl_->rules->periodAt(date + kUnixEpochOffset).abbreviation);
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString("z"), icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return name_;
  format.setTimeZone(*impl_->zone);
  icu::UnicodeString out;
  format.format(icu_support::toUDate(date), out);
  return icu_support::toUtf8(out);
}

std::vector<std::string> TimeZone::knownTimeZoneNames() {
  std::vector<std::string> names;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> all(
      icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
  if (U_FAILURE(status) || !all) return names;
  while (const icu::UnicodeString* id = all->snext(status)) {
    if (U_FAILURE(status)) break;
    names.push_back(icu_support::toUtf8(*id));
  }
  return names;
}

namespace {

// ICU's compiled tz database ("zoneinfo64"): a sorted table of names and, at the same
// index, either a zone (a table of rules) or a link (an integer: the index of the zone it
// stands for). The zones are what the database defines itself, the links its aliases.
struct ZoneTable {
  std::vector<std::string> zones;                 // in name order
  std::map<std::string, std::string> zoneOfName;  // every name -> its zone's name
};

ZoneTable readZoneTable() {
  ZoneTable table;
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* top = ures_openDirect(nullptr, "zoneinfo64", &status);
  UResourceBundle* names = ures_getByKey(top, "Names", nullptr, &status);
  UResourceBundle* zones = ures_getByKey(top, "Zones", nullptr, &status);
  if (U_SUCCESS(status) && ures_getSize(names) == ures_getSize(zones)) {
    const int32_t count = ures_getSize(names);
    std::vector<std::string> all;
    std::vector<int32_t> target;
    for (int32_t i = 0; i < count && U_SUCCESS(status); ++i) {
      int32_t length = 0;
      const UChar* name = ures_getStringByIndex(names, i, &length, &status);
      UResourceBundle* zone = ures_getByIndex(zones, i, nullptr, &status);
      if (U_FAILURE(status)) break;
      all.push_back(icu_support::toUtf8(icu::UnicodeString(name, length)));
      target.push_back(ures_getType(zone) == URES_INT ? ures_getInt(zone, &status) : i);
      ures_close(zone);
    }
    if (U_SUCCESS(status)) {
      for (std::size_t i = 0; i < all.size(); ++i) {
        // A link to a link, or out of the table, would be a damaged table: leave the name out.
        const int32_t t = target[i];
        if (t < 0 || t >= int32_t(all.size()) || target[std::size_t(t)] != t) continue;
        // ICU's stand-in for a zone it does not know is no zone of the database.
        if (all[std::size_t(t)] == UCAL_UNKNOWN_ZONE_ID) continue;
        if (t == int32_t(i)) table.zones.push_back(all[i]);
        table.zoneOfName.emplace(all[i], all[std::size_t(t)]);
      }
    }
  }
  ures_close(zones);
  ures_close(names);
  ures_close(top);
  if (table.zones.empty()) {
    logLine("time zones: ICU's zone table is unreadable (%s); every known name counts as a zone", u_errorName(status));
    table = {};
    for (const std::string& name : TimeZone::knownTimeZoneNames()) {
      table.zones.push_back(name);
      table.zoneOfName.emplace(name, name);
    }
    std::sort(table.zones.begin(), table.zones.end());
  }
  return table;
}

const ZoneTable& zoneTable() {
  static const ZoneTable& table = *new ZoneTable(readZoneTable());
  return table;
}

}  // namespace

const std::vector<std::string>& TimeZone::canonicalTimeZoneNames() { return zoneTable().zones; }

std::string TimeZone::canonicalName(std::string_view name) {
  const auto& names = zoneTable().zoneOfName;
  auto it = names.find(std::string(name));
  return it == names.end() ? std::string() : it->second;
}

int TimeZone::systemSecondsFromGMT(Date date) {
  if (!std::isfinite(date) || std::fabs(date) > 1e15) return 0;
  if (std::shared_ptr<const TimeZone> set = deviceZoneShared()) return set->secondsFromGMT(date);
  std::time_t t = static_cast<std::time_t>(std::floor(date + kUnixEpochOffset));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace velmora
