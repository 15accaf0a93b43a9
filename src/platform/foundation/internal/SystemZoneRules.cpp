#include "platform/foundation/internal/SystemZoneRules.h"

#include <absl/time/civil_time.h>
#include <absl/time/internal/cctz/include/cctz/zone_info_source.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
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

namespace {

constexpr std::size_t kHeaderBytes = 44;

uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The length of the data block after the header at `at`, whose times take `timeBytes`
// each; "" in *fault when the header is sound, else why not.
uint64_t dataBlockBytes(std::string_view bytes, std::size_t at, uint64_t timeBytes, std::string* fault) {
  if (bytes.size() - at < kHeaderBytes || bytes.substr(at, 4) != "TZif") {
    *fault = at == 0 ? "not a zone file" : "its second header is missing";
    return 0;
  }
  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt: each below 2^31.
  uint64_t counts[6];
  for (int i = 0; i < 6; ++i) {
    counts[i] = bigEndian32(bytes, at + 20 + 4 * static_cast<std::size_t>(i));
    if (counts[i] > 0x7fffffff) {
      *fault = "a negative count in its header";
      return 0;
    }
  }
  const auto [utc, standard, leaps, transitions, types, characters] = counts;
  const uint64_t length =
      transitions * (timeBytes + 1) + types * 6 + characters + leaps * (timeBytes + 4) + standard + utc;
  if (length > bytes.size() - at - kHeaderBytes) {
    *fault = "its header counts " + std::to_string(transitions) + " transitions, " + std::to_string(types) +
             " types and " + std::to_string(characters) + " characters, more than its " + std::to_string(bytes.size()) +
             " bytes hold";
    return 0;
  }
  return length;
}

}  // namespace

std::string zoneDataFault(std::string_view bytes) {
  std::string fault;
  const uint64_t first = dataBlockBytes(bytes, 0, 4, &fault);
  if (!fault.empty()) return fault;
  if (bytes[4] == '\0') return {};  // the first version: no second block, no rule line
  const std::size_t second = kHeaderBytes + first;
  const uint64_t secondLength = dataBlockBytes(bytes, second, 8, &fault);
  if (!fault.empty()) return fault;
  // The rule line for times after the last transition, between two newlines.
  const std::size_t rule = second + kHeaderBytes + secondLength;
  if (rule >= bytes.size() || bytes[rule] != '\n') return "its rule line is missing";
  if (bytes.find('\n', rule + 1) == std::string_view::npos) return "its rule line has no end";
  return {};
}

