// Tracker model, tracker throttling and the entry point.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "AnalyticsTestSupport.h"
#include "analytics/Analytics.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsThread.h"
#include "analytics/AnalyticsTrackerModel.h"
#include "analytics/AnalyticsURLConnection.h"
#include "analytics/AnalyticsUsageTracker.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/ThreadStart.h"
#include "support/LogCapture.h"

namespace velmora {
namespace {

using testing::AnalyticsHome;

using testing::LogCapture;

using testing::openStore;

// A copy with overrides cannot replace the model's own "&v" and "&_v": both given values lose to
// the built-in ones. The copy and the model it came from also share the "&z" counter, which the
// comparison further down relies on.
TEST(AnalyticsTrackerModel, BuiltHits) {
  AnalyticsHome home;
  AnalyticsTrackerModel model(openStore());
  // No access object is registered here, so the hit must lack "&idfa" and "&ate" altogether. With
  // one registered the keys are present even when collection is refused, as AdIdentifierComponent
  // checks.
  EXPECT_FALSE(AnalyticsTrackerModel::hasAdIdentifierComponent());
  HitParameters hit = model.copyWithOverride({{"&t", "screenview"}, {"&v", "9"}, {"&_v", "x"}}).buildDictionary();
  EXPECT_EQ(hit["&v"], "1");
  EXPECT_EQ(hit["&_v"], "mi3.1.0");
  EXPECT_EQ(hit["&ds"], "app");
  EXPECT_EQ(hit["&an"], "Velmora");
  EXPECT_EQ(hit["&aid"], "org.velmora.Velmora");
  EXPECT_EQ(hit["analyticsVersion"], "3.10");
  EXPECT_EQ(hit["&_crc"], "0");
  EXPECT_EQ(hit["&cid"], model.dataStore()->clientId());
  // Looked up with count, because operator[] on the map would insert the missing key and hide its
  // absence.
  EXPECT_EQ(hit.count("&idfa"), 0u);
  EXPECT_EQ(hit.count("&ate"), 0u);
  for (const char* required : {"&ul", "&sr", "&a", "&_crc", "&cid", "&ds", "&an", "&av", "&aid"}) {
    EXPECT_EQ(hit.count(required), 1u) << required;
  }
  HitParameters next = model.buildDictionary();
  // The first hit came from the copy and this one from the original model, so a step of exactly
  // one shows a single sequence behind both. The values are compared as numbers, since 9 and 10
  // would not compare that way as text.
  EXPECT_EQ(std::stoull(*next["&z"]), std::stoull(*hit["&z"]) + 1);

  // "&cid": a value set on the tracker is sent; empty or none sends the store's.
  model.setValue("given-client", "&cid");
  EXPECT_EQ(model.buildDictionary()["&cid"], "given-client");
  model.setValue("", "&cid");
  EXPECT_EQ(model.buildDictionary()["&cid"], model.dataStore()->clientId());
  model.setValue(std::nullopt, "&cid");
  EXPECT_EQ(model.buildDictionary()["&cid"], model.dataStore()->clientId());
  EXPECT_EQ(model.objectForKeyedSubscript("&cd"), std::nullopt);
}

// The counter is static and so shared by the models. It starts at 1 or above, goes up only through
// willSendScreenView, and wraps from INT32_MAX to 1 without passing zero or a negative number.
TEST(AnalyticsTrackerModel, ScreenViewCounter) {
  AnalyticsHome home;
  AnalyticsTrackerModel model(openStore());
  int32_t start = AnalyticsTrackerModel::screenViewCounter();
  EXPECT_GE(start, 1);
  model.willSendScreenView();
  std::string a = *model.buildDictionary()["&a"];
  // The start value is not fixed, so the expected one allows for a start at the very top:
  // 2147483647 is followed by 1, any other start by start + 1.
  EXPECT_EQ(a, std::to_string(start == INT32_MAX ? 1 : start + 1));
  EXPECT_EQ(*model.buildDictionary()["&a"], a);  // an event afterwards carries the same value
  AnalyticsTrackerModel::setScreenViewCounter(INT32_MAX);
  model.willSendScreenView();
  EXPECT_EQ(model.buildDictionary()["&a"], "1");
}

// The change count is valid for a day after its time stamp. Calling crc() is what notices that the
// day is over: it then answers "0" and moves the stamp to the present, so a read here also writes
// to the store.
TEST(AnalyticsTrackerModel, ChangeCountWindow) {
  AnalyticsHome home;
  auto clock = std::make_shared<ManualClock>(800000000.0);
  Clock::setCurrent(clock);
  auto store = openStore();
  AnalyticsTrackerModel model(store);
  store->setIdfaChangeCount(4);
  // The stamp lies 100 seconds back, well inside the window, so the count of 4 is still reported.
  // Advancing by 86401 seconds makes it 86501 seconds old, past the 86400 of a day.
  store->setLastChangeTimeStamp(static_cast<int64_t>(analyticsNowSince1970()) - 100);
  EXPECT_EQ(model.crc(), "4");
  clock->advance(86401.0);
  EXPECT_EQ(model.crc(), "0");  // a new day window began
  EXPECT_EQ(store->lastChangeTimeStamp(), static_cast<int64_t>(analyticsNowSince1970()));
  // The current clock is global, so the manual one is taken out again. Otherwise later cases would
  // read a clock that stands still.
  Clock::setCurrent(nullptr);
}

class FakeAdIdentifier : public AnalyticsAdIdentifierAccess {
 public:
  // Public and changeable, so that a case can swap the identifier while the same object stays
  // registered.
  std::optional<std::string> id = "AD-1";
  std::optional<std::string> retrieveId() override { return id; }
  bool retrieveTrackingFlag() override { return true; }
};

// With a component registered there are two stages. Until collection is allowed, the two keys are
// in the hit without a value. Once it is allowed, the identifier is sent, and its hash together
// with the client id is kept in the store, which is how a later change is recognised.
TEST(AnalyticsTrackerModel, AdIdentifierComponent) {
  AnalyticsHome home;
  auto access = std::make_shared<FakeAdIdentifier>();
  registerAnalyticsAdIdentifierAccess(access);
  auto store = openStore();
  AnalyticsTrackerModel model(store);
  ASSERT_TRUE(AnalyticsTrackerModel::hasAdIdentifierComponent());
  HitParameters denied = model.buildDictionary();
  // The presence of the key is asserted before it is read: operator[] would insert an empty value,
  // and the next check would then pass for a missing key too.
  ASSERT_EQ(denied.count("&idfa"), 1u);
  EXPECT_EQ(denied["&idfa"], std::nullopt);
  EXPECT_EQ(denied["&ate"], std::nullopt);

  model.setAllowIDFACollection(true);
  // Read before the build, because the stored hash is made from the identifier and this client id.
  // The same id must still be there on the second build, when the hash matches and nothing is
  // renewed.
  std::string firstClient = *store->clientId();
  HitParameters first = model.buildDictionary();
  EXPECT_EQ(first["&idfa"], "AD-1");
  EXPECT_EQ(first["&ate"], "1");
  EXPECT_EQ(first["&_crc"], "0");
  EXPECT_EQ(store->hashedIdfa(), AnalyticsHitUtil::hashIdfa("AD-1", firstClient));
  EXPECT_EQ(model.buildDictionary()["&cid"], firstClient);

  access->id = "AD-2";  // the advertising identifier changed
  // The result of the first build after the change is dropped, and the checks look at the hit
  // after it. By then the store holds a new client id, which cuts the link to the old identifier,
  // and the change count has gone from 0 to 1.
  model.buildDictionary();
  HitParameters changed = model.buildDictionary();
  EXPECT_NE(changed["&cid"], firstClient);
  EXPECT_EQ(changed["&_crc"], "1");
}

// A tracker over a real dispatcher that sends nothing.
struct TrackerFixture {
  // Declared first so that it is made first and destroyed last. The home is in place before the
  // constructor opens the store, and tracker and dispatcher are released before the folder is
  // removed.
  AnalyticsHome home;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(800000000.0);
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher;
  std::shared_ptr<AnalyticsTrackerImpl> tracker;
  TrackerFixture() {
    // Set before the tracker is made, so that its throttling is measured on the manual clock from
    // the start.
    Clock::setCurrent(clock);
    dispatcher =
        AnalyticsBatchingDispatcher::initWithDataStore(AnalyticsDataStore::dataStore(), AnalyticsServiceUrls{});
    // A negative interval switches periodic dispatch off, so hits stay in the store, where the
    // cases count them.
    dispatcher->setDispatchInterval(-1.0);
    tracker = AnalyticsTrackerImpl::trackerWithDispatcher(dispatcher, "UA-12345678-1");
  }
  ~TrackerFixture() { Clock::setCurrent(nullptr); }
  // The cases call this straight after send and rely on the count including the hits just sent.
  int64_t stored() { return dispatcher->dataStore()->hitCount(nullptr); }
  // A limit of 0 means no limit here: HitsCarryTrackerParametersAndUsage gets all three of its
  // hits back. The result is dereferenced unchecked, so the fetch has to succeed.
  std::vector<HitDescription> hits() { return *dispatcher->dataStore()->fetchHitsWithLimit(0, nullptr); }
};

// A tracker starts with credit for 60 hits, and a screen view uses up one. The manual clock stands
// still between sends, so no credit comes back inside a loop and the counts are exact: 60 pass and
// the 61st is refused.
TEST(AnalyticsTrackerImpl, Throttling) {
  TrackerFixture f;
  LogCapture log;
  HitParameters screen = AnalyticsDictionaryBuilder::createScreenView().build();
  for (int i = 0; i < 60; ++i) f.tracker->send(screen);
  f.tracker->send(screen);
  EXPECT_EQ(log.count("INFO: VelmoraAnalytics 3.10"), 0u);  // info lines are below the default level
  EXPECT_EQ(f.stored(), 60);
  EXPECT_LT(f.tracker->trackingCredits(), 1.0);
  // Two seconds give back enough for one hit but not for two, so of the next two sends one is
  // stored: 60 + 1 = 61.
  f.clock->advance(2.0);
  f.tracker->send(screen);
  f.tracker->send(screen);
  EXPECT_EQ(f.stored(), 61);
  // Purchases are never throttled and leave the credits alone.
  double credits = f.tracker->trackingCredits(), last = f.tracker->lastTrackTime();
  // The tracker has less than one credit left at this point, so a screen view would be refused.
  // The transaction and the item are both stored all the same, which makes 63.
  f.tracker->send(AnalyticsDictionaryBuilder::createTransactionWithId("T", "a", 1, 0, 0, "EUR").build());
  f.tracker->send(AnalyticsDictionaryBuilder::createItemWithTransactionId("T", "n", "s", "c", 1, 1, "EUR").build());
  EXPECT_EQ(f.stored(), 63);
  EXPECT_EQ(f.tracker->trackingCredits(), credits);
  EXPECT_EQ(f.tracker->lastTrackTime(), last);
  // A clock that goes back adds nothing; the attempt still moves the last track time.
  f.clock->setNow(f.clock->now() - 50.0);
  f.tracker->send(screen);
  EXPECT_EQ(f.stored(), 63);
  // Moving the time even on a refused send matters for the next step. The 120 seconds are counted
  // from the turned-back time; from the old one only 70 would have passed.
  EXPECT_EQ(f.tracker->lastTrackTime(), f.clock->now());
  // After two minutes a full burst passes again.
  f.clock->advance(120.0);
  for (int i = 0; i < 61; ++i) f.tracker->send(screen);
  // Credit is capped at 60 however long the pause, so one of the 61 sends is refused: 63 + 60 =
  // 123.
  EXPECT_EQ(f.stored(), 123);
}

TEST(AnalyticsTrackerImpl, HitsCarryTrackerParametersAndUsage) {
  TrackerFixture f;
  LogCapture log;
  // Reading the sequence also empties it. This drops what setting up the fixture recorded, so that
  // the first hit carries only the calls made below.
  AnalyticsUsageTracker::getUsageSequence();
  AnalyticsUsageTracker::trackAction("defaultTracker");
  // A known start makes the expected values exact: the two screen views bring 1001 and 1002, the
  // hit without a type 1003.
  AnalyticsTrackerModel::setScreenViewCounter(1000);
  f.tracker->set("&cd", "SettingsMenu");
  HitParameters screen = AnalyticsDictionaryBuilder::createScreenView().build();
  f.tracker->send(screen);
  f.tracker->send(screen);
  f.tracker->set("&cd", std::nullopt);
  EXPECT_EQ(f.tracker->get("&cd"), std::nullopt);
  // A hit without "&t" is not dropped. It is stored with a warning, so it appears as the third hit
  // below.
  f.tracker->send({{"&ec", "no type"}});
  EXPECT_EQ(log.count("WARNING: VelmoraAnalytics 3.10"), 1u);
  EXPECT_EQ(log.count("Bad or missing hit type."), 1u);
  auto hits = f.hits();
  ASSERT_EQ(hits.size(), 3u);
  // One letter per recorded call, in call order after a dot: the tracked action, set,
  // createScreenView and send. The first hit takes the sequence with it, so the second one carries
  // only its own send, ".L".
  EXPECT_EQ(hits[0].parameters.at("&_u"), ".oK9L");
  EXPECT_EQ(hits[1].parameters.at("&_u"), ".L");
  EXPECT_EQ(hits[0].parameters.at("&cd"), "SettingsMenu");
  // Setting no value keeps the key in the hit with nothing in it; at() would throw if the key were
  // gone. "&t", which was never set, is missing altogether.
  EXPECT_EQ(hits[2].parameters.at("&cd"), std::nullopt);
  EXPECT_EQ(hits[2].parameters.count("&t"), 0u);
  // Each screen view advanced the counter, and so did the hit without a type; hits take
  // the counter's value when they are built on the analytics thread.
  EXPECT_EQ(AnalyticsTrackerModel::screenViewCounter(), 1003);
  EXPECT_EQ(hits[2].parameters.at("&a"), "1003");
}

// A tracker made by tracking id uses that id as its name, and asking again returns the same
// object. The first tracker made while there is no default becomes the default, and later ones do
// not displace it.
TEST(Analytics, TrackersByName) {
  AnalyticsHome home;
  LogCapture log;
  Analytics& analytics = Analytics::sharedInstance();
  EXPECT_EQ(&analytics, &Analytics::sharedInstance());
  auto first = analytics.trackerWithTrackingId("UA-24681357-2");
  ASSERT_TRUE(first);
  EXPECT_EQ(analytics.trackerWithTrackingId("UA-24681357-2"), first);
  EXPECT_EQ(analytics.defaultTracker(), first);
  EXPECT_EQ(first->get("&tid"), "UA-24681357-2");
  auto second = analytics.trackerWithTrackingId("UA-11111111-1");
  EXPECT_NE(second, first);
  EXPECT_EQ(analytics.defaultTracker(), first);

  auto named = analytics.trackerWithName("  main\n", "UA-22222222-2");
  EXPECT_EQ(named->name(), "main");
  // The name decides: it is trimmed before the look-up, and for a known name the id passed in is
  // ignored, so the tracker keeps its first id.
  EXPECT_EQ(analytics.trackerWithName("main", "UA-99999999-9"), named);
  EXPECT_EQ(named->get("&tid"), "UA-22222222-2");
  // A name of nothing but white space is empty once trimmed. It gives no tracker and one logged
  // error.
  EXPECT_EQ(analytics.trackerWithName(" \t\n", "UA-1"), nullptr);
  EXPECT_EQ(log.count("ERROR: VelmoraAnalytics 3.10"), 1u);
  EXPECT_EQ(log.count("Nil or empty name supplied. Cannot create tracker."), 1u);

  // Removing the default tracker, or setting the default to null as further down, leaves the place
  // empty, and no existing tracker moves up. The next new tracker takes it.
  analytics.removeTrackerByName("UA-24681357-2");
  EXPECT_EQ(analytics.defaultTracker(), nullptr);
  auto third = analytics.trackerWithTrackingId("UA-33333333-3");
  EXPECT_EQ(analytics.defaultTracker(), third);
  analytics.setDefaultTracker(nullptr);
  auto fourth = analytics.trackerWithTrackingId("UA-44444444-4");
  EXPECT_EQ(analytics.defaultTracker(), fourth);
  analytics.trackerWithTrackingId("UA-55555555-5");
  EXPECT_EQ(analytics.defaultTracker(), fourth);
}

// Started without a thread to be had (the process at its limit of threads), the client
// waits, said in one line however often it is used meanwhile: no tracker, no dispatcher,
// no call that blocks, nothing stored. Once a thread can be had, the next use of the
// default tracker starts it with what was asked for meanwhile, and hits are stored again.
// (In a process of its own: the client's thread not yet started by another case.)
TEST(AnalyticsWithoutAThread, WaitsForALaterStart) {
  AnalyticsHome home;
  LogCapture log;
  // Held by pointer so that the refusal can be lifted in the middle of the case.
  auto refused = std::make_unique<RefusedThreadStarts>(kAnalyticsThreadPurpose);
  Analytics& analytics = Analytics::sharedInstance();
  analytics.setDispatchInterval(120.0);
  EXPECT_EQ(analytics.trackerWithTrackingId("UA-24681357-2"), nullptr);
  EXPECT_EQ(analytics.defaultTracker(), nullptr);
  analytics.dispatch();
  EXPECT_EQ(analytics.clientId(), std::nullopt);
  EXPECT_EQ(analytics.dispatcher(), nullptr);
  refused.reset();
  // Checked after the refusal is lifted and before the next use: lifting it starts nothing by
  // itself.
  EXPECT_EQ(analyticsThreadStartCount(), 0);
  EXPECT_EQ(log.count("Usage reports: no thread for them (Resource temporarily unavailable); they wait for a later "
                      "start"),
            1u)
      << log.text();
  EXPECT_EQ(log.lines().size(), 1u) << log.text();

  // This call starts the client. The tracking id and the interval of 120 seconds given during the
  // refusal must both have been kept for it.
  auto tracker = analytics.defaultTracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->get("&tid"), "UA-24681357-2");
  EXPECT_EQ(analyticsThreadStartCount(), 1);
  EXPECT_EQ(analytics.dispatchInterval(), 120.0);
  tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  EXPECT_EQ(analytics.dispatcher()->dataStore()->hitCount(nullptr), 1);
  EXPECT_EQ(log.lines().size(), 1u) << log.text();
}

// Checks which calls on the entry point are recorded as usage. Each read of the sequence empties
// it, so every expectation covers just the calls since the read before.
TEST(Analytics, UsageOfTheEntryPoint) {
  AnalyticsHome home;
  Analytics& analytics = Analytics::sharedInstance();
  AnalyticsUsageTracker::getUsageSequence();
  analytics.clientId();
  analytics.dispatchInterval();
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), "");
  analytics.reset();
  // The two reads above left no trace, but reset does: the letter is the one setDispatchInterval
  // leaves in the long sequence below.
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), ".t");
  std::shared_ptr<AnalyticsLogger> logger = analytics.logger();
  analytics.setLogger(logger);
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), "");  // same logger: nothing recorded
  analytics.setLogger(std::make_shared<AnalyticsDefaultLogger>());
  analytics.setDryRun(true);
  analytics.dryRun();
  analytics.setOptOut(false);
  analytics.optOut();
  analytics.setTrackUncaughtExceptions(false);
  analytics.trackUncaughtExceptions();
  analytics.setDispatchInterval(30);
  analytics.dispatch();
  analytics.defaultTracker();
  analytics.setDefaultTracker(nullptr);
  analytics.removeTrackerByName("none");
  // Twelve calls since the last read and twelve letters after the dot, in the order of the calls.
  // Adding, removing or reordering a call above changes this text.
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), ".423qreftsop7");
}

