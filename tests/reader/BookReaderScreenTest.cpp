// The reader's screen: its icon for each state, pictures that follow each other within
// 0.5 s, actions in couch and live mode with the OK buttons of each device and
// orientation, which touches it takes, the thumbnail that opens another story, and the
// map settings of the paragraphs.
#include "ReaderTestSupport.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/TargetButton.h"
#include "reader/BookMessageView.h"
#include "stories/BookSettingsManager.h"
#include "stories/Media.h"
#include "stories/Paragraph.h"

namespace velmora::testing {
namespace {

// Builds the media entry of an action that asks the user to find a place in the sky. The tests
// choose only when it comes: with a startTime of 1.0 the action registers once more than one
// second of the paragraph has played.
Value actionMedia(double startTime) {
  return Value(ReaderDict{{"type", "action"},
                          {"actionType", "locate"},
                          {"objectType", "coordinates"},
                          {"ra", 83.8},
                          {"de", -5.4},
                          {"actionMessage", "Find the Orion Nebula"},
                          {"startTime", startTime}});
}

// Asks for a picture through the notification centre, as the tests do for hiding one, so the show
// and hide requests can be sent in any order. The file need not exist, since the tests look at the
// view and its container and not at the pixels.
void postImage(const char* caption) {
  NotificationCenter::defaultCenter().post(
      SHOW_IMAGE_MEDIA, nullptr,
      Value(ReaderDict{{"fileRef", "none.png"}, {"bookFolder", "/nowhere"}, {"caption", caption}, {"duration", 5}}));
}

// Uses the support fixture's default screen, which the first test expects to behave as a tablet in
// portrait.
class BookReaderScreenTest : public ReaderTest {};

TEST_F(BookReaderScreenTest, TheMiddleIconShowsPauseWhilePlayingPlayOtherwiseAndTheTargetForAnAction) {
  ReaderBookPlan plan{.live = true, .extraIn = 0, .extraMedias = {actionMedia(1.0)}};
  BookReader* reader = open(plan);
  struct Expected {
    const char* image;
    int tag;
  };
  // The arrows on either side must keep their tags in each state checked, so only the middle tag
  // varies from call to call.
  const auto check = [&](Expected e) {
    EXPECT_EQ(reader->midIcon().tag(), e.tag);
    EXPECT_EQ(reader->leftIcon().tag(), BookReader::kPreviousTag);
    EXPECT_EQ(reader->rightIcon().tag(), BookReader::kNextTag);
  };
  start(true);
  advance(0.3);
  check({"pauseIconIpad.png", BookReader::kPauseTag});
  advance(1.0);  // the action registers
  ASSERT_TRUE(reader->hasRegisteredAction());
  EXPECT_TRUE(reader->requiresUserAction());
  check({"storiesTargetColoredIpad.png", BookReader::kTargetTag});
  EXPECT_TRUE(reader->bookMessageView().actionIsShown());
  EXPECT_EQ(reader->bookMessageView().actionLabel().text(), "Find the Orion Nebula");
  EXPECT_FALSE(reader->rightOkButton().isHidden());
  // Both buttons depend on the pending action as well as on the device, which is why they are
  // checked before it is answered.
  EXPECT_FALSE(reader->leftOkButton().isHidden()) << "a tablet in portrait shows both OK buttons";

  // The middle icon, now the target, answers the action.
  reader->iconPressed(reader->midIcon());
  EXPECT_FALSE(reader->hasRegisteredAction());
  check({"pauseIconIpad.png", BookReader::kPauseTag});
  EXPECT_TRUE(reader->rightOkButton().isHidden());
  // The answer clears the action at once, but the message is checked only after half a second,
  // which leaves it time to go.
  advance(0.5);
  EXPECT_FALSE(reader->bookMessageView().actionIsShown());

  // Tags that name no control do nothing.
  const int state = reader->state();
  // The icon is given a tag outside the control tags and then pressed; the state read beforehand
  // must not change.
  reader->midIcon().setTag(9);
  reader->iconPressed(reader->midIcon());
  EXPECT_EQ(reader->state(), state);
}

// The clock matters here: the action falls due at 1.0 s, so the checks at 1.2, 4.9 and just over
// 5.2 s lie on both sides of the moment, about 5.0 s, when the four seconds end.
TEST_F(BookReaderScreenTest, InCouchModeAnActionIsAnsweredAtOnceAndItsMessageStaysFourSeconds) {
  ReaderBookPlan plan{.seconds = 20, .extraIn = 0, .extraMedias = {actionMedia(1.0)}};
  BookReader* reader = open(plan);
  // The recorder must exist before the reader starts, because the search is posted during the
  // first advance.
  ReaderPosts searches(MAP_SEARCH_REQUESTED);
  start(false);
  advance(1.2);
  EXPECT_EQ(searches.size(), 1u);
  EXPECT_FALSE(reader->hasRegisteredAction());
  EXPECT_FALSE(reader->requiresUserAction());
  EXPECT_EQ(reader->midIcon().tag(), BookReader::kPauseTag);
  EXPECT_TRUE(reader->bookMessageView().actionIsShown());
  // This brings the clock to 4.9 s, some 3.9 s after the action, so the message must still be
  // there.
  advance(3.7);
  EXPECT_TRUE(reader->bookMessageView().actionIsShown());
  // The 0.3 s passes the end of the four seconds; the animation's length and a small margin then
  // let the message finish leaving.
  advance(0.3 + BookMessageView::kAnimationDuration + 0.1);
  EXPECT_FALSE(reader->bookMessageView().actionIsShown());
}

TEST_F(BookReaderScreenTest, APictureFollowingAnotherWithinHalfASecondReusesTheViewAndKeepsTheCompassOff) {
  BookReader* reader = open(ReaderBookPlan{.live = true, .seconds = 60});
  start(true);
  advance(0.3);
  ImageMediaDisplayView* view = reader->imageMediaView();
  ASSERT_NE(view, nullptr);
  // Declared before the token, so it is destroyed after it; the observer writes into this vector
  // by reference.
  std::vector<bool> compassWrites;
  ObserverToken token = SettingsManager::sharedManager().notificationCenter().addObserver(
      kCompassIsActivated, nullptr, [&](const Notification&) {
        compassWrites.push_back(SettingsManager::sharedManager().boolForKey(kCompassIsActivated));
      });

  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  // 0.3 s is less than the 0.5 s delay, so the second picture arrives while the first view is
  // still in place. The full second that follows would show a late removal left over from the
  // first hide.
  advance(0.3);
  postImage("Second");
  advance(1.0);
  EXPECT_EQ(reader->imageMediaView(), view);
  EXPECT_FALSE(reader->mediaContainer().isHidden());
  // Checked before the last hide, since after that one the compass is expected to come on again.
  for (bool on : compassWrites) EXPECT_FALSE(on) << "the compass is never turned back on between the two";

  // Two shown, one hidden: the picture stays.
  postImage("Third");
  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  advance(1.0);
  EXPECT_NE(reader->imageMediaView(), nullptr);
  // The last one hidden: after 0.5 s the backdrop goes and the compass follows live mode again.
  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  // 0.4 s is just short of the delay and the next 0.2 s makes 0.6 s, so the two checks enclose the
  // moment of removal.
  advance(0.4);
  EXPECT_NE(reader->imageMediaView(), nullptr);
  advance(0.2);
  EXPECT_EQ(reader->imageMediaView(), nullptr);
  EXPECT_TRUE(reader->mediaContainer().isHidden());
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kCompassIsActivated));
  // A hide with nothing shown keeps the count at 0.
  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  // By now three pictures have been shown, counting the paragraph's own, and four hides posted;
  // the surplus one must not take the count below zero.
  EXPECT_EQ(reader->nbSuccessiveCallsOfShowImageMedia(), 0u);
}

