#pragma once
// The search by name typed by the user: one local scan over the solar-system
// bodies, the constellations and the star, deep-sky, comet and asteroid record
// files, beside one online SIMBAD look-up. Results are grouped in sections and
// reported progressively to a delegate (the search page).
//
// Contents
//   CatalogSearchDelegate        catalogSearchIsNowSearching / catalogSearchHasUpdated /
//                                catalogSearchIsComplete, always on the main thread
//   CatalogSearch::Sources       where a search reads (the shared catalogues and bundle, or tests')
//   CatalogSearch::sharedCatalog the shared instance
//   searchFor / stopSearching    start a search (superseding the one running) / cut the scan short
//   searchedResults              sections {sectionName, foundObjects}, "Web" first when present
//   simbadObjectForIndex         a stored online result by its name code
//   storeSimbadSearch            remembers an online result (newest first, at most 20)
//   nameCode                     the name code of an online identifier
//   CatalogSearchQuery           the per-catalogue tests of one query, usable alone
//
// Threads: searchFor, the results and every delegate call belong to the main
// thread. The scans run on Dispatch::background() over copies taken when the
// search starts (body names, constellation names, file paths) and hand their
// entries to the main loop, where they join searchedResults. A new search stops
// the scan of the one before and drops whatever it still had on its way; a
// delegate that cleared itself (removeDelegate) is never called again.
//
// Stars: each record gives its designation, its name and its SAO, HD and HIP numbers as
// rows; records of one HIP number (the components of a Hipparcos star) give a text they
// share once, as a row of the brightest of them.
//
// Index: the star, deep-sky and comet files are decoded and their names folded
// once, by the first search that reads them (on the background queue), and kept
// in memory while the file stays the same (device, inode, size and modification
// time); a replaced file is read again. The bundle's star file (603,418 records)
// keeps its 4,077 designations, 736 names and 349,368 catalogue numbers (sorted),
// about 3 MB; the deep-sky and comet files about 1.5 MB together. The asteroid
// file has its own name index in the bundle.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogues/SimbadRequester.h"
#include "maths/SkyTypes.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SettingsManager;

inline constexpr char kSimbadSearches[] = "simbadSearches";

class CatalogSearchDelegate {
 public:
  virtual ~CatalogSearchDelegate() = default;
  // The localised name of the section being scanned, or nullopt when a search starts.
  virtual void catalogSearchIsNowSearching(const std::optional<std::string>& sectionName) = 0;
  // A section finished scanning.
  virtual void catalogSearchHasUpdated() = 0;
  // Both the local scan and the online look-up are over.
  virtual void catalogSearchIsComplete() = 0;
};

// The tests one query makes of the catalogues' texts and numbers, analysed once.
// Comparisons ignore letter case, accents and character width.
class CatalogSearchQuery {
 public:
  explicit CatalogSearchQuery(std::string_view query);

  bool isEmpty() const { return folded_.empty(); }
  // text holds the query anywhere / from its first character.
  bool containedIn(std::string_view text) const;
  bool prefixOf(std::string_view text) const;

  // Star numbers: the name ("SAO 123", "HD 487", "HIP 99") each number matches, or "".
  struct Numbers {
    uint32_t sao = 0, hd = 0, hip = 0;
  };
  std::vector<std::string> starNumberNames(const Numbers& n) const;
  // Deep-sky numbers: {prefix, number} of each catalogue number matched (M, NGC, IC, PGC).
  struct DeepSkyNumbers {
    uint32_t messier = 0, ngc = 0, ic = 0, pgc = 0;
  };
  std::vector<std::pair<const char*, uint32_t>> deepSkyNumberMatches(const DeepSkyNumbers& n) const;
  // Comet designation: with "/" and blanks removed from both, the designation holds the query.
  bool designationMatches(std::string_view designation) const;
  // The same tests on a text folded beforehand with foldedText (for a designation:
  // with "/" and blanks removed before folding), so that a catalogue folds once.
  static std::string foldedText(std::string_view text);
  bool containedInFolded(std::string_view folded) const;
  bool prefixOfFolded(std::string_view folded) const;
  bool designationMatchesFolded(std::string_view foldedWithoutSlashes) const;
  // Star catalogues in the order of starNumberNames.
  enum StarCatalogue { kSao, kHd, kHip };
  // Intervals [first, last] holding every number of that catalogue starNumberNames
  // could name (none when the catalogue does not apply), for a sorted number list.
  std::vector<std::pair<uint32_t, uint32_t>> starNumberIntervals(StarCatalogue catalogue) const;
  // The name starNumberNames gives that number of that catalogue, or "".
  std::string starNumberName(StarCatalogue catalogue, uint32_t number) const;
  // Asteroid names: blanks and "-" removed, upper case (ASCII).
  const std::string& asteroidQuery() const { return asteroidQuery_; }
  // The six-character key of the asteroid name index ("" when the query is not ASCII).
  std::string asteroidKey() const;

