// The time slider and its fly wheel: drags and flings of the wheel, the date each mode
// makes of its phase, the buttons, and the container that slides the slider in and out.
#include <gtest/gtest.h>

#include <cmath>

#include "MenusTestSupport.h"
#include "menus/FlyWheelView.h"
#include "menus/MenuContainer.h"
#include "menus/SkyviewTimeSliderView.h"
#include "menus/TimeSliderContainer.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"
#include "support/Fingers.h"

namespace velmora {
namespace {

// What the wheel told its delegate, in order.
struct WheelRecorder : FlyWheelViewDelegate {
  std::vector<float> phases;
  void flywheelHasMovedBy(FlyWheelView&, float phase) override { phases.push_back(phase); }
};

class FlyWheelTest : public ::testing::Test {
 public:
  FlyWheelTest() {
    wheel_ = std::make_shared<FlyWheelView>(ui::Rect(0, 0, 400, 40));
    wheel_->setFrame(ui::Rect(0, 0, 400, 40));
    wheel_->layoutSubviews();
    wheel_->setDelegate(&recorder_);
    fingers_ = std::make_unique<testing::Fingers>(*wheel_);
  }
  // A swipe of `points` over `steps` events at `speed` points per second, then a lift.
  void swipe(double points, int steps, double speed) {
    double x = 100;
    fingers_ = std::make_unique<testing::Fingers>(*wheel_);
    fingers_->begin({ui::Point{x, 20}}, t_);
    const double dt = std::fabs(points) / steps / speed;
    for (int i = 0; i < steps; ++i) {
      x += points / steps;
      fingers_->move(ui::Point{x, 20}, t_ += dt);
    }
    fingers_->endAll(t_ += 0.001);
  }
  // One frame of the screen `seconds` after the last: the spin timer runs, the wheel draws.
  void frame(double seconds) {
    environment_.advance(seconds, 1);
    t_ += seconds;
    wheel_->snapshot();
  }

