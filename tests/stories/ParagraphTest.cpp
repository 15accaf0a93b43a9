// A paragraph plays its items on one 0.1 s clock (the manual clock here) and reports
// to its section when it has started, paused, resumed or finished as a whole. Also:
// paragraphs that could never end (nothing to start, an item that did not load, an
// item still starting when the stop comes) end, and a paragraph loaded again unloads
// the items of its earlier load.
#include "StoriesTestSupport.h"
#include "platform/media/MediaOutput.h"
#include "stories/AnimationMedia.h"
#include "stories/ImageMedia.h"
#include "stories/Paragraph.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

using D = Value::Dictionary;
using A = Value::Array;

// The file p.png is not written by these tests, so cases built on this item check timing and
// states, not a decoded picture.
Value imageMedia(double start, double duration) {
  return Value(
      D{{"type", "image"}, {"startTime", start}, {"fileRef", "p.png"}, {"caption", "c"}, {"duration", duration}});
}

class ParagraphTest : public ::testing::Test {
 protected:
  void SetUp() override { setMediaOutput(MediaOutput::Fake); }
  // Runs while the fixture's members still exist, so work a case left posted to the main loop
  // finds the report log and the book folder alive. The case's own locals, its manual clock among
  // them, are already gone by then.
  void TearDown() override { RunLoop::main().runFor(0); }

  // The paragraph of these media, its section the report log, loaded.
  std::unique_ptr<Paragraph> loaded(A medias, D extra = {}) {
    // Both keys are set on the copy taken by value, so a title or medias passed in extra would be
    // overwritten.
    extra.set("title", "Orion");
    extra.set("medias", Value(std::move(medias)));
    auto p = Paragraph::create(Value(std::move(extra)), book.path());
    if (!p) return nullptr;
    // The delegate and the name are in place before the load, so a report made during loading
    // would be logged under "paragraph" too.
    p->setDelegate(&section);
    section.names[p.get()] = "paragraph";
    loadAnswer = p->loadMedia({0, 0, 0});
    return p;
  }

  TemporaryFolder book{"paragraph"};
  LogCapture log;
  // Paragraphs get a plain pointer to this log. As a fixture member it outlives the paragraphs,
  // which are locals of the test bodies.
  ReportLog section;
  // The answer of the latest loadMedia made through loaded(); it keeps its former value when
  // create() gives null.
  bool loadAnswer = false;
};

TEST_F(ParagraphTest, ItemsStartAtTheTickThatReachesTheirTimeAndTheParagraphReportsAsAWhole) {
  // Declared first and so destroyed last: the normal clock comes back only after the paragraph and
  // the observers are gone.
  ManualTime time;
  Posted settings(MODIFY_MAP_SETTINGS), shown(SHOW_IMAGE_MEDIA), hidden(HIDE_IMAGE_MEDIA);
  auto p = loaded({imageMedia(0, 1.0), imageMedia(2.0, 0), Value(D{{"type", "image"}, {"fileRef", "x.png"}})},
                  D{{"mapSettings", Value(D{{"NightVision", true}})}});
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(loadAnswer);
  EXPECT_EQ(p->medias().size(), 2u) << "the item without startTime is skipped";
  EXPECT_EQ(p->nbMedias(), 3u);
  // Two usable dictionaries give 2 x 10 = 20. The items' own durations, 1.0 and 0, do not enter
  // the sum.
  EXPECT_EQ(p->duration(), 20.0f) << "10 s for each dictionary an item can be made of";

  p->pause();  // nothing playing: answered at once
  EXPECT_EQ(section.last(), "didPausePlaying paragraph");
  p->unpause();
  EXPECT_EQ(section.last(), "didUnpausePlaying paragraph");
  ASSERT_EQ(settings.size(), 1u) << "a resume applies the map settings too";
  // Ends the trial of pause and resume before the real run. Its reports are then cleared, because
  // the checks below compare the whole list; the settings notification stays counted, which is why
  // play() makes the second one.
  p->stop();
  section.reports.clear();

  p->play();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings.notifications[1].object, p.get());
  EXPECT_TRUE(settings.notifications[1].userInfo["NightVision"].toBool());
  EXPECT_TRUE(p->isPlaying());
  p->stop();  // between the start and the first item's: dropped
  // Dropped like the stop before it: the list compared after the first tick holds the start alone,
  // with no pause report.
  p->pause();
  // 0.09 s stays just short of the first tick and the next 0.02 s brings the total to 0.11 s, just
  // past it, so the two checks close in on the 0.1 s mark.
  time.advance(0.09);
  EXPECT_EQ(shown.size(), 0u);
  time.advance(0.02);
  ASSERT_EQ(shown.size(), 1u) << "the first tick, 0.1 s after play, starts the items of time 0";
  EXPECT_EQ(section.reports, std::vector<std::string>{"didStartPlaying paragraph"});
  time.advance(1.9);  // 2.01 s
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(hidden.size(), 1u) << "the first image is over";
  // Two clock periods, so that small rounding in the summed steps cannot leave this stretch
  // without a tick.
  time.advance(0.2);  // 2.21 s: the tick whose time reached 2.0 has come
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(section.count("didStartPlaying paragraph"), 1u) << "a later item's start is not reported";
  time.advance(0.2);
  EXPECT_EQ(section.reports, (std::vector<std::string>{"didStartPlaying paragraph", "didFinishedPlaying paragraph"}));
  // One state for each item kept in medias(); the skipped third dictionary has no entry.
  EXPECT_EQ(p->mediasStates(), (std::vector<int>{Paragraph::kFinished, Paragraph::kFinished}));
  // Ten more clock periods, in which a repeated end report would show up.
  time.advance(1.0);
  EXPECT_EQ(section.count("didFinishedPlaying paragraph"), 1u) << "the end is reported once";
}