TEST(Analytics, ResetStartsAfresh) {
  AnalyticsHome home;
  Analytics& analytics = Analytics::sharedInstance();
  auto tracker = analytics.trackerWithTrackingId("UA-24681357-2");
  // Kept past the reset, to show that the old dispatcher is switched off (interval -1) and
  // replaced, not reused.
  auto oldDispatcher = analytics.dispatcher();
  tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  EXPECT_EQ(oldDispatcher->dataStore()->hitCount(nullptr), 1);
  analytics.reset();
  EXPECT_TRUE(analytics.trackers().empty());
  EXPECT_EQ(analytics.defaultTracker(), nullptr);
  // The files are checked before a new tracker is asked for, since that brings a new dispatcher
  // with a store of its own.
  EXPECT_FALSE(std::filesystem::exists(home.library() + "/analytics-v3.sql"));
  EXPECT_FALSE(std::filesystem::exists(home.library() + "/analytics-v2.sql"));
  EXPECT_EQ(oldDispatcher->dispatchInterval(), -1.0);
  auto fresh = analytics.trackerWithTrackingId("UA-24681357-2");
  EXPECT_NE(fresh, tracker);
  EXPECT_EQ(analytics.defaultTracker(), fresh);
  EXPECT_NE(analytics.dispatcher(), oldDispatcher);
  EXPECT_EQ(analytics.dispatcher()->dataStore()->hitCount(nullptr), 0);
}

