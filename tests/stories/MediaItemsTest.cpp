// The media items of a paragraph: the dictionaries they are made from (one warning and
// no item for a missing key or a file outside the book folder), the timed pictures on
// the manual clock, and the sound and the movie on real pipelines with fake sinks.
#include <filesystem>

#include "StoriesTestSupport.h"
#include "platform/media/MediaOutput.h"
#include "platform/media/VideoPlayer.h"
#include "stories/AudioMedia.h"
#include "stories/ImageMedia.h"
#include "stories/VideoMedia.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

Value::Dictionary media(std::initializer_list<Value::Dictionary::Entry> entries) { return Value::Dictionary(entries); }

class MediaItemsTest : public ::testing::Test {
 protected:
  // The fake output is chosen before a test can make a player. The clips are copied because an
  // item refuses a file outside its book folder.
  void SetUp() override {
    setMediaOutput(MediaOutput::Fake);
    fs::copy_file(std::string(VELMORA_TEST_MEDIA_DIR) + "/tone.ogg", book.file("tone.ogg"));
    fs::copy_file(std::string(VELMORA_TEST_MEDIA_DIR) + "/clip.ogv", book.file("clip.ogv"));
  }
  // Gives the run loop one pass while the fixture's members still exist, since a callback left in
  // the queue may refer to them.
  void TearDown() override { RunLoop::main().runFor(0); }

  // Real time: the fake sinks play at real speed.
  bool runUntil(const std::function<bool()>& done, double seconds = 15) {
    return RunLoop::main().runUntil(done, seconds);
  }

  // The 2 s clip as an item of the paragraph, loaded (nullptr when it could not be).
  std::unique_ptr<VideoMedia> loadedMovie() {
    // Returns nullptr both when create refuses and when the clip does not load, so a test needs
    // one check. The names are replaced as a whole: afterwards only this movie is called by name
    // in the reports.
    auto movie = VideoMedia::create(Value(media({{"startTime", 0}, {"fileRef", "clip.ogv"}})), book.path());
    if (!movie) return nullptr;
    movie->setDelegate(&paragraph);
    paragraph.names = {{movie.get(), "movie"}};
    if (!movie->loadMedia({})) return nullptr;
    return movie;
  }

  LogCapture log;
  TemporaryFolder book{"book"};
  ReportLog paragraph;
};

// Each dictionary is first shown to work complete and then loses one key, so a refusal can only
// come from that key.
TEST_F(MediaItemsTest, ADictionaryMissingARequiredKeyGivesNoItemAfterOneWarning) {
  book.write("photo.png", "not read here");
  const Value::Dictionary image = media({{"startTime", 0}, {"fileRef", "photo.png"}, {"caption", "Orion"}});
  struct Case {
    const char* name;
    std::function<bool(const Value&)> make;  // an item was made
    Value::Dictionary dictionary;
    const char* remove;
    const char* warning;
  };
  auto makesImage = [this](const Value& d) { return ImageMedia::create(d, book.path()) != nullptr; };
  auto makesThumbnail = [this](const Value& d) { return BookThumbnailMedia::create(d, book.path()) != nullptr; };
  // Sound and movie are made from the picture's dictionary too: create looks at the keys and the
  // path, not at what kind of file it is.
  auto makesAudio = [this](const Value& d) { return AudioMedia::create(d, book.path()) != nullptr; };
  auto makesVideo = [this](const Value& d) { return VideoMedia::create(d, book.path()) != nullptr; };
  Value::Dictionary thumbnail = image;
  thumbnail.set("bookReference", "story-2");
  const Case cases[] = {
      {"image without startTime", makesImage, image, "startTime", "Warning no startTime found in Media"},
      {"image without fileRef", makesImage, image, "fileRef", "Warning no fileRef found in Media"},
      {"image without caption", makesImage, image, "caption", "Warning no caption found in Media"},
      {"thumbnail without reference", makesThumbnail, thumbnail, "bookReference",
       "Warning no book reference found in Media"},
      {"audio without fileRef", makesAudio, image, "fileRef", "Warning no fileRef found in Media"},
      {"video without startTime", makesVideo, image, "startTime", "Warning no startTime found in Media"},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_TRUE(c.make(Value(c.dictionary))) << c.name << " (complete)\n" << log.text();
    Value::Dictionary lacking = c.dictionary;
    lacking.remove(c.remove);
    EXPECT_FALSE(c.make(Value(lacking))) << c.name;
    // The log is not cleared between the two attempts, so a single line also proves that the
    // complete dictionary gave no warning.
    EXPECT_EQ(log.lines().size(), 1u) << c.name << "\n" << log.text();
    EXPECT_EQ(log.count(c.warning), 1u) << c.name;
  }
}

