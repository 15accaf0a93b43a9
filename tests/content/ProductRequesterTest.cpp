// The shop query of a product family: its parameters, the cached list behind an
// "up to date" answer, and every failure reported once with the cache left alone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "ProductsTestSupport.h"
#include "content/FileDownloadArbiter.h"
#include "content/ProductRequester.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "services/ContentServer.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPorts.h"

using namespace velmora;
using velmora::testing::Answer;

namespace {

struct RequesterEvents : ProductRequesterDelegate {
  int starts = 0, returned = 0, failed = 0;
  std::optional<Value::Array> products;
  void productRequesterStartsRequesting(StandardProductRequester&) override { ++starts; }
  void productRequesterHasReturnedProducts(StandardProductRequester&, const std::optional<Value::Array>& p) override {
    ++returned;
    products = p;
  }
  void productRequesterHasFailedWithError(StandardProductRequester&, const std::optional<std::string>&) override {
    ++failed;
  }
  void productRequesterDidReceivePercent(StandardProductRequester&, float) override {}
  bool ended() const { return returned + failed > 0; }
};

class ProductRequesterTest : public ::testing::Test {
 protected:
  ProductRequesterTest() {
    requester_.setDelegate(&events_);
    requester_.setCacheFilename("ExtensionsProductManager_cache.xml");
  }
  void request() {
    events_ = RequesterEvents();
    requester_.requestProducts();
    ASSERT_TRUE(velmora::testing::runUntil([&] { return events_.ended(); }, 40));
    // Give a second report, if any, the chance to arrive.
    velmora::testing::runUntil([] { return false; }, 0.3);
  }
  std::string listOf(const std::vector<std::string>& ids) {
    Value::Array list;
    for (const auto& id : ids) list.push_back(velmora::testing::ShopHome::product(id, "CometsPackage", "x"));
    return writeXmlPropertyList(Value(std::move(list))).value();
  }

  velmora::testing::ShopHome shop_;
  StandardProductRequester requester_{shop_.server_.url("/shop"), "Extensions"};
  RequesterEvents events_;
};

}  // namespace

TEST_F(ProductRequesterTest, QueryCacheAgeAndTheFortyByteRule) {
  const std::string list = listOf({"a.b.one", "a.b.two"});
  shop_.server_.script("/shop",
                       {Answer::file(list), Answer::file(std::string(40, ' ')), Answer::file(std::string(41, ' '))});
  request();
  ASSERT_EQ(events_.returned, 1);
  ASSERT_TRUE(events_.products);
  EXPECT_EQ(events_.products->size(), 2u);
  // Parameters in their order; no cache yet, so its age is 0.
  FileDownloadArbiter& arbiter = FileDownloadArbiter::sharedArbiter();
  EXPECT_EQ(shop_.shopQueries().at(0), "/shop?productsKind=Extensions&locale=" + Locale::identifier() +
                                           "&cacheAge=0&key=" + arbiter.securityKey() + "&code=" + arbiter.UIIDKey());
  const std::int64_t age = requester_.cacheFileTimestamp();
  EXPECT_GT(age, 0);
  EXPECT_EQ(requester_.cacheFilePath(),
            Paths::caches() + "/ShopProducts/" + Locale::identifier() + "_ExtensionsProductManager_cache.xml");

  // Exactly 40 bytes: "up to date", the cached list is returned; the query told its age.
  request();
  EXPECT_NE(shop_.shopQueries().at(1).find("&cacheAge=" + std::to_string(age) + "&"), std::string::npos);
  ASSERT_EQ(events_.returned, 1);
  ASSERT_TRUE(events_.products);
  EXPECT_EQ((*events_.products)[1]["id"].toString(), "a.b.two");

  // 41 bytes are parsed: spaces are no list, so a failure, and the cache stays.
  request();
  EXPECT_EQ(events_.failed, 1);
  EXPECT_EQ(events_.returned, 0);
  EXPECT_EQ(readPropertyListFile(requester_.cacheFilePath()).value().size(), 2u);
}