  testing::MenusEnvironment environment_;
  std::shared_ptr<FlyWheelView> wheel_;
  WheelRecorder recorder_;
  std::unique_ptr<testing::Fingers> fingers_;
  double t_ = 1;
};

TEST_F(FlyWheelTest, SlowDragMovesThePhaseOnceEachEvent) {
  swipe(37, 10, 74);
  EXPECT_FLOAT_EQ(wheel_->phase(), 37);
  ASSERT_EQ(recorder_.phases.size(), 10u);
  EXPECT_NEAR(recorder_.phases[0], 3.7f, 1e-4);
  EXPECT_FLOAT_EQ(recorder_.phases.back(), 37);
  EXPECT_FALSE(wheel_->isSpinning());

  recorder_.phases.clear();
  wheel_->setPhase(12);
  wheel_->resetPhase();
  EXPECT_TRUE(recorder_.phases.empty()) << "setting the phase calls nobody";
}

TEST_F(FlyWheelTest, FlingsSpinAddUpAndARestingFingerStopsTheWheel) {
  swipe(300, 10, 3000);
  EXPECT_TRUE(wheel_->isSpinning());
  EXPECT_NEAR(wheel_->wheelSpeed(), 100, 1);
  swipe(300, 10, 3000);
  EXPECT_NEAR(wheel_->wheelSpeed(), 200, 2);

  // Spinning: the delegate hears the phase as it grows.
  frame(0.011);
  recorder_.phases.clear();
  for (int i = 0; i < 20; ++i) frame(0.011);
  ASSERT_FALSE(recorder_.phases.empty());
  EXPECT_GT(recorder_.phases.back(), recorder_.phases.front());

  // A finger resting 0.1 s stops it; lifting it without a move starts nothing.
  fingers_ = std::make_unique<testing::Fingers>(*wheel_);
  fingers_->begin({ui::Point{50, 20}}, t_);
  environment_.advance(0.12, 12);
  EXPECT_FALSE(wheel_->isSpinning());
  EXPECT_EQ(wheel_->wheelSpeed(), 0);
  fingers_->endAll(t_ + 0.12);
  EXPECT_FALSE(wheel_->isSpinning());
}

// The step per drawing is capped forward only, as it always was.
TEST_F(FlyWheelTest, ForwardStepIsCappedPerDrawingBackwardIsNot) {
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    wheel_->stopWheel();
    swipe(sign * 9000, 10, 90000);  // a wheel speed of 3,000 points per second
    ASSERT_NEAR(wheel_->wheelSpeed(), sign * 3000, 30);
    frame(0.011);
    const float before = wheel_->phase();
    frame(0.011);
    EXPECT_NEAR(wheel_->phase() - before, sign > 0 ? 24 : -33, 0.5);
  }
}

// Two events with one time stamp give no speed: nothing non-finite reaches the phase.
TEST_F(FlyWheelTest, EqualTimeStampsAndCancelledTouchesLeaveNoSpin) {
  fingers_->begin({ui::Point{100, 20}}, t_);
  fingers_->move(ui::Point{110, 20}, t_);
  EXPECT_TRUE(std::isfinite(wheel_->fingerSpeed()));
  EXPECT_FLOAT_EQ(wheel_->phase(), 10);
  fingers_->endAll(t_ + 0.001);
  EXPECT_FALSE(wheel_->isSpinning());
  EXPECT_TRUE(std::isfinite(wheel_->phase()));

  // A fast swipe taken away by the system flings nothing.
  fingers_ = std::make_unique<testing::Fingers>(*wheel_);
  fingers_->begin({ui::Point{100, 20}}, t_ += 1);
  for (int i = 1; i <= 5; ++i) fingers_->move(ui::Point{100.0 + 30 * i, 20}, t_ += 0.01);
  fingers_->cancel({0}, t_ += 0.001);
  environment_.advance(0.2, 20);
  EXPECT_FALSE(wheel_->isSpinning());
  EXPECT_EQ(wheel_->wheelSpeed(), 0);
}

class TimeSliderTest : public ::testing::Test {
 public:
  TimeSliderTest() {
    timeManager_.setDate(kStart);
    slider_ = std::make_shared<SkyviewTimeSliderView>(ui::Rect(0, 0, 1024, 96), timeManager_);
    slider_->layoutSubviews();
  }
  // A slow drag of the wheel by `points`, in one event.
  void drag(double points) {
    testing::Fingers fingers(slider_->flyWheelView());
    fingers.begin({ui::Point{500, 20}}, t_);
    fingers.move(ui::Point{500 + points, 20}, t_ += 2);
    fingers.endAll(t_ += 0.01);
  }
  static constexpr Date kStart = 8e8;  // a date in 2026

