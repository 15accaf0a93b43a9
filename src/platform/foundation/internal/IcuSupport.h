#pragma once
// Internal to the platform foundation: the ICU objects behind TimeZone, and string
// and date conversions shared by Calendar, DateFormatter, TextCompare and Locale.
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace velmora {

struct TimeZone::Impl {
  std::unique_ptr<icu::TimeZone> zone;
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