ZoneFile readZoneFile(const std::string& path) {
  ZoneFile file;
  auto refuse = [&](std::string reason) {
    file.state = ZoneFile::State::refused;
    file.reason = std::move(reason);
    file.bytes.clear();
    return file;
  };
  // Without blocking: a pipe at the name would otherwise hold the start until someone
  // writes into it. Links are followed, as the database's own links are files' names.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return file;
    return refuse(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return refuse(std::strerror(error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("not a regular file");
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxZoneFileBytes) {
    ::close(fd);
    return refuse(std::to_string(st.st_size) + " bytes, more than a zone file holds");
  }
  // One byte more than the bound: a file that grew since fstat is refused too.
  file.bytes.resize(kMaxZoneFileBytes + 1);
  std::size_t got = 0;
  while (got < file.bytes.size()) {
    const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return refuse(std::strerror(error));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > kMaxZoneFileBytes) return refuse("more than " + std::to_string(kMaxZoneFileBytes) + " bytes");
  file.bytes.resize(got);
  file.bytes.shrink_to_fit();
  if (std::string fault = zoneDataFault(file.bytes); !fault.empty()) return refuse(std::move(fault));
  file.state = ZoneFile::State::read;
  return file;
}

namespace {

using absl::time_internal::cctz::ZoneInfoSource;

// Checked bytes, read by the zone library as it reads a file.
class BytesSource : public ZoneInfoSource {
 public:
  explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(void* ptr, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(ptr, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  int Skip(std::size_t offset) override {
    if (offset > bytes_.size() - at_) return -1;
    at_ += offset;
    return 0;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// The bytes given for a name on this thread: the library asks its source factory on the
// thread that loads the zone.
struct GivenBytes {
  bool active = false;
  std::string path;
  std::string bytes;
};
thread_local GivenBytes given;

}  // namespace

std::unique_ptr<ZoneInfoSource> libraryZoneSource(
    const std::string& name, const std::function<std::unique_ptr<ZoneInfoSource>(const std::string&)>& fallback) {
  if (given.active && given.path == name) return std::make_unique<BytesSource>(std::move(given.bytes));
  return fallback(name);
}

ZoneBytesForLibrary::ZoneBytesForLibrary(const std::string& path, std::string bytes) {
  given.active = true;
  given.path = path;
  given.bytes = std::move(bytes);
}

ZoneBytesForLibrary::~ZoneBytesForLibrary() {
  given.active = false;
  given.path.clear();
  given.bytes.clear();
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

// Says once per file that a damaged zone file was set aside: the zone then keeps ICU's
// rules, and the start goes on.
void noteRefusedZoneFile(const std::string& name, const std::string& path, const std::string& reason) {
  static std::mutex& mutex = *new std::mutex;
  static std::set<std::string>& noted = *new std::set<std::string>;
  std::lock_guard<std::mutex> lock(mutex);
  if (!noted.insert(path).second) return;
  logLine("time zones: the zone file of %s (%s) is refused: %s; using ICU's rules for it", name.c_str(), path.c_str(),
          reason.c_str());
}

// The zone of the file at `path`, read once per process (the library keeps each zone it
// read for good); nullopt when there is none there or it is refused, which *refusal says.
std::optional<absl::TimeZone> zoneAt(const std::string& path, std::string* refusal) {
  struct Outcome {
    std::optional<absl::TimeZone> zone;
    std::string refusal;
  };
  static std::mutex& mutex = *new std::mutex;
  static std::map<std::string, Outcome>& outcomes = *new std::map<std::string, Outcome>;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto known = outcomes.find(path); known != outcomes.end()) {
    *refusal = known->second.refusal;
    return known->second.zone;
  }
  Outcome& outcome = outcomes[path];
  system_zones::ZoneFile file = system_zones::readZoneFile(path);
  if (file.state == system_zones::ZoneFile::State::refused) outcome.refusal = std::move(file.reason);
  if (file.state == system_zones::ZoneFile::State::read) {
    system_zones::ZoneBytesForLibrary bytes(path, std::move(file.bytes));
    absl::TimeZone zone;
    try {
      if (absl::LoadTimeZone(path, &zone))
        outcome.zone = zone;
      else
        outcome.refusal = "the zone library cannot read it";
    } catch (const std::exception& e) {
      outcome.refusal = std::string("the zone library failed on it: ") + e.what();
    } catch (...) {
      outcome.refusal = "the zone library failed on it";
    }
  }
  *refusal = outcome.refusal;
  return outcome.zone;
}

}  // namespace

SystemZoneRules::SystemZoneRules(const icu::UnicodeString& id, absl::TimeZone zone) : icu::TimeZone(id), zone_(zone) {}

std::unique_ptr<SystemZoneRules> SystemZoneRules::load(const std::string& name, std::string_view id) {
  if (!system_zones::isZoneFileName(name)) return nullptr;
  const std::string folder = system_zones::zoneFolder();
  // An absolute path: the folder read now, not the one the library read first.
  const std::string path = folder + "/" + name;
  std::string refusal;
  std::optional<absl::TimeZone> zone = zoneAt(path, &refusal);
  if (!zone) {
    if (!refusal.empty()) {
      noteRefusedZoneFile(name, path, refusal);
      return nullptr;
    }
    std::string ignored;
    if (!zoneAt(folder + "/UTC", &ignored) && !zoneAt(folder + "/Etc/UTC", &ignored)) noteFolderWithoutZones(folder);
    return nullptr;
  }
  const std::string_view shownId = id.empty() ? std::string_view(name) : id;
  return std::unique_ptr<SystemZoneRules>(new SystemZoneRules(
      icu::UnicodeString::fromUTF8(icu::StringPiece(shownId.data(), static_cast<int32_t>(shownId.size()))), *zone));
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

// The zone library's source factory: zones the program checked are read from its bytes.
namespace absl {
ABSL_NAMESPACE_BEGIN
namespace time_internal::cctz_extension {
ZoneInfoSourceFactory zone_info_source_factory = velmora::system_zones::libraryZoneSource;
}  // namespace time_internal::cctz_extension
ABSL_NAMESPACE_END
}  // namespace absl