TEST_F(ProductRequesterTest, UpToDateWithoutCacheReturnsNoList) {
  shop_.server_.serve("/shop", "UP-TO-DATE");
  request();
  EXPECT_EQ(events_.returned, 1);
  EXPECT_FALSE(events_.products);
}

TEST_F(ProductRequesterTest, EveryBadReplyFailsOnceAndKeepsTheCache) {
  shop_.server_.serve("/shop", listOf({"a.b.cached"}));
  request();
  ASSERT_EQ(events_.returned, 1);
  const std::string cached = velmora::testing::readAll(requester_.cacheFilePath());

  const std::string longErrorPage(200, 'e');
  const std::string dictionary = writeXmlPropertyList(Value(Value::Dictionary{{"id", Value("a.b.c")}})).value();
  const std::string arrayOfStrings = writeXmlPropertyList(Value(Value::Array{Value("a.b.c")})).value();
  struct Case {
    const char* what;
    Answer answer;
  } cases[] = {
      {"error status with a long page", Answer{Answer::Status, longErrorPage, 500}},
      {"error status with a short page", Answer{Answer::Status, "UP-TO-DATE", 404}},
      {"not a property list", Answer::file(std::string(100, '<'))},
      {"a dictionary, not a list", Answer::file(dictionary)},
      {"a list of strings", Answer::file(arrayOfStrings)},
      {"cut mid-way", Answer::cut(listOf({"a.b.x", "a.b.y", "a.b.z"}))},
      {"beyond the size limit", Answer::oversized(kProductListReplyLimit + 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shop_.server_.script("/shop", {c.answer});
    request();
    EXPECT_EQ(events_.starts, 1);
    EXPECT_EQ(events_.failed, 1);
    EXPECT_EQ(events_.returned, 0);
    EXPECT_EQ(velmora::testing::readAll(requester_.cacheFilePath()), cached);
  }
}

TEST_F(ProductRequesterTest, TenTimeOutsAreRetriedTheEleventhIsReported) {
  velmora::testing::ShortTimeouts shortTimeouts(0.3);
  std::vector<Answer> answers(10, Answer::stall());
  answers.push_back(Answer::file(listOf({"a.b.late"})));
  shop_.server_.script("/shop", answers);
  request();
  EXPECT_EQ(events_.failed, 0);
  ASSERT_EQ(events_.returned, 1);
  // A stalled request is recorded once the server lets it go.
  EXPECT_TRUE(shop_.server_.http().waitUntil([&] { return shop_.shopQueries().size() == 11u; }, 10));

  shop_.server_.script("/shop", {Answer::stall()});
  request();
  EXPECT_EQ(events_.failed, 1);
  EXPECT_EQ(events_.returned, 0);
  EXPECT_TRUE(shop_.server_.http().waitUntil([&] { return shop_.shopQueries().size() == 22u; }, 10));
}

TEST_F(ProductRequesterTest, ASecondRequestCancelsTheFirstSilently) {
  velmora::testing::ShortTimeouts shortTimeouts(5.0);
  shop_.server_.script("/shop", {Answer::stall(), Answer::file(listOf({"a.b.second"}))});
  requester_.requestProducts();
  velmora::testing::runUntil([] { return false; }, 0.3);
  request();
  EXPECT_EQ(events_.starts, 1);
  EXPECT_EQ(events_.failed, 0);
  ASSERT_TRUE(events_.products);
  EXPECT_EQ((*events_.products)[0]["id"].toString(), "a.b.second");
}

// A named server that nothing answers fails the list each time a menu asks for it: the
// menus hear each failure, the log says it once; once the server has answered, its next
// failure is said again.
TEST_F(ProductRequesterTest, AServerOutOfReachIsLoggedOnceNotAtEveryRequest) {
  velmora::testing::LogCapture log;
  velmora::testing::LoopbackHttpServer server;
  server.reservePort();  // refused until it starts
  std::atomic<int> status{200};
  server.server().Get("/shop", [&status](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content("UP-TO-DATE", "text/plain");
  });
  StandardProductRequester stories(server.url("/shop"), "Stories");
  auto ask = [&](int expectedFailures) {
    RequesterEvents events;
    stories.setDelegate(&events);
    stories.requestProducts();
    ASSERT_TRUE(velmora::testing::runUntil([&] { return events.ended(); }, 40));
    EXPECT_EQ(events.failed, expectedFailures);
    stories.setDelegate(nullptr);
  };
  for (int opening = 0; opening < 3; ++opening) ask(1);
  EXPECT_EQ(log.count("Product list of Stories failed"), 1u) << log.text();
  // Once it answers, each failure it answers is said.
  server.start();
  ask(0);
  status = 503;
  ask(1);
  EXPECT_EQ(log.count("Product list of Stories: the server answered status 503"), 1u) << log.text();
  EXPECT_EQ(log.count("Product list of Stories failed"), 1u) << log.text();
}

// A list whose server answers and then stalls in its framing gives up at each time-out and
// asks again, ten times: each family of products says why at its first give-up, once, not
// at each retry nor at the last give-up, which its menus hear of.
TEST_F(ProductRequesterTest, EachFamilySaysOnceWhyItsStalledListGaveUp) {
  velmora::testing::ShortTimeouts shortTimeouts(0.3);
  velmora::testing::LogCapture log;
  velmora::testing::LoopbackFramingServer server(velmora::testing::FramingForm::EndlessChunkExtension, 4000, 0.02);
  StandardProductRequester extensions(server.url("/shop"), "Extensions");
  StandardProductRequester stories(server.url("/shop"), "Stories");
  RequesterEvents extensionEvents, storyEvents;
  extensions.setDelegate(&extensionEvents);
  stories.setDelegate(&storyEvents);
  extensions.requestProducts();
  stories.requestProducts();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return extensionEvents.ended() && storyEvents.ended(); }, 40));
  EXPECT_EQ(server.connections.load(), 2 * (kProductListTimeoutRetries + 1));
  EXPECT_EQ(extensionEvents.failed, 1);
  EXPECT_EQ(storyEvents.failed, 1);
  for (const char* family : {"Extensions", "Stories"}) {
    const std::string line = std::string("Product list of ") + family + " failed: ";
    EXPECT_EQ(log.count(line), 1u) << log.text();
    EXPECT_EQ(log.count(line + "no progress for 0.3 s: no byte of body came"), 1u) << log.text();
  }
  EXPECT_EQ(log.count("; asked again"), 2u) << log.text();
  extensions.setDelegate(nullptr);
  stories.setDelegate(nullptr);
}

