#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;

const char* const kCacheFolders[] = {
    "FilesRepository",     "Products", "ShopProducts", "VelmoraShareRemenantCache", "VelmoraShareTransientCache",
    "vicinitiesRepository"};

// Each test runs in its own process with its own home folder, so the shared
// store and the standard user defaults start fresh.
class SettingsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {}
  void TearDown() override {
    UserDefaults::standard().synchronize();  // no save may still be running when the folder goes
  }
  // Records the names posted on the store's centre.
  ObserverToken recordPosts(SettingsManager& s, std::vector<std::string>& posted) {
    return s.addObserver("", nullptr, [&posted](const Notification& n) {
      EXPECT_EQ(n.object, nullptr);
      EXPECT_TRUE(n.userInfo.isNull());
      posted.push_back(n.name);
    });
  }
  testing::TemporaryHome home{"settings"};
  testing::LogCapture log;
};

TEST_F(SettingsManagerTest, FirstLaunchClearsEverythingAndWritesTheSixFirstRunValues) {
  UserDefaults& defaults = UserDefaults::standard();
  defaults.set("NightVision", true);  // a preference from an earlier install
  defaults.set("GeolocationManager_Locations", Value::Array{"Paris"});
  for (const char* f : kCacheFolders) {
    fs::create_directories(Paths::caches() + "/" + f + "/sub");
    std::FILE* file = std::fopen((Paths::caches() + "/" + f + "/sub/x.bin").c_str(), "w");
    std::fclose(file);
  }
  fs::create_directories(Paths::caches() + "/OtherCache");

  SettingsManager::resetDefaultsIfNeeded();

  // Writing the defaults is what a first run does: nothing a user would take for a fault.
  EXPECT_TRUE(log.lines().empty()) << log.text();
  for (const char* f : kCacheFolders) EXPECT_FALSE(fs::exists(Paths::caches() + "/" + f)) << f;
  EXPECT_TRUE(fs::exists(Paths::caches() + "/OtherCache"));
  // Exactly the first-run table, in its order, with its types.
  ASSERT_TRUE(defaults.synchronize());
  UserDefaults relaunched(defaults.filePath());
  Value::Dictionary expected{{"FullDefaultsReset", false}, {"VisibleOnly", true},        {"CompassIsActivated", true},
                             {"FlatMode", false},          {"ConstellationNameType", 1}, {"HorizonSilhouetteType", 3}};
  EXPECT_EQ(Value(relaunched.persistentDomain()), Value(expected));

  // The next launch keeps the preferences.
  log.clear();
  SettingsManager& s = SettingsManager::sharedManager();
  s.setBool("NightVision", true);
  defaults.reload();
  SettingsManager::resetDefaultsIfNeeded();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(s.boolForKey("NightVision"));

  // FullDefaultsReset = YES makes the next launch reset again.
  s.setBool(kFullDefaultsReset, true);
  defaults.reload();
  SettingsManager::resetDefaultsIfNeeded();
  EXPECT_EQ(
      log.lines(),
      (std::vector<std::string>{"Settings reset to their defaults, as asked; downloaded content and caches cleared"}));
  EXPECT_FALSE(s.boolForKey("NightVision"));
  EXPECT_EQ(s.integerForKey(kHorizonSilhouetteType), 3);
}

TEST_F(SettingsManagerTest, ASettingsFileThatCannotBeReadOutlivesTheFirstRunReset) {
  // Too large to be read: the store starts empty, which the reset takes for a first run.
  auto makeUnreadable = [](const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("<plist><dict><key>NightVision</key><true/>", f);
    std::fclose(f);
    fs::resize_file(path, UserDefaults::kMaximumFileBytes + 1);
  };
  const std::string caches = home.file("Caches");
  fs::create_directories(caches + "/FilesRepository");
  {
    // Set aside, it survives as "<file>.corrupt"; the reset then writes a fresh file.
    const std::string path = home.file("prefs.plist");
    makeUnreadable(path);
    UserDefaults defaults(path);
    SettingsManager::resetDefaultsIfNeeded(defaults, caches);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fs::file_size(path + ".corrupt"), UserDefaults::kMaximumFileBytes + 1);
    EXPECT_TRUE(UserDefaults(path).hasStoredValue(kFullDefaultsReset));
  }
  fs::create_directories(caches + "/FilesRepository");
  {
    // Neither readable nor movable (no room in its name for ".corrupt"): nothing is
    // reset, removed or written.
    const std::string path = home.file(std::string(250, 'q'));
    makeUnreadable(path);
    log.clear();
    UserDefaults defaults(path);
    SettingsManager::resetDefaultsIfNeeded(defaults, caches);
    defaults.synchronize();
    EXPECT_TRUE(log.contains("settings unreadable; no reset")) << log.text();
    EXPECT_EQ(fs::file_size(path), UserDefaults::kMaximumFileBytes + 1);
    EXPECT_TRUE(fs::exists(caches + "/FilesRepository"));
  }
}

