// The program itself, quit while every server it reaches answers without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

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
    const std::string home = folder.file("home"), log = folder.file("log.txt"), shot = folder.file("shot.png");
    std::vector<std::string> arguments = {
        VELMORA_PROGRAM, "--home",    home,           "--bundle",   VELMORA_BUNDLE_DIR,
        "--headless",    "--seconds", "600",          "--location", "43.61,3.88,Europe/Paris",
        "--search",      "Vega",      "--screenshot", shot};
    std::vector<std::string> environment;
    for (const char* service : {"CONTENT", "SHARE", "SIMBAD", "SKYSURVEY", "ANALYTICS"})
      environment.push_back(std::string("VELMORA_") + service + "_SERVER=" + server.url("/"));
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the first of a name wins
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once its map is up and the look-up's answer comes.
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 6000 && !ended; ++i) {
      if (fileText(log).find("the map shows JD") != std::string::npos && server.requestCount > 0) break;
      ended = waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(ended) << "the program ended before the signal: " << fileText(log);
    kill(pid, SIGTERM);
    for (int i = 0; i < 6000 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ADD_FAILURE() << "SIGTERM did not end the program";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    const int answersEnded = endedAtMost->load();
    const std::string said = fileText(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << said;
    EXPECT_NE(said.find("SIGTERM received: quitting"), std::string::npos) << said;
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0, 0u) << said;
    EXPECT_NE(settingsText(home).find("43.61"), std::string::npos) << "the place is not in the settings file";
    EXPECT_EQ(answersEnded, 0) << "an answer ended before the program: the quit waited for it";
  }
}

}  // namespace
