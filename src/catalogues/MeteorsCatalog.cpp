/*
 * Turns fixed-size shower records into dictionaries, reading the file again for each request
 * instead of keeping showers in memory. meteorForIndex does the central work: it decodes one
 * record, gets the radiant's altitude and azimuth from the place, and has meteorsDateVisibility
 * compare the season with the map date. The two list methods walk the indexes below
 * numberOfShowers and filter on the flags that meteorForIndex has set.
 */
#include "catalogues/MeteorsCatalog.h"

#include <algorithm>
#include <cmath>

#include "catalogues/RootCatalog.h"
#include "formats/MeteorRecord.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "services/TimeManager.h"

namespace velmora {

MeteorsCatalog& MeteorsCatalog::sharedCatalog() {
  static std::atomic<MeteorsCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    return new MeteorsCatalog(resourcePath(sharedResourceLookup(), "meteors_search.bin"), CatalogPlace::shared(),
                              [] { return TimeManager::sharedManager().date(); });
  });
}

MeteorsCatalog::MeteorsCatalog(std::string path, CatalogPlace place, std::function<Date()> mapDate, Calendar calendar)
    : cataloguePath_(std::move(path)), place_(place), mapDate_(std::move(mapDate)), calendar_(std::move(calendar)) {
  // A missing file is only logged. The object stays usable and reports 0 showers.
  if (!fileSize(cataloguePath_)) logLine("WARNING: meteor showers %s could not be opened", cataloguePath_.c_str());
}

Value MeteorsCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key, {{"Meteors", "Meteors", true}}, "MeteorsCatalog");
}

// Places the season in the year of the date and tests both ends there. For 28 December to 12
// January, 5 January passes the first test (before 13 January), 30 December passes the second
// (from 28 December), and 1 June fails both.
bool MeteorsCatalog::meteorsDateVisibility(const MeteorRecord& shower, Date date) const {
  // A record with a month or day out of range is never active, whatever the date.
  if (shower.monthStart < 1 || shower.monthStart > 12 || shower.monthStop < 1 || shower.monthStop > 12 ||
      shower.dayStart < 1 || shower.dayStart > 31 || shower.dayStop < 1 || shower.dayStop > 31)
    return false;
  const int year = calendar_.components(date).year;
  auto at = [&](int y, int month, int day) {
    DateComponents c;
    c.year = y;
    c.month = month;
    c.day = day;
    return calendar_.date(c);
  };
  // Active from 00:00 of the first day up to the end of the last day (00:00 of the next).
  const bool acrossNewYear = shower.monthStop < shower.monthStart ||
                             (shower.monthStop == shower.monthStart && shower.dayStop < shower.dayStart);
  // The stop day is included by testing against the day after it. For a stop on the 31st this asks
  // for day 32, so it relies on the calendar rolling over into the next month.
  if (!acrossNewYear)
    return at(year, shower.monthStart, shower.dayStart) <= date &&
           date < at(year, shower.monthStop, shower.dayStop + 1);
  // Across the new year: the end of one season or the start of the next.
  return date < at(year, shower.monthStop, shower.dayStop + 1) || at(year, shower.monthStart, shower.dayStart) <= date;
}

Value MeteorsCatalog::meteorForIndex(uint32_t index) const {
  auto bytes = readRecord(cataloguePath_, index, MeteorRecord::kSize);
  std::optional<MeteorRecord> r = bytes ? MeteorRecord::decode(*bytes) : std::nullopt;
  if (!r) return Value();
  const double ra = r->rightAscension * M_PI / 180.0, de = r->declination * M_PI / 180.0;
  const AltAz altAz = place_.altAzOfJ2000(ra, de);
  // Slot 0 only keeps the ratings 1 to 4 aligned with their positions, so 3 gives "Strong".
  static constexpr const char* kRatings[] = {"", "Weak", "Medium", "Strong", "Irregular"};
  Value::Dictionary d;
  d.set("id", r->id);
  d.set("index", index);
  d.set("name", r->name);
  d.set("rightAscension", static_cast<float>(ra));
  d.set("declination", static_cast<float>(de));
  d.set("dayPeak", r->dayPeak);
  d.set("dayStart", r->dayStart);
  d.set("dayStop", r->dayStop);
  d.set("monthPeak", r->monthPeak);
  d.set("monthStart", r->monthStart);
  d.set("monthStop", r->monthStop);
  d.set("rating", (r->rating >= 1 && r->rating <= 4) ? kRatings[r->rating] : "");
  d.set("ZHR", r->zhr);
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
  // A radiant exactly on the horizon does not count as visible.
  d.set("visibleToObserver", altAz.alt > 0.0f);
  // Without a date callback the season is tested at date 0, the start of 2001.
  d.set("dateVisibility", meteorsDateVisibility(*r, mapDate_ ? mapDate_() : Date(0)));
  d.set("kind", "Met");
  return Value(std::move(d));
}

uint32_t MeteorsCatalog::numberOfShowers() const {
  // The division drops an incomplete last record: 500 bytes hold 10 showers of 48 bytes, with 20
  // bytes ignored. The limit is applied in 64 bits, before the cast could cut off a huge count.
  const uint64_t records = fileSize(cataloguePath_).value_or(0) / MeteorRecord::kSize;
  return static_cast<uint32_t>(std::min<uint64_t>(records, kMaximumShowers));
}

Value MeteorsCatalog::meteors() const {
  Value::Array all, visible;
  const uint32_t count = numberOfShowers();
  for (uint32_t i = 0; i < count; ++i) {
    Value shower = meteorForIndex(i);
    // Unreadable records are skipped, so a position in the result can differ from the record
    // number; the "index" key keeps the latter.
    if (shower.isNull()) continue;
    // The copy for the visible list must come before the move below, which empties the shower.
    if (shower["visibleToObserver"].toBool() && shower["dateVisibility"].toBool()) visible.push_back(shower);
    all.push_back(std::move(shower));
  }
  Value::Dictionary d;
  d.set("meteors", Value(std::move(all)));
  d.set("visibleMeteors", Value(std::move(visible)));
  return Value(std::move(d));
}

Value::Array MeteorsCatalog::meteorsForMap() const {
  Value::Array active;
  const uint32_t count = numberOfShowers();
  for (uint32_t i = 0; i < count; ++i) {
    Value shower = meteorForIndex(i);
    // Altitude is not tested here, so active showers with a radiant below the horizon are
    // included.
    if (!shower.isNull() && shower["dateVisibility"].toBool()) active.push_back(std::move(shower));
  }
  return active;
}

}  // namespace velmora
