// Sending stored hits to a loopback analytics service: batches, single hits, failures of
// every kind, periodic dispatch, restarts and the report of an uncaught failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <future>
#include <memory>

#include "AnalyticsTestSupport.h"
#include "analytics/Analytics.h"
#include "analytics/AnalyticsBatchingDispatcher.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsReachabilityChecker.h"
#include "analytics/AnalyticsThread.h"
#include "analytics/AnalyticsURLConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/URLConnection.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

namespace velmora {

// Outside the unnamed namespace: a function name the process exports, as in a call stack
// of the application.
[[noreturn]] __attribute__((noinline)) void analyticsTestFailDeepInside(int depth) {
  if (depth > 0) analyticsTestFailDeepInside(depth - 1);
  throw std::runtime_error("the sky fell");
}

namespace {

using testing::AnalyticsHome;
using testing::AnalyticsTestService;

int dispatchAndWait(AnalyticsBatchingDispatcher& d) {
  auto result = std::make_shared<std::promise<int>>();
  std::future<int> f = result->get_future();
  d.dispatchWithCompletionHandler([result](int r) { result->set_value(r); });
  if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return -99;
  return f.get();
}

// A dispatcher and a tracker over a fresh store, sending to `server`.
struct Client {
  std::shared_ptr<AnalyticsBatchingDispatcher> dispatcher;
  std::shared_ptr<AnalyticsTrackerImpl> tracker;
  explicit Client(const std::string& server) {
    dispatcher = AnalyticsBatchingDispatcher::initWithDataStore(AnalyticsDataStore::dataStore(),
                                                                AnalyticsServiceUrls::fromServer(server));
    dispatcher->setDispatchInterval(-1.0);
    tracker = AnalyticsTrackerImpl::trackerWithDispatcher(dispatcher, "UA-24681357-2");
    tracker->analytics_set("&tid", "UA-24681357-2");
  }
  void sendScreens(int n, const std::string& prefix = "Menu") {
    for (int i = 0; i < n; ++i) {
      tracker->set("&cd", prefix + std::to_string(i));
      tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
    }
  }
  int64_t stored() { return dispatcher->dataStore()->hitCount(nullptr); }
};

// The client's log at info level, captured: once the client has deleted the hits of a
// request the service took, it logs "<n> hit(s) sent".
struct ClientLog {
  testing::LogCapture capture;
  uint32_t previousLevel = sharedAnalyticsLogger()->logLevel();
  ClientLog() { sharedAnalyticsLogger()->setLogLevel(kAnalyticsLogLevelInfo); }
  ~ClientLog() { sharedAnalyticsLogger()->setLogLevel(previousLevel); }
  // Waits until the client has deleted the hits of every request the service took.
  bool caughtUpWith(const AnalyticsTestService& service) {
    return capture.waitFor("hit(s) sent", service.successfulRequests());
  }
};

// The process clock replaced by a manual one (starting at the real date) for the life of
// the object.
struct ManualTime {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(SystemClock().now());
  ManualTime() { Clock::setCurrent(clock); }
  ~ManualTime() { Clock::setCurrent(nullptr); }
};

std::multiset<std::string> screenNames(const std::vector<testing::ReceivedHit>& hits) {
  std::multiset<std::string> names;
  for (const auto& h : hits) names.insert(h.parameters.count("cd") ? h.parameters.at("cd") : "");
  return names;
}

TEST(AnalyticsDispatch, BatchIsDeliveredOnce) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  int notifications = 0;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      kAnalyticsWillDispatchNotification, client.dispatcher.get(), [&](const Notification&) { ++notifications; });
  client.sendScreens(3);
  ASSERT_EQ(client.stored(), 3);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(service.paths(), (std::vector<std::string>{"POST /batch"}));
  EXPECT_EQ(service.contentEncodings(), (std::vector<std::string>{"gzip"}));
  EXPECT_EQ(service.badRequests.load(), 0);
  auto hits = service.hits();
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(screenNames(hits), (std::multiset<std::string>{"Menu0", "Menu1", "Menu2"}));
  for (const auto& h : hits) {
    EXPECT_EQ(h.parameters.at("t"), "screenview");
    EXPECT_EQ(h.parameters.at("tid"), "UA-24681357-2");
    EXPECT_EQ(h.parameters.at("cid"), client.dispatcher->clientId());
    EXPECT_EQ(h.parameters.at("v"), "1");
    EXPECT_EQ(h.parameters.at("ds"), "app");
    EXPECT_EQ(h.parameters.count("useSecure") + h.parameters.count("analyticsVersion"), 0u);
  }
  // Nothing is left: the next dispatch sends nothing and has-hits turns off.
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 0);
  EXPECT_FALSE(client.dispatcher->hasHits());
  EXPECT_EQ(service.requests.load(), 1);
}

