/*
 * Lists what can be seen tonight, as titled sections of sorted entries. A request gathers
 * settings, map time, constellations, magnitudes and active showers; a background job computes the
 * sections from it, and the main thread then stores and announces them. Candidates must be up, in
 * the dark and inside the chosen hours at one common moment. Times are compared as fractions of a
 * day that starts at noon, so that midnight falls in the middle. A new search cancels the previous
 * one through a shared flag and a generation number.
 */
#include "catalogues/BestObjectsCatalog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "catalogues/CatalogPlace.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "formats/BestObjectRecord.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"

namespace velmora {

namespace {

// These two altitudes decide whether an object is listed; the rise and set times in its entry are
// computed for the horizon itself.
constexpr float kConstellationAltitude = 10.0f;  // degrees: a constellation is large
constexpr float kBestAltitude = 15.0f;           // degrees
// A selection far larger than any real one is a damaged file.
constexpr uint64_t kMaximumFileBytes = 4u << 20;

struct PlanetRow {
  int32_t body;
  const char* name;
  int observationNote;
};
constexpr PlanetRow kPlanets[] = {{4, "Venus", 2}, {5, "Mars", 2}, {6, "Jupiter", 1}, {7, "Saturn", 1}, {2, "Moon", 1}};

// Section codes of "type" beyond the selection file's.
constexpr int kPlanetType = 9;
// Entries of all kinds share one map keyed by type, so this code and the planets' must differ from
// every type in the selection file, or two sections would mix.
constexpr int kConstellationType = 10;

// A section ties a title to the type of its entries and to the request flag that switches it on;
// the flag is a member pointer, so one loop can filter all sections. The table's order is the
// order of the sections in the result.
struct Section {
  const char* title;
  int type;
  bool BestObjectsRequest::*shows;
};
constexpr Section kSections[] = {
    {"Planets", kPlanetType, &BestObjectsRequest::showsPlanets},
    {"Meteors", BestObjectRecord::kMeteorShower, &BestObjectsRequest::showsMeteors},
    {"Stars", BestObjectRecord::kStar, &BestObjectsRequest::showsStars},
    {"Nebulae", BestObjectRecord::kNebula, &BestObjectsRequest::showsNebulae},
    {"Planetary nebulae", BestObjectRecord::kPlanetaryNebula, &BestObjectsRequest::showsPlanetaryNebulae},
    {"Open clusters", BestObjectRecord::kOpenCluster, &BestObjectsRequest::showsOpenClusters},
    {"Globular clusters", BestObjectRecord::kGlobularCluster, &BestObjectsRequest::showsGlobularClusters},
    {"Galaxies", BestObjectRecord::kGalaxy, &BestObjectsRequest::showsGalaxies},
    {"Double stars", BestObjectRecord::kDoubleStar, &BestObjectsRequest::showsDoubleStars},
    {"Constellations", kConstellationType, &BestObjectsRequest::showsConstellations},
};

// Meteors and double stars are not in this list, so the first run does not switch them on.
constexpr const char* kShownAtFirst[] = {
    "Tonight_showsCircumpolar",      "Tonight_showsStars",        "Tonight_showsPlanets",
    "Tonight_showsConstellations",   "Tonight_showsGalaxies",     "Tonight_showsNebulae",
    "Tonight_showsPlanetaryNebulae", "Tonight_showsOpenClusters", "Tonight_showsGlobularClusters"};

// The type picks the prefix: 0 and 31 give "M31_Desc", 1 and 224 give "NGC224_Desc". Meteor number
// 7 gives "Meteor7_Desc", and a type outside the table gives the bare number with _Desc.
std::string descriptionKey(int idType, int32_t number) {
  static const char* const prefixes[] = {"M", "NGC", "IC", "CALDWELL", "SAO"};
  if (idType == BestObjectRecord::kMeteor) return "Meteor" + std::to_string(number) + "_Desc";
  const std::string prefix = idType >= 0 && idType < 5 ? prefixes[idType] : "";
  return prefix + std::to_string(number) + "_Desc";
}

// A crossing result for the visibility rule, from the events of a body.
Value crossingOfBody(const Value& events, const char* rise, const char* set, const char* always, const char* never,
                     Date now) {
  Value::Dictionary d;
  const Value& r = events[rise];
  const Value& s = events[set];
  if (r.isDate() || s.isDate()) {
    // One event within the day: the object is up from now (already risen)
    // or until the end of the day (not set yet).
    d.set("riseTime", r.isDate() ? r : Value::date(now));
    // A body that only rises, at 23:00 seen from 18:00, counts as up from 23:00 until 17:59:59 the
    // next day.
    d.set("setTime", s.isDate() ? s : Value::date(now + 86399.0));
  } else {
    d.set("alwaysVisible", events[always].toBool());
    d.set("neverVisible", events[never].toBool());
  }
  return Value(std::move(d));
}

// The entry's rise, set and circumpolar flag from the crossing at the horizon;
// an object without rise or set has neither key (sorts last).
void setRiseAndSet(Value::Dictionary& e, const Value& horizon) {
  e.set("alwaysVisible", horizon["alwaysVisible"].toBool());
  if (horizon["riseTime"].isDate()) e.set("riseTime", horizon["riseTime"]);
  if (horizon["setTime"].isDate()) e.set("setTime", horizon["setTime"]);
}

bool neverUp(const Value& horizon) { return horizon["neverVisible"].toBool(); }

// Ascending by the keys; an entry lacking a key comes after those that have it.
void sortEntries(Value::Array& entries, int64_t order) {
  // Later keys only break ties. An order outside 0 to 2 sorts by observation note, then by
  // magnitude.
  std::vector<const char*> keys;
  switch (order) {
    case 0: keys = {"riseTime", "mag", "observationNote"}; break;
    case 1: keys = {"setTime", "mag", "observationNote"}; break;
    case 2: keys = {"mag", "observationNote"}; break;
    default: keys = {"observationNote", "mag"}; break;
  }
  // Stable, so entries equal in every key keep the order they were found in: constellations, which
  // share one magnitude and one note, stay as listed in the request when sorted by those.
  std::stable_sort(entries.begin(), entries.end(), [&](const Value& a, const Value& b) {
    for (const char* k : keys) {
      const Value& x = a[k];
      const Value& y = b[k];
      if (x.isNull() != y.isNull()) return y.isNull();
      if (x.isNull()) continue;
      const double u = x.isDate() ? x.dateValue() : x.toDouble();
      const double v = y.isDate() ? y.dateValue() : y.toDouble();
      if (u != v) return u < v;
    }
    return false;
  });
}

using Segments = std::vector<std::pair<float, float>>;

// An interval of day fractions as non-wrapping pieces.
Segments segments(float a, float b) {
  // 06:00 to 14:00 is 0.75 to 0.083 and passes noon, so it becomes 0.75 to 1 and 0 to 0.083.
  if (a <= b) return {{a, b}};
  return {{a, 1.0f}, {0.0f, b}};
}

Segments intersect(const Segments& x, const Segments& y) {
  Segments out;
  for (auto [a, b] : x)
    for (auto [c, d] : y) {
      // The ends count as inside: 0.2 to 0.5 and 0.5 to 0.7 share the single moment 0.5, which is
      // kept as a piece of no length.
      const float lo = std::max(a, c), hi = std::min(b, d);
      if (lo <= hi) out.push_back({lo, hi});
    }
  return out;
}

}  // namespace

// ======================================================================== request

BestObjectsRequest BestObjectsRequest::fromSharedServices() {
  // Filled before the job starts, so the job works on the values gathered here even if the
  // settings change meanwhile.
  BestObjectsRequest r;
  SettingsManager& settings = SettingsManager::sharedManager();
  r.now = TimeManager::sharedManager().date();
  r.observationTimes = settings.integerForKey("Tonight_observationTimes");
  r.observationMean = settings.integerForKey("Tonight_observationMean");
  r.showsCircumpolar = settings.boolForKey("Tonight_showsCircumpolar");
  r.showsPlanets = settings.boolForKey("Tonight_showsPlanets");
  r.showsMeteors = settings.boolForKey("Tonight_showsMeteors");
  r.showsStars = settings.boolForKey("Tonight_showsStars");
  r.showsNebulae = settings.boolForKey("Tonight_showsNebulae");
  r.showsPlanetaryNebulae = settings.boolForKey("Tonight_showsPlanetaryNebulae");
  r.showsOpenClusters = settings.boolForKey("Tonight_showsOpenClusters");
  r.showsGlobularClusters = settings.boolForKey("Tonight_showsGlobularClusters");
  r.showsGalaxies = settings.boolForKey("Tonight_showsGalaxies");
  r.showsDoubleStars = settings.boolForKey("Tonight_showsDoubleStars");
  r.showsConstellations = settings.boolForKey("Tonight_showsConstellations");
  r.displayOrder = settings.integerForKey("Tonight_displayOrder");
  ConstellationsCatalog& constellations = ConstellationsCatalog::sharedCatalog();
  r.constellationNameKey = constellations.preferedConstellationKeyName();
  r.constellations = constellations.constellations()["allConstellations"].array();
  SolarSystemCatalog& bodies = SolarSystemCatalog::sharedCatalog();
  for (const PlanetRow& p : kPlanets)
    r.bodies.push_back({p.body, static_cast<float>(bodies.bodySnapshot(p.body)["magnitude"].toDouble(99))});
  const Value showers = MeteorsCatalog::sharedCatalog().meteors()["meteors"];
  for (const Value& shower : showers.array())
    if (shower["dateVisibility"].toBool()) r.activeShowers.insert(static_cast<int32_t>(shower["index"].toInteger(-1)));
  r.bestObjectsPath = resourcePath(sharedResourceLookup(), "bestObjects_search.bin");
  return r;
}

// ======================================================================== catalogue

BestObjectsCatalog& BestObjectsCatalog::sharedCatalog() {
  static std::atomic<BestObjectsCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new BestObjectsCatalog(); });
}

