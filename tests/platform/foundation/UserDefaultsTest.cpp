#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { file = dir + "/org.test.plist"; }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TemporaryFolder folder{"defaults"};
  const std::string& dir = folder.path();
  std::string file;
  testing::LogCapture log;
};

TEST_F(UserDefaultsTest, ValuesPersistAndAbsentKeysReadAsDefaults) {
  {
    UserDefaults d(file);
    EXPECT_FALSE(d.boolForKey("NightVision"));
    EXPECT_EQ(d.integerForKey("HorizonSilhouetteType"), 0);
    EXPECT_EQ(d.doubleForKey("lastFov"), 0.0);
    EXPECT_TRUE(d.object("missing").isNull());
    EXPECT_EQ(d.stringForKey("missing"), "");
    d.set("NightVision", true);
    d.set("HorizonSilhouetteType", 3);
    d.set("lastFov", 1.25);
    d.set("MapDisplayMode", "skyview");
    d.set("GeolocationManager_presentLocation", Value(Value::Dictionary{{"Latitude", 48.52f}, {"userName", ""}}));
    d.set("gone", 1);
    d.set("gone", Value());  // null removes
    d.registerDefaults(Value::Dictionary{{"Registered", 7}, {"NightVision", false}});
    EXPECT_EQ(d.integerForKey("Registered"), 7);
    EXPECT_TRUE(d.boolForKey("NightVision"));  // a stored value wins over a fallback
    EXPECT_EQ(d.dictionaryRepresentation().size(), 6u);
    EXPECT_TRUE(d.synchronize());
  }
  UserDefaults again(file);  // a new launch
  EXPECT_TRUE(again.boolForKey("NightVision"));
  EXPECT_EQ(again.integerForKey("HorizonSilhouetteType"), 3);
  EXPECT_EQ(again.doubleForKey("lastFov"), 1.25);
  EXPECT_EQ(again.stringForKey("MapDisplayMode"), "skyview");
  EXPECT_FLOAT_EQ(again.object("GeolocationManager_presentLocation")["Latitude"].toDouble(), 48.52f);
  EXPECT_FALSE(again.hasStoredValue("gone"));
  EXPECT_EQ(again.integerForKey("Registered"), 0);  // fallbacks are never saved
  EXPECT_EQ(again.persistentDomain().keys(),
            (std::vector<std::string>{"NightVision", "HorizonSilhouetteType", "lastFov", "MapDisplayMode",
                                      "GeolocationManager_presentLocation"}));
  ASSERT_TRUE(again.removePersistentDomain());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(again.boolForKey("NightVision"));
  again.reload();
  EXPECT_TRUE(again.persistentDomain().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UserDefaultsTest, CorruptFilesAreSetAsideNotLost) {
  struct Case {
    const char* content;
  } cases[] = {{"<plist><dict><key>NightVision</key>"}, {"<plist><array/></plist>"}, {"bplist00garbage"}};
  int n = 0;
  for (const auto& c : cases) {
    { std::ofstream(file) << c.content; }
    log.clear();
    UserDefaults d(file);
    EXPECT_TRUE(d.persistentDomain().empty());
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is corrupt"), std::string::npos) << lines[0];
    std::string kept = file + (n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n));
    ++n;
    ASSERT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(*readFile(kept), c.content);
    // The store works on: the next save writes a fresh good file.
    d.set("FlatMode", false);
    ASSERT_TRUE(d.synchronize());
    EXPECT_TRUE(UserDefaults(file).hasStoredValue("FlatMode"));
    fs::remove(file);
  }
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"org.test.plist.corrupt", "org.test.plist.corrupt.1",
                                                    "org.test.plist.corrupt.2"}));
}