  testing::MenusEnvironment environment_;
  TimeManager timeManager_;
  std::shared_ptr<SkyviewTimeSliderView> slider_;
  double t_ = 1;
};

TEST_F(TimeSliderTest, EachModeTurnsTheWheelIntoItsSteps) {
  struct Case {
    int mode;
    double points;
    double seconds;
  };
  const Case cases[] = {
      {1, 14, 86400},      {1, 16, 2 * 86400}, {1, -4, 0},     {1, -16, -2 * 86400},
      {2, 10, 30 * 86400}, {2, 1, 3 * 86400},  {0, 100, 3600}, {0, -50, -1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.points << " points");
    timeManager_.setDate(kStart);
    slider_->modeButtonPressed(c.mode);
    EXPECT_EQ(slider_->initialTimeInterval(), kStart);
    drag(c.points);
    EXPECT_NEAR(timeManager_.date() - kStart, c.seconds, 1e-3);
    EXPECT_EQ(timeManager_.timeMode(), TimeManager::kTimeModeFixedDate);
  }
}

// The mouse wheel over the slider, on its strip or on the labels of its buttons, turns the
// fly wheel a short graduation a notch, as a picker's wheel turns a row: towards the user
// (or rightwards) later. A touchpad's fraction of a notch moves a fraction of a step.
TEST_F(TimeSliderTest, TheMouseWheelOverTheStripOrItsLabelsMovesTheTime) {
  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 1024, 768));
  window->makeKeyAndVisible();
  slider_->setFrame(ui::Rect(0, 672, 1024, 96));
  window->addSubview(slider_);
  slider_->layoutSubviews();
  auto centreOf = [](ui::View& v) { return v.convertPointTo(v.bounds().center(), nullptr); };
  const ui::Point strip = slider_->convertPointTo(ui::Point{300, 96 - 20}, nullptr);
  struct Case {
    int mode;
    const char* where;
    ui::Point at;
    double dx, dy;
    double seconds;
  } cases[] = {
      {0, "strip", strip, 0, 3, 3 * 360},
      {0, "hour label", centreOf(slider_->hourModeButton()), 0, -1, -360},
      {0, "strip, a touchpad's half notch", strip, 0, 0.5, 180},
      {0, "strip, sideways", strip, 2, 0, 2 * 360},
      {1, "day label", centreOf(slider_->dayModeButton()), 0, 2, 2 * 86400},
      {2, "year label", centreOf(slider_->monthModeButton()), 0, 1, 30 * 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.where);
    timeManager_.setDate(kStart);
    slider_->modeButtonPressed(c.mode);
    const std::string before = slider_->hourModeButton().title() + slider_->dayModeButton().title();
    EXPECT_TRUE(ui::Application::shared().scrollWheel(c.at, c.dx, c.dy, t_));
    EXPECT_NEAR(timeManager_.date() - kStart, c.seconds, 1e-3);
    EXPECT_EQ(timeManager_.timeMode(), TimeManager::kTimeModeFixedDate);
    EXPECT_NE(slider_->hourModeButton().title() + slider_->dayModeButton().title(), before)
        << "the labels still show the time before";
  }
  slider_->removeFromSuperview();
}

// A float offset holds whole seconds only up to 194 days: a long month-mode drag must
// still land on whole days.
TEST_F(TimeSliderTest, LongDragsStayOnWholeDays) {
  slider_->modeButtonPressed(2);
  slider_->flywheelHasMovedBy(slider_->flyWheelView(), 12345);
  EXPECT_EQ(timeManager_.date() - kStart, 86400.0 * 37035);
}

TEST_F(TimeSliderTest, ButtonsShowTheDateAndNowReturnsToRealTime) {
  const DateComponents c = timeManager_.dateComponents();
  const Date at905 = kStart + (9 - c.hour) * 3600 + (5 - c.minute) * 60 - std::floor(c.second);
  timeManager_.setDate(at905);
  slider_->updateButtons();
  EXPECT_EQ(slider_->hourModeButton().title(), "09h 05m");
  EXPECT_EQ(slider_->monthModeButton().title(), std::to_string(timeManager_.dateComponents().year));
  EXPECT_FALSE(slider_->dayModeButton().title().empty());

  drag(100);
  slider_->nowButtonPressed();
  EXPECT_TRUE(timeManager_.isRealTime());
  EXPECT_EQ(slider_->flyWheelView().phase(), 0);
  EXPECT_NEAR(timeManager_.date(), Clock::current()->now(), 60);
}