BestObjectsCatalog::BestObjectsCatalog() : state_(std::make_shared<State>()) { writeFirstFiltersIfNeeded(); }

void BestObjectsCatalog::writeFirstFiltersIfNeeded() {
  SettingsManager& settings = SettingsManager::sharedManager();
  // The marker's presence, not its value, says that the filters were written once, so choices made
  // since are not overwritten.
  if (!settings.objectForKey("BestObjectsFiltersHasSettings").isNull()) return;
  for (const char* key : kShownAtFirst) settings.setBool(key, true);
  settings.setInteger("Tonight_observationMean", 1);
  settings.setInteger("Tonight_observationTimes", 1);
  // Written last: if the writes above are cut short, the marker is absent and the next start
  // writes them all again.
  settings.setBool("BestObjectsFiltersHasSettings", true);
}

Value BestObjectsCatalog::catalogContentForKey(const std::string& key) {
  Value::Dictionary d;
  if (key == "BestObjects") {
    d.set("entryName", localized("Tonight"));
    d.set("id", "BestObjects");
  } else {
    logLine("Warning catalog key %s is undefined for %s", key.c_str(), "BestObjectsCatalog");
    d.set("entryName", "Missing " + key);
    d.set("id", "");
  }
  return Value(std::move(d));
}

void BestObjectsCatalog::search() { search(BestObjectsRequest::fromSharedServices()); }