// The service's answer is never read: one that inflates far beyond anything a service
// says is cut short at a small bound, and the hits it took still count as sent.
TEST(AnalyticsDispatch, AnAnswerInflatingWithoutEndIsCutShort) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.answerBody = testing::compressedZeros(std::size_t(256) << 20);
  service.start();
  Client client(service.base());
  client.sendScreens(3);
  resetLargestBodyTaken();
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);  // the cut answer is reported as a failed dispatch
  EXPECT_LE(largestBodyTaken(), AnalyticsRequestBuilder::kMaximumAnswerBytes);
  EXPECT_EQ(client.stored(), 0) << "the service had taken the hits: they are not sent twice";
  EXPECT_EQ(service.hits().size(), 3u);
}

// An answer whose framing never ends (trailers, chunk extensions, header lines, interim
// answers, one header line) is refused at the transfer's bound, and the refusal is said in
// one line at the level the program logs at: it was silent, under the offline service's.
TEST(AnalyticsDispatch, AnAnswerRefusedAtItsBoundIsSaid) {
  for (testing::FramingForm form : testing::kFramingForms) {
    SCOPED_TRACE(testing::framingFormLabel(form));
    AnalyticsHome home;
    testing::LoopbackFramingServer server(form);
    Client client(server.base());
    testing::LogCapture capture;
    client.sendScreens(2);
    EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2) << "a refused answer is a failed dispatch";
    EXPECT_EQ(capture.count("Dispatch answer refused"), 1u) << capture.text();
  }
}

TEST(AnalyticsDispatch, SingleHitsGoToCollect) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  client.sendScreens(1);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  // A hit too long for a query goes as a POST of its own.
  client.tracker->send(
      AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", std::string(2500, 'k'), true)
          .build());
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(service.paths(), (std::vector<std::string>{"GET /collect", "POST /collect"}));
  EXPECT_EQ(service.contentEncodings(), (std::vector<std::string>{"", ""}));
  auto hits = service.hits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].parameters.at("cd"), "Menu0");
  EXPECT_EQ(hits[1].parameters.at("el"), std::string(2500, 'k'));
  EXPECT_EQ(hits[1].parameters.at("ev"), "1");
  EXPECT_EQ(client.stored(), 0);
}

TEST(AnalyticsDispatch, ServerErrorsKeepTheHits) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  client.sendScreens(4);
  for (int status : {500, 503}) {
    service.status = status;
    EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2) << status;
    EXPECT_EQ(client.stored(), 4) << status;
  }
  EXPECT_FALSE(client.dispatcher->serverBatchingDisabled());  // a server error is no refusal of batches
  service.status = 200;
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(screenNames(service.hits()), (std::multiset<std::string>{"Menu0", "Menu1", "Menu2", "Menu3"}));

  // A single hit answered with a server error is kept as well; a client error is final.
  client.sendScreens(1, "Single");
  service.status = 500;
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
  EXPECT_EQ(client.stored(), 1);
  service.status = 400;
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
}

