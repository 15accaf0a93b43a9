#pragma once
// The present moment as the mounts are told it: the device clock split in the
// device's time zone, and the site's offset from GMT.
#include "platform/foundation/Calendar.h"

namespace velmora {

struct MountTime {
  DateComponents local;         // the device clock in the device's zone
  int standardHoursToGMT = 0;   // the site zone's offset without daylight saving, whole hours (truncated)
  bool daylightSaving = false;  // the site zone is on daylight-saving time now
};

// Reads Clock::current() and the geolocation manager's present time zone. The
// offset leaves daylight saving out so that it is counted once, by the flag.
MountTime presentMountTime();

}  // namespace velmora
