// The user's settings around a story, on the real settings file of a temporary home:
// what paragraphs change is put back before the next paragraph and at the closing,
// every setting comes back as it was at the opening (of any type), keys that appeared
// during the story go, the map takes its own look and real time again; and a story
// whose process was killed is undone at the next launch.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoriesTestSupport.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"
#include "stories/BookSettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

using D = Value::Dictionary;

class BookSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::setBundle(VELMORA_BUNDLE_DIR); }
  void TearDown() override { RunLoop::main().runFor(0); }

  static SettingsManager& settings() { return SettingsManager::sharedManager(); }
  static void userSettings() {
    settings().setBool(kNightVisionKey, false);
    settings().setObject("UserNote", Value("kept"));
    settings().setObject(kPresentLocationKey, Value(D{{"Latitude", 48.85}, {"Longitude", 2.35}, {"Name", "Paris"}}));
    settings().setObject("playedParagraphIndex_bookorion", 1);
  }

  TemporaryHome home{"book-settings"};
  LogCapture log;
};

TEST_F(BookSettingsTest, AStoryChangesTheMapAndTheClosingPutsTheUsersSettingsBack) {
  ManualTime time(795735020.0);
  userSettings();
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  ASSERT_TRUE(appearance.loadAppearanceTheme("NightMapAppearance"));
  int nightVisionPosts = 0;
  ObserverToken token =
      settings().addObserver(kNightVisionKey, nullptr, [&](const Notification&) { ++nightVisionPosts; });
  const Value::Dictionary before = settings().dictionaryRepresentation();

  BookSettingsManager::rememberLiveObservationSettings();
  EXPECT_EQ(appearance.loadedTheme(), kStoriesAppearanceTheme);

  // First paragraph: night vision, and a key the user never had.
  BookSettingsManager::clearModifiedSettings();
  BookSettingsManager::setValue(Value(true), kNightVisionKey);
  BookSettingsManager::setValue(Value(7), "StoryOnlyKey");
  BookSettingsManager::setValue(Value(8), "StoryOnlyKey");
  EXPECT_TRUE(*appearance.nightVision());
  EXPECT_EQ(nightVisionPosts, 1);

  // Second paragraph: the first one's changes are undone before its own apply.
  BookSettingsManager::clearModifiedSettings();
  EXPECT_FALSE(settings().boolForKey(kNightVisionKey));
  EXPECT_FALSE(*appearance.nightVision());
  EXPECT_TRUE(settings().objectForKey("StoryOnlyKey").isNull());
  EXPECT_EQ(nightVisionPosts, 2);
  BookSettingsManager::setValue(Value(true), kNightVisionKey);
  BookSettingsManager::setValue(Value("story"), "UserNote");
  BookSettingsManager::setValue(Value(9), "StoryOnlyKey");
  // What the reader itself changes meanwhile: the place of couch reading, the bookmark,
  // a key that appears.
  settings().setObject(kPresentLocationKey, Value(D{{"Latitude", 45.0}, {"Longitude", 2.35}}));
  settings().setObject("playedParagraphIndex_bookorion", 3);
  settings().setObject("AppearedDuringTheStory", Value(1.5));
  TimeManager::sharedManager().setDate(800000000.0);
  ASSERT_FALSE(TimeManager::sharedManager().isRealTime());

  // Closing.
  BookSettingsManager::clearModifiedSettings();
  BookSettingsManager::restoreLiveObservationSettings();
  Value::Dictionary after = settings().dictionaryRepresentation();
  EXPECT_EQ(after.get("playedParagraphIndex_bookorion").toInteger(), 3) << "the bookmark outlives the story";
  after.set("playedParagraphIndex_bookorion", 1);
  EXPECT_EQ(Value(after), Value(before)) << "every other setting as before the story, no key more or less";
  EXPECT_FALSE(*appearance.nightVision());
  EXPECT_EQ(appearance.loadedTheme(), "NightMapAppearance");
  EXPECT_TRUE(TimeManager::sharedManager().isRealTime());
  EXPECT_EQ(TimeManager::sharedManager().date(), time.clock().now());

  // And so on disk, as the next launch reads it.
  ASSERT_TRUE(UserDefaults::standard().synchronize().ok());
  UserDefaults file(UserDefaults::standard().filePath());
  EXPECT_FALSE(file.boolForKey(kNightVisionKey));
  EXPECT_FALSE(file.hasStoredValue("AppearedDuringTheStory"));
  EXPECT_FALSE(file.hasStoredValue(kModifiedLiveObservationSettings));
  EXPECT_FALSE(file.hasStoredValue(kBookReaderModifiedDefaults));
  EXPECT_EQ(file.object(kPresentLocationKey)["Latitude"].toDouble(), 48.85);
}

TEST_F(BookSettingsTest, AStoryWhoseProcessWasKilledIsUndoneAtTheNextLaunch) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The story's process: opened, a paragraph applied, then killed without closing.
    ::close(ready[0]);
    userSettings();
    BookSettingsManager::rememberLiveObservationSettings();
    BookSettingsManager::setValue(Value(true), kNightVisionKey);
    BookSettingsManager::setValue(Value(5), "StoryOnlyKey");
    settings().setObject("AppearedDuringTheStory", Value("x"));
    UserDefaults::standard().synchronize();
    if (::write(ready[1], "r", 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // Bounded: a child that cannot get there fails the test instead of hanging it.
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  const bool signalled = ::poll(&wait, 1, 20000) == 1 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(signalled) << "the story's process never reached its paragraph";
  ASSERT_TRUE(WIFSIGNALED(status));

  // The next launch: its settings are those the killed story left.
  ASSERT_TRUE(settings().boolForKey(kNightVisionKey));
  ASSERT_EQ(settings().objectForKey(kPresentLocationKey)["Name"].string(), "Paris");
  EXPECT_TRUE(BookSettingsManager::restoreSettingsLeftByInterruptedStory());
  EXPECT_FALSE(settings().boolForKey(kNightVisionKey));
  EXPECT_TRUE(settings().objectForKey("StoryOnlyKey").isNull());
  EXPECT_TRUE(settings().objectForKey("AppearedDuringTheStory").isNull());
  EXPECT_EQ(settings().objectForKey("UserNote").string(), "kept");
  EXPECT_EQ(settings().objectForKey(kSelectedMapAppearanceKey).string(), "")
      << "the look the user had (none chosen), not the stories' one";
  for (const char* own : {kModifiedLiveObservationSettings, kBookReaderModifiedDefaults, kBookReaderAddedDefaults})
    EXPECT_TRUE(settings().objectForKey(own).isNull()) << own;
  EXPECT_TRUE(log.contains("a story did not close")) << log.text();
  EXPECT_FALSE(BookSettingsManager::restoreSettingsLeftByInterruptedStory()) << "once only";
}

}  // namespace
}  // namespace velmora::testing