TEST(AnalyticsDispatch, RefusedBatchesFallBackToSingleHits) {
  AnalyticsHome home;
  ManualTime time;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  client.sendScreens(3);
  service.status = 404;
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
  EXPECT_EQ(client.stored(), 3);
  EXPECT_TRUE(client.dispatcher->serverBatchingDisabled());
  service.status = 200;
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 2);
  EXPECT_EQ(service.paths().back(), "GET /collect");
  EXPECT_EQ(service.hits().back().parameters.at("cd"), "Menu0");  // the oldest first
  // Once the retry interval has passed, batches are tried again.
  client.dispatcher->setBatchRetryInterval(0.0);
  time.clock->advance(1.0);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(service.paths().back(), "POST /batch");
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(service.hits().size(), 3u);
}

TEST(AnalyticsDispatch, ServiceDownThenUp) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.reservePort();  // the port is known and nobody listens there
  Client client(service.base());
  client.sendScreens(5);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
  EXPECT_EQ(client.stored(), 5);
  service.start();
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(screenNames(service.hits()), (std::multiset<std::string>{"Menu0", "Menu1", "Menu2", "Menu3", "Menu4"}));
}

TEST(AnalyticsDispatch, TimeOutsAndGarbageKeepTheHits) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  testing::LoopbackGarbageServer garbage;
  {
    Client client(garbage.base());
    client.sendScreens(2);
    EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
    EXPECT_GE(garbage.connections.load(), 1);
    EXPECT_EQ(client.stored(), 2);
  }
  Client client(service.base());
  client.dispatcher->requestBuilder().setTimeoutInterval(0.3);
  service.delaySeconds = 5.0;  // before the hits exist, so no early dispatch can beat the delay
  client.sendScreens(2, "Slow");
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2);
  EXPECT_EQ(client.stored(), 4);  // the two of the garbage test share the store
  service.delaySeconds = 0.0;
  client.dispatcher->requestBuilder().setTimeoutInterval(60.0);  // a loaded machine may be slow
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(screenNames(service.hits()), (std::multiset<std::string>{"Menu0", "Menu1", "Slow0", "Slow1"}));
}

// A service that holds its answer, or answers and then stalls (in its chunk framing, or after
// a first piece of body), fails every dispatch at its time-out: the first give-up says why at
// the level the program logs at, the next ones at that service do not, for an answer's start
// is no whole answer.
TEST(AnalyticsDispatch, AStalledServiceIsSaidOnce) {
  struct Stall {
    const char* label;
    // Starts the service; what it returns keeps it running, `base` says where.
    std::function<std::shared_ptr<void>(std::string& base)> serve;
  };
  const Stall stalls[] = {
      {"holding its answer",
       [](std::string& base) {
         auto service = std::make_shared<AnalyticsTestService>();
         service->delaySeconds = 30.0;
         service->start();
         base = service->base();
         return std::shared_ptr<void>(service);
       }},
      {"in its chunk framing",
       [](std::string& base) {
         auto server =
             std::make_shared<testing::LoopbackFramingServer>(testing::FramingForm::EndlessChunkExtension, 4000, 0.05);
         base = server->base();
         return std::shared_ptr<void>(server);
       }},
      {"after a first piece of body",
       [](std::string& base) {
         auto server = std::make_shared<testing::LoopbackFramingServer>("HTTP/1.0 200 OK\r\n\r\nreceived", "\n",
                                                                        testing::kNoEndOfFraming, 30.0);
         base = server->base();
         return std::shared_ptr<void>(server);
       }},
  };
  for (const Stall& stall : stalls) {
    SCOPED_TRACE(stall.label);
    AnalyticsHome home;
    // A server the kernel put on a port an earlier one had is another server: forget what
    // was said of that port, as a new process would.
    resetServerFailures();
    std::string base;
    std::shared_ptr<void> service = stall.serve(base);
    Client client(base);
    client.dispatcher->requestBuilder().setTimeoutInterval(0.3);
    testing::LogCapture log;
    for (int dispatch = 0; dispatch < 3; ++dispatch) {
      client.sendScreens(2, "Round" + std::to_string(dispatch) + "-");
      EXPECT_EQ(dispatchAndWait(*client.dispatcher), 2) << dispatch;
    }
    EXPECT_EQ(log.count("Dispatch to " + base + "/batch failed: no progress for 0.3 s"), 1u) << log.text();
    EXPECT_EQ(log.count("WARNING: "), 1u) << log.text();
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
  }
}

