// Parameter strings, requests, and the choice of hits for one request.
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "analytics/AnalyticsBatchingDispatcher.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsCompressionUtil.h"
#include "analytics/AnalyticsRequestBuilder.h"
#include "analytics/AnalyticsThread.h"

namespace velmora {
namespace {

using testing::AnalyticsHome;

// Returns the value of the first header whose name matches exactly, case included. The marker
// stands for a missing header, so a test can tell that from one sent with an empty value.
std::string header(const URLRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.headers) {
    if (k == name) return v;
  }
  return "<absent>";
}

TEST(AnalyticsRequestBuilder, ParameterStrings) {
  AnalyticsRequestBuilder b;
  double queued = 1700000000.25;
  // Only names that start with "&" reach the string, without that sign, so analyticsVersion is
  // left out. ht is the hit's time in milliseconds and qt its wait: 1.5 s gives 1500.
  HitDescription hit{queued, {{"&t", "event"}, {"&ec", "ui_action"}, {"analyticsVersion", "3.10"}}, {}};
  EXPECT_EQ(b.parametersForHit(hit, queued + 1.5), "ec=ui_action&t=event&ht=1700000000250&qt=1500");
  // Same millisecond: no queue time.
  EXPECT_EQ(b.parametersForHit(hit, queued), "ec=ui_action&t=event&ht=1700000000250");
  // An empty value leaves the bare name (el), while a null one drops the parameter (ev). z goes
  // last, after ht and qt; the other names stand sorted before those two.
  HitDescription full{
      queued,
      {{"&z", "42"}, {"&a", "3"}, {"&el", ""}, {"&ev", std::nullopt}, {"&cd", "Sky map & more"}, {"useSecure", "0"}},
      {}};
  EXPECT_EQ(b.parametersForHit(full, queued + 2), "a=3&cd=Sky+map+%26+more&el&ht=1700000000250&qt=2000&z=42");
  EXPECT_EQ(b.encodeParameter("&ul", "fr-ch"), "ul=fr-ch");
  EXPECT_EQ(b.encodeParameter("&exd", ""), "exd");
}

TEST(AnalyticsRequestBuilder, Requests) {
  AnalyticsRequestBuilder b;
  b.setUserAgent("VelmoraAnalytics/3.10 (test)");
  URLRequest get = *b.requestGetUrl("http://h/collect", "v=1&t=event");
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.url, "http://h/collect?v=1&t=event");
  EXPECT_EQ(header(get, "Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
  EXPECT_EQ(header(get, "User-Agent"), "VelmoraAnalytics/3.10 (test)");
  EXPECT_EQ(header(get, "Content-Encoding"), "<absent>");
  EXPECT_TRUE(get.body.empty());

  std::string payload;
  for (int i = 0; i < 20; ++i) payload += "v=1&t=screenview&cd=CatalogMainStarsView&z=" + std::to_string(i) + "\n";
  // The last argument picks the encoding: 2 gives gzip, 1 gives deflate, and the values 0 and 7
  // tried below send the payload as it is.
  URLRequest gz = *b.requestPostUrl("http://h/batch", payload, 2);
  EXPECT_EQ(gz.method, "POST");
  // Must stop the test on failure, since the next checks index the first two bytes.
  ASSERT_GT(gz.body.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(gz.body[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(gz.body[1]), 0x8b);
  EXPECT_EQ(header(gz, "Content-Encoding"), "gzip");
  // The length counts the compressed bytes that go out, not the payload's characters.
  EXPECT_EQ(header(gz, "Content-Length"), std::to_string(gz.body.size()));
  AnalyticsData body(gz.body.begin(), gz.body.end());
  auto inflated = AnalyticsCompressionUtil::analytics_dataByInflatingData(body);
  ASSERT_TRUE(inflated);
  EXPECT_EQ(std::string(inflated->begin(), inflated->end()), payload);

  URLRequest zl = *b.requestPostUrl("http://h/batch", payload, 1);
  EXPECT_EQ(static_cast<unsigned char>(zl.body[0]), 0x78);
  EXPECT_EQ(header(zl, "Content-Encoding"), "deflate");
  for (unsigned c : {0u, 7u}) {
    URLRequest plain = *b.requestPostUrl("http://h/collect", payload, c);
    EXPECT_EQ(plain.body, payload);
    EXPECT_EQ(header(plain, "Content-Encoding"), "<absent>");
  }
}

// Hit descriptions with parameter strings of exactly `length` characters.
std::vector<HitDescription> hitsOfLength(size_t count, size_t length, const std::vector<double>& times) {
  AnalyticsRequestBuilder b;
  std::vector<HitDescription> hits;
  for (size_t i = 0; i < count; ++i) {
    HitDescription h{times[i], {{"&t", "event"}, {"&el", ""}}, {3, static_cast<int64_t>(i + 1)}};
    // Measured at the hit's own time, so no qt is added; a later time would lengthen the string.
    // With an empty value, el stands there as a bare name.
    size_t base = b.parametersForHit(h, times[i]).size();
    // With time 1000.0 the base "el&t=event&ht=1000000" has 21 characters, so length 100 needs 100
    // - 21 - 1 = 78 letters. The length must exceed the base, or the unsigned subtraction wraps
    // around.
    h.parameters["&el"] = std::string(length - base - 1, 'x');  // "el" becomes "el=xxx"
    hits.push_back(std::move(h));
  }
  return hits;
}

TEST(AnalyticsBatchSelection, TimeGap) {
  std::vector<double> times;
  // The 6th hit gets 1005 and the 7th 1000 + 6 + 9 = 1015: one gap of 10 s among gaps of 1 s.
  for (int i = 0; i < 20; ++i) times.push_back(1000.0 + i + (i >= 6 ? 9.0 : 0.0));
  auto hits = hitsOfLength(20, 500, times);
  // 16 hits fit in 8192 bytes; the largest gap, between the 6th and 7th hit, ends the batch.
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchByTimeGap(hits, 16), 6u);
  std::vector<double> even;
  for (int i = 0; i < 20; ++i) even.push_back(1000.0 + i);
  // When all gaps are equal the latest one wins: among the first 16 hits it lies between the 15th
  // and the 16th, which leaves 15.
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchByTimeGap(hitsOfLength(20, 500, even), 16), 15u);
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchByTimeGap(hits, 1), 1u);
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchByTimeGap(hits, 0), 0u);
  // Without usable timestamps the count stays.
  auto untimed = hits;
  for (auto& h : untimed) h.timestamp.reset();
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchByTimeGap(untimed, 16), 16u);
}