 private:
  struct NumberCatalogue {
    const char* prefix;
    bool applies = false;  // the query has no letters or starts with the prefix
    std::string digits;    // the query without the prefix's letters and blanks at its ends
  };
  NumberCatalogue numberCatalogue(const char* prefix, const char* trimmed) const;
  static bool numberStartsWith(uint32_t number, const std::string& digits);

  const NumberCatalogue& starCatalogue(StarCatalogue catalogue) const;

  std::string folded_;
  std::string foldedWithoutSlashes_;
  std::string asteroidQuery_;
  bool asciiQuery_ = true;
  NumberCatalogue sao_, hd_, hip_, messier_, ngc_, ic_, pgc_;
};

class CatalogSearch : public SimbadRequesterDelegate {
 public:
  struct ConstellationNames {
    int64_t id = 0;
    std::string name, usualName, abreviation;
  };
  struct BodyName {
    int64_t index = 0;
    std::string locName;
  };
  struct Sources {
    // Read on the main thread when a search starts.
    std::function<std::vector<BodyName>()> bodies;
    std::function<std::vector<ConstellationNames>()> constellations;
    std::function<std::string()> starsPath, deepSkyPath, cometsPath, asteroidsPath, asteroidsIndexPath;
    // Altitude and azimuth (radians, azimuth from north through east) of a J2000
    // position in radians, at the map time: for the online results.
    std::function<AltAz(double ra, double de)> altAzOfJ2000;
    // Where the online results are kept (nullptr: nowhere).
    SettingsManager* settings = nullptr;
    // SIMBAD service base ("" = simbadServer()); onlineLookup false skips the look-up.
    std::string simbadServer;
    bool onlineLookup = true;
  };

  static constexpr std::size_t kMaximumStoredSimbadSearches = 20;
  static constexpr std::size_t kMaximumAsteroidEntries = 50;

  static CatalogSearch& sharedCatalog();
  explicit CatalogSearch(Sources sources);
  ~CatalogSearch() override;
  CatalogSearch(const CatalogSearch&) = delete;
  CatalogSearch& operator=(const CatalogSearch&) = delete;

  // Starts a search for the text; a search still running is superseded.
  void searchFor(const std::string& query);
  // Ends the present search (its scan and online look-up give nothing more) and empties
  // the results; the delegate hears no more of it.
  void clearResults();
  // Cuts the present scan short: the results already here stay, nothing it finds joins
  // them afterwards (whatever was still on its way is dropped); the completion still
  // comes. The online look-up goes on.
  void stopSearching();
  // True while the local scan or the online look-up of the present search runs.
  bool isSearching() const { return !(localSearchIsComplete_ && simbadSearchIsComplete_); }
  // The present search's online look-up failed (the service out of reach or answering
  // badly; not while no service is named, when nothing is expected to answer).
  bool onlineLookupHasFailed() const { return onlineLookupHasFailed_; }

  // Sections {sectionName, foundObjects}; the same array for the life of the search object.
  const Value::Array& searchedResults() const { return searchedResults_; }

  void setDelegate(CatalogSearchDelegate* delegate) { delegate_ = delegate; }
  // Clears the delegate when it is this one (a page going away).
  void removeDelegate(CatalogSearchDelegate* delegate) {
    if (delegate_ == delegate) delegate_ = nullptr;
  }
  CatalogSearchDelegate* delegate() const { return delegate_; }

  // The last stored online result whose index is that name code, or null.
  Value simbadObjectForIndex(uint32_t index) const;
  // Stores an online result: moves an equal identifier to the front, keeps 20, saves.
  void storeSimbadSearch(Value result);
  const Value::Array& simbadSearches() const { return simbadSearches_; }

  // Name code of an online identifier: the sum of 255 * k * c_k over its bytes
  // taken as signed values (the first weighs 0), modulo 2^32 as a signed number.
  static int32_t nameCode(std::string_view identifier);

  // Adds found entries to the section of that name (created at the end, or at
  // the front for "Web"). Main thread.
  void addSearchResult(Value::Array entries, const std::string& sectionName);

  // SimbadRequesterDelegate (main thread).
  void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) override;
  void simbadRequesterHasFailed(SimbadRequester& requester) override;

  struct Run;      // one search's scan state, shared with its background task
  struct Indexes;  // the record files' search texts, shared by the runs

 private:
  friend struct Run;
  void prepareSearch();
  void sendSearchCompleteSignal();
  void localSearchEnded(uint64_t generation);

  Sources sources_;
  Value::Array searchedResults_;
  CatalogSearchDelegate* delegate_ = nullptr;
  std::unique_ptr<SimbadRequester> simbadRequester_;
  bool localSearchIsComplete_ = true;
  bool simbadSearchIsComplete_ = true;
  bool onlineLookupHasFailed_ = false;
  Value::Array simbadSearches_;
  uint64_t generation_ = 0;
  std::shared_ptr<Run> run_;
  std::shared_ptr<Indexes> indexes_;
  // Shared with the tasks posted to the main loop: cleared when this object goes.
  std::shared_ptr<CatalogSearch*> self_;
};

}  // namespace velmora
