#include "telescope/MountTime.h"

#include "platform/foundation/Clock.h"
#include "services/GeolocationManager.h"

namespace velmora {

MountTime presentMountTime() {
  Date now = Clock::current()->now();
  MountTime time;
  time.local = Calendar(TimeZone::device()).components(now);
  TimeZone site = GeolocationManager::sharedManager().presentTimeZone();
  int daylight = site.daylightSavingTimeOffset(now);
  time.standardHoursToGMT = (site.secondsFromGMT(now) - daylight) / 3600;
  time.daylightSaving = site.isDaylightSavingTime(now);
  return time;
}

}  // namespace velmora