// Asks the overlay, not the reader, whether it takes a point. A point it refuses is left to the
// map, so the answer for the middle of the screen changes with what is open while the icon bar
// keeps its own.
TEST_F(BookReaderScreenTest, TouchesReachTheMapExceptOnTheReadersControlsOrOverAPanel) {
  BookReader* reader = open(ReaderBookPlan{.seconds = 1});
  const ui::Rect b = reader->bounds();
  // The second point lies 10 above the bottom edge, where the icon bar is in portrait.
  const ui::Point middle{b.width() / 2, b.height() / 2}, bar{b.width() / 2, b.height() - 10};
  EXPECT_TRUE(overlay_->pointInside(middle, nullptr)) << "the start panel takes every touch";
  start(false);
  advance(0.3);
  EXPECT_TRUE(overlay_->pointInside(middle, nullptr)) << "a picture takes every touch";
  advance(1.2);  // between two paragraphs' pictures the backdrop is gone only once hidden
  // One hide for each picture that may have been counted by now; a surplus hide does no harm
  // because the count stops at 0.
  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  NotificationCenter::defaultCenter().post(HIDE_IMAGE_MEDIA);
  advance(0.6);
  // While a picture is up it takes every touch, so the next check would mean nothing unless the
  // view is really gone.
  ASSERT_EQ(reader->imageMediaView(), nullptr);
  EXPECT_FALSE(overlay_->pointInside(middle, nullptr)) << "the map keeps the rest";
  EXPECT_TRUE(overlay_->pointInside(bar, nullptr)) << "the icon bar";
  reader->pause();
  EXPECT_TRUE(overlay_->pointInside(middle, nullptr)) << "the contents take every touch";
}

