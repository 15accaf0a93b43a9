#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "maths/JulianDay.h"
#include "maths/SiderealTime.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "services/GeolocationManager.h"
#include "services/HourAngleComputer.h"
#include "services/TimeManager.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// 2026-12-12 03:00:00 UTC, seconds since 2001.
constexpr Date kMinute = (2461386.5 - 2451910.5) * 86400.0 + 3 * 3600.0;

struct Event {
  enum Kind { Mode, Time, Compute } kind;
  Date date;
  int mode;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  const char* names[] = {"Mode", "Time", "Compute"};
  *os << names[e.kind] << "(" << std::fixed << e.date - kMinute << ", " << e.mode << ")";
}

class TimeRecorder : public TimeManagerObserver {
 public:
  void timeManagerHasChangedTimeMode(TimeManager&, int mode) override { events.push_back({Event::Mode, 0, mode}); }
  void timeManagerTimeHasChanged(TimeManager&, Date date, int mode) override {
    events.push_back({Event::Time, date, mode});
  }
  void timeManagerRequestMapComputing(TimeManager&, Date date, int mode) override {
    events.push_back({Event::Compute, date, mode});
  }
  std::vector<Event> take() {
    std::vector<Event> e;
    e.swap(events);
    return e;
  }
  std::vector<Event> events;
};

class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);  // the device's zone; tests that need another set their own
    ::tzset();
    clock = std::make_shared<ManualClock>(kMinute - 2.5);  // 02:59:57.5
    Clock::setCurrent(clock);
  }
  void TearDown() override {
    manager.reset();
    Clock::setCurrent(nullptr);
    UserDefaults::standard().synchronize();
  }
  // Moves the manual clock on and lets the main run loop fire what is due.
  void advance(double seconds) {
    clock->advance(seconds);
    RunLoop::main().runFor(0);
  }
  void create() {
    manager = std::make_unique<TimeManager>();
    manager->addObserver(&recorder);
  }

  velmora::testing::TemporaryHome home{"time"};
  std::shared_ptr<ManualClock> clock;
  std::unique_ptr<TimeManager> manager;
  TimeRecorder recorder;
};

TEST_F(TimeManagerTest, RealTimeTicksEverySecondAndRecomputesAtSecondZero) {
  create();
  EXPECT_TRUE(manager->isRealTime());
  EXPECT_TRUE(manager->hasTimer());
  EXPECT_EQ(manager->date(), kMinute - 2.5);
  std::vector<Event> all;
  for (int i = 0; i < 5; ++i) {
    advance(1.0);
    for (const Event& e : recorder.take()) all.push_back(e);
  }
  std::vector<Event> expected = {
      {Event::Time, kMinute - 1.5, 0},    {Event::Time, kMinute - 0.5, 0}, {Event::Time, kMinute + 0.5, 0},
      {Event::Compute, kMinute + 0.5, 0}, {Event::Time, kMinute + 1.5, 0}, {Event::Time, kMinute + 2.5, 0},
  };
  EXPECT_EQ(all, expected);
  EXPECT_EQ(manager->date(), kMinute + 2.5);
  // A minute later: one more recomputation, at the tick in second 0.
  int computes = 0;
  for (int i = 0; i < 60; ++i) {
    advance(1.0);
    for (const Event& e : recorder.take())
      if (e.kind == Event::Compute) {
        ++computes;
        EXPECT_EQ(std::fmod(e.date - kMinute, 60.0), 0.5);
      }
  }
  EXPECT_EQ(computes, 1);
}

// When the run loop misses the tick of second 0 (busy, or tracking a touch), the
// next tick of the new minute recomputes instead of leaving the map a minute behind.
TEST_F(TimeManagerTest, SkippedSecondZeroTickStillRecomputes) {
  create();
  advance(1.0);  // 02:59:58.5
  recorder.take();
  advance(3.0);  // the loop was stalled: one late tick, at 03:00:01.5
  std::vector<Event> expected = {{Event::Time, kMinute + 1.5, 0}, {Event::Compute, kMinute + 1.5, 0}};
  EXPECT_EQ(recorder.take(), expected);
  advance(1.0);
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Time, kMinute + 2.5, 0}}));
}

TEST_F(TimeManagerTest, SetDateFixesTheMapTime) {
  create();
  const Date fixed = kMinute + 86400 * 30;
  manager->setDate(fixed);
  std::vector<Event> expected = {{Event::Mode, 0, 1}, {Event::Time, fixed, 1}, {Event::Compute, fixed, 1}};
  EXPECT_EQ(recorder.take(), expected);
  EXPECT_FALSE(manager->hasTimer());
  EXPECT_FALSE(manager->isRealTime());
  EXPECT_EQ(manager->timeMode(), 1);
  advance(5.0);
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_EQ(manager->date(), fixed);
  // A second setDate: only the time change and the recomputation.
  manager->setDate(fixed + 10);
  expected = {{Event::Time, fixed + 10, 1}, {Event::Compute, fixed + 10, 1}};
  EXPECT_EQ(recorder.take(), expected);
  // startTimeEvents in mode 1 starts nothing.
  manager->startTimeEvents();
  EXPECT_FALSE(manager->hasTimer());
  EXPECT_TRUE(recorder.take().empty());
}