void BestObjectsCatalog::search(BestObjectsRequest request) {
  State& s = *state_;
  // Tells a job still running to give up; the job's own shared pointer keeps the old flag alive
  // after it is replaced here.
  if (s.cancelled) s.cancelled->store(true);
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  s.cancelled = cancelled;
  const uint64_t generation = ++s.generation;
  s.bestObjects.clear();
  s.searching = true;
  if (auto delegate = s.delegate.lock()) delegate->catalogSearchIsNowSearching(nullptr);
  // The job holds the state weakly, so the catalogue can go away during a search; the request is
  // moved in because it must outlive this call.
  std::weak_ptr<State> weak = state_;
  Dispatch::background().async([weak, request = std::move(request), cancelled, generation]() {
    Value::Array sections = computeSections(request, cancelled.get());
    Dispatch::main().async([weak, sections = std::move(sections), cancelled, generation]() mutable {
      std::shared_ptr<State> state = weak.lock();
      // Superseded, stopped, or the catalogue went away: nobody waits for this result.
      if (!state || cancelled->load() || generation != state->generation) return;
      // The state is complete before the notification and the delegate call, so receivers of
      // either can read the new list.
      state->bestObjects = std::move(sections);
      state->searching = false;
      state->cancelled.reset();
      NotificationCenter::defaultCenter().post("BEST_OBJECTS_ARRAY_UPDATED_NEW", state.get());
      if (auto delegate = state->delegate.lock()) delegate->catalogSearchIsComplete();
    });
  });
}

