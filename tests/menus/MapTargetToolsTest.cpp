// The flower of map tools: the long touch that opens it (and everything that keeps it
// shut), where it opens, what each tool does, and how the map overlay routes touches
// around it, the ruler's handles and the compass.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MenusTestSupport.h"
#include "analytics/Analytics.h"
#include "menus/MapOverlay.h"
#include "menus/MapTargetToolsSkyView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/RulerOverlay.h"
#include "menus/TargetButton.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "support/Fingers.h"
#include "support/RecordingTracker.h"

namespace velmora {
namespace {

// The events sent to the default tracker, as their labels.
class ToolEventRecorder : public testing::RecordingTracker {
 public:
  std::vector<std::string> labels;

 protected:
  // Hits that are not events, or belong to another category, are dropped. An event without a label
  // is kept as "?", so it still spoils an exact comparison instead of passing unseen.
  void record(const HitParameters& hit) override {
    if (isEvent(hit) && field(hit, "&ec") == "ui_action") labels.push_back(field(hit, "&el", "?"));
  }
};

// Every posting of the given names, with their userInfo.
struct ToolPostings {
  // The callbacks capture this, so the object must stay where it was built; a copy would not
  // receive the postings. The list is declared before the tokens and therefore outlives them on
  // destruction.
  explicit ToolPostings(std::vector<const char*> names) {
    for (const char* name : names)
      tokens.push_back(NotificationCenter::defaultCenter().addObserver(
          name, nullptr, [this](const Notification& n) { posted.push_back(n); }));
  }
  std::vector<Notification> posted;
  std::vector<ObserverToken> tokens;
};

ui::Point toolCentreOf(const ui::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

// Drives the flower with simulated fingers on a simulated clock. The members are public because
// the interruption cases below are plain lambdas that reach into the fixture.
class MapTargetToolsTest : public ::testing::Test {
 public:
  // The orientation comes through the constructor because the environment is a member and exists
  // before SetUp runs.
  explicit MapTargetToolsTest(ui::InterfaceOrientation o = ui::InterfaceOrientation::Portrait)
      : environment_(ui::UserInterfaceIdiom::Pad, o) {}
  // The fingers are bound to one particular view. A test that replaces tools_ must rebuild
  // fingers_ straight after, or touches would go to the old view.
  void SetUp() override {
    tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 768, 1024));
    fingers_ = std::make_unique<testing::Fingers>(*tools_);
  }
  // One finger down at `p`, held for `seconds` without moving.
  void hold(ui::Point p, double seconds) {
    fingers_->begin(std::vector<ui::Point>{p}, t_);
    advance(seconds);
  }
  void advance(double seconds) {
    // Time passes in steps of about 0.01 s, so 0.02 s takes two steps and timers and animations
    // can run in between. The lower bound of one keeps a shorter wait from asking for no steps.
    environment_.advance(seconds, std::max(1, int(seconds / 0.01)));
    // The touch clock moves with the environment's, so the next touch is stamped with the time
    // that has really been simulated.
    t_ += seconds;
  }
  void openAt(ui::Point p) {
    // The flower needs 0.4 s of holding and 0.2 s of growing. At 0.65 s it is open, and the lift
    // that follows is ignored.
    hold(p, 0.65);
    fingers_->endAll(t_);
    advance(0.05);
    ASSERT_TRUE(tools_->isActive());
  }