TEST_F(TimeManagerTest, SetAsRealTimeSendsTheModeThenTicks) {
  create();
  // The "now" button: setDate with the current date, then real time.
  manager->setDate(clock->now());
  recorder.take();
  manager->setAsRealTime();
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Mode, 0, 0}}));
  EXPECT_TRUE(manager->hasTimer());
  advance(1.0);
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Time, kMinute - 1.5, 0}}));
  advance(1.0);
  advance(1.0);  // second 0: the recomputation
  std::vector<Event> events = recorder.take();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], (Event{Event::Compute, kMinute + 0.5, 0}));
}

// Back to real time from a fixed date weeks away: the map must not show the
// old date until the next minute starts; the first tick recomputes.
TEST_F(TimeManagerTest, RealTimeFromAnotherDateRecomputesOnTheFirstTick) {
  create();
  manager->setDate(kMinute - 86400 * 20);
  recorder.take();
  manager->setAsRealTime();
  recorder.take();
  advance(1.0);
  std::vector<Event> expected = {{Event::Time, kMinute - 1.5, 0}, {Event::Compute, kMinute - 1.5, 0}};
  EXPECT_EQ(recorder.take(), expected);
}

TEST_F(TimeManagerTest, FastTimeStepsTheMapTime) {
  create();
  manager->setDate(kMinute);
  recorder.take();
  manager->startTimeEvents(TimeManager::kTimeModeFastTime);
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Mode, 0, 2}}));
  // The step starts empty: ticks every 0.1 s add nothing.
  advance(0.1);
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Time, kMinute, 2}}));
  DateDelta step;
  step.hours = 1;
  manager->setFastTimeStep(step);
  for (int i = 0; i < 3; ++i) advance(0.1);
  std::vector<Event> expected = {
      {Event::Time, kMinute + 3600, 2}, {Event::Time, kMinute + 7200, 2}, {Event::Time, kMinute + 10800, 2}};
  EXPECT_EQ(recorder.take(), expected);  // no recomputation request in fast time
  // Calendar steps: a month from 31 January gives the end of February.
  Calendar utc(TimeZone::utc());
  DateComponents jan31;
  jan31.year = 2027;
  jan31.month = 1;
  jan31.day = 31;
  manager->setDate(utc.date(jan31));
  manager->startTimeEvents(TimeManager::kTimeModeFastTime);
  step = {};
  step.months = 1;
  manager->setFastTimeStep(step);
  recorder.take();
  advance(0.1);
  Calendar device;
  DateComponents c = device.components(manager->date());
  EXPECT_EQ(c.month, 2);
  EXPECT_EQ(c.day, 28);
  manager->stopTimeEvents();
  EXPECT_EQ(manager->timeMode(), 2);
  EXPECT_FALSE(manager->hasTimer());
}

TEST_F(TimeManagerTest, SetTimeModeChangesOnlyTheNumber) {
  create();
  manager->setTimeMode(2);  // the time slider opens: real-time ticks go on, stamped 2
  EXPECT_TRUE(recorder.take().empty());
  advance(1.0);
  EXPECT_EQ(recorder.take(), (std::vector<Event>{{Event::Time, kMinute - 1.5, 2}}));
  // The slider closes unmoved and sets mode 1: a fixed date must stay fixed,
  // so the leftover real-time timer stops at its next tick.
  manager->setTimeMode(1);
  advance(1.0);
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_FALSE(manager->hasTimer());
  advance(5.0);
  EXPECT_EQ(manager->date(), kMinute - 1.5);
}

TEST_F(TimeManagerTest, ObserversRemovedAreNotCalled) {
  create();
  TimeRecorder second;
  manager->addObserver(&second);
  manager->addObserver(&second);
  manager->setDate(kMinute);
  EXPECT_EQ(second.take().size(), 6u);  // registered twice
  manager->removeObserver(&second);
  manager->setDate(kMinute + 1);
  EXPECT_EQ(second.take().size(), 2u);
  manager->removeObserver(&second);
  manager->setDate(kMinute + 2);
  EXPECT_TRUE(second.take().empty());
}

