// The map's overlay: its text overlays follow the view mode, the book reader comes and
// goes with the story notifications, and touches reach the map except where a child
// claims them.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MapOverlay.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/SpaceViewSlider.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"

namespace velmora {
namespace {

// The cast is non-null just for book readers, and each comparison adds 0 or 1. Counting in the
// child list catches a reader that stayed behind there after bookReader() moved on to another or
// to null. Grandchildren are not counted.
int mapOverlayReaderCount(const MapOverlay& overlay) {
  int count = 0;
  for (const auto& child : overlay.subviews()) count += dynamic_cast<BookReaderView*>(child.get()) != nullptr;
  return count;
}

// Members are built in this order and destroyed in reverse, so the overlay is created and torn
// down while the environment still exists. The tests drive the overlay by posting to the default
// centre rather than by calling it.
class MapOverlayTest : public ::testing::Test {
 protected:
  testing::MenusEnvironment environment_;
  NotificationCenter& center_ = NotificationCenter::defaultCenter();
  MapOverlay overlay_{ui::Rect(0, 0, 1024, 768)};
};

TEST_F(MapOverlayTest, TextOverlaysFollowTheViewModeAndTouchesReachTheMapOutsideTheCompass) {
  overlay_.setHidden(false);
  overlay_.layoutIfNeeded();
  // The compass is a square of side k in the top right corner, so its centre is k / 2 in from the
  // right edge and k / 2 down.
  const double k = MenuAppearanceProxy::proxy().compassIconSize();
  EXPECT_EQ(overlay_.timeAndCoordinatesOverlay()->frame(), ui::Rect(0, 0, 1024, 100));
  EXPECT_FALSE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_TRUE(overlay_.timeAndDistanceOverlay()->isHidden());

  const ui::Point compass{1024 - k / 2, k / 2};
  EXPECT_EQ(overlay_.hitTest(compass, nullptr), &overlay_.timeAndCoordinatesOverlay()->compassIconView());
  // A null hit means the overlay leaves the touch to the map. The points are the middle of the
  // screen, a spot inside the 100-point text strip, one 2 points left of the compass, and one at
  // the right edge.
  for (ui::Point p : {ui::Point{512, 384}, ui::Point{20, 20}, ui::Point{1024 - k - 2, k / 2}, ui::Point{1020, 700}})
    EXPECT_EQ(overlay_.hitTest(p, nullptr), nullptr) << p.x << "," << p.y;

  // Neither a layout nor a time step follows, so the overlay must switch its children while the
  // notification is being posted.
  center_.post(kViewModeWillChangeToSpaceview, nullptr);
  EXPECT_FALSE(overlay_.viewModeIsSkyview());
  EXPECT_TRUE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_FALSE(overlay_.timeAndDistanceOverlay()->isHidden());
  EXPECT_EQ(overlay_.hitTest({512, 384}, nullptr), nullptr);
  // The hidden sky-view overlay still claims its compass corner: the touch stays out of the map.
  EXPECT_NE(overlay_.hitTest(compass, nullptr), nullptr);

  center_.post(kViewModeWillChangeToSkyview, nullptr);
  EXPECT_TRUE(overlay_.viewModeIsSkyview());
  EXPECT_FALSE(overlay_.timeAndCoordinatesOverlay()->isHidden());
  EXPECT_TRUE(overlay_.timeAndDistanceOverlay()->isHidden());
}

TEST_F(MapOverlayTest, BookReaderComesWithAFolderAndASecondOneReplacesTheFirst) {
  center_.post(SHOW_BOOK_READER, nullptr);
  // Neither request can make a reader: the first carries no userInfo, the second a number where a
  // folder string is needed.
  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", 3}}));
  EXPECT_EQ(overlay_.bookReader(), nullptr);
  center_.post(HIDE_BOOK_READER, nullptr);  // nothing to hide

  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/first"}}));
  ASSERT_NE(overlay_.bookReader(), nullptr);
  EXPECT_EQ(overlay_.bookReader()->bookFolder(), "stories/first");
  EXPECT_TRUE(overlay_.bookReader()->hasPlayed());
  // Layout is called directly, so the frame check does not depend on a layout being pending.
  overlay_.layoutSubviews();
  EXPECT_EQ(overlay_.bookReader()->frame(), overlay_.bounds());
  // The reader must be the last child, after the text overlays and whatever else the overlay
  // holds.
  EXPECT_EQ(overlay_.subviews().back().get(), overlay_.bookReader());

  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/second"}}));
  EXPECT_EQ(overlay_.bookReader()->bookFolder(), "stories/second");
  // The name alone would pass with the first reader still in the tree; the count shows it was
  // taken out.
  EXPECT_EQ(mapOverlayReaderCount(overlay_), 1);

  center_.post(HIDE_BOOK_READER, nullptr);
  EXPECT_EQ(overlay_.bookReader(), nullptr);
  EXPECT_EQ(mapOverlayReaderCount(overlay_), 0);
}

// A story folder that makes no reader (a descriptor that cannot be read, nothing to play)
// hands the map back as a story's end does, and the user is told why.
TEST_F(MapOverlayTest, AFolderThatMakesNoReaderGivesTheMapBackWithAMessage) {
  // The factory is static and outlives this overlay, which is why the test ends by setting an
  // empty one. Returning a null pointer stands for a folder that makes no reader.
  MapOverlay::setBookReaderFactory([](ui::Rect, const std::string&) { return std::shared_ptr<BookReaderView>(); });
  std::vector<std::string> posts;
  // The vector is declared before the token, so it is destroyed after it and the callback's
  // reference stays valid for as long as the token lives.
  ObserverToken hide =
      center_.addObserver(HIDE_BOOK_READER, nullptr, [&posts](const Notification& n) { posts.push_back(n.name); });
  overlay_.setHidden(false);
  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/damaged"}}));
  EXPECT_EQ(overlay_.bookReader(), nullptr);
  ASSERT_NE(overlay_.storyMessage(), nullptr);
  EXPECT_NE(overlay_.storyMessage()->text().find("cannot be opened"), std::string::npos);
  // The hide notification is deferred rather than sent inside the request. The end of this test
  // depends on that: a good story opened before time moves on must leave no hide behind.
  environment_.advance(0.1);
  EXPECT_EQ(posts.size(), 1u) << "those who made room for the reader give the map back";
  overlay_.layoutIfNeeded();
  // The label sits in a box of its own, and the box is what the overlay places on screen.
  const ui::Rect box = overlay_.storyMessage()->superview()->frame();
  EXPECT_TRUE(overlay_.bounds().contains(box.origin)) << "on screen";
  EXPECT_EQ(overlay_.hitTest({box.midX(), box.midY()}, nullptr), nullptr) << "taps still reach the map";
  // With the 0.1 s already passed, a full duration more takes the clock beyond the message's end.
  environment_.advance(MapOverlay::kStoryMessageDuration);
  EXPECT_EQ(overlay_.storyMessage(), nullptr);

  // A reader's own report shows the same way.
  center_.post(kStoryCannotBePlayed, nullptr, Value(Value::Dictionary{{"message", "No picture"}}));
  ASSERT_NE(overlay_.storyMessage(), nullptr);
  EXPECT_EQ(overlay_.storyMessage()->text(), "No picture");

  // A story opened at once after the refused one keeps the map.
  MapOverlay::setBookReaderFactory([](ui::Rect frame, const std::string& folder) {
    return folder == "stories/damaged" ? nullptr : std::make_shared<BookReaderView>(frame, folder);
  });
  // The hide recorded in the first half must go, or the emptiness check below would fail on it.
  posts.clear();
  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/damaged"}}));
  center_.post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", "stories/good"}}));
  // The same wait let the hide through above, so an empty list now means the good story called it
  // off.
  environment_.advance(0.1);
  EXPECT_TRUE(posts.empty());
  ASSERT_NE(overlay_.bookReader(), nullptr);
  EXPECT_EQ(overlay_.bookReader()->bookFolder(), "stories/good");
  MapOverlay::setBookReaderFactory({});
}

// The time slider opens while the sky view is up, before there is a scale slider to move. The
// overlay has to remember the request across the mode change.
TEST_F(MapOverlayTest, TimeSliderPushesTheScaleSliderAsideAcrossViewModes) {
  EXPECT_FALSE(overlay_.spaceSliderIsHidden());
  center_.post(kTargetToolRequestTimeSlider, nullptr);
  center_.post(kViewModeWillChangeToSpaceview, nullptr);
  EXPECT_TRUE(overlay_.spaceSliderIsHidden());
  center_.post(kTargetToolRequestTimeSliderClosed, nullptr);
  EXPECT_FALSE(overlay_.spaceSliderIsHidden());
}

// In the space view the read-out's lines (distance, light time, scale), the scale
// slider's graduations and the slider's stop names each keep to their own room, on both
// devices held either way.
TEST(MapOverlaySpaceView, ReadOutGraduationsAndStopNamesNeverMeet) {
  struct Screen {
    ui::UserInterfaceIdiom idiom;
    double width, height;
  };
  // Both idioms in both orientations. The narrowest, 375 points wide, leaves the least room beside
  // the graduations.
  const Screen screens[] = {{ui::UserInterfaceIdiom::Pad, 1024, 768},
                            {ui::UserInterfaceIdiom::Pad, 768, 1024},
                            {ui::UserInterfaceIdiom::Phone, 667, 375},
                            {ui::UserInterfaceIdiom::Phone, 375, 667}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height);
    // Idiom and orientation must be in place before the overlay is built, so each pass makes its
    // own environment first.
    testing::MenusEnvironment environment(screen.idiom, screen.width > screen.height
                                                            ? ui::InterfaceOrientation::LandscapeRight
                                                            : ui::InterfaceOrientation::Portrait);
    MapOverlay overlay{ui::Rect(0, 0, screen.width, screen.height)};
    overlay.setHidden(false);
    NotificationCenter::defaultCenter().post(kViewModeWillChangeToSpaceview, nullptr);
    overlay.layoutIfNeeded();
    ui::View* slider = overlay.spaceViewSlider();
    ASSERT_NE(slider, nullptr);
    slider->layoutIfNeeded();
    ui::Label& readOut = overlay.timeAndDistanceOverlay()->distanceLabel();
    ASSERT_FALSE(readOut.text().empty());
    // The labels have different parents, so their rectangles are brought into the overlay's
    // coordinates before being compared with each other and with the slider's frame.
    const ui::Rect lines = readOut.convertRectTo(readOut.bounds(), &overlay);
    EXPECT_FALSE(lines.intersects(slider->frame())) << "the read-out over the graduations";
    const auto& names = static_cast<SpaceViewSlider*>(slider)->distancesLabels();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(names.size(), 3u);
    std::vector<ui::Rect> placed;
    for (ui::Label* name : names) {
      const ui::Rect r = name->convertRectTo(name->bounds(), &overlay);
      EXPECT_FALSE(r.intersects(lines)) << name->text() << " over the read-out";
      // Each name is compared with those placed before it, which covers each pair once: four names
      // make six comparisons.
      for (const ui::Rect& other : placed) EXPECT_FALSE(r.intersects(other)) << name->text() << " over another name";
      EXPECT_GE(r.y(), 0) << name->text();
      EXPECT_LE(r.maxY(), screen.height) << name->text();
      placed.push_back(r);
    }
    NotificationCenter::defaultCenter().post(kViewModeWillChangeToSkyview, nullptr);
  }
}

}  // namespace
}  // namespace velmora