TEST(AnalyticsDispatch, DispatchRunsUntilTheStoreIsEmpty) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  ClientLog log;
  client.sendScreens(25);
  client.dispatcher->dispatch();  // the default handler goes on while requests succeed
  ASSERT_TRUE(service.waitForHits(25));
  ASSERT_TRUE(log.caughtUpWith(service));
  ASSERT_EQ(client.stored(), 0);
  EXPECT_EQ(service.paths(), (std::vector<std::string>{"POST /batch", "POST /batch"}));
  EXPECT_EQ(screenNames(service.hits()).size(), 25u);
}

TEST(AnalyticsDispatch, PeriodicDispatchAndReachability) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  ClientLog log;
  client.sendScreens(2);
  client.dispatcher->setDispatchInterval(0.2);
  ASSERT_TRUE(service.waitForHits(2));
  ASSERT_TRUE(log.caughtUpWith(service));
  ASSERT_EQ(client.stored(), 0);
  ASSERT_FALSE(client.dispatcher->hasHits());
  bool timer = true;
  analyticsThread().postAndWait([&] { timer = client.dispatcher->hasTimer(); });
  EXPECT_FALSE(timer);  // nothing waits: no timer

  // The host becomes unreachable: no timer, and an explicit dispatch sends nothing.
  client.dispatcher->reachabilityStatusChanged(*client.dispatcher->reachability(), kAnalyticsReachabilityNotReachable);
  client.sendScreens(1, "Offline");
  analyticsThread().postAndWait([&] { timer = client.dispatcher->hasTimer(); });
  EXPECT_FALSE(timer);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 0);
  EXPECT_EQ(client.stored(), 1);
  // Reachable again (any status but "not reachable"), with a positive interval: sent.
  client.dispatcher->reachabilityStatusChanged(*client.dispatcher->reachability(), kAnalyticsReachabilityNotDetermined);
  client.dispatcher->setDispatchInterval(0.2);
  ASSERT_TRUE(service.waitForHits(3));
}

TEST(AnalyticsDispatch, DryRunTouchesNoNetwork) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  client.sendScreens(3);
  AnalyticsURLConnection::setDryRun(true);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  AnalyticsURLConnection::setDryRun(false);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(service.requests.load(), 0);
}

TEST(AnalyticsDispatch, UnsendableHitsAreDropped) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  Client client(service.base());
  client.tracker->send(
      AnalyticsDictionaryBuilder::createEventWithCategory("c", "a", std::string(9000, 'x'), 1).build());
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 1);
  EXPECT_EQ(client.stored(), 0);
  EXPECT_EQ(service.requests.load(), 0);
}

TEST(AnalyticsDispatch, SamplingByClientId) {
  AnalyticsHome home;
  Client client("");
  std::string cid = *client.dispatcher->clientId();
  uint32_t bucket = AnalyticsHitUtil::hitHash(cid) % 10000;
  // A rate half a bucket above the client's bucket keeps it; half a bucket below drops it.
  std::string keep = AnalyticsStringUtil::decimalString((bucket + 0.5) / 100.0, 3);
  std::string drop = AnalyticsStringUtil::decimalString((bucket - 0.5) / 100.0, 3);
  for (const std::string& rate :
       {keep, drop, std::string("100"), std::string("0"), std::string("50%"), std::string("lots")}) {
    client.dispatcher->queueDispatch({{"&t", "event"}, {"&sf", rate}, {"&cid", cid}});
  }
  auto hits = *client.dispatcher->dataStore()->fetchHitsWithLimit(0, nullptr);
  std::vector<std::string> kept;
  for (const auto& h : hits) kept.push_back(*h.parameters.at("&sf"));
  EXPECT_EQ(kept, (std::vector<std::string>{keep, "100", "50%", "lots"}));
}

