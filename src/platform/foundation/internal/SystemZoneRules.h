#pragma once
// Internal to the platform foundation: a zone's offsets, daylight saving and abbreviations
// read from the system's own zone files (the tz database the distribution keeps current,
// through Abseil's time-zone library), handed to ICU's calendars and formatters as an ICU
// zone so that every wall clock they compute is the system's.
//
// Contents
//   zoneFolder                 the system's zone folder: TZDIR, else /usr/share/zoneinfo
//   isZoneFileName             whether a name may stand for a file of that folder
//   readZoneFile               a zone file's bytes, when it is one the zone library may read
//   zoneDataFault              why bytes are no zone file the library may read ("" when they are)
//   ZoneBytesForLibrary        hands checked bytes to the zone library in place of a file
//   SystemZoneRules::load      the zone of a name from the folder; nullptr when the folder has
//                              no such zone (a folder without any zone file is logged once, a
//                              damaged zone file once per file)
//   periodAt                   offset, daylight-saving part and abbreviation at an instant
//   getOffset (ICU)            the same for ICU, local times resolved as ICU's own zones do
//
// Daylight saving is reported the conventional way: where the database counts winter as
// the saving period with a negative amount (Europe/Dublin), the summer is reported as the
// saving period instead, so that the daylight-saving part is never negative.
// Immutable once loaded; safe to share between threads.
#include <absl/time/time.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

namespace system_zones {

// The system's zone folder, read at each call (TZDIR, as the C library reads it).
std::string zoneFolder();

// A zone name that may name a file under the zone folder: "Area/Location" parts of
// letters, digits, '_', '-' and '+', not absolute, at most 255 bytes.
bool isZoneFileName(std::string_view name);

// The largest zone file read: the database's largest are a few KiB.
constexpr std::size_t kMaxZoneFileBytes = 256 * 1024;

struct ZoneFile {
  enum class State { read, missing, refused };
  State state = State::missing;
  std::string bytes;   // the whole file, when read
  std::string reason;  // why it was refused
};

// The zone file at `path` (links followed): read when it is a regular file of at most
// kMaxZoneFileBytes whose contents zoneDataFault accepts; missing when nothing is there;
// refused otherwise. Never waits on a pipe or a device.
ZoneFile readZoneFile(const std::string& path);

// Why `bytes` are no zone file the zone library may be given, "" when they may: the
// header's counts must describe blocks that lie within the bytes, and a second-version
// file's rule line must end within them. The library sizes its buffers from the counts.
std::string zoneDataFault(std::string_view bytes);

// While alive, the zone library asked on this thread for the zone `path` reads `bytes`
// (already checked) instead of any file. Other names go to the library's own files.
class ZoneBytesForLibrary {
 public:
  ZoneBytesForLibrary(const std::string& path, std::string bytes);
  ~ZoneBytesForLibrary();
  ZoneBytesForLibrary(const ZoneBytesForLibrary&) = delete;
  ZoneBytesForLibrary& operator=(const ZoneBytesForLibrary&) = delete;
};

}  // namespace system_zones

class SystemZoneRules : public icu::TimeZone {
 public:
  // The zone of the file `name` of the system's zone folder, known to ICU by `id` (the
  // name itself when empty); nullptr when the folder holds no such zone (logged once per
  // folder when it holds no zone at all) or a file there is refused (logged once per file).
  // Each file is read once per process, as the zone library keeps what it read.
  static std::unique_ptr<SystemZoneRules> load(const std::string& name, std::string_view id = {});

  struct Period {
    int offset = 0;            // total, seconds east of Greenwich
    int daylight = 0;          // its daylight-saving part, seconds (0 in standard time)
    std::string abbreviation;  // the database's ("CEST", "+05")
  };
  // The period holding `unixSeconds` (seconds since 1970-01-01 UTC).
  Period periodAt(double unixSeconds) const;

  // icu::TimeZone
  bool operator==(const icu::TimeZone& other) const override;
  int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                    UErrorCode& status) const override;
  int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                    int32_t monthLength, UErrorCode& status) const override;
  void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset, UErrorCode& status) const override;
  void setRawOffset(int32_t) override {}  // the rules are the system's
  int32_t getRawOffset() const override;
  UBool useDaylightTime() const override;
  UBool inDaylightTime(UDate date, UErrorCode& status) const override;
  UBool hasSameRules(const icu::TimeZone& other) const override;
  icu::TimeZone* clone() const override { return new SystemZoneRules(*this); }
  static UClassID getStaticClassID();
  UClassID getDynamicClassID() const override;

 private:
  SystemZoneRules(const icu::UnicodeString& id, absl::TimeZone zone);
  SystemZoneRules(const SystemZoneRules&) = default;
  // The offset and its daylight-saving part (seconds) in force at instant t.
  void split(absl::Time t, int* offset, int* daylight) const;
  // The offset of the nearest period before t, else after it, whose daylight flag is
  // `daylight`; nullopt when none lies within a few transitions.
  std::optional<int> neighbourOffset(absl::Time t, bool daylight) const;

  absl::TimeZone zone_;
};

}  // namespace velmora