  testing::MenusEnvironment environment_;
  std::shared_ptr<MapTargetToolsSkyView> tools_;
  std::unique_ptr<testing::Fingers> fingers_;
  double t_ = 1;
};

TEST_F(MapTargetToolsTest, HeldStillTheFlowerOpensAfterTheDelayAndItsAnimation) {
  // The checks straddle both limits: 0.39 s is before the timer, 0.41 s after it, 0.56 s still
  // within the growth, and 0.66 s past its end at 0.6 s.
  hold({300, 400}, 0.39);
  EXPECT_TRUE(tools_->isWaiting());
  EXPECT_FALSE(tools_->isActive());
  advance(0.02);  // the timer fires: the flower grows for 0.2 s
  EXPECT_FALSE(tools_->isWaiting());
  EXPECT_FALSE(tools_->isActive());
  advance(0.15);
  EXPECT_FALSE(tools_->isActive());
  advance(0.1);
  EXPECT_TRUE(tools_->isActive());
  fingers_->endAll(t_);  // lifts are ignored while open
  advance(0.3);
  EXPECT_TRUE(tools_->isActive());
  // An open flower claims touches around its centre and no more: a point 300 above it still goes
  // through.
  EXPECT_TRUE(tools_->pointInside({300, 400}, nullptr));
  EXPECT_FALSE(tools_->pointInside({300, 100}, nullptr));
}

// Whatever ends the long touch before the flower is open leaves it shut.
TEST_F(MapTargetToolsTest, LiftMoveSecondFingerOrCancelKeepTheFlowerShut) {
  struct Case {
    const char* what;
    std::function<void(MapTargetToolsTest&)> interrupt;
  };
  const Case cases[] = {
      {"lift before 0.4 s", [](MapTargetToolsTest& f) { f.fingers_->endAll(f.t_); }},
      {"a 6-point step",
       [](MapTargetToolsTest& f) {
         // Six points from where the finger came down is too far, while the next test shows that
         // four is not.
         f.fingers_->move(ui::Point{306, 400}, f.t_);
       }},
      {"a second finger",
       [](MapTargetToolsTest& f) {
         f.fingers_->begin({ui::Point{500, 500}}, f.t_);
       }},
      {"a cancelled touch", [](MapTargetToolsTest& f) { f.fingers_->cancel({0}, f.t_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 768, 1024));
    fingers_ = std::make_unique<testing::Fingers>(*tools_);
    // Half of the 0.4 s delay, so the timer is running when the interruption comes.
    hold({300, 400}, 0.2);
    c.interrupt(*this);
    EXPECT_FALSE(tools_->isWaiting());
    // Well beyond the 0.6 s an undisturbed hold would need, so a timer left running would show
    // itself as an open flower.
    advance(1);
    EXPECT_FALSE(tools_->isActive());
  }

  // A lift while the flower grows shrinks it back: it never counts as open.
  tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 768, 1024));
  fingers_ = std::make_unique<testing::Fingers>(*tools_);
  // At 0.5 s the timer has fired and the growth is halfway, so the flower is neither waiting nor
  // active.
  hold({300, 400}, 0.5);
  fingers_->endAll(t_);
  advance(1);
  EXPECT_FALSE(tools_->isActive());
}

// A slow drag (a mouse dragged slowly gives a point or two per event) leaves the place
// the finger came down and is a drag, not a long touch; a finger that trembles about
// that place is held still.
TEST_F(MapTargetToolsTest, ASlowDragKeepsTheFlowerShutATremblingFingerOpensIt) {
  struct Case {
    const char* what;
    double step;  // points per event, alternating in sign when trembling
    bool trembles, opens;
  };
  for (const Case& c :
       {Case{"a drag of 1-point steps", 1, false, false}, Case{"a drag of 4-point steps", 4, false, false},
        Case{"a finger trembling by 4 points", 4, true, true}}) {
    SCOPED_TRACE(c.what);
    tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 768, 1024));
    fingers_ = std::make_unique<testing::Fingers>(*tools_);
    fingers_->begin({ui::Point{300, 400}}, t_);
    // Twenty moves, 0.02 s apart, fill the 0.4 s delay. The wait after the loop brings the total
    // to 0.7 s, enough for a flower to open if nothing stopped it.
    for (int i = 1; i <= 20; ++i) {
      // Trembling alternates between 304 and 300 and never gets more than 4 points from the start.
      // The 1-point drag has gone 6 points by its sixth move, about 0.1 s in, though no single
      // step is large; this is why distance must be measured from the first touch and not from the
      // last one.
      const double x = c.trembles ? 300 + c.step * (i % 2) : 300 + c.step * i;
      fingers_->move(ui::Point{x, 400}, t_);
      advance(0.02);
    }
    advance(0.3);
    EXPECT_EQ(tools_->isActive(), c.opens);
    fingers_->endAll(t_);
    advance(0.5);
  }
}