TEST_F(MediaItemsTest, AFileRefMustStayInsideTheBookFolder) {
  TemporaryFolder elsewhere{"elsewhere"};
  const std::string outside = elsewhere.write("secret.ogg", "x");
  // The link lies inside the book folder by name but leads outside, so comparing the written path
  // alone would let it through.
  fs::create_symlink(outside, book.file("link.ogg"));
  fs::create_directories(book.file("sounds"));
  // The refs leave the folder directly, by way of a subfolder, by an absolute path and through the
  // link. The empty one has its key but names no file, and is refused as well.
  for (const char* ref : {"../secret.ogg", "sounds/../../secret.ogg", "/etc/passwd", "link.ogg", ""}) {
    log.clear();
    Value d(media({{"startTime", 0}, {"fileRef", ref}, {"caption", "c"}}));
    EXPECT_EQ(AudioMedia::create(d, book.path()), nullptr) << ref;
    EXPECT_EQ(ImageMedia::create(d, book.path()), nullptr) << ref;
    // One warning for each of the two create calls.
    EXPECT_EQ(log.lines().size(), 2u) << ref << "\n" << log.text();
  }
  // Inside, through a folder and back, is fine.
  Value d(media({{"startTime", 0}, {"fileRef", "sounds/../tone.ogg"}}));
  auto audio = AudioMedia::create(d, book.path());
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->loadMedia({}));
}

TEST_F(MediaItemsTest, AnImageIsShownForItsDurationCountedInTenthsOfASecond) {
  ManualTime time;
  Posted shown(SHOW_IMAGE_MEDIA), hidden(HIDE_IMAGE_MEDIA);
  auto image = ImageMedia::create(
      Value(media({{"startTime", 2.5}, {"fileRef", "photo.png"}, {"caption", "Orion"}, {"duration", 0}})), book.path());
  ASSERT_NE(image, nullptr);
  image->setDelegate(&paragraph);
  paragraph.names = {{image.get(), "image"}};
  // 2.5 is exact in a float, so plain equality holds. The item does not wait for this time itself:
  // play shows the picture at once.
  EXPECT_EQ(image->startTime(), 2.5f);
  // This answer does not follow the dictionary, which says 0 here. The countdown uses the
  // dictionary's value, as the hide after one tick shows.
  EXPECT_EQ(image->duration(), 10.0f) << "every item answers 10 s";
  // No photo.png was written in this test. An image loads without its file, since the item only
  // passes the name on in its notification.
  EXPECT_TRUE(image->loadMedia({}));

  image->pause();
  EXPECT_EQ(paragraph.last(), "cannotPause image") << "never started";
  image->play();
  EXPECT_EQ(paragraph.last(), "didStartPlaying image");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.notifications[0].object, image.get());
  const Value& info = shown.notifications[0].userInfo;
  EXPECT_EQ(info["fileRef"].string(), "photo.png");
  EXPECT_EQ(info["caption"].string(), "Orion");
  EXPECT_EQ(info["bookFolder"].string(), book.path());
  EXPECT_EQ(info["duration"].toDouble(), 0.0);
  EXPECT_FALSE(info["subTitle"].isString()) << "no subTitle key without a subtitle";
  EXPECT_TRUE(info["isAnimated"].isBool());
  // The notification carries the item's address as a plain integer, which keeps nothing alive: it
  // is good only while the item exists.
  EXPECT_EQ(info["delegate"].toInteger(), std::int64_t(reinterpret_cast<std::uintptr_t>(image.get())));
  image->play();
  EXPECT_EQ(paragraph.last(), "cannotPlay image") << "already showing";

  // Duration 0: hidden at the first tick, 0.1 s after play.
  time.advance(0.09);
  EXPECT_EQ(hidden.size(), 0u);
  time.advance(0.02);
  EXPECT_EQ(hidden.size(), 1u);
  EXPECT_EQ(paragraph.last(), "didFinishedPlaying image");
  EXPECT_FALSE(image->isCounting());
}

