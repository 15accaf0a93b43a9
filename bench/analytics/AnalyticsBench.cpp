// Speed of the analytics client: hits into the store, and one batch request of 20 hits.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "analytics/AnalyticsBatchingDispatcher.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "platform/foundation/Paths.h"

namespace velmora {
namespace {

// A private home for the store files, removed at the end.
struct BenchHome {
  std::string path;
  BenchHome() {
    char pattern[] = "/tmp/velmora-analytics-bench-XXXXXX";
    path = mkdtemp(pattern);
    Paths::setHome(path);
  }
  ~BenchHome() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::shared_ptr<AnalyticsBatchingDispatcher> quietDispatcher() {
  auto d = AnalyticsBatchingDispatcher::initWithDataStore(AnalyticsDataStore::dataStore(), AnalyticsServiceUrls{});
  d->setDispatchInterval(-1.0);
  d->dataStore()->setMaxHitCount(0);
  return d;
}

// Choosing 20 stored hits, building their payload and the gzip-compressed batch request.
void BM_BuildAndCompressBatchOf20(benchmark::State& state) {
  BenchHome home;
  auto dispatcher = quietDispatcher();
  double now = analyticsNowSince1970();
  for (int i = 0; i < 20; ++i) {
    HitParameters p =
        AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", "NightVision", i % 2 == 0)
            .build();
    p["&cid"] = "35009a79-1a05-49d7-b876-2b884d0f825b";
    p["&tid"] = "UA-24681357-2";
    p["&ul"] = "en-us";
    p["&sr"] = "1024x768";
    p["&an"] = "Velmora";
    p["&z"] = std::to_string(1234567890123ull + i);
    dispatcher->dataStore()->addHit(AnalyticsHitToStore{p, now - 60 + i});
  }
  dispatcher->dataStore()->save(nullptr);
  size_t bodyBytes = 0;
  // The choice reads the store through the analytics thread, as a dispatch does.
  for (auto _ : state) {
    std::vector<HitDescription> hits = dispatcher->hitsForDispatch();
    std::string payload = dispatcher->buildPayload(hits);
    std::optional<URLRequest> request =
        dispatcher->requestBuilder().requestPostUrl("https://service.invalid/batch", payload, 2);
    if (hits.size() != 20 || !request) {
      state.SkipWithError("the batch was not built");
      break;
    }
    bodyBytes = request->body.size();
    benchmark::DoNotOptimize(bodyBytes);
  }
  state.counters["body_bytes"] = static_cast<double>(bodyBytes);
}
BENCHMARK(BM_BuildAndCompressBatchOf20)->Unit(benchmark::kMicrosecond);

// Screen views sent through a tracker until stored and saved on the analytics thread, one
// commit per hit as in the application (items: hits).
void BM_HitsIntoStore(benchmark::State& state) {
  BenchHome home;
  auto dispatcher = quietDispatcher();
  auto tracker = AnalyticsTrackerImpl::trackerWithDispatcher(dispatcher, "UA-24681357-2");
  tracker->analytics_set("&tid", "UA-24681357-2");
  HitParameters screen = AnalyticsDictionaryBuilder::createScreenView().build();
  constexpr int kHitsPerRound = 100;
  for (auto _ : state) {
    for (int i = 0; i < kHitsPerRound; ++i) {
      tracker->set("&cd", "CatalogMainStarsView");
      tracker->setTrackingCredits(60.0);  // measure storing, not the throttle
      tracker->send(screen);
    }
    // Returns once the analytics thread has stored every hit sent before.
    benchmark::DoNotOptimize(dispatcher->dataStore()->hitCount(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * kHitsPerRound);
}
BENCHMARK(BM_HitsIntoStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