TEST(TimeManagerText, SiderealTimeString) {
  struct Case {
    double degrees;
    const char* text;
  } cases[] = {
      {1.2, "0h 04m 48s"},        {361.2, "0h 04m 48s"},  {359.0 + 2.2, "0h 04m 48s"}, {0.0, "0h 00m 00s"},
      {359.99999, "23h 59m 59s"}, {-15.0, "23h 00m 00s"}, {180.0, "12h 00m 00s"},      {97.5, "6h 30m 00s"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeManager::siderealTimeString(c.degrees), c.text) << c.degrees;
  EXPECT_EQ(TimeManager::siderealTimeString(std::nan("")), "--");
}

TEST(HourAngle, LocalSiderealTimeMinusRightAscension) {
  struct Case {
    float lst, ra, h;
  } cases[] = {{10, 350, 20}, {350, 10, 340}, {0, 0, 0}, {100, 100, 0}, {10, 359.5f, 10.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HourAngleComputer::hourAngle(c.lst, c.ra), c.h);
  EXPECT_TRUE(std::isnan(HourAngleComputer::hourAngle(std::nanf(""), 10)));
  EXPECT_NEAR(HourAngleComputer::hourAngle(10, 3.6e6f + 350), 20, 1e-3);
}

// The place lies in another time zone than the computer (TZ): the map time is the
// instant itself, read on the place's clock, and the sidereal time is that instant's.
TEST_F(TimeManagerTest, TheMapTimeIsTheInstantReadOnThePlacesClock) {
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  // The default place: Paris, 2.3522 degrees east.
  GeolocationManager::sharedManager().setLocationTimezoneName("Europe/Paris");

  create();
  manager->setDate(kMinute);  // 03:00 UTC: 22:00 in New York, 04:00 in Paris
  const double instant = 2461386.5 + 3.0 / 24;
  EXPECT_NEAR(manager->julianDate(), instant, 1e-9);
  DateComponents c = manager->dateComponents();
  EXPECT_EQ(c.day, 12);
  EXPECT_EQ(c.hour, 4);
  double lst = normalizeDegrees360(apparentSiderealTime(instant) + 2.3522f);
  EXPECT_NEAR(manager->localSiderealTime(), lst, 1e-9);
  // Summer: Paris UTC+2.
  manager->setDate(kMinute + 200 * 86400.0);
  EXPECT_NEAR(manager->julianDate(), instant + 200, 1e-9);
  EXPECT_EQ(manager->dateComponents().hour, 5);
  ::unsetenv("TZ");
  ::tzset();
}

TEST_F(TimeManagerTest, SameZoneGivesTheInstantAndHourAngleUsesTheSharedManager) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  GeolocationManager::sharedManager().setLocationLongitude(-75.0f);
  GeolocationManager::sharedManager().setLocationTimezoneName("UTC");
  TimeManager& shared = TimeManager::sharedManager();
  EXPECT_EQ(&shared, &TimeManager::sharedManager());
  shared.setDate(kMinute + 0.75);  // fractions of a second are dropped
  EXPECT_NEAR(shared.julianDate(), 2461386.5 + 3.0 / 24, 1e-9);
  double lst = shared.localSiderealTime();
  EXPECT_NEAR(lst, normalizeDegrees360(apparentSiderealTime(2461386.5 + 3.0 / 24) - 75.0), 1e-9);
  float ra = 100.0f;
  float expected = static_cast<float>(lst) - ra;
  if (expected < 0) expected += 360.0f;
  EXPECT_FLOAT_EQ(HourAngleComputer::computeHourAngle(ra), expected);
  EXPECT_FALSE(shared.localSiderealTimeString().empty());
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The command line's --date names an instant: whatever the device's zone and the
// place's, the map time made for it reads as that instant.
TEST_F(TimeManagerTest, DateShowingAnInstantReadsAsItInEveryZone) {
  auto jd = [](Date d) { return 2451910.5 + d / 86400.0; };
  const char* devices[] = {"UTC", "Europe/Paris", "America/Santiago", "Asia/Tokyo"};
  const char* places[] = {"Europe/Paris", "America/New_York", "Asia/Kolkata"};
  const Date instants[] = {
      kMinute + 18 * 3600.0,               // 2026-12-12 21:00 UTC
      kMinute - 174 * 86400.0 + 9 * 3600,  // 2026-06-21 12:00 UTC: summer in the north, winter in Chile
      -9498643200.0,                       // 1700-01-01 00:00 UTC: local mean times, offsets to the second
      kMinute + 3 * 86400.0 + 1234.0,      // not on a whole minute
  };
  for (const char* device : devices) {
    ::setenv("TZ", device, 1);
    ::tzset();
    for (const char* place : places) {
      GeolocationManager::sharedManager().setLocationTimezoneName(place);
      for (Date instant : instants) {
        TimeManager& time = TimeManager::sharedManager();
        time.setDate(TimeManager::dateShowingInstant(instant));
        EXPECT_NEAR(time.julianDate(), jd(instant), 1e-8) << device << " " << place << " " << instant;
      }
    }
  }
  // With the computer in UTC and the place in Paris, every instant around the change back
  // to winter time (01:00 UTC on 25 October 2026) is shown, the repeated hour included:
  // the device's clock is the place's, so no hour is skipped.
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  GeolocationManager::sharedManager().setLocationTimezoneName("Europe/Paris");
  const Date change = kMinute - 48 * 86400.0 - 2 * 3600;  // 2026-10-25 01:00 UTC
  TimeManager& time = TimeManager::sharedManager();
  for (double before : {7200.0 + 600, 5400.0, 3600.0 - 600}) {
    time.setDate(TimeManager::dateShowingInstant(change - before));
    double error = (time.julianDate() - jd(change - before)) * 86400.0;
    EXPECT_LE(std::fabs(error), 0.5) << before;  // whole seconds
  }
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace velmora
