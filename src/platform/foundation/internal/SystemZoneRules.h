#pragma once
// Internal to the platform foundation: a zone's offsets, daylight saving and abbreviations
// read from the system's own zone files (the tz database the distribution keeps current,
// through Abseil's time-zone library), handed to ICU's calendars and formatters as an ICU
// zone so that every wall clock they compute is the system's.
//
// Contents
//   zoneFolder                 the system's zone folder: TZDIR, else /usr/share/zoneinfo
//   isZoneFileName             whether a name may stand for a file of that folder
//   SystemZoneRules::load      the zone of a name from the folder; nullptr when the folder has
//                              no such zone (a folder without any zone file is logged once)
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

}  // namespace system_zones

class SystemZoneRules : public icu::TimeZone {
 public:
  // The zone of the file `name` of the system's zone folder, known to ICU by `id` (the
  // name itself when empty); nullptr when the folder holds no such zone (logged once per
  // folder when it holds no zone at all).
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
