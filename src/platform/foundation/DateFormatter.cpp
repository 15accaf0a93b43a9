/*
 * Formats and parses dates through one ICU formatter per object, built from a pattern, a zone and
 * a locale. The constructor and setPattern build it with rebuild, setTimeZone only changes its
 * zone, and string and date first call follow, so that a zone following the device is current. One
 * mutex guards this state. The static functions use none of it: each asks ICU for a locale's data
 * on the spot and has a fallback if ICU has none.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {

struct DateFormatter::Impl {
  mutable std::mutex mutex;
  std::string pattern;
  TimeZone zone = TimeZone::utc();
  std::string locale;
  // Null after ICU has rejected the pattern; string then gives "" and date gives nullopt until
  // setPattern supplies one that is accepted.
  std::unique_ptr<icu::SimpleDateFormat> format;
  // The fixed zone the format is in (for a formatter following the device, the
  // device's zone when it was last set).
  std::optional<TimeZone> formatZone;
  // The format in the zone's present zone (the caller holds the mutex).
  void follow() {
    if (!format || !zone.followsDevice()) return;
    TimeZone now = zone.resolved();
    if (formatZone && formatZone->sameZoneAs(now)) return;
    // ICU copies the zone here, so now can be moved afterwards.
    format->setTimeZone(*now.impl().zone);
    formatZone = std::move(now);
  }
  // Applies the zone without follow's comparison, as both a new zone and a newly built format need
  // it. With no format it only records the zone, and the next successful rebuild sets it again.
  void setFormatZone() {
    formatZone = zone.resolved();
    if (format) format->setTimeZone(*formatZone->impl().zone);
  }
};

DateFormatter::DateFormatter(std::string pattern, TimeZone zone, std::string locale) : impl_(std::make_unique<Impl>()) {
  impl_->pattern = std::move(pattern);
  impl_->zone = std::move(zone);
  impl_->locale = std::move(locale);
  rebuild();
}

DateFormatter::~DateFormatter() = default;

// Does not lock: setPattern already holds the mutex, and in the constructor no other thread has
// the object yet.
void DateFormatter::rebuild() {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu_support::toUnicode(impl_->pattern),
                                                        icu::Locale(impl_->locale.c_str()), status);
  if (U_FAILURE(status)) {
    logLine("date formatter: pattern \"%s\" rejected (%s)", impl_->pattern.c_str(), u_errorName(status));
    impl_->format.reset();
    return;
  }
  // Makes parsing refuse impossible dates: 2024-02-30 fails instead of becoming 1 March.
  format->setLenient(false);
  impl_->format = std::move(format);
  impl_->setFormatZone();
}

std::string DateFormatter::string(Date date) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->format || !std::isfinite(date)) return {};
  impl_->follow();
  icu::UnicodeString out;
  impl_->format->format(icu_support::toUDate(date), out);
  return icu_support::toUtf8(out);
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->format) return std::nullopt;
  impl_->follow();
  icu::UnicodeString u = icu_support::toUnicode(text);
  icu::ParsePosition pos(0);
  UDate d = impl_->format->parse(u, pos);
  // A parse may stop early without an error, so the end must be reached too: with "yyyy-MM-dd",
  // the text "2024-05-06x" stops at 10 of 11 units and gives no date.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
  return icu_support::fromUDate(d);
}

std::string DateFormatter::pattern() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->pattern;
}

void DateFormatter::setPattern(std::string pattern) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->pattern = std::move(pattern);
  rebuild();
}

TimeZone DateFormatter::timeZone() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->zone;
}

void DateFormatter::setTimeZone(TimeZone zone) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->zone = std::move(zone);
  impl_->setFormatZone();
}

std::string DateFormatter::mediumDatePattern(const std::string& locale) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(locale.c_str())));
  // The pattern can be read only from a SimpleDateFormat. The cast gives null for another kind of
  // format and also when none was created.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return "MMM d, y";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return icu_support::toUtf8(pattern);
}

std::string DateFormatter::shortDateTimePattern(const std::string& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kShort, icu::DateFormat::kShort, icu::Locale(locale.c_str())));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return "M/d/yy, h:mm a";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return icu_support::toUtf8(pattern);
}

std::string DateFormatter::patternForSkeleton(const std::string& skeleton, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.c_str()), status));
  if (U_FAILURE(status) || !generator) return skeleton;
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.c_str())), status);
  if (U_FAILURE(status) || pattern.isEmpty()) return skeleton;
  return icu_support::toUtf8(pattern);
}

std::vector<std::string> DateFormatter::monthNames(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale(locale.c_str()), status);
  int32_t count = 0;
  const icu::UnicodeString* months =
      U_SUCCESS(status) ? symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE)
                        : nullptr;
  // The loop below reads twelve entries, so a shorter list takes the English names too.
  if (!months || count < 12)
    return {"January", "February", "March",     "April",   "May",      "June",
            "July",    "August",   "September", "October", "November", "December"};
  std::vector<std::string> names;
  // The array belongs to symbols, so the names are copied out before it goes.
  for (int32_t i = 0; i < 12; ++i) names.push_back(icu_support::toUtf8(months[i]));
  return names;
}

}  // namespace velmora
