// A quit while transfers take answers that never end.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DemoScene.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/net/URLConnection.h"
#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
using namespace velmora::host;

namespace {

// Takes an endless answer again and again, as a reader that retries does; notes each
// answer the server ended, and how.
struct EndlessReader : URLConnectionDelegate {
  EndlessReader(std::string n, std::string u) : name(std::move(n)), url(std::move(u)) {}
  void begin() {
    URLRequest request(url, 60.0);  // no bound: only a quit ends the answers
    connection = URLConnection::start(request, this);
  }
  void connectionDidReceiveResponse(URLConnection&, const URLResponse&) override { answered = true; }
  void connectionDidFinishLoading(URLConnection&) override {
    ended("taken as whole", true);
    again();
  }
  // A lost connection is the server's end (an answer cut); the reader's own refusals
  // (a gzip member too many) are not.
  void connectionDidFail(URLConnection&, const URLError& error) override {
    ended("lost: " + error.message, error.code == URLErrorCode::ConnectionLost);
    again();
  }
  // Once the callback returned; never after the reader is gone.
  void again() {
    RunLoop::current().post([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.lock()) begin();
    });
  }
  void ended(const std::string& how, bool byServer) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++answers_;
    if (byServer) serverEnds_ += name + "'s answer " + std::to_string(answers_) + ": " + how + "\n";
  }
  // The answers the server ended so far, a line each.
  std::string serverEnds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverEnds_;
  }
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  const std::string name, url;
  std::unique_ptr<URLConnection> connection;
  std::atomic<bool> answered{false};
  mutable std::mutex mutex_;
  std::string serverEnds_;
  int answers_ = 0;
};

// SIGTERM while the main loop and a thread of its own (as the usage reports' thread) take
// answers that never end, in each endless form: the run ends as on any quit (status 0,
// the signal named, the screenshot written), the thread still takes a last task (the
// reports saved as the program ends), and no answer ended before the run did: the quit,
// not their end, ended it.
TEST(HostQuitSignals, EndTheRunWhileAnswersNeverEnd) {
  using velmora::testing::EndlessForm;
  velmora::testing::TemporaryFolder folder("host-endless");
  for (EndlessForm form :
       {EndlessForm::EmptyGzipMembers, EndlessForm::EndlessGzipName, EndlessForm::EmptyDeflateBlocks}) {
    SCOPED_TRACE(velmora::testing::endlessFormLabel(form));
    velmora::testing::LoopbackHttpServer server;
    server.server().Get("/endless", [form](const httplib::Request&, httplib::Response& res) {
      // No end of its own, however fast a reader takes it (on loopback, as much as a
      // gigabyte a second): only its reader hanging up, or the server's stop, ends it.
      velmora::testing::serveEndless(res, form, velmora::testing::kNoEnd);
    });
    server.start();

    // The thread's reader.
    std::promise<std::shared_ptr<RunLoop>> threadLoop;
    EndlessReader threadReader("the thread", server.url("/endless"));
    std::thread worker([&] {
      RunLoop& loop = RunLoop::current();
      threadReader.begin();
      threadLoop.set_value(loop.shared());
      loop.run();
      threadReader.connection.reset();
    });
    std::shared_ptr<RunLoop> workerLoop = threadLoop.get_future().get();

    EndlessReader mainReader("the main loop", server.url("/endless"));
    std::thread sender;
    std::atomic<bool> bothAnswered{false}, runEnded{false};
    HostOptions o;
    o.headless = true;
    o.seconds = 120;
    o.screenshot = folder.file("endless.png");
    const int status = runHeadless(o, [&] {
      demo::launchDemo();
      mainReader.begin();
      // Once both readers take their answers, from a thread of its own, as `kill` would.
      sender = std::thread([&] {
        for (int i = 0; i < 6000 && !(mainReader.answered && threadReader.answered); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        bothAnswered = mainReader.answered && threadReader.answered;
        kill(getpid(), SIGTERM);
        // A quit that waits for the answers would wait for ever: past a minute the server
        // stops, which ends them, and the check below names them.
        for (int i = 0; i < 6000 && !runEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!runEnded) server.server().stop();
      });
    });
    runEnded = true;
    const std::string endedBeforeTheRun = mainReader.serverEnds() + threadReader.serverEnds();
    const bool lastTask = workerLoop->postAndWait([] {});
    workerLoop->post([&] { workerLoop->stop(); });
    worker.join();
    sender.join();
    mainReader.connection.reset();
    EXPECT_TRUE(bothAnswered) << "the signal came before both readers took an answer";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lastQuitSignal(), SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(o.screenshot));
    EXPECT_TRUE(lastTask);
    EXPECT_TRUE(endedBeforeTheRun.empty()) << "answers ended before the run: the quit waited for them\n"
                                           << endedBeforeTheRun;
    std::filesystem::remove(o.screenshot);
    demo::closeDemo();
  }
}

}  // namespace
