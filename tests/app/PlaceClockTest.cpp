// The sky of "now" at the chosen place and the clocks the user reads, whatever zone the
// computer runs in: the map's instant, the rise and set times of a page and the times of
// a satellite's passes, for places from Greenwich to across the date line, in winter and
// on the night of a change to summer time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogues/RiseSetComputer.h"
#include "detailviews/SatellitePassageGraphDetailedView.h"
#include "formats/SatelliteRecord.h"
#include "orbit/SatellitesComputer.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"
#include "services/ResourceFiles.h"
#include "services/TimeManager.h"
#include "settingsmenus/LocationMenuInputs.h"

namespace velmora::testing {
namespace {

Date utcDate(int year, int month, int day, int hour, int minute) {
  return Calendar(TimeZone::utc()).date({year, month, day, hour, minute, 0});
}

double julianDayOf(Date date) { return 2451910.5 + date / 86400.0; }

// 2026-12-12 21:00 UTC; 2026-03-29 00:30 and 01:30 UTC, either side of Paris's change to
// summer time (01:00 UTC), three weeks after New York's.
const Date kWinter = utcDate(2026, 12, 12, 21, 0);
const Date kBeforeChange = utcDate(2026, 3, 29, 0, 30);
const Date kAfterChange = utcDate(2026, 3, 29, 1, 30);

struct Place {
  const char* zone;
  double latitude, longitude;
  // The place's clock at kWinter, kBeforeChange and kAfterChange.
  const char* clocks[3];
};

const Place kPlaces[] = {
    {"Etc/UTC", 51.4769, 0.0, {"2026-12-12 21:00:00", "2026-03-29 00:30:00", "2026-03-29 01:30:00"}},
    {"Europe/Paris", 48.8566, 2.3522, {"2026-12-12 22:00:00", "2026-03-29 01:30:00", "2026-03-29 03:30:00"}},
    {"America/New_York", 40.7128, -74.006, {"2026-12-12 16:00:00", "2026-03-28 20:30:00", "2026-03-28 21:30:00"}},
    {"Asia/Tokyo", 35.6762, 139.6503, {"2026-12-13 06:00:00", "2026-03-29 09:30:00", "2026-03-29 10:30:00"}},
    // West of Greenwich by its longitude, fourteen hours ahead by its clock.
    {"Pacific/Kiritimati", 1.87, -157.47, {"2026-12-13 11:00:00", "2026-03-29 14:30:00", "2026-03-29 15:30:00"}},
};

const char* const kComputerZones[] = {"UTC", "Asia/Tokyo", "America/New_York", "Europe/Paris"};

// The place's own zone first (the reference: the computer's clock is the place's),
// then every other zone a computer may be in.
std::vector<std::string> computerZonesFor(const Place& place) {
  std::vector<std::string> zones = {place.zone};
  zones.insert(zones.end(), std::begin(kComputerZones), std::end(kComputerZones));
  return zones;
}

// The space station, 2008 day 264 (a widely published element set).
constexpr const char* kIss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

class PlaceClock : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    clock_ = std::make_shared<ManualClock>(kWinter);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  }
  void TearDown() override {
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }

  // The computer runs in `computerZone`; the user looks from `place`.
  void lookFrom(const char* computerZone, const Place& place) {
    ::setenv("TZ", computerZone, 1);
    ::tzset();
    GeolocationManager::sharedManager().takeLocationFix({place.latitude, place.longitude, place.zone});
  }
  // The map in real time at `instant`.
  TimeManager& nowAt(Date instant) {
    clock_->setNow(instant);
    TimeManager& time = TimeManager::sharedManager();
    time.setAsRealTime();
    return time;
  }
  static std::string placeClock(const Place& place, const char* pattern, Date date) {
    return DateFormatter(pattern, *TimeZone::named(place.zone)).string(date);
  }

  std::shared_ptr<ManualClock> clock_;
};

