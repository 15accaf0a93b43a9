/*
 * Converts between dates and calendar fields by driving one ICU Gregorian calendar per object.
 * Each conversion locks the mutex, lets rebuildIfNeeded replace the ICU calendar if the device's
 * zone has changed, then loads a time or fields into it and reads the result back. startOfDay goes
 * through two of these conversions instead. If ICU cannot make a calendar, the conversions return
 * default fields, 0 or the unchanged date.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {

struct Calendar::Impl {
  // Reading fields also changes ICU's calendar object, so the const methods lock too.
  mutable std::mutex mutex;
  std::unique_ptr<icu::Calendar> calendar;
  // The fixed zone the ICU calendar was made in (for a calendar following the device,
  // the device's zone then): made again when the device's zone is another.
  std::optional<TimeZone> builtIn;
};

namespace {
std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(*zone.impl().zone, icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) {
    logLine("calendar: ICU Gregorian calendar unavailable (%s)", u_errorName(status));
    return nullptr;
  }
  cal->setLenient(true);
  return cal;
}

// Splits seconds into whole seconds and milliseconds, carrying a rounded 1000 ms.
void splitSeconds(double seconds, int* whole, int* millis) {
  // Flooring keeps the milliseconds from being negative: -0.25 becomes -1 s and 750 ms. 59.9996
  // rounds to 1000 ms and so becomes 60 s and 0 ms.
  double w = std::floor(seconds);
  long long ms = std::llround((seconds - w) * 1000.0);
  if (ms >= 1000) {
    ms -= 1000;
    w += 1;
  }
  *whole = static_cast<int>(w);
  *millis = static_cast<int>(ms);
}
}  // namespace

Calendar::Calendar(TimeZone zone) : zone_(std::move(zone)), impl_(std::make_unique<Impl>()) { rebuildIfNeeded(); }

void Calendar::rebuildIfNeeded() const {
  // A fixed zone is built once; only a zone following the device is compared again on later calls.
  if (impl_->builtIn && !zone_.followsDevice()) return;
  TimeZone now = zone_.resolved();
  if (impl_->builtIn && impl_->builtIn->sameZoneAs(now)) return;
  impl_->calendar = makeCalendar(now);
  impl_->builtIn = std::move(now);
}

// Only the zone is copied; the new object makes its own ICU calendar and mutex.
Calendar::Calendar(const Calendar& other) : Calendar(other.zone_) {}

Calendar& Calendar::operator=(const Calendar& other) {
  if (this != &other) setTimeZone(other.zone_);
  return *this;
}

Calendar::~Calendar() = default;

void Calendar::setTimeZone(TimeZone zone) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  zone_ = std::move(zone);
  // Without the reset, rebuildIfNeeded would return early for a fixed zone and keep the old zone's
  // calendar.
  impl_->builtIn.reset();
  rebuildIfNeeded();
}

DateComponents Calendar::components(Date date) const {
  DateComponents c;
  std::lock_guard<std::mutex> lock(impl_->mutex);
  rebuildIfNeeded();
  icu::Calendar* cal = impl_->calendar.get();
  if (!cal || !std::isfinite(date)) return c;
  // ICU calls do nothing once status holds a failure, so one check at the end covers them all.
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(icu_support::toUDate(date), status);
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  // ICU counts months from 0.
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status) + cal->get(UCAL_MILLISECOND, status) / 1000.0;
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  c.dayOfYear = cal->get(UCAL_DAY_OF_YEAR, status);
  if (U_FAILURE(status)) logLine("calendar: fields of %.3f unavailable (%s)", date, u_errorName(status));
  return c;
}

Date Calendar::date(const DateComponents& c) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  rebuildIfNeeded();
  icu::Calendar* cal = impl_->calendar.get();
  if (!cal) return 0;
  int whole, millis;
  splitSeconds(c.second, &whole, &millis);
  // Drops the fields left by an earlier conversion, which could otherwise conflict with those set
  // here.
  cal->clear();
  cal->set(UCAL_EXTENDED_YEAR, c.year);
  cal->set(UCAL_MONTH, c.month - 1);
  cal->set(UCAL_DATE, c.day);
  cal->set(UCAL_HOUR_OF_DAY, c.hour);
  cal->set(UCAL_MINUTE, c.minute);
  cal->set(UCAL_SECOND, whole);
  cal->set(UCAL_MILLISECOND, millis);
  UErrorCode status = U_ZERO_ERROR;
  UDate u = cal->getTime(status);
  if (U_FAILURE(status)) {
    logLine("calendar: no date for %d-%02d-%02d %02d:%02d (%s)", c.year, c.month, c.day, c.hour, c.minute,
            u_errorName(status));
    return 0;
  }
  return icu_support::fromUDate(u);
}

Date Calendar::dateByAdding(const DateDelta& d, Date date) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  rebuildIfNeeded();
  icu::Calendar* cal = impl_->calendar.get();
  if (!cal || d.isZero()) return date;
  int whole, millis;
  splitSeconds(d.seconds, &whole, &millis);
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(icu_support::toUDate(date), status);
  // Larger units go first, and the order matters: in a common year 30 January plus one month and
  // one day is 28 February, then 1 March; adding the day first would end at 28 February.
  if (d.years) cal->add(UCAL_YEAR, d.years, status);
  if (d.months) cal->add(UCAL_MONTH, d.months, status);
  if (d.days) cal->add(UCAL_DATE, d.days, status);
  if (d.hours) cal->add(UCAL_HOUR_OF_DAY, d.hours, status);
  if (d.minutes) cal->add(UCAL_MINUTE, d.minutes, status);
  if (whole) cal->add(UCAL_SECOND, whole, status);
  if (millis) cal->add(UCAL_MILLISECOND, millis, status);
  UDate u = cal->getTime(status);
  return U_SUCCESS(status) ? icu_support::fromUDate(u) : date;
}

Date Calendar::startOfDay(Date date) const {
  // components and date each take the mutex, which is not recursive, so it must not be held here.
  DateComponents c = components(date);
  c.hour = 0;
  c.minute = 0;
  c.second = 0;
  return this->date(c);
}

}  // namespace velmora
