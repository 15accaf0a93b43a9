// A quit while transfers take answers that never end.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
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

// Takes an endless answer again and again, as a reader that retries does; notes how
// each one ended.
struct EndlessReader : URLConnectionDelegate {
  explicit EndlessReader(std::string u) : url(std::move(u)) {}
  void begin() {
    URLRequest request(url, 60.0);  // no bound: only a quit ends the answers
    connection = URLConnection::start(request, this);
  }
  void connectionDidReceiveResponse(URLConnection&, const URLResponse&) override { answered = true; }
  void connectionDidFinishLoading(URLConnection&) override {
    endedByServer = true;
    again();
  }
  void connectionDidFail(URLConnection&, const URLError& error) override {
    if (error.code == URLErrorCode::ConnectionLost) endedByServer = true;
    again();
  }
  // Once the callback returned; never after the reader is gone.
  void again() {
    RunLoop::current().post([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.lock()) begin();
    });
  }
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string url;
  std::unique_ptr<URLConnection> connection;
  std::atomic<bool> answered{false}, endedByServer{false};
};

// SIGTERM while the main loop and a thread of its own (as the usage reports' thread) take
// answers that never end, in each endless form: the run ends as on any quit (status 0,
// the signal named, the screenshot written), the thread still takes a last task (the
// reports saved as the program ends), and the answers were still coming when it ended:
// the quit, not their end, ended the run.
TEST(HostQuitSignals, EndTheRunWhileAnswersNeverEnd) {
  using velmora::testing::EndlessForm;
  velmora::testing::TemporaryFolder folder("host-endless");
  for (EndlessForm form :
       {EndlessForm::EmptyGzipMembers, EndlessForm::EndlessGzipName, EndlessForm::EmptyDeflateBlocks}) {
    SCOPED_TRACE(velmora::testing::endlessFormLabel(form));
    velmora::testing::LoopbackHttpServer server;
    server.server().Get("/endless", [form](const httplib::Request&, httplib::Response& res) {
      // Far more than a reader takes before the signal: a reader that never sees the
      // quit ends with it, long after.
      velmora::testing::serveEndless(res, form, std::size_t(256) << 20);
    });
    server.start();

    // The thread's reader.
    std::promise<std::shared_ptr<RunLoop>> threadLoop;
    EndlessReader threadReader(server.url("/endless"));
    std::thread worker([&] {
      RunLoop& loop = RunLoop::current();
      threadReader.begin();
      threadLoop.set_value(loop.shared());
      loop.run();
      threadReader.connection.reset();
    });
    std::shared_ptr<RunLoop> workerLoop = threadLoop.get_future().get();

    EndlessReader mainReader(server.url("/endless"));
    std::thread sender;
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
        kill(getpid(), SIGTERM);
      });
    });
    const bool lastTask = workerLoop->postAndWait([] {});
    const bool stillComing = !mainReader.endedByServer && !threadReader.endedByServer;
    workerLoop->post([&] { workerLoop->stop(); });
    worker.join();
    sender.join();
    mainReader.connection.reset();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lastQuitSignal(), SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(o.screenshot));
    EXPECT_TRUE(lastTask);
    EXPECT_TRUE(stillComing) << "an answer ended before the run: the quit waited for it";
    std::filesystem::remove(o.screenshot);
    demo::closeDemo();
  }
}

}  // namespace