TEST_F(BookReaderScreenTest, ATouchedThumbnailClosesTheReaderAndOpensTheStoryInTheShop) {
  BookReader* reader = open(ReaderBookPlan{.seconds = 30});
  start(false);
  advance(0.3);
  NotificationCenter::defaultCenter().post(SHOW_BOOK_THUMBNAIL_MEDIA, nullptr,
                                           Value(ReaderDict{{"fileRef", "cover.jpg"},
                                                            {"bookFolder", book_.path()},
                                                            {"caption", "Taurus"},
                                                            {"subTitle", "The bull"},
                                                            {"bookReference", "com.example.stories.taurus"}}));
  BookThumbnailMediaDisplayView* card = reader->bookThumbnailMediaDisplayView();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(reader->thumbnailDisplayContainer().isHidden());
  const ui::Rect cardFrame = reader->thumbnailDisplayContainer().frame();
  // The card is 320 by 135 and ends 60 above the bottom edge: on a reader 1024 high its top would
  // be at 1024 - 135 - 60 = 829.
  EXPECT_EQ(cardFrame, ui::Rect(10, reader->bounds().height() - 135 - 60, 320, 135));
  const ui::Point onCard{cardFrame.x() + 20, cardFrame.y() + 20};
  EXPECT_TRUE(reader->pointInside(onCard, nullptr));

  // Both recorders are made before the touch, because the touch itself posts the two
  // notifications.
  ReaderPosts shop(STORY_SHOP_DISPLAY_REQUEST), hide(HIDE_BOOK_READER);
  card->touchesBegan({}, ui::Event(0, {}));
  EXPECT_EQ(hide.size(), 1u);
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_EQ(shop.notifications[0].userInfo["reference"].toString(), "com.example.stories.taurus");
  // The overlay has let go of its reader, so neither the reader nor the card pointer is used after
  // the touch.
  EXPECT_EQ(overlay_->bookReader(), nullptr);
}