void BestObjectsCatalog::stopSearching() {
  State& s = *state_;
  // The flag alone makes a pending result be dropped: no notification follows, and a list emptied
  // by search stays empty.
  if (s.cancelled) s.cancelled->store(true);
  s.cancelled.reset();
  s.searching = false;
}

// ======================================================================== night arithmetic

float BestObjectsCatalog::dayFractionFromHour(float hour, float minutes) {
  // The 12 added hours put 0 at noon: 20:00 is 8/24 = 0.333, midnight is 0.5 and 06:00 is 0.75. At
  // 11:59 the fraction is just below 1, and noon starts again at 0.
  return std::fmod(hour + minutes / 60.0f + 12.0f, 24.0f) / 24.0f;
}

float BestObjectsCatalog::dayFractionFromDate(Date date, const Calendar& calendar) {
  const DateComponents c = calendar.components(date);
  return dayFractionFromHour(static_cast<float>(c.hour), static_cast<float>(c.minute));
}

bool BestObjectsCatalog::dayFractionIsIncluded(float a, float b, float c) {
  // When b is greater than c the interval passes noon: from 0.9 to 0.1, both 0.95 and 0.05 are
  // inside and 0.5 is not.
  if (b <= c) return b <= a && a <= c;
  return a >= b || a <= c;
}

bool BestObjectsCatalog::dayFractionOverlaps(float a, float b, float c, float d) {
  // Two intervals meet exactly when an end of one lies in the other. The last two tests catch the
  // second interval lying wholly inside the first: 0.2 to 0.8 against 0.4 to 0.5.
  return dayFractionIsIncluded(a, c, d) || dayFractionIsIncluded(b, c, d) || dayFractionIsIncluded(c, a, b) ||
         dayFractionIsIncluded(d, a, b);
}

std::pair<int, int> BestObjectsCatalog::observationWindow(int64_t value, int presentHour) {
  switch (value) {
    // The hour before and the hour after the present one, modulo 24: at 0 the window is 23 to 1.
    case 0: return {(presentHour + 23) % 24, (presentHour + 1) % 24};
    case 1: return {20, 22};
    case 2: return {22, 0};
    case 3: return {0, 2};
    case 4: return {2, 4};
    case 6: return {20, 6};
    default: return {4, 6};
  }
}

// All three intervals must share a moment; testing them in pairs would not do, since intervals
// around the day can meet two by two without a common one. Up from 22:30 to 05:00 and dark from
// 21:00 to 04:00 leave 0.4375 to 0.667. The window 20 to 22 ends at 0.417 and fails; 22 to 0 runs
// to 0.5 and passes.
bool BestObjectsCatalog::visibleTonight(const Value& crossing, float from, float to, const Value& twilights,
                                        const Calendar& calendar) {
  Segments up;
  if (crossing["riseTime"].isDate() && crossing["setTime"].isDate()) {
    up = segments(dayFractionFromDate(crossing["riseTime"].dateValue(), calendar),
                  dayFractionFromDate(crossing["setTime"].dateValue(), calendar));
  } else if (crossing["alwaysVisible"].toBool()) {
    up = {{0.0f, 1.0f}};
  } else {
    // A crossing with just one of the two times ends here unless it is always visible, which is
    // why crossingOfBody fills in the missing one.
    return false;
  }
  Segments night;
  if (twilights["civilSetTime"].isDate() && twilights["civilRiseTime"].isDate()) {
    night = segments(dayFractionFromDate(twilights["civilSetTime"].dateValue(), calendar),
                     dayFractionFromDate(twilights["civilRiseTime"].dateValue(), calendar));
  } else if (twilights["civilAlwaysAbove"].toBool()) {
    return false;  // the Sun stays above −6°: no dark hours
  } else {
    night = {{0.0f, 1.0f}};  // polar night: dark all day
  }
  // Up, in the dark and within the window, all at once.
  return !intersect(intersect(up, night), segments(from, to)).empty();
}