// What another user left at the settings path while an earlier version kept Preferences
// open to all (0777), met by a launch and its first-run reset: the link (symbolic or
// hard) or file is set aside unfollowed as "<file>.corrupt", what it leads to (or the
// file a hard link is another name of) is neither read, re-moded,
// deleted nor written, the user is told, and the settings (a password among them) go
// into a fresh file of the user's alone, in a Preferences folder narrowed to 0700.
TEST_F(SettingsManagerTest, ALinkAnotherUserLeftAtTheSettingsPathIsSetAsideNotFollowed) {
  VELMORA_REQUIRE_ROOT();
  struct Case {
    const char* what;
    // Prepares the thing at the settings path; returns what it leads to (or may reach).
    std::function<std::string(const std::string& settings, const std::string& mine, const std::string& drop)> prepare;
    const char* told;
  } cases[] = {
      {"another user's link to a property list of the user's",
       [](const std::string& settings, const std::string& mine, const std::string&) {
         std::ofstream(mine + "/earlier.plist") << "<plist><dict><key>NightVision</key><true/></dict></plist>";
         testing::othersLink(mine + "/earlier.plist", settings);
         return mine + "/earlier.plist";
       },
       "is a link another user made"},
      {"another user's link to a text file of the user's",
       [](const std::string& settings, const std::string& mine, const std::string&) {
         std::ofstream(mine + "/notes.txt") << "the user's notes";
         testing::othersLink(mine + "/notes.txt", settings);
         return mine + "/notes.txt";
       },
       "is a link another user made"},
      {"another user's link to a folder of the user's",
       [](const std::string& settings, const std::string& mine, const std::string&) {
         fs::create_directories(mine + "/photos");
         std::ofstream(mine + "/photos/sky.jpg") << "a photo";
         testing::othersLink(mine + "/photos", settings);
         return mine + "/photos";
       },
       "is a link another user made"},
      {"another user's link to a missing file in their folder",
       [](const std::string& settings, const std::string&, const std::string& drop) {
         testing::othersLink(drop + "/settings.plist", settings);
         return drop + "/settings.plist";
       },
       "is a link another user made"},
      {"the user's own link to a missing file in another user's folder",
       [](const std::string& settings, const std::string&, const std::string& drop) {
         fs::create_symlink(drop + "/settings.plist", settings);
         return drop + "/settings.plist";
       },
       "belongs to user nobody"},
      {"a second name another user gave a property list of the user's (a hard link)",
       [](const std::string& settings, const std::string& mine, const std::string&) {
         std::ofstream(mine + "/earlier.plist") << "<plist><dict><key>NightVision</key><true/></dict></plist>";
         fs::permissions(mine + "/earlier.plist", fs::perms(0644));
         fs::create_hard_link(mine + "/earlier.plist", settings);
         return mine + "/earlier.plist";
       },
       "has another name too"},
      {"a settings file another user put there",
       [](const std::string& settings, const std::string&, const std::string& drop) {
         testing::othersFile(settings,
                             "<plist><dict><key>VelmoraShareLogin</key><string>theirs</string></dict></plist>", 0666);
         return drop;
       },
       "belongs to user nobody"},
  };
  // A folder, file or link with everything in it: content, owner and mode.
  auto state = [](const std::string& path) {
    std::string text = std::to_string(testing::ownerOf(path)) + " " + std::to_string(testing::modeOf(path));
    if (fs::is_regular_file(fs::symlink_status(path))) text += " " + readFile(path).valueOr("unreadable");
    if (fs::is_directory(fs::symlink_status(path)))
      for (const auto& entry : fs::recursive_directory_iterator(path))
        text += " " + entry.path().string() + " " + std::to_string(testing::modeOf(entry.path().string()));
    return text;
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base = home.file(std::to_string(n++));
    const std::string mine = base + "/mine";  // a folder of the user's, 0755
    const std::string drop = base + "/drop";  // the other user's, open to all
    fs::create_directories(mine);
    fs::permissions(mine, fs::perms(0755));
    testing::othersFolder(drop, 0777);
    Paths::setHome(base + "/home");
    const std::string preferences = base + "/home/Library/Preferences";
    fs::create_directories(preferences);
    fs::permissions(preferences, fs::perms(0777));  // left open by an earlier version
    const std::string settings = preferences + "/" + Paths::bundleIdentifier() + ".plist";
    const std::string target = c.prepare(settings, mine, drop);
    const std::string targetBefore = state(target), mineBefore = state(mine), dropBefore = state(drop);
    const std::string atPathBefore = state(settings);

    log.clear();
    {
      UserDefaults defaults(Paths::preferences() + "/" + Paths::bundleIdentifier() + ".plist");
      SettingsManager::resetDefaultsIfNeeded(defaults, Paths::caches());
      defaults.set("VelmoraSharePassword", "s3cret");
      ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_TRUE(log.contains(c.told)) << log.text();
    EXPECT_TRUE(log.contains("kept as " + settings + ".corrupt")) << log.text();
    EXPECT_EQ(state(target), targetBefore);
    EXPECT_EQ(state(mine), mineBefore);
    EXPECT_EQ(state(drop), dropBefore);
    EXPECT_EQ(state(settings + ".corrupt"), atPathBefore);  // set aside as it was
    // The settings: a fresh plain file of the user's alone, the only place the password is.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
    EXPECT_EQ(testing::modeOf(settings), 0600u);
    EXPECT_EQ(testing::modeOf(preferences), 0700u);
    UserDefaults relaunched(settings);
    EXPECT_EQ(relaunched.stringForKey("VelmoraSharePassword"), "s3cret");
    EXPECT_TRUE(relaunched.hasStoredValue(kFullDefaultsReset));
    for (const auto& entry : fs::recursive_directory_iterator(base))
      if (entry.is_regular_file() && entry.path() != settings)
        EXPECT_EQ(readFile(entry.path()).valueOr("").find("s3cret"), std::string::npos) << entry.path();
  }
}

TEST_F(SettingsManagerTest, StoriesResetOnlyClearsItsFlag) {
  SettingsManager& s = SettingsManager::sharedManager();
  std::vector<std::string> posted;
  auto token = recordPosts(s, posted);
  s.setBool(kFullDefaultsReset, false);
  s.setBool(kFullStoriesReset, true);
  s.setBool("NightVision", true);
  posted.clear();
  SettingsManager::resetDefaultsIfNeeded();
  EXPECT_TRUE(log.lines().empty()) << log.text();  // nothing is erased: nothing to tell
  EXPECT_FALSE(s.boolForKey(kFullStoriesReset));
  EXPECT_TRUE(s.objectForKey(kFullStoriesReset).isBool());
  EXPECT_TRUE(s.boolForKey("NightVision"));
  EXPECT_TRUE(posted.empty());  // the reset works beside the store and posts nothing
}

TEST_F(SettingsManagerTest, SettersPostTheirKeyEvenWhenUnchangedAndReadsDefault) {
  SettingsManager& s = SettingsManager::sharedManager();
  EXPECT_FALSE(s.boolForKey("Absent"));
  EXPECT_EQ(s.integerForKey("Absent"), 0);
  EXPECT_EQ(s.floatForKey("Absent"), 0.0f);
  EXPECT_EQ(s.doubleForKey("Absent"), 0.0);
  EXPECT_TRUE(s.objectForKey("Absent").isNull());
  EXPECT_TRUE(s.valueForKey("Absent").isNull());

  std::vector<std::string> posted;
  auto token = recordPosts(s, posted);
  // An observer of one key reads the new value back inside the setter.
  bool seenInside = false;
  auto nightVision =
      s.addObserver("NightVision", nullptr, [&](const Notification&) { seenInside = s.boolForKey("NightVision"); });
  s.setBool("NightVision", true);
  EXPECT_TRUE(seenInside);
  s.setBool("NightVision", true);  // same value: posted again
  s.setInteger("ConstellationNameType", 2);
  s.setFloat("lastFov", 0.75f);
  s.setDouble("lastEyeViewAzimuth", -1.5);
  s.setObject("MapDisplayMode", "skyview");
  s.setValue("Tonight_Filters", Value(Value::Dictionary{{"minAltitude", 10}}));
  s.removeObjectForKey("MapDisplayMode");  // posts nothing
  EXPECT_EQ(posted, (std::vector<std::string>{"NightVision", "NightVision", "ConstellationNameType", "lastFov",
                                              "lastEyeViewAzimuth", "MapDisplayMode", "Tonight_Filters"}));
  EXPECT_EQ(s.integerForKey("ConstellationNameType"), 2);
  EXPECT_EQ(s.floatForKey("lastFov"), 0.75f);
  EXPECT_EQ(s.doubleForKey("lastEyeViewAzimuth"), -1.5);
  EXPECT_TRUE(s.objectForKey("MapDisplayMode").isNull());
  EXPECT_EQ(s.objectForKey("Tonight_Filters")["minAltitude"].toInteger(), 10);
  EXPECT_EQ(s.dictionaryRepresentation().size(), 5u);

  // While shouldNotify is NO, setters store silently.
  posted.clear();
  s.setShouldNotify(false);
  s.setBool("FlatMode", true);
  s.setShouldNotify(true);
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(s.boolForKey("FlatMode"));

  // Settings written are saved right away (a new launch sees them).
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  UserDefaults relaunched(UserDefaults::standard().filePath());
  EXPECT_TRUE(relaunched.boolForKey("FlatMode"));
  EXPECT_EQ(relaunched.integerForKey("ConstellationNameType"), 2);

  // Setters are safe off the main thread; their posts arrive on that thread.
  std::thread::id postedOn;
  auto flat = s.addObserver("FlatMode", nullptr, [&](const Notification&) { postedOn = std::this_thread::get_id(); });
  std::thread background([&] { s.setBool("FlatMode", false); });
  std::thread::id backgroundId = background.get_id();
  background.join();
  EXPECT_EQ(postedOn, backgroundId);
}

TEST_F(SettingsManagerTest, RegisterDefaultsRestoresNumbersPostingOnlyChanges) {
  SettingsManager& s = SettingsManager::sharedManager();
  s.setBool("NightVision", true);
  s.setInteger("ConstellationNameType", 1);
  s.setDouble("lastFov", 1.0);
  s.setObject("MapDisplayMode", "skyview");
  Value::Dictionary snapshot = s.dictionaryRepresentation();
  snapshot.set("NightVision", false);           // changed
  snapshot.set("ConstellationNameType", 1.0);   // same number, other type: unchanged
  snapshot.set("FlatMode", false);              // absent before: changed
  snapshot.set("MapDisplayMode", "spaceview");  // strings are not restored
  snapshot.set("lastFov", 1.0);

  std::vector<std::string> posted;
  auto token = recordPosts(s, posted);
  s.registerDefaults(snapshot);
  EXPECT_EQ(posted, (std::vector<std::string>{"NightVision", "FlatMode"}));
  EXPECT_FALSE(s.boolForKey("NightVision"));
  EXPECT_TRUE(s.objectForKey("FlatMode").isBool());
  EXPECT_EQ(s.objectForKey("MapDisplayMode").string(), "skyview");

  // With notification off it stays silent but still stores.
  posted.clear();
  s.setShouldNotify(false);
  s.registerDefaults(Value::Dictionary{{"NightVision", true}});
  s.setShouldNotify(true);
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(s.boolForKey("NightVision"));
}

}  // namespace
}  // namespace velmora