TEST_F(BookReaderScreenTest, EachParagraphsMapSettingsUndoThePreviousOnes) {
  BookReader* reader = open();
  ASSERT_NE(reader, nullptr);
  SettingsManager& settings = SettingsManager::sharedManager();
  // Sets a known starting value, so that the later false shows a restored setting and not just a
  // default.
  settings.setValue("ShowConstellationLines", Value(false));
  NotificationCenter::defaultCenter().post(MODIFY_MAP_SETTINGS, nullptr,
                                           Value(ReaderDict{{"ShowConstellationLines", true}, {"StoryAdded", 3}}));
  EXPECT_TRUE(settings.boolForKey("ShowConstellationLines"));
  EXPECT_EQ(settings.objectForKey("StoryAdded").toInteger(), 3);
  // Posted without settings, it changes nothing new and only undoes the previous ones. A key that
  // had a value gets it back, and one that had none becomes null again, not 0.
  NotificationCenter::defaultCenter().post(MODIFY_MAP_SETTINGS);
  EXPECT_FALSE(settings.boolForKey("ShowConstellationLines"));
  EXPECT_TRUE(settings.objectForKey("StoryAdded").isNull());
}

class BookReaderPhoneTest : public ReaderTest {
 protected:
  // Only the device and orientation handed to the base fixture differ from the default screen.
  BookReaderPhoneTest() : ReaderTest(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait) {}
};

// With both OK buttons hidden, the target icon must be able to answer a pending action, or a phone
// user could not go on.
TEST_F(BookReaderPhoneTest, APhoneNeverShowsTheOkButtonsAndTheTargetIconAnswers) {
  ReaderBookPlan plan{.live = true, .extraIn = 0, .extraMedias = {actionMedia(0.5)}};
  BookReader* reader = open(plan);
  start(true);
  advance(1.0);
  ASSERT_TRUE(reader->requiresUserAction());
  EXPECT_TRUE(reader->leftOkButton().isHidden());
  EXPECT_TRUE(reader->rightOkButton().isHidden());
  EXPECT_EQ(reader->midIcon().tag(), BookReader::kTargetTag);
  reader->iconPressed(reader->midIcon());
  EXPECT_FALSE(reader->hasRegisteredAction());
}

class BookReaderLandscapeTest : public ReaderTest {
 protected:
  BookReaderLandscapeTest() : ReaderTest(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight) {}
};

TEST_F(BookReaderLandscapeTest, ATabletInLandscapeShowsOnlyTheRightOkButtonAndTheBarOnTheLeft) {
  ReaderBookPlan plan{.live = true, .extraIn = 0, .extraMedias = {actionMedia(0.5)}};
  BookReader* reader = open(plan);
  start(true);
  advance(1.0);
  // Laid out explicitly so that the bar's frame read below is up to date.
  reader->layoutSubviews();
  ASSERT_TRUE(reader->requiresUserAction());
  EXPECT_TRUE(reader->leftOkButton().isHidden());
  EXPECT_FALSE(reader->rightOkButton().isHidden());
  const ui::Rect b = reader->bounds();
  // In landscape the bar is a column 96 wide down the whole left edge, not a strip along the
  // bottom.
  EXPECT_EQ(reader->iconContainer().frame(), ui::Rect(0, 0, 96, b.height()));
  // The OK button answers; a skip drops an action without answering it.
  reader->rightOkButton().touchesBegan({}, ui::Event(0, {}));
  EXPECT_FALSE(reader->hasRegisteredAction());
  EXPECT_TRUE(reader->rightOkButton().isHidden());
}

}  // namespace
}  // namespace velmora::testing

#include "platform/graphics/Image.h"
#include "platform/media/MediaOutput.h"

