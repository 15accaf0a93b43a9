#pragma once
// The present moment as the mounts are told it: the site's local time and date,
// and the site's offset from GMT, such that the mount's own sum (local time minus
// the offset, minus an hour under daylight saving) is the true UTC whatever zone
// the computer itself is in.
#include "platform/foundation/Calendar.h"

namespace velmora {

struct MountTime {
  DateComponents local;         // the site's local time, as the offset below makes it
  int standardHoursToGMT = 0;   // the site zone's offset without daylight saving, whole hours (truncated)
  bool daylightSaving = false;  // the site zone is on daylight-saving time now
};

// Reads Clock::current() and the geolocation manager's present time zone. The
// offset leaves daylight saving out so that it is counted once, by the flag.
MountTime presentMountTime();

// The same for a given moment and site zone. The mounts take whole hours only:
// for a zone with a half-hour offset the local time sent is the one of the whole
// hours sent, so that the mount's UTC stays right (its local clock shows the
// nearest whole-hour zone).
MountTime mountTimeAt(Date now, const TimeZone& site);

}  // namespace velmora
