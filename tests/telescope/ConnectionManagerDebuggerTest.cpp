#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"
#include "support/CompressedBodies.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"
#include "telescope/ConnectionManagerDebugger.h"

namespace velmora {
namespace {

class DebugLogPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath_ = home_.path() + "/telescopeDebugLog.txt";
    std::ofstream(logPath_) << "21:30: NexStar answered #\n21:31: rate=2&dir=3 + Ω\n";
    server_.server().Post("/receiveDebugLog.php", [this](const httplib::Request&, httplib::Response& response) {
      if (hold_) server_.holdFor(5.0);
      if (!answer_.empty())
        testing::serveCompressed(response, answer_);
      else
        response.set_content("thanks", "text/plain");
    });
    server_.start();
    setenv("VELMORA_CONTENT_SERVER", server_.base().c_str(), 1);
  }
  void TearDown() override { unsetenv("VELMORA_CONTENT_SERVER"); }

  testing::TemporaryHome home_{"debuglog"};
  testing::LogCapture log_;
  std::string logPath_;
  std::atomic<bool> hold_{false};
  std::string answer_;                  // a gzip answer instead of the plain one, set before a request
  testing::LoopbackHttpServer server_;  // last: its threads stop before the members they read
};

TEST_F(DebugLogPageTest, ShowsTheLogAndSendsItWholeAsAForm) {
  ConnectionManagerDebugger page(logPath_);
  EXPECT_EQ(page.title(), "Debug");
  EXPECT_TRUE(page.hasBackButton());
  page.view();
  EXPECT_EQ(page.debugLog()->text(), "21:30: NexStar answered #\n21:31: rate=2&dir=3 + Ω\n");
  EXPECT_EQ(page.sendButton()->currentTitle(), "Send");

  // A line filed after the page was built goes too.
  std::ofstream(logPath_, std::ios::app) << "21:32: later\n";
  hold_ = true;
  page.sendButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_FALSE(page.sendButton()->isEnabled());
  EXPECT_EQ(page.sendButton()->alpha(), 0.3);
  page.sendButton()->sendActionsForControlEvents(ui::kTouchDown);  // ignored while it runs
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server_.requestCount.load() >= 1; }, 10));
  RunLoop::main().runFor(0.1);
  EXPECT_FALSE(page.sendButton()->isEnabled()) << "still sending";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.sendButton()->isEnabled(); }, 10));
  EXPECT_EQ(page.sendButton()->alpha(), 1.0);

  std::vector<testing::LoopbackHttpServer::Request> got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  const auto& r = got[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
  EXPECT_EQ(r.body, debugLogUploadBody("21:30: NexStar answered #\n21:31: rate=2&dir=3 + Ω\n21:32: later\n"));
  // The form splits into exactly its two fields, and decodes back to the log.
  httplib::Params fields;
  httplib::detail::parse_query_text(r.body, fields);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields.find("userName")->second, "Unknown");
  EXPECT_EQ(fields.find("debugLog")->second, "21:30: NexStar answered #\n21:31: rate=2&dir=3 + Ω\n21:32: later\n");
}

TEST_F(DebugLogPageTest, AFailedUploadOrAMissingLogStillEndsWithTheButtonOn) {
  ConnectionManagerDebugger page(home_.path() + "/none.txt");
  page.view();
  EXPECT_EQ(page.debugLog()->text(), "");
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);  // nothing listens there
  page.sendDebugLog();
  EXPECT_FALSE(page.sendButton()->isEnabled());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.sendButton()->isEnabled(); }, 10));
  EXPECT_TRUE(log_.contains("the debug log could not be sent"));
  EXPECT_EQ(debugLogUploadBody(""), "userName=Unknown&debugLog=");
}

// The answer is never read: one that inflates without end is cut short at a small bound,
// and the upload, which the server had whole, ends as a sent one.
TEST_F(DebugLogPageTest, AnAnswerInflatingWithoutEndIsCutShort) {
  answer_ = testing::compressedZeros(std::size_t(256) << 20);
  ConnectionManagerDebugger page(logPath_);
  page.view();
  resetLargestBodyTaken();
  page.sendDebugLog();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.sendButton()->isEnabled(); }, 60));
  EXPECT_LE(largestBodyTaken(), ConnectionManagerDebugger::kMaximumAnswerBytes);
  EXPECT_EQ(server_.requestCount.load(), 1);
  EXPECT_FALSE(log_.contains("could not be sent")) << log_.text();
}

}  // namespace
}  // namespace velmora