namespace velmora::testing {
namespace {

// The test clip is the colour-bar picture: its top rows run from light grey on the left
// to blue on the right. On every device and in every orientation the reader shows it
// that way up, whole on the screen and clear of the icon bar.
class BookReaderMovieTest : public ReaderTest {};

// One test body runs through four screens, building a new overlay and opening the book again for
// each. It first checks the frames, then samples two pixels of a snapshot to tell which way round
// the picture is.
TEST_F(BookReaderMovieTest, TheMovieShowsUprightInsideTheScreenInEveryOrientation) {
  setMediaOutput(MediaOutput::Fake);
  const struct {
    const char* name;
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
  } screens[] = {
      {"tablet, landscape", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight},
      {"tablet, portrait", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait},
      {"phone, portrait", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait},
      {"phone, landscape", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft},
  };
  for (const auto& s : screens) {
    // Names the screen in any failure, as the same checks run four times.
    SCOPED_TRACE(s.name);
    // The screen must be configured first, because the overlay takes its size from the bounds read
    // on the next line.
    ui::Screen::main().configure(s.idiom, s.orientation, 1);
    const graphics::Size size = ui::Screen::main().bounds().size;
    overlay_ = std::make_shared<MapOverlay>(ui::Rect(0, 0, size.width, size.height));
    overlay_->setHidden(false);
    writeReaderBook(book_.path(), ReaderBookPlan{.paragraphsPerSection = {{1}}});
    // Each pass copies the clip to the same place; without overwriting, copy_file would fail on a
    // copy left by the pass before.
    std::filesystem::copy_file(std::string(VELMORA_TEST_MEDIA_DIR) + "/clip.ogv", book_.file("clip.ogv"),
                               std::filesystem::copy_options::overwrite_existing);
    // Written after the book, so that the reader finds this section, whose single paragraph holds
    // only the movie.
    writeReaderPlist(
        book_.path(), "section00.plist",
        Value(ReaderDict{
            {"title", "Movie"},
            {"paragraphs", Value(ReaderArray{Value(ReaderDict{
                               {"title", "Bars"},
                               {"medias", Value(ReaderArray{Value(ReaderDict{
                                              {"type", "video"}, {"startTime", 0}, {"fileRef", "clip.ogv"}})})}})})}}));
    BookReader* reader = reopen();
    ASSERT_NE(reader, nullptr);
    start(false);
    advance(0.3);
    ui::View* movie = reader->movieMediaView();
    ASSERT_NE(movie, nullptr);
    // Settles any pending layout before the movie's and the bar's frames are compared.
    reader->layoutIfNeeded();
    const ui::Rect frame = movie->frame();
    const ui::Rect bar = reader->iconContainer().frame();
    EXPECT_TRUE(reader->bounds().contains(frame.origin) && frame.maxX() <= reader->bounds().maxX() &&
                frame.maxY() <= reader->bounds().maxY())
        << "on the screen";
    EXPECT_FALSE(frame.intersects(bar)) << "clear of the icon bar";
    EXPECT_NEAR(frame.width() / frame.height(), 1.5, 0.02) << "the movie's shape";

    std::shared_ptr<graphics::Image> shot = reader->snapshot();
    ASSERT_NE(shot, nullptr);
    // A picture is kept only when the variable is set; device and orientation go into its name, so
    // the four passes do not overwrite one another.
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
      shot->writePNG(std::string(keep) + "/movie-" + std::to_string(int(s.idiom)) + std::to_string(int(s.orientation)) +
                     ".png");
    // Turns fractions of the movie's frame into a pixel, taking one point as one pixel. In a frame
    // of 600 by 400, a centred 4:3 picture is about 533 wide and starts near 33; fraction 0.12
    // gives 72, which is inside it, and 0.88 is the mirror point.
    const auto at = [&](double fx, double fy) {
      return shot->pixel(int(frame.minX() + fx * frame.width()), int(frame.minY() + fy * frame.height()));
    };
    // The picture keeps its 4:3 shape inside the frame: the first and last bars.
    const graphics::RGBA8 left = at(0.12, 0.08), right = at(0.88, 0.08);
    // Light grey needs all three channels high, and blue only the last. A mirrored picture would
    // swap the two ends, and one upside down would bring other rows to this height.
    EXPECT_GT(left.r, 150);
    EXPECT_GT(left.g, 150);
    EXPECT_GT(left.b, 150);
    EXPECT_LT(right.r, 60);
    EXPECT_LT(right.g, 60);
    EXPECT_GT(right.b, 150);
    // Closes this pass's reader before the next one replaces the screen and the overlay.
    close();
  }
}

}  // namespace
}  // namespace velmora::testing