// Dry run is the client's: once the shared instances are made afresh (as between two
// test cases), the new client is not in dry run and its requests reach the service.
TEST(Analytics, DryRunGoesWithTheClientThatSetIt) {
  AnalyticsHome home;
  testing::AnalyticsTestService service;
  service.start();
  Analytics::sharedInstance().setDryRun(true);
  analyticsThread().postAndWait([] {});  // the client's store set up: nothing of it still running
  SharedInstances::resetAll();
  EXPECT_FALSE(Analytics::sharedInstance().dryRun());
  std::promise<int> status;
  auto connection = AnalyticsURLConnection::create(
      URLRequest(service.base() + "/nowhere"), analyticsThread(),
      [&status](const std::optional<URLResponse>& r, const std::optional<std::string>&,
                const std::optional<URLError>&) { status.set_value(r ? r->statusCode : 0); });
  auto answer = status.get_future();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answer.get(), 404);  // the service itself answered: not a dry run
  // The promise can wake this thread before the callback has returned. Waiting for one more task
  // on the analytics thread lets it finish before the promise it refers to goes away.
  analyticsThread().postAndWait([] {});
}

TEST(Analytics, OptOut) {
  AnalyticsHome home;
  Analytics& analytics = Analytics::sharedInstance();
  // Without periodic dispatch, a hit can leave the store only through the opt-out, so the counts
  // show its effect alone.
  analytics.setDispatchInterval(-1.0);
  auto tracker = analytics.trackerWithTrackingId("UA-24681357-2");
  auto store = analytics.dispatcher()->dataStore();
  for (int i = 0; i < 3; ++i) tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  EXPECT_EQ(store->hitCount(nullptr), 3);
  analytics.setOptOut(true);
  EXPECT_TRUE(analytics.optOut());
  tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  // Zero covers two effects: the three stored hits were deleted, and the one sent while opted out
  // was not stored.
  EXPECT_EQ(store->hitCount(nullptr), 0);
  analytics.setOptOut(false);
  EXPECT_EQ(store->hitCount(nullptr), 0);  // nothing comes back
  tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  EXPECT_EQ(store->hitCount(nullptr), 1);
}

// The terminate handler belongs to the whole process. Switching tracking on saves the handler
// found there, and switching it off puts that one back only while the client's own handler is
// still installed.
TEST(Analytics, UncaughtFailureHandlerChain) {
  AnalyticsHome home;
  Analytics& analytics = Analytics::sharedInstance();
  std::terminate_handler original = std::get_terminate();
  analytics.setTrackUncaughtExceptions(true);
  std::terminate_handler ours = std::get_terminate();
  EXPECT_NE(ours, original);
  analytics.setTrackUncaughtExceptions(true);  // the first previous handler is kept
  analytics.setTrackUncaughtExceptions(false);
  EXPECT_EQ(std::get_terminate(), original);
  // Another component's handler installed afterwards stays in place.
  analytics.setTrackUncaughtExceptions(true);
  std::terminate_handler other = [] { std::abort(); };
  std::set_terminate(other);
  analytics.setTrackUncaughtExceptions(false);
  EXPECT_EQ(std::get_terminate(), other);
  EXPECT_FALSE(analytics.trackUncaughtExceptions());
  // Put back by hand, because the client left the other handler in place and it would outlast this
  // case.
  std::set_terminate(original);
}

}  // namespace
}  // namespace velmora