// Icon i of n sits 2 pi i / n clockwise from the right of the centre (screen y down),
// at the distance of one icon and its margin.
TEST_F(MapTargetToolsTest, IconsRingTheCentreClockwiseFromTheRight) {
  openAt({384, 500});
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), m = proxy.iconMargin();
  const ui::Point c = toolCentreOf(tools_->closeButton().frame());
  // This far from the edges the flower is not shifted, so its close button is centred on the touch
  // itself.
  EXPECT_NEAR(c.x, 384, 1e-3);
  EXPECT_NEAR(c.y, 500, 1e-3);
  const auto& icons = tools_->icons();
  ASSERT_EQ(icons.size(), 7u);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const ui::Point p = toolCentreOf(icons[i]->frame());
    // Icon 1 stands at about 51 degrees and icon 2 at about 103. A positive sine means further
    // down the screen, which makes the growing angle run clockwise.
    const double a = 2 * std::numbers::pi * double(i) / 7;
    EXPECT_NEAR(p.x - c.x, (s + m) * std::cos(a), 1e-3) << i;
    EXPECT_NEAR(p.y - c.y, (s + m) * std::sin(a), 1e-3) << i;
    EXPECT_EQ(icons[i]->alpha(), 1);
  }
  // The tag identifies the tool and is not the icon's index: the first icon carries 6.
  EXPECT_EQ(icons[0]->tag(), 6);
  EXPECT_EQ(icons[2]->tag(), 8);  // below the centre: a quarter turn clockwise is 1.75 icons
}

TEST_F(MapTargetToolsTest, FlowerStaysOnScreenAndOffThePortraitIconBar) {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double c = proxy.iconContainerSize();
  // The first point is too near both the right edge and the bar at the bottom, the second too near
  // the top left corner, the third too near the right edge alone.
  for (ui::Point p : {ui::Point{760, 1020}, ui::Point{2, 3}, ui::Point{760, 900}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 768, 1024));
    fingers_ = std::make_unique<testing::Fingers>(*tools_);
    openAt(p);
    const ui::Rect f = tools_->targetFrame();
    EXPECT_GE(f.minX(), -1e-6);
    EXPECT_GE(f.minY(), -1e-6);
    // The flower has the full width to itself but must end above the bar, which takes the lowest c
    // points. The small tolerance only absorbs rounding.
    EXPECT_LE(f.maxX(), 768 + 1e-6);
    EXPECT_LE(f.maxY(), 1024 - c + 1e-6);
  }
}

class MapTargetToolsLandscapeTest : public MapTargetToolsTest {
 protected:
  MapTargetToolsLandscapeTest() : MapTargetToolsTest(ui::InterfaceOrientation::LandscapeLeft) {}
  // Replaces the base SetUp without calling it, so the view is made once, at the landscape size.
  void SetUp() override {
    tools_ = std::make_shared<MapTargetToolsSkyView>(ui::Rect(0, 0, 1024, 768));
    fingers_ = std::make_unique<testing::Fingers>(*tools_);
  }
};

TEST_F(MapTargetToolsLandscapeTest, FlowerStaysRightOfTheLandscapeIconBar) {
  const double c = MenuAppearanceProxy::proxy().iconContainerSize();
  // Near the left and bottom edges at once. In landscape the bar is a column of width c on the
  // left, and the bottom is free. The flower is pushed just far enough to touch both limits, hence
  // equalities here and not bounds.
  openAt({5, 760});
  const ui::Rect f = tools_->targetFrame();
  EXPECT_NEAR(f.minX(), c, 1e-6);
  EXPECT_NEAR(f.maxY(), 768, 1e-6);
}

