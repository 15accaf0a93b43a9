#pragma once
// Tonight's best objects: the constellations, the bright planets and the
// Moon, and the selection of bestObjects_search.bin, kept when they stand at
// least 15° high (10° for a constellation) in the dark part of the night within
// the chosen observing window, filtered by instrument and type, sorted by the
// chosen order and delivered in sections.
//
// Contents
//   CatalogBestObjectsDelegate           what the tonight page hears
//   BestObjectsCatalog::sharedCatalog    created on first use (main thread); writes the first filters
//   search / stopSearching / bestObjects the background search and its last result
//   BestObjectsRequest, computeSections  one night's search as a pure function (any thread)
//   dayFraction*, visibleTonight         the night arithmetic (day fractions count from noon)
//
// Threads: search() is called on the main thread. It takes a snapshot of
// everything the search reads (settings, map time, constellations, body
// magnitudes, active meteor showers) and computes on Dispatch::background()
// with its own ephemeris; the result is handed back to the main loop, stored,
// announced ("BEST_OBJECTS_ARRAY_UPDATED_NEW") and reported to the delegate. A
// new search supersedes a running one, whose result is dropped; stopSearching
// drops it too. The delegate is held weakly: a page that went away is never
// called.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Value.h"

namespace velmora {

class CatalogBestObjectsDelegate {
 public:
  virtual ~CatalogBestObjectsDelegate() = default;
  // A search started (section is nullptr: the whole list).
  virtual void catalogSearchIsNowSearching(const std::string* section) = 0;
  virtual void catalogSearchHasUpdated() {}
  // The result of the search is in bestObjects().
  virtual void catalogSearchIsComplete() = 0;
};

// Everything one night's search reads, taken on the main thread.
struct BestObjectsRequest {
  Date now = 0;                  // the map time, seconds since 2001-01-01 UTC
  int64_t observationTimes = 1;  // Tonight_observationTimes
  int64_t observationMean = 1;   // Tonight_observationMean
  bool showsCircumpolar = true;
  bool showsPlanets = true, showsMeteors = false, showsStars = true, showsNebulae = true, showsPlanetaryNebulae = true,
       showsOpenClusters = true, showsGlobularClusters = true, showsGalaxies = true, showsDoubleStars = false,
       showsConstellations = true;
  int64_t displayOrder = 0;  // Tonight_displayOrder
  std::string constellationNameKey = "usualName";
  // Constellation records: id, name, the chosen name key, rightAscension and
  // declination (J2000, radians).
  Value::Array constellations;
  struct Body {
    int32_t index;  // bodyIndex
    float magnitude;
  };
  std::vector<Body> bodies;         // Venus, Mars, Jupiter, Saturn, the Moon
  std::set<int32_t> activeShowers;  // meteor showers active at the map date
  std::string bestObjectsPath;      // bestObjects_search.bin, empty when missing
  Calendar calendar;                // the device's: hours of the window and of events

  // The request of the shared services: settings, time manager, catalogues.
  static BestObjectsRequest fromSharedServices();
};

class BestObjectsCatalog {
 public:
  static BestObjectsCatalog& sharedCatalog();
  BestObjectsCatalog();

  static Value catalogContentForKey(const std::string& key);
  // Writes the first values of the tonight filters when BestObjectsFiltersHasSettings is absent.
  static void writeFirstFiltersIfNeeded();

  void setDelegate(std::weak_ptr<CatalogBestObjectsDelegate> delegate) { state_->delegate = std::move(delegate); }
  // Starts a search over the shared services' snapshot.
  void search();
  // Starts a search over the given snapshot (tests).
  void search(BestObjectsRequest request);
  // Drops the running search's result; the delegate hears nothing more of it.
  void stopSearching();
  bool isSearching() const { return state_->searching; }
  // The sections of the last completed search: [{sectionTitle, sectionContent}].
  const Value::Array& bestObjects() const { return state_->bestObjects; }

  // One night's sections; returns early (empty) when `cancelled` becomes true.
  static Value::Array computeSections(const BestObjectsRequest& request, const std::atomic<bool>* cancelled = nullptr);

  // ((hour + minutes / 60 + 12) mod 24) / 24: noon 0, midnight 0.5.
  static float dayFractionFromHour(float hour, float minutes);
  static float dayFractionFromDate(Date date, const Calendar& calendar);
  // [b, c] wraps past noon when b > c.
  static bool dayFractionIsIncluded(float a, float b, float c);
  static bool dayFractionOverlaps(float a, float b, float c, float d);
  // Window hours (from, to) of a Tonight_observationTimes value at the device hour.
  static std::pair<int, int> observationWindow(int64_t value, int presentHour);
  // Whether a crossing result (riseTime/setTime or alwaysVisible) puts the
  // object up at the same time as both the night of `twilights` and the
  // window [from, to] (day fractions).
  static bool visibleTonight(const Value& crossing, float from, float to, const Value& twilights,
                             const Calendar& calendar);

 private:
  // What the main-loop hand-back reaches: gone with the catalogue.
  struct State {
    std::weak_ptr<CatalogBestObjectsDelegate> delegate;
    Value::Array bestObjects;
    uint64_t generation = 0;
    std::shared_ptr<std::atomic<bool>> cancelled;
    bool searching = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace velmora
