/*
 * Turns a moment and a site's zone into the clock fields a mount is given, shifting UTC by exactly
 * the hours it reports.
 */
#include "telescope/MountTime.h"

#include "platform/foundation/Clock.h"
#include "services/GeolocationManager.h"

namespace velmora {

MountTime mountTimeAt(Date now, const TimeZone& site) {
  MountTime time;
  int daylight = site.daylightSavingTimeOffset(now);
  time.standardHoursToGMT = (site.secondsFromGMT(now) - daylight) / 3600;
  time.daylightSaving = site.isDaylightSavingTime(now);
  int sentHours = time.standardHoursToGMT + (time.daylightSaving ? 1 : 0);
  // At +5:30, 19800 / 3600 gives 5, so local is UTC plus 5.
  time.local = Calendar(TimeZone::utc()).components(now + sentHours * 3600.0);
  return time;
}

MountTime presentMountTime() {
  return mountTimeAt(Clock::current()->now(), GeolocationManager::sharedManager().presentTimeZone());
}

}  // namespace velmora