TEST_F(MediaItemsTest, APausedImageKeepsTheTimeItHasLeft) {
  ManualTime time;
  Posted hidden(HIDE_IMAGE_MEDIA);
  auto image = ImageMedia::create(
      Value(media({{"startTime", 0}, {"fileRef", "p.png"}, {"caption", "c"}, {"duration", 1.0}})), book.path());
  ASSERT_NE(image, nullptr);
  image->setDelegate(&paragraph);
  image->play();
  time.advance(0.55);
  image->pause();
  // This item has no entry in the names, so only the start of the report is compared; rfind with
  // position 0 matches at the beginning or not at all.
  EXPECT_EQ(paragraph.last().rfind("didPausePlaying", 0), 0u);
  const float counted = image->time();
  // Five seconds are far more than the picture has left, so a count that went on during the pause
  // would hide it here.
  time.advance(5.0);
  EXPECT_EQ(image->time(), counted) << "a pause does not count";
  EXPECT_EQ(hidden.size(), 0u);
  image->unpause();
  EXPECT_EQ(paragraph.last().rfind("didUnpausePlaying", 0), 0u);
  // Hidden at the first tick whose count has reached the duration: 1.0 s counted in all.
  time.advance(0.45);
  // 0.55 s before the pause and 0.45 s after it make 1.0 s on the clock, but the picture is hidden
  // only on a tick whose count has reached the duration. The further 0.2 s is longer than the
  // tenth between ticks, so it must bring that one.
  EXPECT_EQ(hidden.size(), 0u) << "time counted " << image->time();
  time.advance(0.2);
  EXPECT_EQ(hidden.size(), 1u) << "time counted " << image->time();
  EXPECT_GE(image->time(), 1.0f);
  // The count has ended by itself, yet the first stop is accepted and hides again. Only the second
  // is refused.
  image->stop();
  EXPECT_EQ(hidden.size(), 2u) << "a stop hides";
  image->stop();
  EXPECT_EQ(paragraph.last().rfind("cannotStop", 0), 0u);
}

TEST_F(MediaItemsTest, AThumbnailNamesItsStoryAndEveryPictureHidesWhenItGoes) {
  ManualTime time;
  Posted shown(SHOW_BOOK_THUMBNAIL_MEDIA), hiddenThumbnails(HIDE_BOOK_THUMBNAIL_MEDIA), hiddenImages(HIDE_IMAGE_MEDIA);
  auto thumbnail = BookThumbnailMedia::create(
      Value(
          media({{"startTime", 0}, {"fileRef", "cover.png"}, {"caption", "Next story"}, {"bookReference", "story-2"}})),
      book.path());
  ASSERT_NE(thumbnail, nullptr);
  thumbnail->play();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.notifications[0].userInfo["bookReference"].string(), "story-2");
  EXPECT_FALSE(shown.notifications[0].userInfo["subTitle"].isString());
  // Unloading and destruction each post a hide, so one show can be followed by two hides and a
  // receiver must bear the repeat.
  EXPECT_TRUE(thumbnail->unload());
  EXPECT_EQ(hiddenThumbnails.size(), 1u) << "unloaded while counting";
  thumbnail.reset();
  EXPECT_EQ(hiddenThumbnails.size(), 2u) << "and again when it goes";
  {
    auto never = ImageMedia::create(
        Value(media({{"startTime", 0}, {"fileRef", "p.png"}, {"caption", "c"}, {"subTitle", "s"}})), book.path());
    ASSERT_NE(never, nullptr);
    EXPECT_EQ(never->subTitle().value_or(""), "s");
  }
  // The block ends the item's life before this check. The thumbnail adds nothing to the count,
  // because it hides under its own notification name.
  EXPECT_EQ(hiddenImages.size(), 1u) << "a picture never shown is hidden when it goes";
}

