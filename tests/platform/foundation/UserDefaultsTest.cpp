#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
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

// A writer started ahead of any change (at a program's start) saves the changes that
// come later, is not started twice, and lets a store that never changed go at once.
TEST_F(UserDefaultsTest, AWriterStartedAheadSavesLaterChangesAndLetsAnUnchangedStoreGo) {
  { UserDefaults(file).startWriter(); }  // nothing to save: its end does not wait
  EXPECT_FALSE(fs::exists(file));
  {
    UserDefaults d(file);
    d.startWriter();
    d.startWriter();
    d.set("lastFov", 0.5);
    d.set("MapDisplayMode", "spaceview");
    EXPECT_TRUE(d.synchronize());
    d.set("lastFov", 0.75);  // saved as the store goes
  }
  UserDefaults again(file);
  EXPECT_EQ(again.doubleForKey("lastFov"), 0.75);
  EXPECT_EQ(again.stringForKey("MapDisplayMode"), "spaceview");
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

// A child forked while the writer thread saves starts with the settings' locks free:
// its own saves end (it waited for ever on the file lock the parent's writer held).
TEST_F(UserDefaultsTest, AChildForkedWhileTheWriterSavesCanSave) {
  UserDefaults& settings = UserDefaults::standard();
  // The writer thread is running before the first fork, as in a program that has saved
  // once. (The sanitizers' allocator holds no lock across a fork: a child forked while a
  // thread is being set up in the parent can find that allocator locked for good.)
  settings.set("started", true);
  ASSERT_TRUE(settings.synchronize().ok());
  const std::string payload(2000000, 'x');
  for (int round = 0; round < 10; ++round) {
    settings.set("payload", Value(payload + std::to_string(round)));  // the writer saves 2 MB now
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(answer[0]);
      UserDefaults::standard().set("child", round);
      const bool saved = UserDefaults::standard().synchronize().ok();
      ::_exit(::write(answer[1], saved ? "y" : "n", 1) == 1 ? 0 : 2);
    }
    ::close(answer[1]);
    pollfd wait{answer[0], POLLIN, 0};
    char c = 0;
    const bool answered = ::poll(&wait, 1, 20000) == 1 && ::read(answer[0], &c, 1) == 1;
    ::close(answer[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(answered) << "round " << round << ": the child's save never ended";
    EXPECT_EQ(c, 'y') << "round " << round;
  }
  EXPECT_TRUE(settings.synchronize().ok());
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

TEST_F(UserDefaultsTest, AValueTheFileCannotHoldIsRefusedAndLaterSavesGoOn) {
  using namespace std::string_literals;
  const Value nulString = Value("Vega\0"s);
  struct Case {
    const char* what;
    std::string key;
    Value value;
  } cases[] = {
      {"NUL in a string", "SimbadSearches", Value(Value::Array{Value(Value::Dictionary{{"name", nulString}})})},
      {"NUL in a key", "Search\0es"s, Value(1)},
      {"NUL in an inner key", "presentLocation", Value(Value::Dictionary{{"Latitude"s + '\0', 1.0}})},
      {"null inside", "ObservationConditions", Value(Value::Array{Value(1), Value()})},
      {"far date", "lastDate", Value::date(4e14)},
      {"NaN date", "lastDate", Value::date(std::nan(""))},
  };
  UserDefaults d(file);
  d.set("FlatMode", true);
  int later = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    EXPECT_FALSE(d.set(c.key, c.value));
    EXPECT_TRUE(log.contains("refused")) << log.text();
    EXPECT_FALSE(d.hasStoredValue(c.key));
    // The user's next change is saved as if nothing had happened.
    EXPECT_TRUE(d.set("later", ++later));
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(file).integerForKey("later"), later);
  }
  // A date within range is kept.
  EXPECT_TRUE(d.set("lastDate", Value::date(-2e13)));
  EXPECT_TRUE(d.synchronize());
  EXPECT_EQ(UserDefaults(file).object("lastDate"), Value::date(-2e13));
}

// Memory that runs out while the writer's thread writes the values out (as it did on a
// starved machine, the exception ending the program) fails that save as any failed save:
// logged, the file's last good form kept, the values kept in memory and the next change
// saved with them.
TEST_F(UserDefaultsTest, ASaveThatRunsOutOfMemoryFailsAloneAndTheNextChangeIsSaved) {
  UserDefaults d(file);
  d.set("FlatMode", true);
  ASSERT_TRUE(d.synchronize());
  UserDefaults::failNextSavesForTesting(1);
  d.set("later", 1);
  const Status failed = d.synchronize();
  UserDefaults::failNextSavesForTesting(0);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(log.contains("not saved: no memory to write them")) << log.text();
  EXPECT_TRUE(UserDefaults(file).boolForKey("FlatMode"));
  EXPECT_FALSE(UserDefaults(file).hasStoredValue("later"));
  EXPECT_EQ(d.integerForKey("later"), 1);
  d.set("next", 2);
  EXPECT_TRUE(d.synchronize());
  const UserDefaults reread(file);
  EXPECT_EQ(reread.integerForKey("later"), 1);
  EXPECT_EQ(reread.integerForKey("next"), 2);
}

TEST_F(UserDefaultsTest, StoredValuesWithoutAnXmlFormAreDroppedAtLoading) {
  // Read back fine, but no XML writer takes a date of year 99999999: kept, it would
  // make every save fail.
  {
    std::ofstream(file) << "<plist><dict><key>kept</key><integer>7</integer>"
                           "<key>far</key><date>99999999-01-01T00:00:00Z</date></dict></plist>";
  }
  UserDefaults d(file);
  EXPECT_EQ(d.integerForKey("kept"), 7);
  EXPECT_FALSE(d.hasStoredValue("far"));
  EXPECT_TRUE(log.contains("value of far dropped")) << log.text();
  d.set("new", 1);
  ASSERT_TRUE(d.synchronize());
  UserDefaults again(file);
  EXPECT_EQ(again.integerForKey("kept"), 7);
  EXPECT_EQ(again.integerForKey("new"), 1);
}

TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsSetAsideNotOverwritten) {
  // What the first-run reset does with a store it takes for empty: remove the domain,
  // write the first values.
  auto firstRunReset = [](UserDefaults& d) {
    d.removePersistentDomain();
    d.set("FullDefaultsReset", false);
    return d.synchronize();
  };
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    bool (*intact)(const std::string& kept);
  } cases[] = {
      {"a folder",
       [](const std::string& path) {
         fs::create_directories(path);
         std::ofstream(path + "/inside") << "mine";
       },
       [](const std::string& kept) { return *readFile(kept + "/inside") == "mine"; }},
      {"larger than the limit",
       [](const std::string& path) {
         std::ofstream(path) << "<plist><dict>";
         fs::resize_file(path, UserDefaults::kMaximumFileBytes + 1);  // sparse: no disk used
       },
       [](const std::string& kept) { return fs::file_size(kept) == UserDefaults::kMaximumFileBytes + 1; }},
      {"not readable",
       [](const std::string& path) {
         std::ofstream(path) << "<plist><dict><key>a</key><true/></dict></plist>";
         fs::permissions(path, fs::perms::none);
       },
       [](const std::string& kept) { return fs::exists(kept); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "not readable" && ::geteuid() == 0) continue;  // root reads it anyway
    fs::remove_all(file);
    fs::remove_all(file + ".corrupt");
    c.make(file);
    log.clear();
    {
      UserDefaults d(file);
      EXPECT_TRUE(d.persistentDomain().empty());
      EXPECT_TRUE(log.contains("cannot be read")) << log.text();
      EXPECT_TRUE(log.contains("kept as " + file + ".corrupt")) << log.text();
      EXPECT_TRUE(firstRunReset(d));
    }
    EXPECT_TRUE(c.intact(file + ".corrupt"));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(UserDefaults(file).hasStoredValue("FullDefaultsReset"));
  }

  // A file that can be neither read nor set aside (its name leaves no room for
  // ".corrupt") is left alone for the whole run: no save, no removal.
  const std::string longName = dir + "/" + std::string(250, 'p');
  std::ofstream(longName) << "<plist><dict>";
  fs::resize_file(longName, UserDefaults::kMaximumFileBytes + 1);
  log.clear();
  UserDefaults d(longName);
  EXPECT_TRUE(log.contains("could not be set aside")) << log.text();
  EXPECT_FALSE(firstRunReset(d));
  EXPECT_TRUE(fs::exists(longName));
  EXPECT_EQ(fs::file_size(longName), UserDefaults::kMaximumFileBytes + 1);
}

