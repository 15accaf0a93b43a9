#pragma once
// Internal to the platform foundation: the ICU objects behind TimeZone, and string
// and date conversions shared by Calendar, DateFormatter, TextCompare and Locale.
// A zone whose rules come from the system's zone files is an ICU zone too
// (SystemZoneRules), so that calendars and formatters read their wall clocks from it.
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SystemZoneRules;

struct TimeZone::Impl {
  std::unique_ptr<icu::TimeZone> zone;
  // The same zone when its rules are the system's; null for ICU's built-in rules.
  const SystemZoneRules* rules = nullptr;
};

namespace icu_support {

inline icu::UnicodeString toUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// ICU dates are milliseconds since 1970-01-01 UTC.
inline UDate toUDate(Date date) { return (date + kUnixEpochOffset) * 1000.0; }
inline Date fromUDate(UDate udate) { return udate / 1000.0 - kUnixEpochOffset; }

}  // namespace icu_support
}  // namespace velmora