// A first run names no content server: the shop query to the built-in address is refused.
// The menus hear the failure as always, but the log holds one plain line saying why, not
// a failure line for every list the menus ask for.
TEST_F(ProductRequesterTest, WithoutANamedServerARefusedQueryIsNoError) {
  if (velmora::testing::loopbackPortAnswers(8700))
    GTEST_SKIP() << "something listens at the built-in address " << kDefaultContentServer;
  ::unsetenv("VELMORA_CONTENT_SERVER");
  SettingsManager::sharedManager().removeObjectForKey(kContentServerSettingsKey);
  resetContentServerNotice();
  velmora::testing::LogCapture log;
  StandardProductRequester stories(contentServerURL("velmora2FileServer/velmora2ShopQueryWithCache.php"), "Stories");
  StandardProductRequester extensions(contentServerURL("velmora2FileServer/velmora2ShopQueryWithCache.php"),
                                      "Extensions");
  for (StandardProductRequester* requester : {&stories, &extensions, &stories}) {
    RequesterEvents events;
    requester->setDelegate(&events);
    requester->requestProducts();
    ASSERT_TRUE(velmora::testing::runUntil([&] { return events.ended(); }, 40));
    EXPECT_EQ(events.failed, 1);
    requester->setDelegate(nullptr);
  }
  EXPECT_EQ(log.count("No content server is set"), 1u) << log.text();
  EXPECT_FALSE(log.contains("failed")) << log.text();
}
