/*
 * Checks how town lists and observation conditions are asked for from a test HTTP server, how town
 * answers are filed on disk, and what the delegates get when a request goes wrong. A test sets the
 * server's mode, sends a request for a latitude and longitude, then runs the current run loop
 * until its delegate has recorded the expected number of answers. The server's request count tells
 * a cached answer from a fetched one, and the captured log shows how often a failure is reported.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "PlaceTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "services/ContentServer.h"
#include "services/ObservationConditionsManager.h"
#include "services/SettingsManager.h"
#include "services/VicinityManager.h"
#include "support/LogCapture.h"
#include "support/LoopbackPorts.h"

namespace velmora {
namespace {

using testing::ServerMode;

// Serves as delegate to both managers and puts their answers in one list, in order of arrival. A
// null answer becomes an empty optional, so "nothing found" still counts as an answer and differs
// from no answer at all.
struct Answers : VicinityManagerDelegate, ObservationConditionsManagerDelegate {
  std::vector<std::optional<Value>> received;
  void vicinityHasChanged(const Value* v) override { received.push_back(v ? std::optional<Value>(*v) : std::nullopt); }
  void conditionsHaveChanged(const Value* v) override {
    received.push_back(v ? std::optional<Value>(*v) : std::nullopt);
  }
  // The condition is "at least count", so surplus answers pass too. Tests that must exclude a
  // second answer run the loop a little longer and compare the size themselves.
  bool waitFor(size_t count) {
    return RunLoop::current().runUntil([&] { return received.size() >= count; }, 20.0);
  }
};

// The error code overload makes a missing folder give an empty list instead of an exception, so an
// empty result doesn't prove that the folder exists. Names are sorted because directory order is
// unspecified.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The tests count requests from 0 and expect an empty repository at the start, so neither may
// carry over from one test to the next.
class VicinityManagerTest : public testing::PlaceTest {};

// Names hold thousandths of a degree, rounded and zero-padded to at least 7 characters for
// latitude and 6 for longitude, sign included. So 48.8566 gives 48856.6, then 0048857. Rounding
// comes before the sign: -0.0004 gives 0000000 without a minus, while -0.0006 gives -00001. The
// widths are minimums, since -180000 takes 7 characters.
TEST(VicinityNamingTest, CacheFileNamesAndRequestURLs) {
  struct Case {
    float lat, lon;
    const char* name;
  } cases[] = {
      {-33.8651f, 151.2099f, "vicinity_-033865_151210.xml"},
      {48.8566f, 2.3522f, "vicinity_0048857_002352.xml"},
      {0.0f, 0.0f, "vicinity_0000000_000000.xml"},
      {-0.0004f, -0.0006f, "vicinity_0000000_-00001.xml"},
      {89.9999f, -179.9999f, "vicinity_0090000_-180000.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(VicinityManager::cacheFileName(c.lat, c.lon), c.name) << c.lat << " " << c.lon;
  // Without a valid coordinate there is no name to file under.
  EXPECT_EQ(VicinityManager::cacheFileName(NAN, 0.0f), "");

  // The query prints the float with six decimals, so the nearest float to -33.8651 shows up as
  // -33.865101.
  EXPECT_EQ(PlaceQuery::urlFor("http://h/cities.php", -33.8651f, 151.2099f),
            "http://h/cities.php?latitude=-33.865101&longitude=151.209900");

  // A place matches when it is off by 0.009 degrees in both coordinates, but not when its latitude
  // is off by 0.011.
  EXPECT_TRUE(
      VicinityManager::isVicinity(Value(Value::Dictionary{{"Latitude", 10.0}, {"Longitude", 20.0}}), 10.009f, 19.991f));
  EXPECT_FALSE(
      VicinityManager::isVicinity(Value(Value::Dictionary{{"Latitude", 10.0}, {"Longitude", 20.0}}), 10.011f, 20.0f));
  EXPECT_FALSE(VicinityManager::isVicinity(Value(Value::Dictionary{{"Latitude", "10"}}), 10.0f, 20.0f));
}

TEST_F(VicinityManagerTest, AnswerIsCachedPerPlaceAndServedFromTheCache) {
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  ASSERT_EQ(manager.vicinityRepositoryPath(), cachesFolder() + "/vicinitiesRepository");

  manager.requestVicinityAtLat(-33.8651f, 151.2099f);
  ASSERT_TRUE(answers.waitFor(1));
  ASSERT_TRUE(answers.received[0]);
  EXPECT_EQ((*answers.received[0])["Cities"][size_t{0}]["Name"].string(), "Lumen");
  EXPECT_EQ(filesIn(manager.vicinityRepositoryPath()), std::vector<std::string>{"vicinity_-033865_151210.xml"});
  EXPECT_EQ(server_.requestCount.load(), 1);

  // Within the same rounded place: answered at once, without the network.
  manager.requestVicinityAtLat(-33.8653f, 151.2102f);
  // The loop has not run since the request, so the delegate must have been called from within
  // requestVicinityAtLat itself. Both places round to -33865 and 151210 and so share one file.
  ASSERT_EQ(answers.received.size(), 2u);
  EXPECT_EQ(answers.received[1], answers.received[0]);
  EXPECT_EQ(server_.requestCount.load(), 1);
}

TEST_F(VicinityManagerTest, AnswerIsFiledUnderThePlaceItDescribes) {
  mode = ServerMode::Shifted;  // echoes 0.0002° further north
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  manager.requestVicinityAtLat(10.0004f, 20.0f);
  ASSERT_TRUE(answers.waitFor(1));
  ASSERT_TRUE(answers.received[0]);
  // The request rounds to 10000, but the answer's latitude of about 10.0006 rounds to 10001, and
  // the file takes its name from the answer.
  EXPECT_EQ(filesIn(manager.vicinityRepositoryPath()), std::vector<std::string>{"vicinity_0010001_020000.xml"});
}

TEST_F(VicinityManagerTest, EveryBadAnswerReportsNothingOnceAndCachesNothing) {
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  ServerMode bad[] = {ServerMode::NotFound, ServerMode::ServerError, ServerMode::Status599, ServerMode::NoContent,
                      ServerMode::Garbage,  ServerMode::ArrayPlist,  ServerMode::Truncated, ServerMode::OtherPlace};
  for (size_t i = 0; i < std::size(bad); ++i) {
    mode = bad[i];
    manager.requestVicinityAtLat(45.0f + static_cast<float>(i), 5.0f);
    ASSERT_TRUE(answers.waitFor(i + 1)) << i;
    RunLoop::current().runFor(0.05);  // a second answer would arrive here
    ASSERT_EQ(answers.received.size(), i + 1) << i;
    EXPECT_FALSE(answers.received[i]) << i;
  }
  EXPECT_TRUE(filesIn(manager.vicinityRepositoryPath()).empty());
  // The repository folder stands alone in the caches folder, so a rejected answer leaves no stray
  // file beside it either.
  EXPECT_TRUE(filesIn(cachesFolder()) == std::vector<std::string>{"vicinitiesRepository"});
}

// Nothing listens at the built-in address while no server is named: the towns are simply
// not there, and the log says so once instead of reporting each refused request.
TEST_F(VicinityManagerTest, WithoutANamedServerARefusedRequestIsNoError) {
  // The test relies on the connection being refused, which another program on this port would
  // prevent.
  if (velmora::testing::loopbackPortAnswers(8700))
    GTEST_SKIP() << "something listens at the built-in address " << kDefaultContentServer;
  // Both sources of a server name are cleared, and the once-only notice is rearmed in case an
  // earlier test in this process has used it up.
  unsetenv("VELMORA_CONTENT_SERVER");
  SettingsManager::sharedManager().removeObjectForKey(kContentServerSettingsKey);
  resetContentServerNotice();
  testing::LogCapture log;
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  manager.requestVicinityAtLat(-41.25f, 174.75f);
  manager.requestVicinityAtLat(-42.25f, 173.75f);  // replaces the first request
  manager.requestVicinityAtLat(-43.25f, 172.75f);
  ASSERT_TRUE(answers.waitFor(1));
  EXPECT_FALSE(answers.received[0]);
  manager.requestVicinityAtLat(-44.25f, 171.75f);
  ASSERT_TRUE(answers.waitFor(2));
  EXPECT_FALSE(answers.received[1]);
  EXPECT_EQ(log.count("No content server is set"), 1u) << log.text();
  EXPECT_FALSE(log.contains("failed")) << log.text();

  // A named server that refuses is a fault worth a line, once: not at every place the
  // location wheel passes, and never with the query (the place, the device's code).
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:1/", 1);
  // The shared manager is the same one as before, so the new address has to be picked up at
  // request time.
  manager.requestVicinityAtLat(-45.25f, 170.75f);
  ASSERT_TRUE(answers.waitFor(3));
  manager.requestVicinityAtLat(-46.25f, 169.75f);
  ASSERT_TRUE(answers.waitFor(4));
  EXPECT_EQ(log.count("request http://127.0.0.1:1/cities.php failed"), 1u) << log.text();
  EXPECT_FALSE(log.contains("?")) << log.text();
  EXPECT_EQ(log.count("No content server is set"), 1u);
  manager.setDelegate(nullptr);
}

// The towns and the conditions ask the same server, each for itself: when it cannot be
// reached, each gives up its own request and says why, once, however many places it is
// asked for and whichever of the two fails first.
TEST_F(VicinityManagerTest, TownsAndConditionsEachSayOnceWhyTheyGaveUp) {
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:1/", 1);
  testing::LogCapture log;
  Answers answers;
  VicinityManager& towns = VicinityManager::sharedManager();
  towns.setDelegate(&answers);
  ObservationConditionsManager conditions;
  conditions.setDelegate(&answers);
  for (int place = 0; place < 3; ++place) {
    const float latitude = -45.25f + static_cast<float>(place);
    // The order alternates: towns go first for places 0 and 2, conditions for place 1.
    if (place % 2) conditions.requestConditionsAtLat(latitude, 170.75f);
    towns.requestVicinityAtLat(latitude, 170.75f);
    if (place % 2 == 0) conditions.requestConditionsAtLat(latitude, 170.75f);
    // Both answers are awaited before the next place, because a newer request would replace one
    // still running and its answer would never come.
    ASSERT_TRUE(answers.waitFor(2 * (place + 1))) << place;
  }
  for (const auto& answer : answers.received) EXPECT_FALSE(answer);
  EXPECT_EQ(log.count("VicinityManager: request http://127.0.0.1:1/cities.php failed: "), 1u) << log.text();
  EXPECT_EQ(log.count("ObservationConditionsManager: request http://127.0.0.1:1/velmoraObservationConditions.php "
                      "failed: "),
            1u)
      << log.text();
  EXPECT_EQ(log.lines().size(), 2u) << log.text();
  towns.setDelegate(nullptr);
}

TEST_F(VicinityManagerTest, NewerRequestCancelsTheOlderOne) {
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  mode = ServerMode::Slow;
  manager.requestVicinityAtLat(1.0f, 1.0f);
  // The first request must have reached the server before the mode changes, so that the second one
  // replaces a request really under way.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return server_.requestCount.load() == 1; }, 10.0));
  mode = ServerMode::Normal;
  manager.requestVicinityAtLat(2.0f, 2.0f);
  ASSERT_TRUE(answers.waitFor(1));
  RunLoop::current().runFor(0.2);
  ASSERT_EQ(answers.received.size(), 1u);
  EXPECT_EQ((*answers.received[0])["Latitude"].toDouble(), 2.0);
  // No file for (1, 1) appears, so the replaced request leaves no trace in the cache either.
  EXPECT_EQ(filesIn(manager.vicinityRepositoryPath()), std::vector<std::string>{"vicinity_0002000_002000.xml"});

  // cancelLoading drops a running request without an answer.
  mode = ServerMode::Slow;
  manager.requestVicinityAtLat(3.0f, 3.0f);
  manager.cancelLoading();
  RunLoop::current().runFor(0.2);
  EXPECT_EQ(answers.received.size(), 1u);
}

TEST_F(VicinityManagerTest, DamagedCacheFileIsFetchedAgain) {
  // Unreadable, of no place, and of another place: none is taken for the towns of (2, 2).
  const char* damaged[] = {
      "<plist><dict><key>",
      "<plist><dict><key>Cities</key><array/></dict></plist>",
      ("<plist><dict><key>Latitude</key><real>40</real><key>Longitude</key><real>2</real><key>Cities</key>"
       "<array/></dict></plist>"),
  };
  VicinityManager& manager = VicinityManager::sharedManager();
  std::filesystem::create_directories(cachesFolder() + "/vicinitiesRepository");
  int requests = 0;
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    std::filesystem::remove(cachesFolder() + "/vicinitiesRepository/vicinity_0002000_002000.xml");
    std::ofstream(cachesFolder() + "/vicinitiesRepository/vicinity_0002000_002000.xml") << bytes;
    Answers answers;
    manager.setDelegate(&answers);
    manager.requestVicinityAtLat(2.0f, 2.0f);
    ASSERT_TRUE(answers.waitFor(1));
    ASSERT_TRUE(answers.received[0]);
    EXPECT_TRUE(VicinityManager::isVicinity(*answers.received[0], 2.0f, 2.0f));
    // Each damaged file costs exactly one request. Had its content been accepted, the count would
    // have stayed behind.
    EXPECT_EQ(server_.requestCount.load(), ++requests);
    // The delegate is local to this pass while the manager lives on, so it is detached before it
    // goes out of scope.
    manager.setDelegate(nullptr);
  }
}

TEST_F(VicinityManagerTest, WithoutARepositoryNothingIsCachedButAnswersArrive) {
  // A plain file where the folder should be.
  std::filesystem::create_directories(cachesFolder());
  std::ofstream(cachesFolder() + "/vicinitiesRepository") << "not a folder";
  Answers answers;
  VicinityManager& manager = VicinityManager::sharedManager();
  manager.setDelegate(&answers);
  // An empty path tells that the folder could not be had.
  EXPECT_EQ(manager.vicinityRepositoryPath(), "");
  manager.requestVicinityAtLat(2.0f, 2.0f);
  ASSERT_TRUE(answers.waitFor(1));
  EXPECT_TRUE(answers.received[0]);
  manager.requestVicinityAtLat(2.0f, 2.0f);
  ASSERT_TRUE(answers.waitFor(2));
  // The same place asked for twice reaches the server twice, as nothing could be filed in between.
  EXPECT_EQ(server_.requestCount.load(), 2);
}

TEST_F(VicinityManagerTest, ConditionsAreFetchedEveryTimeAndCheckedForThePlace) {
  Answers answers;
  ObservationConditionsManager conditions;
  conditions.setDelegate(&answers);
  conditions.requestConditionsAtLat(48.85f, 2.35f);
  ASSERT_TRUE(answers.waitFor(1));
  ASSERT_TRUE(answers.received[0]);
  EXPECT_DOUBLE_EQ((*answers.received[0])["lightPollution"]["bortleScale"].toDouble(), 4.5);
  conditions.requestConditionsAtLat(48.85f, 2.35f);
  ASSERT_TRUE(answers.waitFor(2));
  // Unlike the towns, an identical second request for conditions goes to the server again.
  EXPECT_EQ(server_.requestCount.load(), 2);

  mode = ServerMode::OtherPlace;
  conditions.requestConditionsAtLat(48.85f, 2.35f);
  ASSERT_TRUE(answers.waitFor(3));
  EXPECT_FALSE(answers.received[2]);
}

}  // namespace
}  // namespace velmora
