// The program itself, quit while every server it reaches answers without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WindowManagerProbe.h"
#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualDisplay.h"

extern char** environ;

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of the settings files under home.
std::string settingsText(const std::string& home) {
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(home + "/Library/Preferences", error))
    text += fileText(entry.path().string());
  return text;
}

// The program started with its options, every server it reaches at `server` (the online
// look-up of a search, the content server, the sharing service, the sky survey, the usage
// reports), its log in a file.
struct ProgramRun {
  pid_t pid = 0;
  int status = -1;
  bool ended = false;
  std::string log;

  ProgramRun(std::vector<std::string> arguments, const std::string& server, const std::string& logFile,
             const std::vector<std::string>& more = {})
      : log(logFile) {
    std::vector<std::string> environment = more;
    for (const char* service : {"CONTENT", "SHARE", "SIMBAD", "SKYSURVEY", "ANALYTICS"})
      environment.push_back(std::string("VELMORA_") + service + "_SERVER=" + server);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the first of a name wins
    arguments.insert(arguments.begin(), VELMORA_PROGRAM);
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramRun() {
    if (pid > 0 && !ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  std::string said() const { return fileText(log); }
  // Whether it ended by `deadline` (looked at every 10 ms until then).
  bool endsBy(std::chrono::steady_clock::time_point deadline) {
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended;
  }
  // Waits up to a minute for done(), while the program runs; false when it ended first.
  bool runsUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
      if (done()) return true;
      if ((ended = waitpid(pid, &status, WNOHANG) == pid)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  bool exitedWell() const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// SIGTERM while every server the program reaches (the online look-up of a search, the
// content server, the usage reports) answers in an endless form, as fast as it is read:
// the program ends as on any quit (status 0, the signal said, the screenshot written, the
// place given in the settings file), and while the answers were still coming: the quit,
// not their end, ended it.
TEST(ProgramQuitSignals, EndTheProgramWhileAnswersNeverEnd) {
  using velmora::testing::EndlessForm;
  for (EndlessForm form :
       {EndlessForm::EmptyGzipMembers, EndlessForm::EndlessGzipName, EndlessForm::EmptyDeflateBlocks}) {
    SCOPED_TRACE(velmora::testing::endlessFormLabel(form));
    velmora::testing::LoopbackHttpServer server;
    auto endedAtMost = std::make_shared<std::atomic<int>>(0);
    auto answer = [form, endedAtMost](const httplib::Request&, httplib::Response& res) {
      // Far more than the program takes before the signal: one that never sees the quit
      // ends with the answers, long after.
      velmora::testing::serveEndless(res, form, std::size_t(512) << 20, 0, endedAtMost);
    };
    server.server().Get(R"(/.*)", answer);
    server.server().Post(R"(/.*)", answer);
    server.start();
    velmora::testing::TemporaryFolder folder("program quit");
    const std::string home = folder.file("home"), shot = folder.file("shot.png");
    ProgramRun program({"--home", home, "--bundle", VELMORA_BUNDLE_DIR, "--headless", "--seconds", "600", "--location",
                        "43.61,3.88,Europe/Paris", "--search", "Vega", "--screenshot", shot},
                       server.url("/"), folder.file("log.txt"));
    ASSERT_GT(program.pid, 0);

    // Once its map is up and the look-up's answer comes.
    ASSERT_TRUE(program.runsUntil([&] {
      return program.said().find("the map shows JD") != std::string::npos && server.requestCount > 0;
    })) << "the program ended before the signal: "
        << program.said();
    kill(program.pid, SIGTERM);
    // A quit that waits for the answers waits until they end, long after.
    EXPECT_TRUE(program.endsBy(std::chrono::steady_clock::now() + std::chrono::minutes(1)))
        << "SIGTERM did not end the program";
    const int answersEnded = endedAtMost->load();
    const std::string said = program.said();
    EXPECT_TRUE(program.exitedWell()) << "status " << program.status << "\n" << said;
    EXPECT_NE(said.find("SIGTERM received: quitting"), std::string::npos) << said;
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0, 0u) << said;
    EXPECT_NE(settingsText(home).find("43.61"), std::string::npos) << "the place is not in the settings file";
    EXPECT_EQ(answersEnded, 0) << "an answer ended before the program: the quit waited for it";
  }
}

// How the user ends the program in the framing test below.
enum class Quit { Signal, TimeUp, CtrlQ, WindowClosed };

// Every server the program reaches (at its start, and the look-up of a search) answers in
// a framing that never ends, as fast as it is read: trailer lines, a chunk extension, a
// chunk-size line of zeros, header lines, interim answers, one header line. Whatever a
// transfer reads, the program sees the user's quit: SIGTERM, the end of the time it was
// given (--seconds) and, in a window, Ctrl+Q and the window's close end it within
// kQuitBound, as any quit (status 0, the place given in the settings file).
TEST(ProgramQuits, WithinTheirBoundWhateverFramingTheServersSend) {
  // A quit is obeyed within a frame or two. The rest is the program's end (the settings
  // written; under a sanitizer, its leak check), slow on a loaded machine, which this
  // leaves room for; a transfer that held the loop held it for a minute.
  constexpr auto kQuitBound = std::chrono::seconds(10);
  constexpr int kGivenSeconds = 2;  // --seconds of the run that ends by itself
  struct Case {
    const char* what;
    Quit quit;
    bool window;
  } cases[] = {
      {"SIGTERM, headless", Quit::Signal, false},
      {"its time up, headless", Quit::TimeUp, false},
      {"Ctrl+Q, in a window", Quit::CtrlQ, true},
      {"the window closed", Quit::WindowClosed, true},
  };
  const char* xdotool = "/usr/bin/xdotool";
  std::optional<velmora::testing::VirtualDisplay> x;
  velmora::testing::TemporaryFolder folder("program framing quit");
  int run = 0;
  for (velmora::testing::FramingForm form : velmora::testing::kFramingForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(velmora::testing::framingFormLabel(form)) + "; " + c.what);
      if (c.window && !x) {
        if (access(xdotool, X_OK) != 0) GTEST_SKIP() << "the window's quits not tested: xdotool is not installed";
        x.emplace();
        if (x->missing) GTEST_SKIP() << "the window's quits not tested: " << x->problem;
        ASSERT_TRUE(x->problem.empty()) << x->problem;
      }
      velmora::testing::LoopbackFramingServer server(form);
      const std::string home = folder.file("home " + std::to_string(++run));
      const std::string seconds = c.quit == Quit::TimeUp ? std::to_string(kGivenSeconds) : "600";
      std::vector<std::string> arguments = {"--home",    home,    "--bundle",   VELMORA_BUNDLE_DIR,
                                            "--seconds", seconds, "--location", "43.61,3.88,Europe/Paris",
                                            "--search",  "Vega"};
      if (!c.window) arguments.push_back("--headless");
      std::vector<std::string> display;
      if (c.window) display = {"DISPLAY=" + x->display, "SDL_VIDEODRIVER=x11"};
      ProgramRun program(arguments, server.url("/"), home + ".log", display);
      ASSERT_GT(program.pid, 0);

      // Once its map is up and the framing comes in earnest: a quarter of a gigabyte taken,
      // or an answer given up (by a reader that bounds what it takes). The time given runs
      // from the map on.
      ASSERT_TRUE(program.runsUntil([&] {
        return program.said().find("the map shows JD") != std::string::npos &&
               (c.quit == Quit::TimeUp || server.bytesSent >= (256ll << 20) || server.answersEnded > 0);
      })) << "the program ended before the quit: "
          << program.said();
      auto quitAt = std::chrono::steady_clock::now();
      switch (c.quit) {
        case Quit::Signal: kill(program.pid, SIGTERM); break;
        case Quit::TimeUp: quitAt += std::chrono::seconds(kGivenSeconds); break;
        case Quit::CtrlQ: {
          // No window manager: the keys go where xdotool gives the focus, as typed on the
          // keyboard (XTEST), not sent to the window.
          const std::string run = "DISPLAY=" + x->display + " timeout 60 " + xdotool;
          ASSERT_EQ(std::system((run + " search --sync --onlyvisible --name '^Velmora' windowfocus --sync").c_str()), 0)
              << "xdotool found no window to type in; the program said:\n"
              << program.said();
          quitAt = std::chrono::steady_clock::now();
          ASSERT_EQ(std::system((run + " key ctrl+q").c_str()), 0) << "xdotool could not type";
          break;
        }
        case Quit::WindowClosed: {
          // Found first, then asked: the bound runs from the message.
          std::string problem;
          ASSERT_TRUE(velmora::testing::askWindowToClose(x->display, "Velmora", 60, problem, &quitAt)) << problem;
          break;
        }
      }
      const bool onTime = program.endsBy(quitAt + kQuitBound);
      EXPECT_TRUE(onTime) << "not ended " << std::chrono::duration<double>(kQuitBound).count()
                          << " s after the quit; it said:\n"
                          << program.said();
      if (!onTime) continue;
      EXPECT_TRUE(program.exitedWell()) << "status " << program.status << "\n" << program.said();
      if (c.quit == Quit::Signal)
        EXPECT_NE(program.said().find("SIGTERM received: quitting"), std::string::npos) << program.said();
      EXPECT_NE(settingsText(home).find("43.61"), std::string::npos) << "the place is not in the settings file";
    }
  }
}

}  // namespace