TEST(AnalyticsDispatch, NoServiceConfigured) {
  AnalyticsHome home;
  unsetenv("VELMORA_ANALYTICS_SERVER");
  EXPECT_FALSE(AnalyticsServiceUrls::fromEnvironment().configured());
  Client client("");
  client.sendScreens(2);
  EXPECT_EQ(dispatchAndWait(*client.dispatcher), 0);
  EXPECT_EQ(client.stored(), 2);  // kept until a service is configured

  AnalyticsServiceUrls secure = AnalyticsServiceUrls::fromServer("https://stats.example.org:8443/");
  EXPECT_EQ(secure.httpsURL, "https://stats.example.org:8443/collect");
  EXPECT_EQ(secure.httpBatchURL, "http://stats.example.org:8443/batch");
  EXPECT_EQ(secure.host, "stats.example.org");
  EXPECT_EQ(AnalyticsServiceUrls::fromServer("stats.example.org").httpsBatchURL, "https://stats.example.org/batch");
}

// --- processes ---------------------------------------------------------------

// Runs one disabled case of this program (AnalyticsChildProcess.DISABLED_<name>) as a
// program of its own, with `home` as its home, and returns its status. A new program,
// not a fork: a fork of this process would lack the threads its earlier cases started.
int inChildProgram(const std::string& name, const std::string& home) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VELMORA_HOME", home.c_str(), 1);
    std::string filter = "--gtest_filter=AnalyticsChildProcess.DISABLED_" + name;
    execl("/proc/self/exe", "velmora_analytics_tests", filter.c_str(), "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The first run of the test below: no service; the hits are stored and the process
// simply ends.
TEST(AnalyticsChildProcess, DISABLED_StoresFiveHitsAndEnds) {
  Paths::setHome(std::getenv("VELMORA_HOME"));
  unsetenv("VELMORA_ANALYTICS_SERVER");
  Analytics& analytics = Analytics::sharedInstance();
  auto tracker = analytics.trackerWithTrackingId("UA-24681357-2");
  for (int i = 0; i < 5; ++i) {
    tracker->set("&cd", "Run1Menu" + std::to_string(i));
    tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  }
  _exit(analytics.dispatcher()->dataStore()->hitCount(nullptr) == 5 ? 0 : 3);
}

TEST(AnalyticsDispatch, StoredHitsSurviveARestartAndAreSentOnce) {
  AnalyticsHome home;
  std::string clientOfFirstRun;
  int status = inChildProgram("StoresFiveHitsAndEnds", home.path());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  AnalyticsTestService service;
  service.start();
  setenv("VELMORA_ANALYTICS_SERVER", service.base().c_str(), 1);
  Analytics& analytics = Analytics::sharedInstance();
  auto store = analytics.dispatcher()->dataStore();
  EXPECT_EQ(store->hitCount(nullptr), 5);
  EXPECT_EQ(dispatchAndWait(*analytics.dispatcher()), 1);
  EXPECT_EQ(dispatchAndWait(*analytics.dispatcher()), 0);
  unsetenv("VELMORA_ANALYTICS_SERVER");
  EXPECT_EQ(store->hitCount(nullptr), 0);
  auto hits = service.hits();
  EXPECT_EQ(screenNames(hits),
            (std::multiset<std::string>{"Run1Menu0", "Run1Menu1", "Run1Menu2", "Run1Menu3", "Run1Menu4"}));
  for (const auto& h : hits) {
    EXPECT_EQ(h.parameters.at("cid"), analytics.clientId());  // the client identifier survived too
    EXPECT_GE(std::stoll(h.parameters.at("qt")), 0);
  }
}

// The failing process: started by the test below as a program of its own, with nothing
// around the test body to catch the failure.
TEST(AnalyticsChildProcess, DISABLED_FailsUncaught) {
  Analytics& analytics = Analytics::sharedInstance();
  analytics.setDispatchInterval(120.0);
  analytics.setTrackUncaughtExceptions(true);
  analytics.trackerWithTrackingId("UA-24681357-2");
  analyticsTestFailDeepInside(2);
}

TEST(AnalyticsDispatch, UncaughtFailureIsReportedBeforeTheProcessEnds) {
  AnalyticsHome home;
  AnalyticsTestService service;
  service.start();
  std::string server = service.base();
  auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VELMORA_ANALYTICS_SERVER", server.c_str(), 1);
    setenv("VELMORA_HOME", home.path().c_str(), 1);
    execl("/proc/self/exe", "velmora_analytics_tests", "--gtest_filter=AnalyticsChildProcess.DISABLED_FailsUncaught",
          "--gtest_also_run_disabled_tests", "--gtest_catch_exceptions=0", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_GE(seconds, 4.5);  // the failing thread gave the hit its five seconds
  auto hits = service.hits();
  ASSERT_EQ(hits.size(), 1u);
  const auto& p = hits[0].parameters;
  EXPECT_EQ(p.at("t"), "exception");
  EXPECT_EQ(p.at("exf"), "1");
  EXPECT_EQ(
      p.at("exd").rfind(
          "std::runtime_error\nTrace:\nvelmora::analyticsTestFailDeepInside\nvelmora::analyticsTestFailDeepInside", 0),
      0u)
      << "[" << p.at("exd") << "]";
  EXPECT_EQ(p.at("exd").find("the sky fell"), std::string::npos);  // the message is not reported
  EXPECT_LE(p.at("exd").size(), 150u);
}

// --- reachability and connections ----------------------------------------------

struct RecordingDelegate : AnalyticsReachabilityDelegate {
  std::vector<int32_t> statuses;
  void reachabilityStatusChanged(AnalyticsReachabilityChecker&, int32_t status) override { statuses.push_back(status); }
};

struct FakeTarget {
  AnalyticsReachabilityApi::Callback callback = nullptr;
  void* info = nullptr;
  bool scheduled = false;
};
FakeTarget* gFakeTarget = nullptr;

const AnalyticsReachabilityApi kFakeApi{
    [](const char*) -> void* { return gFakeTarget = new FakeTarget; },
    [](void* t, AnalyticsReachabilityApi::Callback cb, void* info) {
      static_cast<FakeTarget*>(t)->callback = cb;
      static_cast<FakeTarget*>(t)->info = info;
      return true;
    },
    [](void* t, RunLoop&) { return static_cast<FakeTarget*>(t)->scheduled = true; },
    [](void* t, RunLoop&) { static_cast<FakeTarget*>(t)->scheduled = false; },
    [](void* t) {
      delete static_cast<FakeTarget*>(t);
      gFakeTarget = nullptr;
    },
};

TEST(AnalyticsReachabilityChecker, StatusesAndChanges) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {0x2 | (1u << 18), 3}, {0x2 | 0x4 | 0x20, 2}, {0x2 | 0x4 | 0x20 | 0x10, 1}, {0x0, 1}, {0x2, 2},
      {0x2 | 0x4, 1},        {0x2 | 0x4 | 0x8, 2},
  };
  for (const auto& [flags, status] : cases) {
    EXPECT_EQ(AnalyticsReachabilityChecker::statusForFlags(flags), status) << std::hex << flags;
  }
  RecordingDelegate delegate;
  EXPECT_EQ(AnalyticsReachabilityChecker::create(&delegate, ""), nullptr);
  auto checker = AnalyticsReachabilityChecker::create(&delegate, "127.0.0.1");
  ASSERT_TRUE(checker->setReachabilityApi(&kFakeApi));
  ASSERT_TRUE(checker->start());
  ASSERT_TRUE(gFakeTarget && gFakeTarget->scheduled);
  EXPECT_FALSE(checker->setReachabilityApi(&defaultAnalyticsReachabilityApi()));
  EXPECT_EQ(checker->reachabilityApi(), &kFakeApi);
  analyticsThread().postAndWait([&] {
    gFakeTarget->callback(0x2, gFakeTarget->info);
    gFakeTarget->callback(0x2 | 0x4 | 0x8, gFakeTarget->info);  // still reachable: not told again
    gFakeTarget->callback(0x0, gFakeTarget->info);
  });
  EXPECT_EQ(delegate.statuses, (std::vector<int32_t>{2, 1}));
  checker->stop();
  EXPECT_EQ(gFakeTarget, nullptr);
  EXPECT_EQ(checker->reachabilityStatus(), 0);
  EXPECT_TRUE(checker->setReachabilityApi(&defaultAnalyticsReachabilityApi()));
}