TEST_F(MapTargetToolsTest, EachToolActsClosesTheFlowerAndSendsItsLabel) {
  auto recorder = std::make_shared<ToolEventRecorder>();
  // The analytics instance is shared by the whole process, so the recorder is taken out again at
  // the end of the test.
  Analytics::sharedInstance().setDefaultTracker(recorder);
  auto& settings = SettingsManager::sharedManager();
  // Both toggles start off and are pressed once each, so both must read true after the loop.
  settings.setBool(kShowRulerKey, false);
  settings.setBool(kTelradKey, false);
  struct Case {
    int tag;
    const char* posted;  // nullptr: a settings toggle
    const char* label;
  };
  const Case cases[] = {
      {6, kTargetToolRequestTelescope, "TELESCOPE_TAG"},
      {7, kTargetToolRequestTelescopeControl, "TELESCOPECONTROL_TAG"},
      {8, kTargetToolRequestTimeSlider, "TIMESLIDER_TAG"},
      {11, nullptr, "SHOWRULER_TAG"},
      {14, nullptr, "TELRAD_TAG"},
      {15, kMapSearchRequested, "FINDER_TAG"},
      {16, kTargetToolToggleVelmoraShareSlider, "PHOTOS_TAG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Using a tool closes the flower, so each case opens it anew.
    openAt({384, 500});
    // Observing starts only after the flower has opened, so whatever the opening posts is not
    // counted. The toggles are expected to post none of these five names.
    ToolPostings postings({kTargetToolRequestTelescope, kTargetToolRequestTelescopeControl,
                           kTargetToolRequestTimeSlider, kMapSearchRequested, kTargetToolToggleVelmoraShareSlider});
    recorder->labels.clear();
    MapTargetIcon* icon = nullptr;
    // Found by tag, since position and tag do not match.
    for (MapTargetIcon* i : tools_->icons())
      if (i->tag() == c.tag) icon = i;
    ASSERT_NE(icon, nullptr);
    // A finger touching down on the icon fires it at once.
    testing::Fingers onIcon(*icon);
    // The point is in the icon's own coordinates, near its top left corner. The checks come before
    // the lift, which proves that touching down is enough.
    onIcon.begin({ui::Point{5, 5}}, t_);
    if (c.posted) {
      ASSERT_EQ(postings.posted.size(), 1u);
      EXPECT_EQ(postings.posted[0].name, c.posted);
      // The finder sends a stored search or nothing in place of its tag, so this check does not
      // apply to it.
      if (c.tag != 15) {
        EXPECT_EQ(postings.posted[0].userInfo["tag"].toInteger(), c.tag);
      }
    } else {
      EXPECT_TRUE(postings.posted.empty());
    }
    // Comparing the whole list also rejects a second event for the same press.
    EXPECT_EQ(recorder->labels, std::vector<std::string>{c.label});
    onIcon.endAll(t_);
    // Longer than the shrinking takes, so the flower has closed before it is checked and before
    // the next case opens it.
    advance(0.3);
    EXPECT_FALSE(tools_->isActive());
  }
  EXPECT_TRUE(settings.boolForKey(kShowRulerKey));
  EXPECT_TRUE(settings.boolForKey(kTelradKey));

  // Close: the flower shrinks, no request and no event.
  openAt({384, 500});
  recorder->labels.clear();
  testing::Fingers onClose(tools_->closeButton());
  onClose.begin({ui::Point{5, 5}}, t_);
  advance(0.3);
  EXPECT_FALSE(tools_->isActive());
  EXPECT_TRUE(recorder->labels.empty());
  Analytics::sharedInstance().setDefaultTracker(nullptr);
}

TEST_F(MapTargetToolsTest, RulerToolTwiceRestoresTheKeyAndThePlainIcon) {
  auto& settings = SettingsManager::sharedManager();
  settings.setBool(kShowRulerKey, false);
  settings.setBool(kTelradKey, true);
  // The settings were written behind the view's back, so its pictures are refreshed by hand. The
  // presses below must do this themselves.
  tools_->updateIcons();
  // The pointers are kept across the presses, which relies on the icons changing their pictures in
  // place and not being rebuilt.
  const MapTargetIcon* ruler = tools_->icons()[3];
  const MapTargetIcon* telrad = tools_->icons()[4];
  EXPECT_EQ(ruler->iconName(), "rulerIconIpad.png");
  EXPECT_EQ(telrad->iconName(), "telradOffIconIpad.png");
  EXPECT_EQ(telrad->borderName(), "telradOffIconBorderIpad.png");
  // The argument is the tool's tag, not its place in the ring. The flower need not be open for
  // this call.
  tools_->iconPressed(11);
  EXPECT_TRUE(settings.boolForKey(kShowRulerKey));
  EXPECT_EQ(ruler->iconName(), "rulerOffIconIpad.png") << "the Off picture while the ruler shows";
  EXPECT_EQ(ruler->borderName(), "rulerOffIconBorderIpad.png");
  tools_->iconPressed(11);
  EXPECT_FALSE(settings.boolForKey(kShowRulerKey));
  EXPECT_EQ(ruler->iconName(), "rulerIconIpad.png");
  EXPECT_EQ(ruler->borderName(), "rulerIconBorderIpad.png");
}

TEST_F(MapTargetToolsTest, FinderRepeatsTheStoredSearchOrPostsNoPlace) {
  auto& settings = SettingsManager::sharedManager();
  ToolPostings postings({kMapSearchRequested});
  // With no search stored the request still goes out, but with a null userInfo.
  tools_->iconPressed(15);
  ASSERT_EQ(postings.posted.size(), 1u);
  EXPECT_TRUE(postings.posted[0].userInfo.isNull());

  Value::Dictionary stored;
  stored.set("rightAscension", 1.5);
  stored.set("declination", 0.25);
  // The press passes on what is stored under this key, so both coordinates must arrive unchanged.
  settings.setObject(kSearchRequestKey, Value(stored));
  tools_->iconPressed(15);
  ASSERT_EQ(postings.posted.size(), 2u);
  EXPECT_DOUBLE_EQ(postings.posted[1].userInfo["rightAscension"].toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(postings.posted[1].userInfo["declination"].toDouble(), 0.25);
}

TEST_F(MapTargetToolsTest, ViewModeChangeAndMenuDisplayCloseAnOpenFlower) {
  // Either notification must shut the flower without a touch. The second pass reopens the same
  // view, which shows that being closed this way leaves it usable.
  for (const char* name : {kViewModeWillChangeToSpaceview, "MENU_CONTAINER_WILL_DISPLAY_MENU"}) {
    SCOPED_TRACE(name);
    openAt({384, 500});
    NotificationCenter::defaultCenter().post(name, nullptr);
    advance(0.3);
    EXPECT_FALSE(tools_->isActive());
  }
}

// Touches reach the map except on an open flower, a shown ruler's handle and the compass.
TEST(MapOverlayRouting, TouchesReachTheMapExceptWhereAChildClaimsThem) {
  testing::MenusEnvironment environment;
  auto& settings = SettingsManager::sharedManager();
  // Set before the overlay is built, so the ruler is showing from the start and its handle can
  // claim touches.
  settings.setBool(kShowRulerKey, true);
  auto overlay = std::make_shared<MapOverlay>(ui::Rect(0, 0, 768, 1024));
  overlay->setHidden(false);
  overlay->layoutIfNeeded();
  EXPECT_EQ(overlay->rulerOverlay()->frame(), overlay->bounds());
  EXPECT_EQ(overlay->mapTargetToolsSkyView()->frame(), overlay->bounds());

  const double k = MenuAppearanceProxy::proxy().compassIconSize();
  // The handle is 50 points left of the screen's centre, at (334, 512). The flower will open at
  // (300, 300), while (600, 800) stays clear of every child throughout.
  const ui::Point handle1{384 - 50, 512}, compass{768 - k / 2, k / 2}, open{300, 300}, bare{600, 800};
  EXPECT_TRUE(overlay->pointInside(handle1, nullptr));
  EXPECT_TRUE(overlay->pointInside(compass, nullptr));
  // The tools layer already fills the overlay, yet while the flower is shut it must not claim the
  // point.
  EXPECT_FALSE(overlay->pointInside(open, nullptr));
  EXPECT_FALSE(overlay->pointInside(bare, nullptr));

  // The fingers act on the tools layer directly, because the overlay does not claim this point
  // until the flower is open.
  testing::Fingers fingers(*overlay->mapTargetToolsSkyView());
  fingers.begin(std::vector<ui::Point>{open}, 1);
  environment.advance(0.7, 70);
  fingers.endAll(1.7);
  ASSERT_TRUE(overlay->mapTargetToolsSkyView()->isActive());
  EXPECT_TRUE(overlay->pointInside(open, nullptr));
  EXPECT_FALSE(overlay->pointInside(bare, nullptr));

  // The handle must stop claiming touches as soon as the setting changes, with no layout in
  // between.
  settings.setBool(kShowRulerKey, false);
  EXPECT_FALSE(overlay->pointInside(handle1, nullptr));

  // The space view's scale slider takes the right edge until the time slider pushes it out.
  NotificationCenter::defaultCenter().post(kViewModeWillChangeToSpaceview, nullptr);
  overlay->layoutIfNeeded();
  ASSERT_NE(overlay->spaceViewSlider(), nullptr);
  // The slider spans x from 718 to 768, so the probe at 760 lies on it.
  EXPECT_EQ(overlay->spaceViewSlider()->frame(), ui::Rect(768 - 50, 0, 50, 1024));
  EXPECT_TRUE(overlay->pointInside({760, 600}, nullptr));
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr);
  environment.advance(0.4);
  // Pushed aside, the slider keeps its size and starts exactly at the right edge. It still exists
  // but covers nothing on screen, so the probe falls through to the map.
  EXPECT_EQ(overlay->spaceViewSlider()->frame(), ui::Rect(768, 0, 50, 1024));
  EXPECT_FALSE(overlay->pointInside({760, 600}, nullptr));
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
  environment.advance(0.4);
  EXPECT_TRUE(overlay->pointInside({760, 600}, nullptr));
  NotificationCenter::defaultCenter().post(kViewModeWillChangeToSkyview, nullptr);
  // Unlike being pushed aside, leaving the space view removes the slider altogether.
  EXPECT_EQ(overlay->spaceViewSlider(), nullptr);
}

// The hooks for the photo slider and a tutorial layer: the photo slider is kept hidden
// along the bottom, a tutorial layer claims what it says it claims, after the others.
TEST(MapOverlayRouting, PhotoSliderAndTutorialJoinThroughTheirHooks) {
  testing::MenusEnvironment environment;
  auto overlay = std::make_shared<MapOverlay>(ui::Rect(0, 0, 768, 1024));
  overlay->setHidden(false);
  // Made with an empty frame and not hidden, so both the frame and the hidden state checked below
  // are the overlay's doing.
  auto photos = std::make_shared<ui::View>(ui::Rect());
  overlay->setPhotoSlider(photos);
  class Tutorial : public ui::View {
   public:
    // Claims by height alone, so the answer depends on the overlay asking this layer and not on
    // its frame.
    bool pointInside(ui::Point p, const ui::Event*) const override { return p.y < 200; }
  };
  auto tutorial = std::make_shared<Tutorial>();
  overlay->setTutorialOverlay(tutorial);
  overlay->layoutIfNeeded();
  const double c = MenuAppearanceProxy::proxy().iconContainerSize();
  EXPECT_TRUE(photos->isHidden());
  // A strip as high as the icon bar, along the bottom edge and over the full width.
  EXPECT_EQ(photos->frame(), ui::Rect(0, 1024 - c, 768, c));
  EXPECT_FALSE(overlay->pointInside({300, 1000}, nullptr)) << "the hidden photo slider claims nothing";
  EXPECT_EQ(tutorial->frame(), overlay->bounds());
  EXPECT_TRUE(overlay->pointInside({300, 100}, nullptr));
  EXPECT_FALSE(overlay->pointInside({300, 600}, nullptr));
  // The same point as before: visibility alone decides whether the slider claims it.
  photos->setHidden(false);
  EXPECT_TRUE(overlay->pointInside({300, 1000}, nullptr));
  // Passing null takes the layer away, and the point it claimed goes back to the map.
  overlay->setTutorialOverlay(nullptr);
  EXPECT_FALSE(overlay->pointInside({300, 100}, nullptr));
}

}  // namespace
}  // namespace velmora
