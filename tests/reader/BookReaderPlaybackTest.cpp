// The reader's playback, headless inside the map overlay: rewinds and their 3.0 s rule,
// the bookmark (written only by rewinds and contents choices, a stored index beyond the
// book giving 0), skips past the end, the natural end closing the reader, the headings
// a paragraph shows, the compass and idle-timer settings, the tutorial, and the pause
// asked while a paragraph is still starting.
#include "ReaderTestSupport.h"
#include "stories/BookSettingsManager.h"

namespace velmora::testing {
namespace {

constexpr char kBookmark[] = "playedParagraphIndex_bookcom.example.stories.orion";

class BookReaderPlaybackTest : public ReaderTest {};

TEST_F(BookReaderPlaybackTest, ASecondRewindWithinThreeSecondsGoesBackAParagraph) {
  struct Case {
    double gap;       // seconds between the two rewinds
    int afterFirst;   // paragraph played after the first rewind
    int afterSecond;  // after the second
  } cases[] = {{2.9, 5, 4}, {3.1, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    SettingsManager::sharedManager().setValue(kBookmark, Value(5));
    BookReader* reader = open();
    ASSERT_NE(reader, nullptr);
    start(false);
    advance(3.5);
    ASSERT_EQ(reader->state(), BookReader::kPlaying);
    ASSERT_EQ(reader->playedParagraphIndex(), 5);
    reader->fastRewind();
    advance(0.2);
    EXPECT_EQ(reader->state(), BookReader::kPlaying);
    EXPECT_EQ(reader->playedParagraphIndex(), c.afterFirst);
    advance(c.gap - 0.2);
    reader->fastRewind();
    advance(0.2);
    EXPECT_EQ(reader->state(), BookReader::kPlaying);
    EXPECT_EQ(reader->playedParagraphIndex(), c.afterSecond);
    EXPECT_EQ(stored(kBookmark).toInteger(-1), c.afterSecond) << "a rewind stores the bookmark";
    close();
  }
}

TEST_F(BookReaderPlaybackTest, ARewindSoonAfterTheOpeningGoesBackExceptOnTheFirstParagraph) {
  for (int from : {0, 4}) {
    SCOPED_TRACE(from);
    SettingsManager::sharedManager().setValue(kBookmark, Value(from));
    BookReader* reader = open();
    start(false);
    advance(1.0);
    reader->fastRewind();
    advance(0.2);
    EXPECT_EQ(reader->playedParagraphIndex(), std::max(from - 1, 0));
    EXPECT_EQ(stored(kBookmark).toInteger(-1), std::max(from - 1, 0));
    close();
  }
}

TEST_F(BookReaderPlaybackTest, TheNaturalAdvanceLeavesTheBookmarkWhereARewindOrNothingPutIt) {
  BookReader* reader = open(ReaderBookPlan{.seconds = 1});
  start(false);
  advance(4.5);  // paragraphs 0 to 3, a little over a second each
  EXPECT_EQ(reader->playedParagraphIndex(), 3);
  EXPECT_TRUE(stored(kBookmark).isNull());
  close();
  EXPECT_EQ(reopen()->playedParagraphIndex(), 0);
  close();

  // A stored index outside the book starts at the first paragraph.
  for (int bad : {7, 6, -2}) {
    SettingsManager::sharedManager().setValue(kBookmark, Value(bad));
    EXPECT_EQ(reopen()->playedParagraphIndex(), 0) << bad;
    close();
  }
  SettingsManager::sharedManager().setValue(kBookmark, Value("3"));
  EXPECT_EQ(reopen()->playedParagraphIndex(), 0) << "a bookmark that is not a number";
  close();
}

TEST_F(BookReaderPlaybackTest, SkippingPastTheLastParagraphIdlesAndTheNaturalEndCloses) {
  SettingsManager::sharedManager().setValue(kBookmark, Value(5));
  BookReader* reader = open(ReaderBookPlan{.seconds = 2});
  start(false);
  advance(0.5);
  ASSERT_EQ(reader->state(), BookReader::kPlaying);
  EXPECT_TRUE(screenKeptAwake());
  reader->fastForward();
  advance(0.5);
  EXPECT_EQ(reader->state(), BookReader::kIdle);
  EXPECT_EQ(overlay_->bookReader(), reader) << "the reader stays open";
  EXPECT_FALSE(screenKeptAwake()) << "nothing plays: the screen may sleep";
  EXPECT_EQ(reader->midIcon().tag(), BookReader::kPlayTag);

  // Play replays the last paragraph; its natural end closes the reader.
  ReaderPosts inactive(BOOK_READER_IS_INACTIVE), hide(HIDE_BOOK_READER);
  reader->play();
  advance(0.5);
  EXPECT_EQ(reader->playedParagraphIndex(), 5);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
  advance(2.0);
  EXPECT_EQ(inactive.size(), 1u);
  EXPECT_EQ(hide.size(), 1u);
  EXPECT_EQ(overlay_->bookReader(), nullptr);
  RunLoop::main().runFor(0);
  EXPECT_FALSE(screenKeptAwake()) << "the end lets the screen sleep again";
}

TEST_F(BookReaderPlaybackTest, SkipWhilePausedRestartsTheParagraphAndRewindWhileIdleDoesNothing) {
  BookReader* reader = open();
  reader->fastRewind();
  EXPECT_FALSE(log_.contains("state 0"));  // a developer's trace only
  EXPECT_EQ(reader->state(), BookReader::kIdle);
  start(false);
  advance(1.0);
  reader->fastForward();
  advance(0.5);
  ASSERT_EQ(reader->playedParagraphIndex(), 1);
  reader->pause();
  advance(0.2);
  ASSERT_EQ(reader->state(), BookReader::kPaused);
  ASSERT_NE(reader->bookContentView(), nullptr) << "the contents show while paused";
  reader->fastForward();
  EXPECT_EQ(reader->bookContentView(), nullptr);
  advance(0.2);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
  EXPECT_EQ(reader->playedParagraphIndex(), 1) << "the paragraph starts again";
  EXPECT_TRUE(stored(kBookmark).isNull()) << "a skip stores nothing";
}

TEST_F(BookReaderPlaybackTest, APauseWhileAParagraphStartsPausesItOnceItHasStarted) {
  BookReader* reader = open();
  start(false);
  ASSERT_EQ(reader->state(), BookReader::kStarting);
  reader->pause();
  EXPECT_NE(reader->bookContentView(), nullptr);
  advance(0.5);
  EXPECT_EQ(reader->state(), BookReader::kPaused) << "the contents never show over a story that plays on";
  EXPECT_FALSE(reader->isPlaying());
  EXPECT_EQ(reader->midIcon().tag(), BookReader::kPlayTag);
  // Play goes on from there.
  reader->play();
  advance(0.5);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
  EXPECT_EQ(reader->bookContentView(), nullptr);

  // A pause then a play while the next paragraph starts: it plays on.
  reader->fastForward();
  ASSERT_EQ(reader->state(), BookReader::kStartingNext);
  reader->pause();
  reader->play();
  advance(0.5);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
}

TEST_F(BookReaderPlaybackTest, ChapterAndSectionHeadingsShowOnTheFirstParagraphUnderThem) {
  BookReader* reader = open(ReaderBookPlan{.paragraphsPerSection = {{2, 1}, {1, 2}}});
  struct Expected {
    const char* title;  // nullptr: none
    int kind;
  } expected[] = {{"Chapter title 1", 0}, {nullptr, 0},       {"Section 1.2", 1},
                  {"Chapter title 2", 0}, {"Section 2.2", 1}, {nullptr, 0}};
  ASSERT_EQ(reader->paragraphCount(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Value& entry = reader->paragraphEntry(i);
    if (!expected[i].title) {
      EXPECT_TRUE(entry["displayedTitle"].isNull()) << i;
      continue;
    }
    EXPECT_EQ(entry["displayedTitle"].toString(), expected[i].title) << i;
    EXPECT_EQ(entry["displayedTitleKind"].toInteger(-1), expected[i].kind) << i;
  }
  start(false);
  EXPECT_TRUE(reader->bookMessageView().chapterIsShown());
  EXPECT_EQ(reader->bookMessageView().chapterLabel().text(), "Chapter title 1");
}

TEST_F(BookReaderPlaybackTest, ChoosingAHeadingInTheContentsPlaysItsFirstParagraphAndStoresIt) {
  BookReader* reader = open();
  start(false);
  advance(0.5);
  reader->pause();
  advance(0.2);
  BookContentView* contents = reader->bookContentView();
  ASSERT_NE(contents, nullptr);
  // Rows: chapter 1, section 1.1, section 1.2, chapter 2, section 2.1.
  ASSERT_EQ(contents->tableOfContentEntries().size(), 5u);
  const int chapter2 = int(contents->tableOfContentEntries()[3]);
  reader->bookContentViewHasChangedBookPlayedPosition(chapter2);
  EXPECT_EQ(reader->bookContentView(), nullptr);
  advance(0.3);
  EXPECT_EQ(reader->playedParagraphIndex(), 3);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
  EXPECT_EQ(stored(kBookmark).toInteger(-1), 3);

  // A position past the table leaves the paragraph; play still follows.
  reader->pause();
  advance(0.2);
  reader->bookContentViewHasChangedBookPlayedPosition(99);
  advance(0.3);
  EXPECT_EQ(reader->playedParagraphIndex(), 3);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
}

TEST_F(BookReaderPlaybackTest, CompassFollowsTheModeAndClosingPutsBackSettingsAndRealTime) {
  struct Case {
    bool live;
    bool compassWhilePlaying;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.setBool(kCompassIsActivated, false);
    settings.setValue("FlatMode", Value(false));
    BookReader* reader = open(ReaderBookPlan{.live = true});
    ASSERT_NE(reader, nullptr);
    start(c.live);
    EXPECT_EQ(settings.boolForKey(kCompassIsActivated), c.compassWhilePlaying);
    EXPECT_EQ(reader->bookIsReadInRealTime(), c.live);
    advance(0.5);
    // A picture turns the compass off while it shows.
    EXPECT_FALSE(settings.boolForKey(kCompassIsActivated));
    settings.setValue("FlatMode", Value(true));  // changed while the story plays
    close();
    EXPECT_FALSE(settings.boolForKey(kCompassIsActivated)) << "the value found at the opening";
    EXPECT_FALSE(settings.boolForKey("FlatMode"));
    EXPECT_TRUE(stored(kModifiedLiveObservationSettings).isNull());
    EXPECT_FALSE(screenKeptAwake());
  }
}

TEST_F(BookReaderPlaybackTest, TheTutorialStartsAtOnceStoresZeroAndClosesOnPause) {
  BookReader* reader = open(ReaderBookPlan{.id = "com.example.stories.tutorial0000"});
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->bookReaderModeView(), nullptr) << "no start panel";
  advance(1.0);
  EXPECT_EQ(reader->state(), BookReader::kPlaying);
  reader->fastForward();
  advance(1.0);
  reader->fastRewind();
  advance(0.5);
  EXPECT_EQ(stored("playedParagraphIndex_bookcom.example.stories.tutorial0000").toInteger(-1), 0);
  ReaderPosts hide(HIDE_BOOK_READER);
  reader->pause();
  EXPECT_EQ(hide.size(), 1u);
  EXPECT_EQ(overlay_->bookReader(), nullptr);
  RunLoop::main().runFor(0);
  EXPECT_FALSE(screenKeptAwake()) << "every closing lets the screen sleep again";
}

TEST_F(BookReaderPlaybackTest, AFolderWithoutABookGivesNoReaderAndAMissingPictureLeavesItsSlotEmpty) {
  NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr,
                                           Value(ReaderDict{{"bookFolder", book_.path() + "/nothing"}}));
  EXPECT_EQ(overlay_->bookReader(), nullptr);
  EXPECT_TRUE(log_.contains("Warning: no book selected in the BookManager"));

  BookReader* reader = open(ReaderBookPlan{.seconds = 1});  // "picture.png" was never written
  start(false);
  advance(0.3);
  ASSERT_NE(reader->imageMediaView(), nullptr);
  EXPECT_EQ(reader->imageMediaView()->imageView().image(), nullptr);
  EXPECT_EQ(reader->imageMediaView()->imageCaption().text(), "Paragraph 0");
  advance(1.2);
  EXPECT_EQ(reader->playedParagraphIndex(), 1) << "the story goes on";
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The bundle's tutorials play through: each paragraph's action waits for OK (a tutorial
// is read live), and the last one's end closes the reader.
TEST_F(BookReaderPlaybackTest, TheBundlesTutorialsPlayThroughWithTheUsersOks) {
  for (const char* name : {"tutorialEN.vlr", "tutorialFR.vlr"}) {
    SCOPED_TRACE(name);
    const std::string folder = std::string(VELMORA_BUNDLE_DIR) + "/velmoraMediaTutorialStories/" + name;
    ReaderPosts searches(MAP_SEARCH_REQUESTED), inactive(BOOK_READER_IS_INACTIVE);
    NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr, Value(ReaderDict{{"bookFolder", folder}}));
    BookReader* reader = this->reader();
    ASSERT_NE(reader, nullptr);
    ASSERT_GE(reader->paragraphCount(), 2u);
    const std::size_t paragraphs = reader->paragraphCount();
    for (std::size_t i = 0; i < paragraphs; ++i) {
      advance(1.0);
      ASSERT_TRUE(reader->requiresUserAction()) << i;
      EXPECT_FALSE(reader->bookMessageView().actionLabel().text().empty());
      reader->userPressedTargetOkButton();
    }
    advance(0.5);
    EXPECT_EQ(searches.size(), paragraphs);
    EXPECT_EQ(inactive.size(), 1u);
    EXPECT_EQ(overlay_->bookReader(), nullptr);
    RunLoop::main().runFor(0);
  }
}

}  // namespace
}  // namespace velmora::testing

#include "platform/media/MediaOutput.h"
#include "services/TimeManager.h"
#include "stories/AnimationMedia.h"

namespace velmora::testing {
namespace {

// The bundle's sample story, read from the couch: its chart, narration, animation, movie
// and actions all play, the end closes the reader and the map is back in real time with
// the user's settings.
TEST_F(BookReaderPlaybackTest, TheSampleStoryPlaysThroughFromTheCouch) {
  setMediaOutput(MediaOutput::Fake);
  // The setting the map reads: the first paragraph turns the constellation lines on.
  SettingsManager::sharedManager().setValue("ConstellationLines", Value(false));
  const std::string folder = std::string(VELMORA_BUNDLE_DIR) + "/velmoraSampleStories/com.velmora.stories.orion";
  ReaderPosts images(SHOW_IMAGE_MEDIA), animations(THEATER_SENDS_ANIMATION), movies(SHOW_VIDEO_MEDIA),
      searches(MAP_SEARCH_REQUESTED), hide(HIDE_BOOK_READER);
  NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr, Value(ReaderDict{{"bookFolder", folder}}));
  ASSERT_NE(reader(), nullptr);
  start(false);
  EXPECT_FALSE(TimeManager::sharedManager().isRealTime()) << "couch mode: the story's best date";
  advance(1.0);
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey("ConstellationLines")) << "the paragraph's map settings";
  ASSERT_EQ(images.size(), 1u);
  ASSERT_NE(reader()->imageMediaView(), nullptr);
  EXPECT_NE(reader()->imageMediaView()->imageView().image(), nullptr) << "the chart";
  // The movie plays in real time on its fake sinks: the clock moves on with it. Each
  // action's message stays up for its time before the story goes on or ends.
  std::size_t searchesSeen = 0;
  double lastActionAt = 0, lastMessageShownFor = 0;
  std::string lastMessage;
  for (int i = 0; i < 1200 && hide.size() == 0; ++i) {
    clock_->advance(0.05);
    RunLoop::main().runFor(0.01);
    if (searches.size() != searchesSeen) {
      searchesSeen = searches.size();
      lastActionAt = clock_->monotonic();
    }
    if (hide.size() == 0 && reader() && reader()->bookMessageView().actionIsShown()) {
      lastMessage = reader()->bookMessageView().actionLabel().text();
      lastMessageShownFor = clock_->monotonic() - lastActionAt;
    }
  }
  EXPECT_EQ(animations.size(), 2u) << "the belt, then the nebula";
  EXPECT_EQ(movies.size(), 1u);
  EXPECT_EQ(searches.size(), 2u);
  EXPECT_EQ(lastMessage, "Below the belt: the Orion Nebula");
  EXPECT_GE(lastMessageShownFor, BookReader::kCouchActionMessageTime - 0.1) << "the last message can be read";
  ASSERT_EQ(hide.size(), 1u) << "the end of the story closes the reader";
  RunLoop::main().runFor(0);
  EXPECT_TRUE(TimeManager::sharedManager().isRealTime());
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey("ConstellationLines"));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// What the sky view keeps of a story's animation: one goes up with THEATER_SENDS_ANIMATION
// and comes down with its own stop request or the stop of all animations.
struct MapAnimationStandIn {
  bool onTheMap = false;
  ObserverToken sends, stops, stopAll;
  MapAnimationStandIn() {
    auto& center = NotificationCenter::defaultCenter();
    sends = center.addObserver(THEATER_SENDS_ANIMATION, nullptr, [this](const Notification&) { onTheMap = true; });
    stops =
        center.addObserver(THEATER_REQUESTS_ANIMATION_STOP, nullptr, [this](const Notification&) { onTheMap = false; });
    stopAll = center.addObserver(THEATER_REQUESTS_ALL_ANIMATION_STOP, nullptr,
                                 [this](const Notification&) { onTheMap = false; });
  }
};

// A story whose one paragraph starts an animation that outlives its item: however the
// reader closes, nothing of the story stays on the live map.
TEST_F(BookReaderPlaybackTest, EveryWayTheReaderClosesTakesTheStorysAnimationOffTheMap) {
  const struct {
    const char* way;
    bool tutorial;
    std::function<void(BookReader&)> close;
  } ways[] = {
      {"its natural end", false, [this](BookReader&) { advanceUntilClosed(); }},
      {"the contents' close", false,
       [](BookReader& r) {
         r.pause();
         ASSERT_NE(r.bookContentView(), nullptr);
         r.bookContentViewRequestsQuittingStories(*r.bookContentView());
       }},
      {"the tutorial's pause", true, [](BookReader& r) { r.pause(); }},
      {"a close asked from elsewhere", false, [this](BookReader&) { close(); }},
      {"another story opened over it", false, [this](BookReader&) { reopen(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    writeReaderPlist(book_.path(), "sweep.plist", Value(ReaderArray{}));
    MapAnimationStandIn map;
    ReaderBookPlan plan{.id = w.tutorial ? "com.example.stories.tutorial0000" : "com.example.stories.orion",
                        .paragraphsPerSection = {{1}},
                        .seconds = 2,
                        .extraIn = 0,
                        .extraMedias = {Value(ReaderDict{
                            {"type", "animation"}, {"startTime", 0}, {"duration", 1}, {"fileRef", "sweep.plist"}})}};
    BookReader* reader = open(plan);
    ASSERT_NE(reader, nullptr);
    if (!w.tutorial) start(false);
    advance(1.5);
    ASSERT_TRUE(map.onTheMap) << "the animation item has ended; its animation runs on";
    w.close(*reader);
    RunLoop::main().runFor(0);
    EXPECT_FALSE(map.onTheMap);
    close();
  }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A story one of whose section files is missing or unreadable plays its other chapters;
// one with nothing left to play opens no reader and the user is told.
TEST_F(BookReaderPlaybackTest, AnUnreadableChapterIsLeftOutAndABookWithNothingToPlayIsRefusedWithAMessage) {
  for (const char* damage : {"missing", "garbage"}) {
    SCOPED_TRACE(damage);
    writeReaderBook(book_.path(), ReaderBookPlan{.paragraphsPerSection = {{1}, {2}}, .seconds = 1});
    writePicture();
    const std::string first = book_.file("section00.plist");
    if (std::string(damage) == "missing")
      std::filesystem::remove(first);
    else
      book_.write("section00.plist", "\x01\x02 not a property list");
    BookReader* reader = reopen();
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(overlay_->storyMessage(), nullptr) << "the user is told a chapter is missing";
    EXPECT_EQ(overlay_->storyMessage()->text(), "One chapter of this story cannot be read: the others play.");
    ASSERT_EQ(reader->paragraphCount(), 2u) << "the second chapter's two paragraphs";
    start(false);
    advance(0.5);
    EXPECT_EQ(reader->state(), BookReader::kPlaying);
    EXPECT_EQ(reader->imageMediaView()->imageCaption().text(), "Paragraph 1") << "the second chapter's first";
    const ui::Point icon = reader->midIcon().convertPointTo(reader->midIcon().bounds().center(), overlay_.get());
    EXPECT_EQ(overlay_->hitTest(icon, nullptr), &reader->midIcon()) << "the message leaves the controls in reach";
    advanceUntilClosed();
    EXPECT_EQ(overlay_->bookReader(), nullptr) << "the story played to its end";
  }

  // Nothing left: no reader, a message on the map, and the map handed back.
  writeReaderBook(book_.path(), ReaderBookPlan{.paragraphsPerSection = {{1}}});
  std::filesystem::remove(book_.file("section00.plist"));
  ReaderPosts hide(HIDE_BOOK_READER), active(BOOK_READER_IS_ACTIVE);
  EXPECT_EQ(reopen(), nullptr);
  ASSERT_NE(overlay_->storyMessage(), nullptr);
  RunLoop::main().runFor(0);
  EXPECT_EQ(hide.size(), 1u);
  EXPECT_EQ(active.size(), 0u) << "no reader took the map";
  EXPECT_TRUE(log_.contains("has nothing that can be played")) << log_.text();
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A damaged picture, sound, movie or animation file: the user is told on the map which
// file cannot be read, the log says so, and the story plays on to its end.
TEST_F(BookReaderPlaybackTest, ADamagedMediaFileIsReportedOnScreenAndTheStoryPlaysOn) {
  setMediaOutput(MediaOutput::Fake);
  const struct {
    const char* type;
    const char* file;
  } damaged[] = {
      {"image", "broken.png"}, {"audio", "broken.ogg"}, {"video", "broken.ogv"}, {"animation", "broken.plist"}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.type);
    log_.clear();
    ReaderDict media{{"type", d.type}, {"startTime", 0}, {"fileRef", d.file}};
    if (std::string(d.type) == "image") media.set("caption", "Broken");
    if (std::string(d.type) == "image" || std::string(d.type) == "animation") media.set("duration", 1);
    writeReaderBook(
        book_.path(),
        ReaderBookPlan{
            .paragraphsPerSection = {{2}}, .seconds = 1, .extraIn = 0, .extraMedias = {Value(std::move(media))}});
    book_.write(d.file, "\x89PNG not really anything");
    writePicture();
    BookReader* reader = reopen();
    ASSERT_NE(reader, nullptr);
    start(false);
    advance(0.5);
    ASSERT_NE(overlay_->storyMessage(), nullptr) << log_.text();
    EXPECT_NE(overlay_->storyMessage()->text().find(d.file), std::string::npos) << overlay_->storyMessage()->text();
    EXPECT_TRUE(log_.contains(d.file)) << log_.text();
    ReaderPosts hide(HIDE_BOOK_READER);
    advanceUntilClosed();
    EXPECT_EQ(hide.size(), 1u) << "the story played to its end";
    advance(MapOverlay::kStoryMessageDuration);
  }
}

}  // namespace
}  // namespace velmora::testing

#include "platform/foundation/TimeZone.h"

namespace velmora::testing {
namespace {

// A story read from the couch moves the place to the story's latitude. However it is
// left, the place the user had comes back as the location menu and the map showed it:
// named, on its own clock, with its own observing conditions, and stored, never replaced
// by the story's, not even by an answer for the story's place that comes after the story.
TEST_F(BookReaderPlaybackTest, LeavingAStoryReadFromTheCouchBringsBackTheUsersPlace) {
  GeolocationManager& geolocation = GeolocationManager::sharedManager();
  const Value placeOfTheProcess = geolocation.presentLocation();
  const double storyLatitude = 45;  // every story's best latitude
  ConditionsServer server(storyLatitude);
  const LocationFix sydney{-33.87, 151.21, "Australia/Sydney"};
  placeUserAt(sydney);
  const auto conditionsLatitude = [&] { return geolocation.presentLocation()["ObservationConditions"]["Latitude"]; };
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return conditionsLatitude().isNumber(); }, 20));
  const ShownPlace before = locationMenuPlace();
  ASSERT_EQ(before.name, "Sydney");
  ASSERT_NEAR(mapLatitude(), sydney.latitude, 0.5);

  const struct {
    const char* way;
    bool atOnce;  // left before the main loop turned: the story's place has no name yet
    std::function<void(BookReader&)> leave;
  } ways[] = {
      {"Esc at once", true, [this](BookReader&) { overlay_->closeBookReader(); }},
      {"Esc", false, [this](BookReader&) { overlay_->closeBookReader(); }},
      {"the contents' close control", false,
       [](BookReader& r) {
         r.pause();
         ASSERT_NE(r.bookContentView(), nullptr);
         r.bookContentView()->closeButton().sendActionsForControlEvents(ui::kTouchDown);
       }},
      {"the story's end", false, [this](BookReader&) { advanceUntilClosed(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    server.hold();  // the story's place gets its conditions only after the story
    BookReader* reader = open(ReaderBookPlan{.paragraphsPerSection = {{2}}, .seconds = 1});
    ASSERT_NE(reader, nullptr);
    start(false);
    ASSERT_NEAR(geolocation.presentLocationLatitude(), storyLatitude, 1e-3) << "couch mode: the story's latitude";
    if (!w.atOnce) {
      advance(0.5);
      ASSERT_NE(locationMenuPlace().latitude, before.latitude);
    }
    w.leave(*reader);
    advance(0.5);
    ASSERT_EQ(overlay_->bookReader(), nullptr);
    server.release();
    RunLoop::main().runUntil([&] { return !geolocation.observationConditionsManager().isLoading(); }, 20);
    EXPECT_EQ(locationMenuPlace(), before);
    EXPECT_NEAR(mapLatitude(), sydney.latitude, 0.5);
    EXPECT_EQ(TimeZone::device().name(), sydney.timeZoneName) << "the clocks read the place's time";
    EXPECT_NEAR(conditionsLatitude().toDouble(), sydney.latitude, 1e-3) << "the place's own conditions";
    EXPECT_NEAR(GeolocationManager::storedPresentPlaceOrDefault().latitude, sydney.latitude, 1e-3);
    EXPECT_TRUE(TimeManager::sharedManager().isRealTime());
  }
  geolocation.restorePresentLocation(placeOfTheProcess);
}

}  // namespace
}  // namespace velmora::testing