TEST(AnalyticsBatchSelection, SessionSplit) {
  std::vector<double> times(12, 1000.0);
  auto hits = hitsOfLength(12, 100, times);
  // Index 7 is the 8th hit. A session start opens the next batch, so the cut falls before it and 7
  // hits remain; a session end still belongs to its batch, which makes 8.
  hits[7].parameters["&sc"] = "start";
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchBySessionSplit(hits, 10), 7u);
  hits[7].parameters["&sc"] = "end";
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchBySessionSplit(hits, 10), 8u);
  hits[7].parameters.erase("&sc");
  EXPECT_EQ(AnalyticsBatchingDispatcher::batchBySessionSplit(hits, 10), 10u);
}

// A dispatcher over a real store, with no service and no periodic dispatch.
std::shared_ptr<AnalyticsBatchingDispatcher> quietDispatcher() {
  auto d = AnalyticsBatchingDispatcher::initWithDataStore(AnalyticsDataStore::dataStore(), AnalyticsServiceUrls{});
  d->setDispatchInterval(-1.0);
  return d;
}

// Writes to the store directly, so the hits keep the timestamps the test chose. A failed save ends
// only this helper; the calling test runs on.
void storeAll(AnalyticsBatchingDispatcher& d, const std::vector<HitDescription>& hits) {
  for (const auto& h : hits) d.dataStore()->addHit(AnalyticsHitToStore{h.parameters, h.timestamp});
  ASSERT_TRUE(d.dataStore()->save(nullptr));
}

std::vector<HitDescription> selectOnThread(AnalyticsBatchingDispatcher& d) {
  std::vector<HitDescription> chosen;
  // Selection runs on the analytics thread. The wait makes it fine to capture the local by
  // reference, and the result is complete on return.
  analyticsThread().postAndWait([&] { chosen = d.hitsForDispatch(); });
  return chosen;
}

