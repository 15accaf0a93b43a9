// The sound and movie players on real GStreamer pipelines whose sinks are fake ones
// consuming the streams in real time: what a file that cannot be played gives, the
// end of a sound reported once, and the movie's asynchronous state reports and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaOutput.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/ImageView.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

const std::string kTone = std::string(VELMORA_TEST_MEDIA_DIR) + "/tone.ogg";  // 1 s
const std::string kClip = std::string(VELMORA_TEST_MEDIA_DIR) + "/clip.ogv";  // 2 s, 160 x 120

// Turns the main loop until `done` (real time: the fake sinks play at real speed).
bool runUntil(const std::function<bool()>& done, double seconds = 15) {
  // Returns false when the time runs out first, so the tests wrap it in ASSERT_TRUE. The default
  // of 15 seconds is only a bound: the tone lasts 1 s and the clip 2 s, and a passing test leaves
  // as soon as `done` holds.
  return RunLoop::main().runUntil(done, seconds);
}

// Keeps one entry per end report, so the size tells how often the end was reported and the value
// whether it was a success.
struct AudioEnds : AudioPlayerDelegate {
  std::vector<bool> ends;
  void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override { ends.push_back(successfully); }
};

struct VideoReports : VideoPlayerDelegate {
  std::vector<std::string> events;
  void videoPlayerPlaybackStateDidChange(VideoPlayer& player) override {
    // Indexed by the number of the state, so the names must stand in the order in which
    // VideoPlaybackState declares its values.
    static const char* names[] = {"stopped", "playing", "paused", "interrupted"};
    events.push_back(names[int(player.playbackState())]);
  }
  // Finish reports go into the same list as the state changes, so that a test can check the order
  // between the two. Any reason other than Ended is written as "error".
  void videoPlayerPlaybackDidFinish(VideoPlayer&, VideoFinishReason reason) override {
    events.push_back(reason == VideoFinishReason::Ended ? "ended" : "error");
  }
  std::size_t count(const std::string& e) const { return std::size_t(std::count(events.begin(), events.end(), e)); }
};

class MediaPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override { setMediaOutput(MediaOutput::Fake); }
  // Runs when the locals of the test body, players and delegates included, are already gone.
  // Turning the loop once lets what is still queued run now instead of in the next test.
  void TearDown() override { RunLoop::main().runFor(0); }
  velmora::testing::LogCapture log;
  velmora::testing::TemporaryFolder folder{"media"};
};

}  // namespace

TEST_F(MediaPlayersTest, FilesThatCannotBePlayedGiveNoPlayerAndALogLine) {
  struct Case {
    const char* name;
    std::string path;
    const char* logged;
  } cases[] = {
      {"missing", folder.file("absent.ogg"), "cannot be opened"},
      {"folder", folder.path(), "cannot be opened"},
      {"not media", folder.write("text.ogg", std::string(4096, 'x')), "cannot be played"},
      {"truncated", folder.write("cut.ogg", "OggS\0\x02"), "cannot be played"},
  };
  for (const Case& c : cases) {
    // The cases share one log. "missing" and "folder" expect the same text, so without clearing it
    // the second would count 4 lines instead of 2.
    log.clear();
    EXPECT_EQ(AudioPlayer::create(c.path), nullptr) << c.name;
    EXPECT_EQ(VideoPlayer::create(c.path), nullptr) << c.name;
    // Two lines: one from the sound player and one from the movie player, each given the same
    // path.
    EXPECT_EQ(log.count(c.logged), 2u) << c.name << "\n" << log.text();
  }
}

TEST_F(MediaPlayersTest, ASoundEndsOnceAndPlaysAgainFromItsBeginning) {
  auto player = AudioPlayer::create(kTone);
  ASSERT_NE(player, nullptr) << log.text();
  EXPECT_NEAR(player->duration(), 1.0, 0.05);
  AudioEnds ends;
  player->setDelegate(&ends);
  EXPECT_TRUE(player->prepareToPlay());

  ASSERT_TRUE(player->play());
  EXPECT_TRUE(player->isPlaying()) << "a command takes effect at once for the caller";
  player->pause();
  EXPECT_FALSE(player->isPlaying());
  ASSERT_TRUE(player->play());
  ASSERT_TRUE(runUntil([&] { return !ends.ends.empty(); }));
  EXPECT_EQ(ends.ends, std::vector<bool>{true});
  EXPECT_FALSE(player->isPlaying());
  // The wait ended at the first report; this extra time gives a second one the chance to show up.
  RunLoop::main().runFor(0.2);
  EXPECT_EQ(ends.ends.size(), 1u) << "the end is reported once";

  // Played again after its end: the whole second once more.
  ASSERT_TRUE(player->play());
  // The list is never cleared, so the second end makes its size 2.
  ASSERT_TRUE(runUntil([&] { return ends.ends.size() == 2; }));

  // A stop is the caller's own doing: no end report, and nothing left to report.
  ASSERT_TRUE(player->play());
  player->stop();
  EXPECT_FALSE(player->isPlaying());
  // Longer than the 1 s tone: had the stopped sound gone on playing, its end would have come
  // within this time.
  RunLoop::main().runFor(1.3);
  EXPECT_EQ(ends.ends.size(), 2u);
}