// ======================================================================== the search

Value::Array BestObjectsCatalog::computeSections(const BestObjectsRequest& request,
                                                 const std::atomic<bool>* cancelled) {
  auto stopped = [&] { return cancelled && cancelled->load(); };
  const Calendar& calendar = request.calendar;
  RiseSetComputer riseSet;
  const HorizonFrame frame = riseSet.frameAt(request.now);
  if (!frame.valid) {
    logLine("WARNING: tonight's best objects: no sky frame at the map time");
    // An empty result still completes the search: it is delivered and announced like any other.
    return {};
  }
  const Value twilights = riseSet.twilightsForDate(request.now);
  const auto [fromHour, toHour] = observationWindow(request.observationTimes, calendar.components(request.now).hour);
  const float from = dayFractionFromHour(static_cast<float>(fromHour), 0);
  const float to = dayFractionFromHour(static_cast<float>(toHour), 0);
  const float horizon = static_cast<float>(RiseSetComputer::kRefractionAtHorizon);

  std::map<int, Value::Array> lists;
  // Constellations and file records have J2000 places; they are turned into places of date first,
  // to match the frame of the map time.
  auto crossingJ2000 = [&](double ra, double de, float altitude) {
    const auto [r, d] = frame.dateFromJ2000(ra, de);
    return RiseSetComputer::geometricalHorizonCrossing(frame, static_cast<float>(r), static_cast<float>(d), altitude);
  };

  // Constellations.
  for (const Value& c : request.constellations) {
    if (stopped()) return {};
    const double ra = c["rightAscension"].toDouble(), de = c["declination"].toDouble();
    if (!visibleTonight(crossingJ2000(ra, de, kConstellationAltitude), from, to, twilights, calendar)) continue;
    const Value horizonCrossing = crossingJ2000(ra, de, horizon);
    if (neverUp(horizonCrossing)) continue;
    Value::Dictionary e;
    e.set("idType", 6);
    e.set("numericalId", 0);
    e.set("index", c["id"].toInteger());
    e.set("text", "");
    e.set("observationMean", 0);
    e.set("observationNote", 2);
    e.set("photoNote", 2);
    e.set("mainType", 3);
    e.set("type", kConstellationType);
    e.set("name", c[request.constellationNameKey].toString());
    e.set("internationalName", c["name"].toString());
    e.set("mag", 99.0f);
    e.set("colorCode1", 0);
    e.set("colorCode2", 0);
    setRiseAndSet(e, horizonCrossing);
    lists[kConstellationType].push_back(Value(std::move(e)));
  }

  // The bright planets and the Moon, in their own motion.
  for (const PlanetRow& p : kPlanets) {
    if (stopped()) return {};
    const Value events = riseSet.computeHorizonCrossingTimesOfBody(request.now, p.body, /*withNightSamples=*/false);
    if (!events.isDictionary()) continue;
    // The best events decide whether the body is listed for the chosen hours; the ordinary rise
    // and set only exclude one that never comes up.
    const Value best =
        crossingOfBody(events, "bestRiseTime", "bestSetTime", "alwaysBestVisible", "neverBestVisible", request.now);
    if (!visibleTonight(best, from, to, twilights, calendar)) continue;
    const Value horizonCrossing =
        crossingOfBody(events, "riseTime", "setTime", "alwaysVisible", "neverVisible", request.now);
    if (neverUp(horizonCrossing)) continue;
    float magnitude = 99;
    for (const BestObjectsRequest::Body& b : request.bodies)
      if (b.index == p.body) magnitude = b.magnitude;
    Value::Dictionary e;
    e.set("idType", 7);
    e.set("numericalId", p.body);
    e.set("index", p.body);
    e.set("text", localized(std::string(p.name) + "_description"));
    e.set("observationMean", 0);
    e.set("observationNote", p.observationNote);
    e.set("photoNote", 0);
    e.set("mainType", 3);
    e.set("type", kPlanetType);
    e.set("name", localized(p.name));
    e.set("mag", magnitude);
    e.set("colorCode1", 0);
    e.set("colorCode2", 0);
    // Rise and set as they come in the body's motion.
    Value::Dictionary times;
    // The events are taken unfilled here, not from crossingOfBody: a planet that only rises today
    // gets no setTime and sorts last by setting, instead of showing a filled-in time.
    times.set("alwaysVisible", events["alwaysVisible"]);
    if (events["riseTime"].isDate()) times.set("riseTime", events["riseTime"]);
    if (events["setTime"].isDate()) times.set("setTime", events["setTime"]);
    setRiseAndSet(e, Value(std::move(times)));
    lists[kPlanetType].push_back(Value(std::move(e)));
  }

  // The selection file, read in one piece.
  if (request.bestObjectsPath.empty()) {
    // Without the file the search goes on, and planets and constellations are still listed.
    logLine("Warning bestObjects_search.bin not found");
  } else if (auto file = readWholeFile(request.bestObjectsPath, kMaximumFileBytes)) {
    // A last piece shorter than a record is left out: two and a half records give two.
    for (std::size_t at = 0; at + BestObjectRecord::kSize <= file->size(); at += BestObjectRecord::kSize) {
      if (stopped()) return {};
      auto r = BestObjectRecord::decode(std::span<const uint8_t>(*file).subspan(at, BestObjectRecord::kSize));
      if (!r || !std::isfinite(r->rightAscension) || !std::isfinite(r->declination)) continue;
      const double ra = r->rightAscension * kPi / 180.0, de = r->declination * kPi / 180.0;
      bool visible = visibleTonight(crossingJ2000(ra, de, kBestAltitude), from, to, twilights, calendar);
      // A meteor shower must also be active on the date; its index is looked up among those the
      // request collected.
      if (r->idType == BestObjectRecord::kMeteor) visible = visible && request.activeShowers.count(r->index);
      if (!visible) continue;
      const Value horizonCrossing = crossingJ2000(ra, de, horizon);
      if (neverUp(horizonCrossing)) continue;
      Value::Dictionary e;
      e.set("idType", static_cast<int>(r->idType));
      e.set("numericalId", r->catalogueNumber);
      e.set("index", r->index);
      e.set("text", localized(descriptionKey(r->idType, r->catalogueNumber), "bestObjects"));
      e.set("observationMean", static_cast<int>(r->observationMean));
      e.set("observationNote", static_cast<int>(r->observationNote));
      e.set("photoNote", static_cast<int>(r->photoNote));
      e.set("mainType", static_cast<int>(r->mainType));
      e.set("type", static_cast<int>(r->type));
      e.set("name", r->name);
      e.set("mag", r->magnitude);
      e.set("colorCode1", static_cast<int>(r->colorCode1));
      e.set("colorCode2", static_cast<int>(r->colorCode2));
      e.set("separation", r->separation);
      setRiseAndSet(e, horizonCrossing);
      // An entry whose type has no row in kSections is collected but never reaches the result.
      lists[r->type].push_back(Value(std::move(e)));
    }
  } else {
    logLine("Warning bestObjects_search.bin could not be read (%s)", request.bestObjectsPath.c_str());
  }

  // Filters, order and sections.
  Value::Array sections;
  for (const Section& section : kSections) {
    if (!(request.*section.shows)) continue;
    Value::Array kept;
    for (Value& e : lists[section.type]) {
      // Constellations and planets carry 0 and pass at any setting from 0 up; a record with 2 is
      // dropped when the setting is 1.
      if (e["observationMean"].toInteger() > request.observationMean) continue;
      // Circumpolar is judged at the horizon, so an object that dips below the listing altitude
      // but never sets is also removed.
      if (!request.showsCircumpolar && e["alwaysVisible"].toBool()) continue;
      kept.push_back(std::move(e));
    }
    if (kept.empty()) continue;
    sortEntries(kept, request.displayOrder);
    Value::Dictionary d;
    d.set("sectionTitle", section.title);
    d.set("sectionContent", Value(std::move(kept)));
    sections.push_back(Value(std::move(d)));
  }
  return sections;
}

}  // namespace velmora