TEST(AnalyticsBatchSelection, FromTheStore) {
  AnalyticsHome home;
  auto d = quietDispatcher();
  double now = analyticsNowSince1970();
  std::vector<double> times;
  for (int i = 0; i < 25; ++i) times.push_back(now - 100 + i);
  storeAll(*d, hitsOfLength(25, 100, times));
  auto chosen = selectOnThread(*d);
  ASSERT_EQ(chosen.size(), 20u);  // the oldest 20; 2000 characters fit
  EXPECT_EQ(*chosen.front().timestamp, times[0]);

  std::string payload = d->buildPayload({chosen[0], chosen[1], chosen[2]});
  // Newlines separate the hits and do not end them: three hits have two.
  EXPECT_EQ(std::count(payload.begin(), payload.end(), '\n'), 2);
  EXPECT_NE(payload.back(), '\n');

  // Selecting does not remove the chosen hits from the store, so the same 25 serve for each
  // strategy.
  d->setBatchingStrategy(0);
  EXPECT_EQ(selectOnThread(*d).size(), 1u);
  d->setBatchingStrategy(9);
  EXPECT_EQ(selectOnThread(*d).size(), 20u);  // within the limit every strategy takes all
}

TEST(AnalyticsBatchSelection, OversizeAndSchemes) {
  AnalyticsHome home;
  auto d = quietDispatcher();
  double now = analyticsNowSince1970();
  auto big = hitsOfLength(2, 9000, {now - 10, now - 5});
  storeAll(*d, big);
  EXPECT_EQ(selectOnThread(*d).size(), 1u);  // the oldest goes alone even over the limit
  ASSERT_TRUE(d->dataStore()->deleteAllHits(nullptr));
  ASSERT_TRUE(d->dataStore()->save(nullptr));

  auto mixed = hitsOfLength(3, 100, {now - 10, now - 5, now - 1});
  // The oldest hit sets the scheme of the request. The middle one lacks useSecure=0 and is passed
  // over, so the second chosen hit is the third stored.
  mixed[0].parameters["useSecure"] = "0";
  mixed[2].parameters["useSecure"] = "0";
  storeAll(*d, mixed);
  auto chosen = selectOnThread(*d);
  ASSERT_EQ(chosen.size(), 2u);  // the HTTPS hit waits for a later request
  EXPECT_EQ(chosen[1].parameters.at("useSecure"), "0");
}

TEST(AnalyticsBatchSelection, StaleHitsAreDropped) {
  AnalyticsHome home;
  auto d = quietDispatcher();
  double now = analyticsNowSince1970();
  std::vector<double> times;
  // More stale hits than the 20 one request takes, all older than the live one, so selection has
  // to get past several groups of them to reach it.
  for (int i = 0; i < 45; ++i) times.push_back(now - 31 * 86400.0 + i);
  times.push_back(now - 60);
  storeAll(*d, hitsOfLength(46, 100, times));
  auto chosen = selectOnThread(*d);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(*chosen[0].timestamp, now - 60);
  // The stale hits are deleted from the store, not merely skipped.
  EXPECT_EQ(d->dataStore()->hitCount(nullptr), 1);

  ASSERT_TRUE(d->dataStore()->deleteAllHits(nullptr));
  ASSERT_TRUE(d->dataStore()->save(nullptr));
  // With nothing but stale hits, selection must end with an empty result and leave an empty store.
  storeAll(*d, hitsOfLength(3, 100, {now - 40 * 86400.0, now - 35 * 86400.0, now - 31 * 86400.0}));
  EXPECT_TRUE(selectOnThread(*d).empty());
  EXPECT_EQ(d->dataStore()->hitCount(nullptr), 0);
}

TEST(AnalyticsBatchSelection, StrategiesOverTheLimit) {
  AnalyticsHome home;
  auto d = quietDispatcher();
  double now = analyticsNowSince1970();
  std::vector<double> times;
  for (int i = 0; i < 12; ++i) times.push_back(now - 100 + i);
  auto hits = hitsOfLength(12, 1000, times);
  // The 6th hit starts a session ("&sc=start", 9 more characters): T = 12009, 8 hits fit,
  // and half of T (6004) is reached after the 5th hit.
  hits[5].parameters["&sc"] = "start";
  storeAll(*d, hits);
  // Strategy 1 takes all 8 that fit. Strategy 2 gives 7, as the time-gap rule does for 8 evenly
  // spaced hits, and strategy 5 gives 5, the hits before the session start.
  const std::pair<uint32_t, size_t> cases[] = {{1, 8}, {2, 7}, {3, 4}, {4, 6}, {5, 5}};
  for (const auto& [strategy, expected] : cases) {
    d->setBatchingStrategy(strategy);
    EXPECT_EQ(selectOnThread(*d).size(), expected) << "strategy " << strategy;
  }
}

}  // namespace
}  // namespace velmora
