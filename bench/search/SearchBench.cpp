// The two searches over the bundle: a name search to its completion (each query
// alone, and the median and worst of a set of queries, after a first search has
// indexed the record files; that first search is timed apart), and the
// touched-object search at taps spread over the sky at a narrow and a wide field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "catalogues/CatalogSearch.h"
#include "catalogues/TouchedObjectSearch.h"
#include "formats/BundleTables.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;

namespace {

// Times name searches and tap searches over the bundle's record files. A name search ends through
// its delegate: timedSearch starts it, then runs the main loop until Completion has counted the
// end. Two of the name benchmarks first make one search outside the timed loop with the same
// object, while the third builds a new object each time. The tap search returns its answer
// directly. Both kinds take their data through functions in a Sources struct, so the benchmarks
// here choose the files and settings that apply.
std::string bundleFile(const char* name) { return std::string(VELMORA_BUNDLE_DIR) + "/" + name; }

// Counts completions instead of setting a flag, so one delegate can serve many searches in a row
// without being reset.
struct Completion : CatalogSearchDelegate {
  void catalogSearchIsNowSearching(const std::optional<std::string>&) override {}
  void catalogSearchHasUpdated() override {}
  void catalogSearchIsComplete() override { ++completions; }
  int completions = 0;
};

CatalogSearch::Sources bundleSources() {
  CatalogSearch::Sources s;
  s.bodies = [] {
    static const char* const kNames[] = {"Sun",  "Earth",   "Moon",   "Mercury", "Venus",
                                         "Mars", "Jupiter", "Saturn", "Uranus",  "Neptune"};
    std::vector<CatalogSearch::BodyName> names;
    // The position in the list is the body's number, so reordering the names would renumber them:
    // Sun is 0, Moon 2, Jupiter 6.
    for (int i = 0; i < 10; ++i) names.push_back({i, kNames[i]});
    return names;
  };
  s.starsPath = [] { return bundleFile("stars_search.bin"); };
  s.deepSkyPath = [] { return bundleFile("deepsky_search.bin"); };
  s.cometsPath = [] { return bundleFile("cometsDataV2.bin"); };
  s.asteroidsPath = [] { return bundleFile("asteroids.bin"); };
  s.asteroidsIndexPath = [] { return bundleFile("asteroidsIndex.bin"); };
  // Keeps the network out of the timings.
  s.onlineLookup = false;
  return s;
}

const std::vector<std::string> kQueries = {"M 31",   "31",    "HD 487",     "487", "Sir",   "rius",
                                           "C/2020", "Ceres", "Luxembourg", "a",   "Orion", "NGC 7000"};

// Seconds of one search, from searchFor to the completion.
double timedSearch(CatalogSearch& search, Completion& page, const std::string& query) {
  // Read before the search starts, so a completion delivered within searchFor itself still counts
  // and the wait below ends at once.
  const int before = page.completions;
  auto t0 = std::chrono::steady_clock::now();
  search.searchFor(query);
  RunLoop::main().runUntil([&] { return page.completions > before; }, 600.0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_NameSearch(benchmark::State& state, std::string query) {
  CatalogSearch search(bundleSources());
  Completion page;
  search.setDelegate(&page);
  // Has the record files indexed before the loop, otherwise the first iteration would carry that
  // cost. It must use the same search object as the loop.
  timedSearch(search, page, "index");
  std::size_t entries = 0;
  for (auto _ : state) {
    timedSearch(search, page, query);
    // Reset on each pass, so the counter shows the entries of one search, not a sum over
    // iterations. Two sections with 3 and 5 found objects give 8.
    entries = 0;
    for (const Value& s : search.searchedResults()) entries += s["foundObjects"].size();
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK_CAPTURE(BM_NameSearch, m31, std::string("M 31"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, digits31, std::string("31"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, hd487, std::string("HD 487"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, sir, std::string("Sir"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, comets2020, std::string("C/2020"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, asteroid, std::string("Luxembourg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearch, letterA, std::string("a"))->Unit(benchmark::kMillisecond);

// Every query of the set once per iteration: the median and the worst query.
void BM_NameSearchQuerySet(benchmark::State& state) {
  CatalogSearch search(bundleSources());
  Completion page;
  search.setDelegate(&page);
  timedSearch(search, page, "index");
  std::vector<double> seconds;
  for (auto _ : state) {
    // Only the last iteration's times survive the loop, so the counters below describe one pass
    // over the set.
    seconds.clear();
    for (const std::string& q : kQueries) seconds.push_back(timedSearch(search, page, q));
  }
  std::sort(seconds.begin(), seconds.end());
  // With the 12 queries above, the index is 12 / 2 = 6, the seventh smallest time: the upper of
  // the two middle values, not their mean. The vector must be sorted first.
  state.counters["median_query_ms"] = 1000.0 * seconds[seconds.size() / 2];
  state.counters["worst_query_ms"] = 1000.0 * seconds.back();
}
BENCHMARK(BM_NameSearchQuerySet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first search of a new search object: it reads the record files and folds their names.
void BM_NameSearchFirst(benchmark::State& state) {
  for (auto _ : state) {
    // Built inside the loop because an object that has already searched keeps its index. Its
    // construction and destruction are therefore timed too.
    CatalogSearch search(bundleSources());
    Completion page;
    search.setDelegate(&page);
    timedSearch(search, page, "Sir");
  }
}
BENCHMARK(BM_NameSearchFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

TouchedObjectSearch touchedSearch(float fov) {
  TouchedObjectSearch::Sources s;
  // Offers no solar system body: the value is empty and the distance is set to 99.
  s.body = [](float, float, float* distance) {
    *distance = 99;
    return Value();
  };
  s.touchedPath = [] { return bundleFile("touched_search.bin"); };
  s.zoneFirst = bundle::touchedZoneFirst();
  s.zoneCount = bundle::touchedZoneCount();
  s.maximumDisplayedMagnitude = [] { return 9; };
  s.starMagnitudeLimitForSelection = [] { return 7.5f; };
  // Captures the field by value, since the function is called after touchedSearch has returned and
  // its parameter is gone.
  s.fov = [fov] { return fov; };
  // Treats every meteor entry as current, so the result does not depend on the date of the run.
  s.meteorIsCurrent = [](uint32_t) { return true; };
  // The winner's dictionary is left out: the bench weighs the search itself.
  s.catalogueObject = [](char kind, uint32_t index) {
    return Value(Value::Dictionary{{"kind", std::string(1, kind)}, {"index", static_cast<int64_t>(index)}});
  };
  return TouchedObjectSearch(std::move(s));
}

void BM_TouchedObjectSearch(benchmark::State& state) {
  const float fov = static_cast<float>(state.range(0) * M_PI / 180.0);
  TouchedObjectSearch search = touchedSearch(fov);
  std::mt19937 random(42);
  // Drawing z evenly and taking its arcsine spreads the taps evenly by area, where even
  // declinations would crowd the poles. A z of 0.5 gives 30°, so half of the northern taps fall
  // below that declination.
  std::uniform_real_distribution<float> ra(0.0f, 2.0f * static_cast<float>(M_PI)), z(-1.0f, 1.0f);
  std::vector<std::pair<float, float>> taps;
  for (int i = 0; i < 256; ++i) taps.emplace_back(ra(random), std::asin(z(random)));
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // Set again for each tap, so a kind left by an earlier hit cannot count as a new one. A tap
    // counts as found when the search has replaced the dash.
    char kind = '-';
    Value v = search.touchedObjectForRightAscension(taps[i].first, taps[i].second, &kind);
    found += kind != '-';
    benchmark::DoNotOptimize(v);
    // Goes round the 256 prepared taps, so drawing random numbers stays out of the timed loop.
    i = (i + 1) % taps.size();
  }
  state.counters["found_ratio"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TouchedObjectSearch)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
