#include "platform/foundation/internal/SystemZoneRules.h"

#include <absl/time/civil_time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/Log.h"

namespace velmora {

namespace system_zones {

std::string zoneFolder() {
  const char* dir = std::getenv("TZDIR");
  std::string folder = dir && *dir ? dir : "/usr/share/zoneinfo";
  // Relative, it would be read under the library's own folder.
  if (folder.front() != '/') {
    std::error_code ec;
    folder = std::filesystem::absolute(folder, ec).string();
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool isZoneFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '+';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace system_zones

namespace {

// Says once per folder that it holds no zone files: every zone then keeps ICU's
// built-in rules, which are as old as the ICU library.
void noteFolderWithoutZones(const std::string& folder) {
  static std::mutex& mutex = *new std::mutex;
  static std::set<std::string>& noted = *new std::set<std::string>;
  std::lock_guard<std::mutex> lock(mutex);
  if (!noted.insert(folder).second) return;
  UErrorCode status = U_ZERO_ERROR;
  const char* version = icu::TimeZone::getTZDataVersion(status);
  logLine("time zones: no zone files in %s; using ICU's built-in rules (tz %s), which may be out of date",
          folder.c_str(), U_SUCCESS(status) && version ? version : "unknown");
}

constexpr int kNeighbourTransitions = 8;

// Whole seconds of a finite time, within some 30 million years of 1970: far beyond any
// date the program shows, and clear of the integer's range.
int64_t wholeSeconds(double seconds) { return static_cast<int64_t>(std::floor(std::clamp(seconds, -1e15, 1e15))); }

absl::Time instantOfUDate(UDate date) { return absl::FromUnixSeconds(wholeSeconds(date / 1000.0)); }

// The instant of a transition given by its civil times.
absl::Time instantOf(const absl::TimeZone& zone, const absl::TimeZone::CivilTransition& transition) {
  return zone.At(transition.to).trans;
}

}  // namespace

SystemZoneRules::SystemZoneRules(const icu::UnicodeString& id, absl::TimeZone zone) : icu::TimeZone(id), zone_(zone) {}

std::unique_ptr<SystemZoneRules> SystemZoneRules::load(const std::string& name, std::string_view id) {
  if (!system_zones::isZoneFileName(name)) return nullptr;
  const std::string folder = system_zones::zoneFolder();
  absl::TimeZone zone;
  // An absolute path: the folder read now, not the one the library read first.
  if (!absl::LoadTimeZone(folder + "/" + name, &zone)) {
    absl::TimeZone utc;
    if (!absl::LoadTimeZone(folder + "/UTC", &utc) && !absl::LoadTimeZone(folder + "/Etc/UTC", &utc))
      noteFolderWithoutZones(folder);
    return nullptr;
  }
  const std::string_view shownId = id.empty() ? std::string_view(name) : id;
  return std::unique_ptr<SystemZoneRules>(new SystemZoneRules(
      icu::UnicodeString::fromUTF8(icu::StringPiece(shownId.data(), static_cast<int32_t>(shownId.size()))), zone));
}

std::optional<int> SystemZoneRules::neighbourOffset(absl::Time t, bool daylight) const {
  absl::TimeZone::CivilTransition transition;
  absl::Time probe = t;
  for (int i = 0; i < kNeighbourTransitions && zone_.PrevTransition(probe, &transition); ++i) {
    const absl::Time at = instantOf(zone_, transition);
    if (at >= probe) break;
    const absl::TimeZone::CivilInfo before = zone_.At(at - absl::Seconds(1));
    if (before.is_dst == daylight) return before.offset;
    probe = at;
  }
  probe = t;
  for (int i = 0; i < kNeighbourTransitions && zone_.NextTransition(probe, &transition); ++i) {
    const absl::Time at = instantOf(zone_, transition);
    if (at <= probe) break;
    const absl::TimeZone::CivilInfo after = zone_.At(at);
    if (after.is_dst == daylight) return after.offset;
    probe = at;
  }
  return std::nullopt;
}

void SystemZoneRules::split(absl::Time t, int* offset, int* daylight) const {
  const absl::TimeZone::CivilInfo info = zone_.At(t);
  *offset = info.offset;
  *daylight = 0;
  const std::optional<int> other = neighbourOffset(t, !info.is_dst);
  if (!other) return;
  if (info.is_dst && info.offset > *other) *daylight = info.offset - *other;
  // A negative saving (winter counted as the saving period): the summer is the saving.
  if (!info.is_dst && *other < info.offset) *daylight = info.offset - *other;
}

SystemZoneRules::Period SystemZoneRules::periodAt(double unixSeconds) const {
  Period p;
  if (!std::isfinite(unixSeconds)) return p;
  const absl::Time t = absl::FromUnixSeconds(wholeSeconds(unixSeconds));
  split(t, &p.offset, &p.daylight);
  p.abbreviation = zone_.At(t).zone_abbr;
  return p;
}

bool SystemZoneRules::operator==(const icu::TimeZone& other) const {
  return icu::TimeZone::operator==(other) && hasSameRules(other);
}

UBool SystemZoneRules::hasSameRules(const icu::TimeZone& other) const {
  const auto* rules = dynamic_cast<const SystemZoneRules*>(&other);
  return rules && rules->zone_ == zone_;
}

void SystemZoneRules::getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                                UErrorCode& status) const {
  rawOffset = dstOffset = 0;
  if (U_FAILURE(status)) return;
  if (!std::isfinite(date)) {
    status = U_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  int offset = 0, daylight = 0;
  if (!local) {
    split(instantOfUDate(date), &offset, &daylight);
  } else {
    // A wall time: one that the clocks skipped is read with the offset before the change,
    // one that they showed twice with the offset after it, as ICU's own zones read them.
    const int64_t wall = wholeSeconds(date / 1000.0);
    const absl::CivilSecond civil = absl::CivilSecond(1970, 1, 1, 0, 0, 0) + wall;
    const absl::TimeZone::TimeInfo info = zone_.At(civil);
    absl::Time periodOf = info.pre;
    if (info.kind == absl::TimeZone::TimeInfo::SKIPPED) periodOf = info.trans - absl::Seconds(1);
    if (info.kind == absl::TimeZone::TimeInfo::REPEATED) periodOf = info.post;
    split(periodOf, &offset, &daylight);
  }
  rawOffset = (offset - daylight) * 1000;
  dstOffset = daylight * 1000;
}

int32_t SystemZoneRules::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                   int32_t millis, UErrorCode& status) const {
  return getOffset(era, year, month, day, dayOfWeek, millis, 31, status);
}

int32_t SystemZoneRules::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t, int32_t millis,
                                   int32_t, UErrorCode& status) const {
  if (U_FAILURE(status)) return 0;
  // ICU's era 0 is BC: year 1 BC is the astronomical year 0.
  const int64_t astronomical = era == 0 ? 1 - int64_t(year) : year;
  const absl::CivilDay civilDay(astronomical, month + 1, day);
  const double wallMillis = double(civilDay - absl::CivilDay(1970, 1, 1)) * 86400000.0 + static_cast<double>(millis);
  int32_t raw = 0, dst = 0;
  getOffset(wallMillis, true, raw, dst, status);
  return raw + dst;
}

int32_t SystemZoneRules::getRawOffset() const {
  int offset = 0, daylight = 0;
  split(absl::FromTimeT(std::time(nullptr)), &offset, &daylight);
  return (offset - daylight) * 1000;
}

UBool SystemZoneRules::useDaylightTime() const {
  // Whether the zone saves daylight now or within the coming year.
  absl::Time t = absl::FromTimeT(std::time(nullptr));
  const absl::Time end = t + absl::Hours(24 * 366);
  int offset = 0, daylight = 0;
  split(t, &offset, &daylight);
  absl::TimeZone::CivilTransition transition;
  for (int i = 0; daylight == 0 && i < kNeighbourTransitions && zone_.NextTransition(t, &transition); ++i) {
    const absl::Time at = instantOf(zone_, transition);
    if (at <= t || at > end) break;
    split(at, &offset, &daylight);
    t = at;
  }
  return daylight != 0;
}

UBool SystemZoneRules::inDaylightTime(UDate date, UErrorCode& status) const {
  int32_t raw = 0, dst = 0;
  getOffset(date, false, raw, dst, status);
  return dst != 0;
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(SystemZoneRules)

}  // namespace velmora