TEST_F(UserDefaultsTest, AFileThatIsALinkIsWrittenThroughTheLink) {
  fs::create_directories(dir + "/dotfiles");
  const std::string target = dir + "/dotfiles/velmora.plist";
  fs::create_symlink("dotfiles/velmora.plist", file);  // relative to the link's folder
  {
    UserDefaults d(file);
    d.set("FlatMode", true);
    ASSERT_TRUE(d.synchronize());  // the target does not exist yet: made through the link
    d.set("FlatMode", false);
    ASSERT_TRUE(d.synchronize());  // and replaced atomically beside it
  }
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ((*readPropertyListFile(target))["FlatMode"], Value(false));
  EXPECT_EQ(UserDefaults(file).object("FlatMode"), Value(false));
  for (const std::string& folder : {dir, dir + "/dotfiles"})
    for (auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  // Forgetting everything empties the target and keeps the link.
  UserDefaults d(file);
  ASSERT_TRUE(d.removePersistentDomain());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_FALSE(fs::exists(target));
  d.set("VisibleOnly", true);
  ASSERT_TRUE(d.synchronize());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_TRUE((*readPropertyListFile(target))["VisibleOnly"].toBool());

  // A loop of links is a failed write with a reason, never a replaced link.
  const std::string loop = dir + "/loop.plist";
  fs::create_symlink("loop.plist", loop);
  Status written = writeFileAtomically(loop, "x");
  EXPECT_FALSE(written);
  EXPECT_NE(written.error().find("symbolic links"), std::string::npos) << written.error();
  EXPECT_TRUE(fs::is_symlink(loop));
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

// The settings hold the photo-sharing password: the file and the home's folders are
// their owner's alone, whatever the umask, on a fresh home and on one an earlier version
// left readable by everybody.
TEST(UserDefaultsStandard, TheSettingsAndTheHomesFoldersAreTheirOwnersAlone) {
  const std::string homeBefore = Paths::home();
  const mode_t umaskBefore = ::umask(022);  // the usual one: new files 0644, folders 0755
  testing::TemporaryFolder root("private-home");
  auto modesUnder = [](const std::string& home) {
    std::vector<std::pair<std::string, unsigned>> modes{{".", unsigned(fs::status(home).permissions())}};
    for (const auto& entry : fs::recursive_directory_iterator(home))
      modes.emplace_back(fs::relative(entry.path(), home).string(), unsigned(entry.symlink_status().permissions()));
    return modes;
  };
  for (bool earlierVersion : {false, true}) {
    SCOPED_TRACE(earlierVersion ? "a home left open by an earlier version" : "a fresh home");
    const std::string home = root.path() + (earlierVersion ? "/earlier" : "/fresh");
    const std::string file = home + "/Library/Preferences/" + Paths::bundleIdentifier() + ".plist";
    if (earlierVersion) {
      fs::create_directories(home + "/Library/Preferences");
      for (const char* folder : {"", "/Library", "/Library/Preferences"})
        fs::permissions(home + folder, fs::perms(0755));
      std::ofstream(file) << "<plist><dict><key>VelmoraSharePassword</key><string>old</string></dict></plist>";
      fs::permissions(file, fs::perms(0644));
    }
    Paths::setHome(home);
    {
      UserDefaults d(Paths::preferences() + "/" + Paths::bundleIdentifier() + ".plist");
      if (earlierVersion) EXPECT_EQ(unsigned(fs::status(file).permissions()) & 0777, 0600u) << "at loading";
      d.set("VelmoraSharePassword", "s3cret");
      ASSERT_TRUE(d.synchronize());
    }
    auto modes = modesUnder(home);
    EXPECT_GE(modes.size(), 4u);  // the home, Library, Preferences, the settings
    for (const auto& [name, mode] : modes) {
      const bool folder = fs::is_directory(home + "/" + name);
      EXPECT_EQ(mode & 0777, folder ? 0700u : 0600u) << name;
    }
  }
  Paths::setHome(homeBefore);
  ::umask(umaskBefore);
}

}  // namespace
}  // namespace velmora