TEST_F(MediaPlayersTest, AMovieReportsEachStateOnceReachedAndItsEndOnce) {
  auto player = VideoPlayer::create(kClip);
  ASSERT_NE(player, nullptr) << log.text();
  EXPECT_EQ(player->naturalWidth(), 160);
  EXPECT_EQ(player->naturalHeight(), 120);
  EXPECT_NEAR(player->duration(), 2.0, 0.1);
  auto view = player->view();
  ASSERT_NE(view->image(), nullptr) << "the view shows the first frame before playing";
  EXPECT_EQ(view->image()->pixelWidth(), 160);
  VideoReports reports;
  player->setDelegate(&reports);
  EXPECT_EQ(player->playbackState(), VideoPlaybackState::Stopped);

  player->prepareToPlay();
  player->play();
  // The loop has not turned since play(), so neither the state nor the list of reports may have
  // moved yet.
  EXPECT_EQ(player->playbackState(), VideoPlaybackState::Stopped) << "a request, not a change";
  EXPECT_TRUE(reports.events.empty());
  ASSERT_TRUE(runUntil([&] { return reports.events.size() == 1; }));
  EXPECT_EQ(reports.events.back(), "playing");

  player->pause();
  ASSERT_TRUE(runUntil([&] { return reports.events.size() == 2; }));
  EXPECT_EQ(reports.events.back(), "paused");
  EXPECT_EQ(player->playbackState(), VideoPlaybackState::Paused);
  // Asking for the state it is in is answered all the same.
  player->pause();
  // The counts add up over the test: playing, paused, and now the second paused make 3.
  ASSERT_TRUE(runUntil([&] { return reports.events.size() == 3; }));
  EXPECT_EQ(reports.events.back(), "paused");

  player->stop();
  ASSERT_TRUE(runUntil([&] { return reports.events.size() == 4; }));
  EXPECT_EQ(reports.events.back(), "stopped");

  player->play();
  ASSERT_TRUE(runUntil([&] { return reports.count("ended") == 1; }));
  // "ended" is already in the list, so a last entry of "stopped" is the one that follows the end,
  // not the one from the stop() above.
  ASSERT_TRUE(runUntil([&] { return reports.events.back() == "stopped"; }));
  EXPECT_EQ(reports.events,
            (std::vector<std::string>{"playing", "paused", "paused", "stopped", "playing", "ended", "stopped"}));
  // More than 25 frames over a clip of 2 s asks for only about 13 a second, which leaves room for
  // a slow machine.
  EXPECT_GT(player->framesShown(), 25) << "frames reach the view while playing";
  EXPECT_NE(view->image(), nullptr);
}

TEST_F(MediaPlayersTest, ADestroyedPlayerIsNeverHeardFromAgain) {
  // Declared outside the block so that it outlives the player: a late report would be recorded
  // here rather than reach a dead delegate.
  VideoReports reports;
  {
    auto player = VideoPlayer::create(kClip);
    ASSERT_NE(player, nullptr);
    player->setDelegate(&reports);
    player->play();
  }
  {
    auto sound = AudioPlayer::create(kTone);
    ASSERT_NE(sound, nullptr);
    sound->play();
  }
  // Turns the loop for whatever play() had set going before the players were destroyed. Even
  // "playing" must not arrive, as the loop did not turn while the movie player lived.
  RunLoop::main().runFor(0.3);
  EXPECT_TRUE(reports.events.empty());
}

TEST_F(MediaPlayersTest, ADelegateMayDestroyThePlayerFromItsReport) {
  // Owns the very player it listens to, so that the first state report can destroy it.
  struct Destroyer : VideoPlayerDelegate {
    std::unique_ptr<VideoPlayer> player;
    int reports = 0;
    void videoPlayerPlaybackStateDidChange(VideoPlayer&) override {
      ++reports;
      // This runs inside the player's own call to its delegate, so the player must not touch its
      // members once that call returns.
      player.reset();
    }
    void videoPlayerPlaybackDidFinish(VideoPlayer&, VideoFinishReason) override { ++reports; }
  } destroyer;
  destroyer.player = VideoPlayer::create(kClip);
  ASSERT_NE(destroyer.player, nullptr);
  destroyer.player->setDelegate(&destroyer);
  destroyer.player->play();
  ASSERT_TRUE(runUntil([&] { return destroyer.reports > 0; }));
  RunLoop::main().runFor(0.2);
  // The first state report is the only one: neither a further state nor a finish may follow the
  // destruction.
  EXPECT_EQ(destroyer.reports, 1);
}