// The time and the date lie over the horizon's letters and the star names: drawn on their
// own (the slider's snapshot over nothing), the room behind each of them is dark, not the
// sky showing through, on both devices.
TEST_F(TimeSliderTest, TheTimeAndDateStandOnADarkBacking) {
  for (auto idiom : {ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone}) {
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    const double width = ui::Screen::main().bounds().width();
    auto slider = std::make_shared<SkyviewTimeSliderView>(ui::Rect(0, 0, width, 96), timeManager_);
    slider->layoutSubviews();
    auto shot = slider->snapshot();
    ASSERT_NE(shot, nullptr);
    for (ui::Button* b : {&slider->hourModeButton(), &slider->dayModeButton(), &slider->monthModeButton()}) {
      SCOPED_TRACE(b->title());
      const ui::Rect r = b->frame();
      int covered = 0, all = 0;
      for (int y = int(r.minY()) + 1; y < int(r.maxY()) - 1; ++y)
        for (int x = int(r.minX()) + 1; x < int(r.maxX()) - 1; ++x, ++all) covered += shot->pixel(x, y).a >= 200;
      ASSERT_GT(all, 0);
      EXPECT_GT(covered, all * 9 / 10) << "the sky shows through behind the words";
    }
  }
}

TEST(TimeSliderContainer, OpensOnceClosesToTheFixedDateAndStopsTheWheelWhenRemoved) {
  testing::MenusEnvironment environment;
  TimeManager& timeManager = TimeManager::sharedManager();
  timeManager.setAsRealTime();
  auto container = std::make_shared<TimeSliderContainer>(ui::Rect(0, 0, 1024, 96));
  EXPECT_TRUE(container->isHidden());
  container->showSlider();
  container->showSlider();  // a second request opens no second slider
  EXPECT_EQ(container->subviews().size(), 1u);
  ASSERT_NE(container->skyviewTimeSliderView(), nullptr);
  EXPECT_EQ(timeManager.timeMode(), TimeManager::kTimeModeFastTime);
  environment.advance(0.35);
  EXPECT_EQ(container->skyviewTimeSliderView()->frame(), ui::Rect(0, 0, 1024, 96));
  EXPECT_TRUE(container->pointInside({10, 10}, nullptr));

  // Closed untouched by its button: the fixed date stays.
  int closed = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kTargetToolRequestTimeSliderClosed, nullptr,
                                                               [&](const Notification&) { ++closed; });
  container->skyviewTimeSliderView()->closeButtonPressed();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(timeManager.timeMode(), TimeManager::kTimeModeFixedDate);
  container->hideSlider();
  environment.advance(0.35);
  EXPECT_TRUE(container->isHidden());

  // Removed for another slider while its wheel spins: the wheel stops first.
  container->showSlider();
  environment.advance(0.35);
  FlyWheelView& wheel = container->skyviewTimeSliderView()->flyWheelView();
  testing::Fingers fingers(wheel);
  fingers.begin({ui::Point{100, 20}}, 10);
  for (int i = 1; i <= 10; ++i) fingers.move(ui::Point{100.0 + 30 * i, 20}, 10 + 0.01 * i);
  fingers.endAll(10.11);
  ASSERT_TRUE(wheel.isSpinning());
  container->hideSlider();
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_EQ(timeManager.timeMode(), TimeManager::kTimeModeFixedDate);
  environment.advance(0.35);
  EXPECT_TRUE(container->isHidden());
}

// The photo slider's request takes the time slider away as its close button would: the
// wheel stops and the others hear that the time slider closed.
TEST(TimeSliderContainer, PhotoSliderRequestClosesAnOpenTimeSlider) {
  testing::MenusEnvironment environment;
  auto container = std::make_shared<MenuContainer>(ui::Rect(0, 0, 768, 1024));
  int closed = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kTargetToolRequestTimeSliderClosed, nullptr,
                                                               [&](const Notification&) { ++closed; });
  container->showTimeSlider();
  environment.advance(0.35);
  SkyviewTimeSliderView* slider = container->timeSliderContainer().skyviewTimeSliderView();
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(container->pointInside({300, 1000}, nullptr));
  slider->flyWheelView().startWheel();
  container->toggleVelmoraSharePhotoSlider();
  EXPECT_FALSE(slider->flyWheelView().isSpinning());
  EXPECT_EQ(closed, 1);
  environment.advance(0.35);
  EXPECT_TRUE(container->timeSliderContainer().isHidden());
}

}  // namespace
}  // namespace velmora