TEST_F(UserDefaultsTest, TempFileOfAnInterruptedSaveIsIgnoredAndRemoved) {
  {
    UserDefaults d(file);
    d.set("VisibleOnly", true);
  }
  // A save that died before its rename: half a file under a dead writer's name.
  std::string stale = file + ".tmp-999999999-0";
  { std::ofstream(stale) << "<?xml version=\"1.0\"?><plist><dict><key>Visible"; }
  UserDefaults d(file);
  EXPECT_TRUE(d.boolForKey("VisibleOnly"));
  EXPECT_FALSE(fs::exists(stale));
  std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("interrupted save"), std::string::npos);
}

TEST_F(UserDefaultsTest, ProcessKilledWhileSavingLeavesTheLastGoodFile) {
  // A child process saves large settings as fast as it can; it is killed while it goes
  // on saving, possibly mid-write. Every state the file can be in must load whole.
  for (int round = 0; round < 3; ++round) {
    fs::remove(file);
    int saved[2];  // the child writes a byte on it after each save it made
    ASSERT_EQ(::pipe(saved), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      UserDefaults d(file);
      for (int i = 1;; ++i) {
        // The generation and its payload are saved together: a torn file would disagree.
        std::string payload(200000 + (i % 7) * 1000, static_cast<char>('a' + i % 26));
        d.set("state", Value(Value::Dictionary{{"generation", i}, {"payload", payload}}));
        d.set("check", i);
        if (i % 2) {
          d.synchronize();  // sometimes one save per change, sometimes coalesced
          if (::write(saved[1], "s", 1) != 1) ::_exit(2);
        }
      }
    }
    ::close(saved[1]);
    // Let the child make more saves each round before it is killed in the middle of the next ones.
    int savesBeforeKill = 1 + 5 * round;
    for (int n = 0; n < savesBeforeKill;) {
      char c;
      ssize_t got = ::read(saved[0], &c, 1);
      if (got == 1) ++n;
      if (got == 0 || (got < 0 && errno != EINTR)) break;  // the child died
    }
    ::kill(child, SIGKILL);
    ::close(saved[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(file)) << "the child never saved";
    log.clear();
    UserDefaults d(file);
    EXPECT_FALSE(log.contains("corrupt"));
    Value state = d.object("state");
    std::int64_t generation = state["generation"].toInteger();
    ASSERT_GT(generation, 0);
    const std::string& payload = state["payload"].string();
    EXPECT_EQ(payload.size(), static_cast<size_t>(200000 + (generation % 7) * 1000));
    EXPECT_EQ(payload.find_first_not_of(static_cast<char>('a' + generation % 26)), std::string::npos);
    // Saves are whole snapshots: "check" was set right after "state".
    std::int64_t check = d.integerForKey("check");
    EXPECT_TRUE(check == generation || check == generation - 1) << check << " vs " << generation;
    for (const auto& name : filesInDir()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

TEST_F(UserDefaultsTest, ReadsFromBackgroundThreadsWhileTheMainThreadWrites) {
  UserDefaults d(file);
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop) {
        std::int64_t v = d.integerForKey("counter");
        EXPECT_GE(v, 0);
        EXPECT_LE(d.dictionaryRepresentation().size(), 2u);
        ++reads;
      }
    });
  for (int i = 0; i < 2000; ++i) {
    d.set("counter", i);
    d.set("other", Value::Array{i, "x"});
  }
  EXPECT_TRUE(d.synchronize());
  while (reads.load() < 100) std::this_thread::yield();
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(UserDefaults(file).integerForKey("counter"), 1999);
}

TEST(UserDefaultsStandard, LivesUnderTheHomeFoldersPreferences) {
  testing::TemporaryHome home("defaults-home");
  UserDefaults& d = UserDefaults::standard();
  EXPECT_EQ(d.filePath(), home.path() + "/Library/Preferences/" + Paths::bundleIdentifier() + ".plist");
  d.set("FlatMode", true);
  ASSERT_TRUE(d.synchronize());
  auto onDisk = readPropertyListFile(d.filePath());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ((*onDisk)["FlatMode"], Value(true));
}

}  // namespace
}  // namespace velmora