TEST_F(MediaItemsTest, ASoundStartsPausesResumesAndEndsOnce) {
  auto sound = AudioMedia::create(Value(media({{"startTime", 0}, {"fileRef", "tone.ogg"}})), book.path());
  ASSERT_NE(sound, nullptr);
  sound->setDelegate(&paragraph);
  paragraph.names = {{sound.get(), "sound"}};
  EXPECT_FALSE(sound->isLoaded());
  sound->play();
  EXPECT_EQ(paragraph.last(), "cannotPlay sound") << "not loaded";
  ASSERT_TRUE(sound->loadMedia({}));
  EXPECT_FALSE(sound->loadMedia({})) << "a player exists already";
  sound->play();
  EXPECT_EQ(paragraph.last(), "didStartPlaying sound");
  EXPECT_TRUE(sound->isPlaying());
  sound->pause();
  EXPECT_EQ(paragraph.last(), "didPausePlaying sound");
  EXPECT_TRUE(sound->isPlaying()) << "a paused sound counts as playing";
  sound->pause();
  EXPECT_EQ(paragraph.last(), "cannotPause sound");
  sound->unpause();
  EXPECT_EQ(paragraph.last(), "didUnpausePlaying sound");
  ASSERT_TRUE(runUntil([&] { return paragraph.count("didFinishedPlaying sound") > 0; }));
  // Leaves time for a second finish report, which the count would then show.
  RunLoop::main().runFor(0.2);
  EXPECT_EQ(paragraph.count("didFinishedPlaying sound"), 1u);
  EXPECT_FALSE(sound->isPlaying());

  // A stop is reported by the item itself, once.
  sound->play();
  sound->stop();
  RunLoop::main().runFor(1.2);
  // One finish from the natural end and one from the stop. The wait before gives the player time
  // to report an end of its own, which must not be passed on as a third.
  EXPECT_EQ(paragraph.count("didFinishedPlaying sound"), 2u);
  EXPECT_TRUE(sound->unload());
  EXPECT_FALSE(sound->isLoaded());
  EXPECT_EQ(sound->description(), "[reader] AM(" + sound->identity() + ") tone.ogg");
}

TEST_F(MediaItemsTest, AnUndecodableSoundOrMovieDoesNotLoad) {
  // The file exists inside the book folder, so both items are made. Only loadMedia tries to decode
  // it, and each failure leaves one line in the log.
  book.write("noise.ogg", std::string(2048, '\x5a'));
  Value d(media({{"startTime", 0}, {"fileRef", "noise.ogg"}}));
  auto sound = AudioMedia::create(d, book.path());
  auto movie = VideoMedia::create(d, book.path());
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(movie, nullptr);
  EXPECT_FALSE(sound->loadMedia({}));
  EXPECT_FALSE(movie->loadMedia({}));
  EXPECT_EQ(log.count("cannot be played"), 2u) << log.text();
  sound->setDelegate(&paragraph);
  movie->setDelegate(&paragraph);
  sound->play();
  movie->play();
  // Neither item was given a name, so the reports carry their identity.
  EXPECT_EQ(paragraph.count("cannotPlay " + sound->identity()), 1u);
  EXPECT_EQ(paragraph.count("cannotPlay " + movie->identity()), 1u);
}