TEST_F(ParagraphTest, PausingStopsTheClockAndTheItemsThatPlay) {
  ManualTime time;
  Posted shown(SHOW_IMAGE_MEDIA);
  // The second item is due while the first still plays, so the pause has both a playing item and a
  // waiting one to hold back.
  auto p = loaded({imageMedia(0, 10), imageMedia(1.0, 1)});
  ASSERT_NE(p, nullptr);
  p->play();
  time.advance(0.5);
  p->pause();
  EXPECT_EQ(section.last(), "didPausePlaying paragraph");
  EXPECT_FALSE(p->isPlaying());
  // Long enough to pass the second item's time of 1.0 s several times over if the clock still
  // ticked.
  time.advance(5);
  EXPECT_EQ(shown.size(), 1u) << "the paused clock starts nothing";
  p->unpause();
  EXPECT_EQ(section.last(), "didUnpausePlaying paragraph");
  // 0.5 s before the pause and 0.7 s after it make 1.2 s of playing time: past the second item's
  // start at 1.0 s and short of its end at 2.0 s, so both items are playing.
  time.advance(0.7);
  EXPECT_EQ(shown.size(), 2u) << "the time goes on from where it was";
  EXPECT_EQ(p->mediasStates(), (std::vector<int>{Paragraph::kPlaying, Paragraph::kPlaying}));
}

TEST_F(ParagraphTest, ParagraphsThatCouldNeverEndEnd) {
  ManualTime time;
  // The file exists but holds no sound, so the load fails on its content and not on a missing
  // path.
  book.write("noise.ogg", "not a sound");
  struct Case {
    const char* name;
    A medias;
    double stopAfter;  // seconds after play, or < 0: no stop
    // One expected state for each item, in the order of medias.
    std::vector<int> finalStates;
  } cases[] = {
      {"without media", {}, -1, {}},
      {"with an item that did not load",
       {Value(D{{"type", "audio"}, {"startTime", 0}, {"fileRef", "noise.ogg"}}), imageMedia(0, 0.3)},
       -1,
       {Paragraph::kNotLoaded, Paragraph::kFinished}},
      {"stopped with an item that did not load",
       {Value(D{{"type", "audio"}, {"startTime", 0}, {"fileRef", "noise.ogg"}}), imageMedia(0, 5)},
       1.0,
       {Paragraph::kNotLoaded, Paragraph::kFinished}},
      {"stopped with an item waiting for its time",
       {imageMedia(0, 5), imageMedia(30, 1)},
       1.0,
       {Paragraph::kFinished, Paragraph::kReady}},
      {"with an action that cannot play",
       {Value(D{{"type", "action"}, {"startTime", 0}, {"actionType", "wave"}}), imageMedia(0, 0.2)},
       -1,
       {Paragraph::kFinished, Paragraph::kFinished}},
  };
  for (Case& c : cases) {
    section.reports.clear();
    // The list is copied, so the table stays whole. Each round's paragraph is destroyed at the end
    // of its round, and a later one at the same address simply gets the same name again.
    auto p = loaded(c.medias);
    ASSERT_NE(p, nullptr) << c.name;
    p->play();
    if (c.stopAfter >= 0) {
      time.advance(c.stopAfter);
      p->stop();
    }
    // In the stopped cases this ends 3.0 s after play, before the 5 s images could run out, so
    // their end must come from the stop. In the others the images last 0.3 s at most and end by
    // themselves.
    time.advance(2.0);
    EXPECT_EQ(section.count("didStartPlaying paragraph"), 1u) << c.name;
    EXPECT_EQ(section.count("didFinishedPlaying paragraph"), 1u) << c.name;
    EXPECT_EQ(section.last(), "didFinishedPlaying paragraph") << c.name;
    // An item that did not load stays kNotLoaded and one still waiting stays kReady: the
    // paragraph's end does not mark them finished.
    EXPECT_EQ(p->mediasStates(), c.finalStates) << c.name;
  }
}