TEST(AnalyticsURLConnection, AnswersOnTheCompletionLoop) {
  AnalyticsTestService service;
  service.start();
  struct Answer {
    std::optional<URLResponse> response;
    std::optional<std::string> data;
    std::optional<URLError> error;
    bool onAnalyticsThread = false;
  };
  auto run = [&](URLRequest request) {
    auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    auto connection =
        AnalyticsURLConnection::create(std::move(request), analyticsThread(),
                                       [answer](const std::optional<URLResponse>& r,
                                                const std::optional<std::string>& d, const std::optional<URLError>& e) {
                                         answer->set_value(Answer{r, d, e, isOnAnalyticsThread()});
                                       });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return future.get();
  };
  URLRequest request(service.base() + "/nowhere");
  Answer missing = run(request);
  ASSERT_TRUE(missing.response);
  EXPECT_EQ(missing.response->statusCode, 404);
  EXPECT_FALSE(missing.error);
  EXPECT_TRUE(missing.onAnalyticsThread);

  // A response, data, then a second response: the handler gets the second response and
  // only the data after it.
  {
    auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    std::shared_ptr<AnalyticsURLConnection> connection;
    URLConnectionDelegate ignore;
    analyticsThread().postAndWait([&] {
      connection = AnalyticsURLConnection::create(
          URLRequest(service.base() + "/unused"), analyticsThread(),
          [answer](const std::optional<URLResponse>& r, const std::optional<std::string>& d,
                   const std::optional<URLError>& e) {
            answer->set_value(Answer{r, d, e, isOnAnalyticsThread()});
          });
      // Drive the delegate by hand before the connection's own start runs.
      std::unique_ptr<URLConnection> platform = URLConnection::start(URLRequest(service.base() + "/unused"), &ignore);
      URLResponse first, second;
      first.statusCode = 302;
      second.statusCode = 200;
      connection->connectionDidReceiveResponse(*platform, first);
      connection->connectionDidReceiveData(*platform, "moved");
      connection->connectionDidReceiveResponse(*platform, second);
      connection->connectionDidReceiveData(*platform, "he");
      connection->connectionDidReceiveData(*platform, "llo");
      connection->connectionDidFinishLoading(*platform);
      platform->cancel();
    });
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    Answer a = future.get();
    ASSERT_TRUE(a.response);
    EXPECT_EQ(a.response->statusCode, 200);
    EXPECT_EQ(a.data, "hello");
    EXPECT_FALSE(a.error);
  }

  AnalyticsURLConnection::setDryRun(true);
  int before = service.requests.load();
  Answer dry = run(URLRequest(service.base() + "/collect?v=1"));
  AnalyticsURLConnection::setDryRun(false);
  ASSERT_TRUE(dry.response);
  EXPECT_EQ(dry.response->statusCode, 200);
  EXPECT_EQ(dry.data, std::string());
  EXPECT_FALSE(dry.error);
  EXPECT_EQ(service.requests.load(), before);
}

}  // namespace
}  // namespace velmora
