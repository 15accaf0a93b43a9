#pragma once
// The meteor showers of meteors_search.bin (48-byte records): radiant, activity
// dates, peak, zenithal hourly rate and rating, with the radiant's place above
// the horizon and whether the shower is active at the map date.
//
// Contents
//   MeteorsCatalog::sharedCatalog     bundle file, shared projection, time manager's date
//   catalogContentForKey              row "Meteors"
//   meteorForIndex                    shower dictionary (kind "Met"), null when unreadable
//   meteors / meteorsForMap           all showers with the visible ones / the active ones
//   meteorsDateVisibility             active at a date: from 00:00 of the first day to the
//                                     end of the last day, also across the new year
//
// Every call reads its record by position (no shared file position), so the main
// thread and the tonight search may call at the same time.
#include <cstdint>
#include <functional>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Value.h"

namespace velmora {

struct MeteorRecord;

class MeteorsCatalog {
 public:
  // A list of showers, not a whole catalogue: a larger file is damaged.
  static constexpr uint32_t kMaximumShowers = 1000;

  static MeteorsCatalog& sharedCatalog();
  // mapDate: the map time; calendar: the device's Gregorian calendar.
  MeteorsCatalog(std::string cataloguePath, CatalogPlace place, std::function<Date()> mapDate,
                 Calendar calendar = Calendar());

  static Value catalogContentForKey(const std::string& key);

  Value meteorForIndex(uint32_t index) const;
  // The showers of the file (its whole records), 0 when it can't be read.
  uint32_t numberOfShowers() const;
  // {"meteors": every shower in record order, "visibleMeteors": those above the
  // horizon and active}.
  Value meteors() const;
  Value::Array meteorsForMap() const;
  // True when the shower is active at `date` (seconds since 2001, read in the calendar's zone).
  bool meteorsDateVisibility(const MeteorRecord& shower, Date date) const;

 private:
  std::string cataloguePath_;
  CatalogPlace place_;
  std::function<Date()> mapDate_;
  Calendar calendar_;
};

}  // namespace velmora