TEST_F(ParagraphTest, AnItemStillStartingWhenTheStopComesIsStoppedOnceItHasStarted) {
  std::filesystem::copy_file(std::string(VELMORA_TEST_MEDIA_DIR) + "/clip.ogv", book.file("clip.ogv"));
  Posted hiddenMovie(HIDE_VIDEO_MEDIA);
  // The reader stops the paragraph as soon as it has started: the picture has, the
  // movie (sent play just before) has not yet.
  struct StoppingSection : ReportLog {
    // Not owned, and used without a check in didStartPlaying, so it must be set before play().
    Paragraph* paragraph = nullptr;
    // Also the sign that the start was reported: the first wait below ends when this is no longer
    // empty.
    std::vector<int> statesAtStop;
    // The states are copied before the stop, since stopping may change them. The stop is made from
    // inside the paragraph's own report, so the paragraph must bear being called back there.
    void didStartPlaying(MediaController& m) override {
      ReportLog::didStartPlaying(m);
      statesAtStop = paragraph->mediasStates();
      paragraph->stop();
    }
  } reader;
  // Made by hand because loaded() would install the fixture's log as delegate. The reader is
  // declared earlier, so it outlives the paragraph that points to it.
  auto p = Paragraph::create(
      Value(D{{"title", "Movie"},
              {"medias",
               Value(A{Value(D{{"type", "video"}, {"startTime", 0}, {"fileRef", "clip.ogv"}}), imageMedia(0, 30)})}}),
      book.path());
  ASSERT_NE(p, nullptr);
  reader.paragraph = p.get();
  reader.names[p.get()] = "paragraph";
  p->setDelegate(&reader);
  ASSERT_TRUE(p->loadMedia({0, 0, 0}));
  p->play();
  // Real time: the movie's player answers from its own pipeline.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !reader.statesAtStop.empty(); }, 10));
  // In item order: the movie is first and still starting, the picture second and already playing.
  EXPECT_EQ(reader.statesAtStop, (std::vector<int>{Paragraph::kStarting, Paragraph::kPlaying}));
  // The wait is at most 15 s while the picture lasts 30 s, so the end cannot come from the picture
  // running out.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return reader.count("didFinishedPlaying paragraph") > 0; }, 15))
      << log.text();
  EXPECT_EQ(p->mediasStates(), (std::vector<int>{Paragraph::kFinished, Paragraph::kFinished}));
  EXPECT_EQ(hiddenMovie.size(), 1u) << "the movie was stopped once it had started, not left playing";
  // A little more real time, so that a late second end report would be caught.
  RunLoop::main().runFor(0.3);
  EXPECT_EQ(reader.count("didFinishedPlaying paragraph"), 1u);
}

TEST_F(ParagraphTest, ALoadAgainUnloadsTheItemsOfTheEarlierLoadFirst) {
  ManualTime time;
  writePlist(book.path(), "anim.plist", Value(A{Value(D{{"Type", "Line"}, {"Duration", 5}})}));
  Posted sent(THEATER_SENDS_ANIMATION), stopped(THEATER_REQUESTS_ANIMATION_STOP);
  auto p = loaded({Value(D{{"startTime", 0}, {"fileRef", "anim.plist"}, {"duration", 10}})});
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(loadAnswer);
  p->play();
  // Covers the first tick at 0.1 s, which sends the animation.
  time.advance(0.15);
  ASSERT_EQ(sent.size(), 1u);
  // Kept only to compare addresses. It is not followed, as the object behind it may be gone after
  // the next load.
  const void* first = sent.notifications[0].object;
  // Loaded again while playing, with no stop() before it, so the load itself has to take the
  // running animation down.
  EXPECT_TRUE(p->loadMedia({0, 0, 0}));
  ASSERT_EQ(stopped.size(), 1u) << "the animation of the earlier load leaves the map";
  EXPECT_EQ(stopped.notifications[0].object, first);
  EXPECT_EQ(stopped.notifications[0].userInfo["animationDescriptor"],
            sent.notifications[0].userInfo["animationDescriptor"]);
  EXPECT_FALSE(p->isPlaying()) << "and the clock stopped";
  EXPECT_EQ(p->mediasStates(), std::vector<int>{Paragraph::kReady});
  p->play();
  // The same 0.15 s as in the first run, enough for the one tick that sends an item of time 0.
  time.advance(0.15);
  EXPECT_EQ(sent.size(), 2u) << "the new items play from the start";
}

}  // namespace
}  // namespace velmora::testing