// Unlike the sound, a movie reports a command only when the player has carried it out. Until then
// the command is pending and any further one is refused, so each step waits for its report before
// the next command.
TEST_F(MediaItemsTest, AMovieReportsEachCommandOnceThePlayerShowsItsEffect) {
  Posted shown(SHOW_VIDEO_MEDIA), hidden(HIDE_VIDEO_MEDIA);
  auto movie = loadedMovie();
  ASSERT_NE(movie, nullptr);

  movie->play();
  EXPECT_TRUE(paragraph.reports.empty()) << "nothing until the player is playing";
  EXPECT_EQ(movie->videoMediaState(), "is pending for play, ");
  // Refused while the start is pending.
  movie->pause();
  EXPECT_EQ(paragraph.last(), "cannotPause movie");
  EXPECT_EQ(log.count("WARNING not pausing: is pending for play, "), 1u) << log.text();
  movie->play();
  EXPECT_EQ(paragraph.last(), "cannotPlay movie");
  // The refused stop does not cancel the pending start: the wait below still gets its
  // didStartPlaying.
  movie->stop();
  EXPECT_EQ(paragraph.last(), "cannotStop movie");

  ASSERT_TRUE(runUntil([&] { return paragraph.count("didStartPlaying movie") == 1; }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.notifications[0].object, movie.get());
  EXPECT_EQ(shown.notifications[0].userInfo["moviePlayer"].toInteger(),
            std::int64_t(reinterpret_cast<std::uintptr_t>(movie->moviePlayer())));
  EXPECT_EQ(movie->videoMediaState(), "is playing, ");

  movie->pause();
  ASSERT_TRUE(runUntil([&] { return paragraph.last() == "didPausePlaying movie"; }));
  // The state is a list of flags, each with its own trailing comma and space. A paused movie still
  // counts as playing and shows both.
  EXPECT_EQ(movie->videoMediaState(), "is playing, is paused, ");
  movie->unpause();
  ASSERT_TRUE(runUntil([&] { return paragraph.last() == "didUnpausePlaying movie"; }));
  movie->pause();
  ASSERT_TRUE(runUntil([&] { return paragraph.last() == "didPausePlaying movie"; }));
  // A stop of a paused movie: the player reports "stopped", which completes it.
  movie->stop();
  ASSERT_TRUE(runUntil([&] { return paragraph.last() == "didFinishedPlaying movie"; }));
  EXPECT_EQ(hidden.size(), 1u);
  EXPECT_FALSE(movie->isPlaying());
  EXPECT_FALSE(movie->commandIsPending());
  RunLoop::main().runFor(0.3);
  EXPECT_EQ(paragraph.count("didFinishedPlaying movie"), 1u);
}

// Having finished is remembered for the life of the item. A second showing reports its start, but
// its end brings neither a finish report nor a hide.
TEST_F(MediaItemsTest, AMoviePlayedToItsEndFinishesOnceInItsLife) {
  Posted hidden(HIDE_VIDEO_MEDIA);
  auto movie = loadedMovie();
  ASSERT_NE(movie, nullptr);
  movie->play();
  ASSERT_TRUE(runUntil([&] { return paragraph.count("didFinishedPlaying movie") == 1; }));
  EXPECT_EQ(hidden.size(), 1u);
  EXPECT_TRUE(movie->playbackDidFinish());
  // The clip lasts 2 s; the frame count shows that it was really played and not just declared
  // finished.
  EXPECT_GT(movie->moviePlayer()->framesShown(), 25);
  movie->stop();
  EXPECT_EQ(paragraph.last(), "cannotStop movie");
  // Played again, its end is not reported a second time.
  movie->play();
  ASSERT_TRUE(runUntil([&] { return paragraph.count("didStartPlaying movie") == 2; }));
  // No report will mark this end, so the test watches the player's own state instead.
  ASSERT_TRUE(runUntil([&] { return movie->moviePlayer()->playbackState() == VideoPlaybackState::Stopped; }));
  RunLoop::main().runFor(0.2);
  EXPECT_EQ(paragraph.count("didFinishedPlaying movie"), 1u);
  EXPECT_EQ(hidden.size(), 1u);
}

}  // namespace
}  // namespace velmora::testing