TEST_F(PlaceClock, NowIsThePresentInstantAndEveryClockReadsThePlacesTime) {
  // Made once, as the menus' and pages' formatters are: they follow the place.
  const DateFormatter shown("yyyy-MM-dd HH:mm:ss");
  for (const char* computer : kComputerZones) {
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(place.zone) + " on a computer in " + computer);
      lookFrom(computer, place);
      const Date instants[] = {kWinter, kBeforeChange, kAfterChange};
      for (int i = 0; i < 3; ++i) {
        TimeManager& time = nowAt(instants[i]);
        // The sky of the instant itself (whole seconds).
        EXPECT_NEAR(time.julianDate(), julianDayOf(instants[i]), 0.5 / 86400) << place.clocks[i];
        EXPECT_EQ(shown.string(time.date()), place.clocks[i]);
        const DateComponents c = time.dateComponents();
        EXPECT_EQ(c.hour, std::stoi(std::string(place.clocks[i]).substr(11, 2))) << place.clocks[i];
        // The location menu's time row.
        MenuTimeInput row;
        row.setDate(time.date());
        const std::string clockText = std::string(place.clocks[i]).substr(11);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%dh %dm %ds", std::stoi(clockText.substr(0, 2)),
                      std::stoi(clockText.substr(3, 2)), std::stoi(clockText.substr(6, 2)));
        EXPECT_EQ(row.text(), expected);
      }
    }
  }
}

TEST_F(PlaceClock, RiseAndSetOfAPageAreThePlacesOnItsClock) {
  // For each place, the times found with the computer in the place's own zone (where
  // the computer's clock is the place's); every other computer zone finds the same.
  for (const Place& place : kPlaces) {
    std::optional<Value> reference;
    for (const std::string& computer : computerZonesFor(place)) {
      SCOPED_TRACE(std::string(place.zone) + " on a computer in " + computer);
      lookFrom(computer.c_str(), place);
      nowAt(kWinter);
      RiseSetComputer riseSet;
      Value times(Value::Dictionary{{"Sun", riseSet.computeRiseAndSetTimesForBody(0)},
                                    {"Moon", riseSet.computeRiseAndSetTimesForBody(2)}});
      if (!reference) {
        reference = times;
        // None of these places has a polar night: the Sun rises and sets.
        ASSERT_TRUE(times["Sun"]["riseTime"].isDate());
        ASSERT_TRUE(times["Sun"]["setTime"].isDate());
        continue;
      }
      const DateFormatter shown("HH:mm");
      for (const char* body : {"Sun", "Moon"}) {
        for (const char* key : {"riseTime", "transitTime", "setTime"}) {
          SCOPED_TRACE(std::string(body) + " " + key);
          const Value& expected = (*reference)[body][key];
          const Value& found = times[body][key];
          ASSERT_EQ(found.isDate(), expected.isDate());
          if (!found.isDate()) continue;
          EXPECT_NEAR(found.dateValue(), expected.dateValue(), 2.0);
          EXPECT_EQ(shown.string(found.dateValue()), placeClock(place, "HH:mm", expected.dateValue()));
        }
      }
    }
  }
}

TEST_F(PlaceClock, SatellitePassesAreShownOnThePlacesClock) {
  SatelliteRecord iss;
  iss.name = "ISS (ZARYA)";
  iss.line1 = kIss1;
  iss.line2 = kIss2;
  const std::vector<uint8_t> bytes = iss.encode();
  std::filesystem::create_directories(ResourceFiles::filesRepositoryFolder());
  std::ofstream(ResourceFiles::filesRepositoryFolder() + "/" + kSatelliteElementsFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const Date halfADayAfterTheEpoch = utcDate(2008, 9, 20, 18, 0);

  for (const Place& place : kPlaces) {
    std::optional<Value> reference;
    for (const std::string& computer : computerZonesFor(place)) {
      SCOPED_TRACE(std::string(place.zone) + " on a computer in " + computer);
      lookFrom(computer.c_str(), place);
      nowAt(halfADayAfterTheEpoch);
      SatellitesComputer satellites;
      const Value passes = satellites.computeNextPasses(0);
      ASSERT_TRUE(passes.isArray());
      ASSERT_FALSE(passes.array().empty());
      if (!reference) {
        reference = passes;
        continue;
      }
      ASSERT_EQ(passes.array().size(), reference->array().size());
      const Value& pass = passes[0];
      EXPECT_EQ(pass["risingDate"].dateValue(), (*reference)[0]["risingDate"].dateValue());
      EXPECT_NEAR(pass["sunAltitude"].toDouble(), (*reference)[0]["sunAltitude"].toDouble(), 1e-6);
      SatellitePassageGraphDetailedView graph({0, 0, 480, 240});
      graph.setTrajectory(pass);
      const std::string rise = placeClock(place, "MMM d, y HH:mm", pass["risingDate"].dateValue());
      EXPECT_NE(graph.legendLabel()->text().find(rise), std::string::npos)
          << graph.legendLabel()->text() << " against " << rise;
    }
  }
}

}  // namespace
}  // namespace velmora::testing
