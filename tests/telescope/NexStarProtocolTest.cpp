/*
 * Drives a telescope link against a simulated NexStar mount and compares the commands the mount
 * receives with the expected ones, byte for byte. A typical test opens a link, lets the "Ka" check
 * through, asks for a goto, a slew or a site setting, then moves the clock by hand to bring on
 * polls and time-outs. The mount's command log grows through a whole test, so later expectations
 * index into it or count from an earlier size. Waits for a protocol state come before clock moves,
 * since a delay counts from the step that starts it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MountSimulator.h"
#include "platform/foundation/DebugLog.h"
#include "telescope/NexStarTelescopeProtocol.h"

namespace velmora {
namespace {

using testing::Fault;
using testing::NexStarMount;

// The link takes its goto targets in radians; the tests write them in degrees and convert with
// this factor.
constexpr float kNexStarRadian = static_cast<float>(M_PI / 180.0);
// 15 January 2026 and 15 July 2026, 12:00 UTC.
constexpr Date kNexStarWinter = 790171200.0;
constexpr Date kNexStarSummer = 805809600.0;

// Packets hold zero bytes, at which a string made from a plain literal would end, so they are
// built byte by byte. Values above 127, such as 251 or 0xBB, keep their eight bits in the cast
// even where char is signed.
std::string nexStarBytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class NexStarLinkTest : public testing::LinkTest {
 protected:
  // Uses EXPECT because a fatal assertion needs a function returning void. After a failure the
  // link is still returned and the test goes on. On success the log holds one command, "Ka".
  WifiSerialConnection& confirmedLink(int index = 0) {
    WifiSerialConnection& link = makeLink(mount_, index);
    EXPECT_TRUE(connectAndConfirm(link));
    return link;
  }
  // The cast is unchecked, so the link must have been made with a protocol of this class. Index 0,
  // the default of confirmedLink, is "NexStar" in the factory.
  NexStarTelescopeProtocol& protocol(WifiSerialConnection& link) {
    return static_cast<NexStarTelescopeProtocol&>(*link.telescopeProtocol());
  }
  // Reached once the mount has acknowledged the goto and the pause before the next "L" is running.
  // Moving the clock earlier could spend the time before that pause begins.
  bool waitingForTheCheck(WifiSerialConnection& link) {
    return until(
        [&] { return protocol(link).stateOfOperation() == NexStarTelescopeProtocol::kGotoStartGotoCheckLoop; });
  }
  bool idle(WifiSerialConnection& link) {
    return until([&] { return protocol(link).operationInProgress() == 0; });
  }
  // Drops the "Ka" of the connection. The log must hold at least one command, or begin() + 1 would
  // pass the end.
  std::vector<std::string> commandsAfterCheck() const {
    return {mount_.commands().begin() + 1, mount_.commands().end()};
  }
  NexStarMount mount_;
};

TEST_F(NexStarLinkTest, GotoPollsEveryTwoSecondsUntilTheMountIsDone) {
  std::vector<std::string> reports;
  ObserverToken tokens[] = {
      NotificationCenter::defaultCenter().addObserver(kReportTelescopeHasStartedMoving, nullptr,
                                                      [&](const Notification& n) { reports.push_back(n.name); }),
      NotificationCenter::defaultCenter().addObserver(kReportTelescopeHasStoppedMoving, nullptr,
                                                      [&](const Notification& n) { reports.push_back(n.name); })};
  WifiSerialConnection& link = confirmedLink();
  ASSERT_EQ(mount_.commands(), std::vector<std::string>{"Ka"});
  // With a length of 2 the mount reports the goto as running for two polls and as finished on the
  // third, hence three "L" after the "R".
  mount_.gotoLength = 2;
  link.gotoRightAscension(279.25f * kNexStarRadian, 38.78f * kNexStarRadian, "Undefined", 50);
  ASSERT_TRUE(commandsArrive(mount_, 3));
  ASSERT_TRUE(waitingForTheCheck(link));
  // Angles go out as 65536ths of a turn, cut to a whole number: 279.25 / 360 * 65536 = 50835.9
  // gives C693, and 38.78° gives 7059.7, so 1B93. The first "L" asks whether a goto is already
  // running.
  EXPECT_EQ(commandsAfterCheck(), (std::vector<std::string>{"L", "RC693,1B93"}));
  EXPECT_TRUE(link.telescopeIsMoving());
  EXPECT_EQ(reports, std::vector<std::string>{kReportTelescopeHasStartedMoving});
  for (int poll = 0; poll < 3; ++poll) {
    advance(1.9);
    EXPECT_EQ(mount_.commands().size(), 3u + poll) << "no question before 2.0 s";
    advance(0.1);
    ASSERT_TRUE(commandsArrive(mount_, 4u + poll));
    EXPECT_EQ(mount_.commands()[3 + poll], "L");
    // The third poll finds the goto finished, and the protocol goes straight on to "E" without
    // another pause.
    if (poll < 2) {
      ASSERT_TRUE(waitingForTheCheck(link));
    }
  }
  ASSERT_TRUE(idle(link));
  EXPECT_EQ(commandsAfterCheck(), (std::vector<std::string>{"L", "RC693,1B93", "L", "L", "L", "E"}));
  EXPECT_FALSE(link.telescopeIsMoving());
  EXPECT_EQ(reports, (std::vector<std::string>{kReportTelescopeHasStartedMoving, kReportTelescopeHasStoppedMoving}));
  EXPECT_EQ(debug_.count("GOTORADEC_REQUEST_FINAL_POSITION: ra="), 1u);
  advance(10);
  EXPECT_EQ(mount_.commands().size(), 7u) << "the loop ends with the goto";
}

TEST_F(NexStarLinkTest, AGotoDuringAGotoSendsItsTargetOnceTheFirstIsStopped) {
  WifiSerialConnection& link = confirmedLink();
  mount_.runningPolls = 5;  // a goto started on the hand control runs
  // The new goto ends at its first poll, so a single 2 second step leads to the final position.
  mount_.gotoLength = 0;
  link.gotoRightAscension(279.25f * kNexStarRadian, 38.78f * kNexStarRadian, "Undefined", 50);
  ASSERT_TRUE(commandsArrive(mount_, 4));
  EXPECT_EQ(commandsAfterCheck(), (std::vector<std::string>{"L", "M", "RC693,1B93"}));
  ASSERT_TRUE(waitingForTheCheck(link));
  advance(2.0);
  ASSERT_TRUE(idle(link));
  EXPECT_EQ(mount_.lastCommand(), "E");
}

// The "H" packet carries the site's local time, its standard offset and the
// summer-time flag, whatever zone the computer is in: the mount's UTC (local time
// minus offset minus the flag's hour) is then the true one.
TEST_F(NexStarLinkTest, SiteAndTimePackets) {
  // Dates count seconds from 1 January 2001 UTC. The packet's bytes are hour, minute, second,
  // month, day, year less 2000, standard offset and summer flag. An offset of -5 travels as 251,
  // that is 256 - 5. Kolkata, at 5:30, is sent as 5 with the clock also only 5 hours ahead:
  // 11:18:43 UTC becomes 16:18:43, and the mount's subtraction still gives the true UTC.
  struct Case {
    const char *computer, *site;
    Date date;
    std::initializer_list<int> time;
  } cases[] = {
      // 29 March 2026, 00:30:15 UTC and an hour later, across Paris's change to summer time;
      // New York had changed three weeks before.
      {"America/New_York", "Europe/Paris", 796437015.0, {'H', 1, 30, 15, 3, 29, 26, 1, 0}},
      {"America/New_York", "Europe/Paris", 796440615.0, {'H', 3, 30, 15, 3, 29, 26, 1, 1}},
      {"UTC", "Europe/Paris", 805807123.0, {'H', 13, 18, 43, 7, 15, 26, 1, 1}},
      {"Europe/Paris", "America/New_York", 790171200.0, {'H', 7, 0, 0, 1, 15, 26, 251, 0}},
      {"Europe/Paris", "America/New_York", 805809600.0, {'H', 8, 0, 0, 7, 15, 26, 251, 1}},
      {"UTC", "Asia/Kolkata", 805807123.0, {'H', 16, 18, 43, 7, 15, 26, 5, 0}},
  };
  WifiSerialConnection& link = confirmedLink();
  for (const Case& c : cases) {
    testing::DeviceZone computer(c.computer);
    GeolocationManager::sharedManager().setLocationTimezoneName(c.site);
    clock_->setNow(c.date);
    // One link serves all the cases, so the two packets of a case are found by the log's size
    // before it.
    std::size_t before = mount_.commands().size();
    link.setLongitudeLatitude(2.35f, 48.85f);
    ASSERT_TRUE(commandsArrive(mount_, before + 2));
    ASSERT_TRUE(idle(link));
    // Latitude goes first although longitude is the first argument. As floats 48.85 and 2.35 lie
    // just under their decimal values, so the seconds must be rounded: cutting them off would give
    // 50' 59" and 20' 59".
    EXPECT_EQ(mount_.commands()[before], nexStarBytes({0x57, 48, 51, 0, 0, 2, 21, 0, 0}));
    EXPECT_EQ(mount_.commands()[before + 1], nexStarBytes(c.time))
        << c.site << " from " << c.computer << " at " << c.date;
  }
  // South and west set the byte after their angle to 1 and the angle itself is sent without sign:
  // 33.87° is 33° 52' 12", and 71.06° is 71° 3' 36".
  EXPECT_EQ(NexStarTelescopeProtocol::commandForSettingsLongitudeLatitude(-71.06, -33.87),
            std::vector<std::uint8_t>({0x57, 33, 52, 12, 1, 71, 3, 36, 1}));
}

TEST_F(NexStarLinkTest, SlewsStopsAndTheStopOfBothAxes) {
  WifiSerialConnection& link = confirmedLink();
  link.setSlewRate(0);
  link.startSlewing(0);
  // Letting the exchange end before the next request keeps the stop from being queued, which is
  // the next test's subject.
  ASSERT_TRUE(idle(link));
  link.stopSlewing(0);
  ASSERT_TRUE(idle(link));
  link.setSlewRate(3);
  link.startSlewing(3);
  ASSERT_TRUE(idle(link));
  link.stopSlewingAllDirections();
  ASSERT_TRUE(commandsArrive(mount_, 6));
  ASSERT_TRUE(idle(link));
  EXPECT_EQ(commandsAfterCheck(), (std::vector<std::string>{
                                      nexStarBytes({'P', 3, 17, 6, 0xBB, 0x80, 0, 0}),  // north at 48000
                                      nexStarBytes({'P', 3, 17, 6, 0, 0, 0, 0}),
                                      nexStarBytes({'P', 3, 16, 7, 0, 120, 0, 0}),  // west at tracking rate
                                      nexStarBytes({'P', 3, 17, 6, 0, 0, 0, 0}),    // both axes: declination
                                      nexStarBytes({'P', 3, 16, 6, 0, 0, 0, 0}),    // then right ascension
                                  }));
}

TEST_F(NexStarLinkTest, AStopAskedDuringAnExchangeGoesWhenItEnds) {
  WifiSerialConnection& link = confirmedLink();
  // The mount takes the slew but does not acknowledge it, so the exchange stays open while both
  // stops are asked for.
  mount_.fault(Fault::Silent, "P");
  link.startSlewing(2);
  ASSERT_TRUE(commandsArrive(mount_, 2));
  link.stopSlewing(2);
  link.stopSlewingAllDirections();
  turn();
  EXPECT_EQ(mount_.commands().size(), 2u) << "one exchange at a time";
  mount_.send("#");  // the late acknowledge of the slew
  ASSERT_TRUE(commandsArrive(mount_, 4));
  ASSERT_TRUE(idle(link));
  EXPECT_EQ(commandsAfterCheck(), (std::vector<std::string>{
                                      nexStarBytes({'P', 3, 16, 6, 0x1F, 0x40, 0, 0}),
                                      nexStarBytes({'P', 3, 17, 6, 0, 0, 0, 0}),
                                      nexStarBytes({'P', 3, 16, 6, 0, 0, 0, 0}),
                                  }))
      << "the stop of both axes covers the stop of one";

  // A stop waiting behind a slew whose answer never comes goes after the time-out.
  mount_.fault(Fault::Silent, "P");
  // The silence is set again because the first one was spent on the earlier slew; the two stops
  // after it were answered.
  link.startSlewing(1);
  ASSERT_TRUE(commandsArrive(mount_, 5));
  link.stopSlewing(1);
  advance(TelescopeProtocol::kAnswerTimeout);
  ASSERT_TRUE(commandsArrive(mount_, 6));
  // The stop of a single direction keeps that direction's byte, 7 here, with a rate of zero.
  EXPECT_EQ(mount_.lastCommand(), nexStarBytes({'P', 3, 17, 7, 0, 0, 0, 0}));
}

TEST_F(NexStarLinkTest, TheCheckWaitsForTheHash) {
  mount_.fault(Fault::Split, "Ka");
  // The link is opened by hand, as confirmedLink would expect the confirmation that the split
  // answer holds back.
  WifiSerialConnection& link = makeLink(mount_, 0);
  link.connect();
  ASSERT_TRUE(until([&] { return link.isConnected(); }));
  advance(1.0);
  ASSERT_TRUE(until([&] { return protocol(link).receptionBuffer().size() == 1; }));
  turn();
  EXPECT_FALSE(link.telescopeIsAlive()) << "\"a\" alone is no answer";
  mount_.releaseHeld();
  EXPECT_TRUE(until([&] { return link.telescopeIsAlive(); }));
}

TEST_F(NexStarLinkTest, BadAnswersEndTheOperationAtTheTimeOut) {
  struct Case {
    const char* what;
    const char* faulty;
    Fault fault;
    const char* logged;
  } cases[] = {
      {"stray byte before the goto state", "L", Fault::Stray, "GOTORADEC_WAITS_FOR_ISGOTOINPROGRESS"},
      {"junk instead of the acknowledge", "R", Fault::Junk, "GOTORADEC_WAITS_FOR_GOTO_ACKNOWLEDGE"},
      {"no final position", "E", Fault::Silent, "GOTORADEC_REQUEST_FINAL_POSITION"},
  };
  WifiSerialConnection& link = confirmedLink();
  mount_.gotoLength = 0;
  // The order of the cases matters to the index used after the loop: the first leaves "Ka", "L"
  // and the second adds "L" and the "R" command.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mount_.fault(c.fault, c.faulty);
    link.gotoRightAscension(10 * kNexStarRadian, -10 * kNexStarRadian, "Undefined", 50);
    // "E" is sent after a poll has found the goto finished, so this case must first pass the
    // pause. The other two fail before it.
    if (std::string(c.faulty) == "E") {
      ASSERT_TRUE(waitingForTheCheck(link));
      advance(NexStarTelescopeProtocol::kGotoCheckInterval);
    }
    // Compared as a prefix, since the "R" command goes on with its coordinates.
    ASSERT_TRUE(until([&] { return mount_.lastCommand().rfind(c.faulty, 0) == 0; }));
    turn();
    advance(4.9);
    EXPECT_NE(protocol(link).operationInProgress(), 0);
    advance(0.1);
    EXPECT_EQ(protocol(link).operationInProgress(), 0);
    // The user reads what happened; the exchange's step is a developer's trace.
    EXPECT_TRUE(log_.contains("Telescope: the mount did not answer in time")) << log_.text();
    EXPECT_EQ(log_.contains(std::string("NexStarTelescopeProtocol:handleTimeOut:") + c.logged), debugLogging())
        << log_.text();
    EXPECT_FALSE(link.telescopeIsMoving());
    // Clearing the log keeps one case's message from satisfying the next.
    log_.clear();
  }
  // 10° gives 1820.4, cut to 071C. -10° counts as 350°, so 63715.6 is cut to F8E3; cutting -1820.4
  // towards zero would give F8E4.
  EXPECT_EQ(mount_.commands()[3], "R071C,F8E3") << "10° and -10° as fractions of a turn";
}

TEST(NexStarProtocolTest, FactoryAndNames) {
  const char* names[] = {"NexStar",  "NexStar GPS", "LX200",          "LX200 GPS",     "Meade basic",
                         "Autostar", "Synscan",     "Astrophysics G", "Gemini (test)", "LittleFoot Photo"};
  testing::TemporaryHome home("factory");
  // names is indexed by protocol number, so a protocol added to the factory needs its name in the
  // same place here, or the loop would read past the array.
  for (unsigned i = 0; i < TelescopeProtocol::numberOfProtocols(); ++i) {
    EXPECT_EQ(TelescopeProtocol::protocolNameForIndex(i), names[i]);
    auto protocol = TelescopeProtocol::protocolWithIndex(i);
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->index(), static_cast<int>(i));
    EXPECT_EQ(protocol->canSetPositionAndTime(), i != 6) << names[i];
  }
  EXPECT_EQ(TelescopeProtocol::protocolNameForIndex(10), "Unknown");
  EXPECT_FALSE(TelescopeProtocol::protocolWithIndex(10));
}

}  // namespace
}  // namespace velmora
