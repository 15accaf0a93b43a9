/*
 * Drives LX200-style telescope protocols through a Wi-Fi link to a simulated mount on loopback and
 * compares the command texts it records, character by character. A test calls the link, turns the
 * main loop until the mount holds the expected number of commands, then waits for the operation to
 * return to 0, because the last answer still has to travel back. The mount's command list grows
 * for the whole test and begins with the check sent on connecting, so expected counts include it.
 * Time-outs follow a manual clock and pass only when a test advances it. Pure encoding checks
 * build a protocol without a link.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MountSimulator.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DebugLog.h"
#include "telescope/MeadeTelescopeProtocol.h"

namespace velmora {
namespace {

using testing::Fault;
using testing::MeadeMount;

// The link takes angles in radians while the command texts are easier to check in degrees, so
// gotos are written as degrees times this factor.
constexpr float kMeadeRadian = static_cast<float>(M_PI / 180.0);
// 15 January 2026 12:00 UTC (winter in New York) and 15 July 2026 12:00 UTC (summer).
constexpr Date kMeadeWinter = 790171200.0;
// Both dates count seconds from 1 January 2001 UTC: 790171200 s is 9145.5 days, and this one lies
// 181 days later.
constexpr Date kMeadeSummer = 805809600.0;

class MeadeLinkTest : public testing::LinkTest {
 protected:
  // Returns only after the mount has answered the check, so the recorded commands already hold one
  // entry. The fixture owns the link; the reference lasts until TearDown or the next makeLink.
  WifiSerialConnection& confirmedLink(int index = 4) {
    WifiSerialConnection& link = makeLink(mount_, index);
    EXPECT_TRUE(connectAndConfirm(link));
    return link;
  }
  // The cast is unchecked, so the link must have been made with an index whose protocol derives
  // from Lx200StyleProtocol.
  Lx200StyleProtocol& protocol(WifiSerialConnection& link) {
    return static_cast<Lx200StyleProtocol&>(*link.telescopeProtocol());
  }
  // Being a member of the derived fixture, the mount outlives the link, which TearDown releases
  // before any member is destroyed.
  MeadeMount mount_;
};

// Each setting is acknowledged with "1" and the slew with "0". Right ascension goes out in hours,
// 90 / 15 = 6, and the declination -10.5 as -10 degrees 30 minutes.
TEST_F(MeadeLinkTest, GotoSetsTheTargetThenSlews) {
  WifiSerialConnection& link = confirmedLink();
  ASSERT_EQ(mount_.commands(), std::vector<std::string>{":GVP#"});
  link.gotoRightAscension(90 * kMeadeRadian, -10.5f * kMeadeRadian, "Undefined", 50);
  ASSERT_TRUE(commandsArrive(mount_, 4));
  // The fourth command reaching the mount does not mean its answer has been read; the goto ends
  // only once that "0" is back.
  ASSERT_TRUE(until([&] { return protocol(link).operationInProgress() == 0; }));
  EXPECT_EQ(mount_.commands(), (std::vector<std::string>{":GVP#", ":Sr06:00.0#", ":Sd-10*30#", ":MS#"}));
  EXPECT_EQ(debug_.count("GOTORADEC_WAITS_FOR_GOTO_ACKNOWLEDGE: Accepted. Goto command sent."), 1u);
  EXPECT_FALSE(protocol(link).answerTimeoutIsRunning());
}

// Degrees become hours at 15 to the hour: 15.3 is 1.02 h, sent as 01:01.2, and -15 wraps to 23 h.
// 359.9999 is about 23 h 59.9996 min, which rounds up to 60.0, so the carry must pass through the
// minutes and wrap the hour to 00. An eastern longitude is taken from 360: 2.35 gives 357.65, sent
// as 357*39.
TEST(MeadeCommandTest, ValuesAreEncodedAsTheMountsReadThem) {
  MeadeTelescopeProtocol meade;
  AstrophysicsTelescopeProtocol astro;
  struct Case {
    std::string command, expected;
  } cases[] = {
      {meade.commandForSetGotoTargetRa(90), ":Sr06:00.0#"},
      {meade.commandForSetGotoTargetRa(15.25), ":Sr01:01.0#"},
      {meade.commandForSetGotoTargetRa(15.3), ":Sr01:01.2#"},
      {meade.commandForSetGotoTargetRa(-15), ":Sr23:00.0#"},
      {meade.commandForSetGotoTargetRa(359.9999), ":Sr00:00.0#"},  // not 24:00.0
      {astro.commandForSetGotoTargetRa(90.1), ":Sr06:00:24#"},
      {astro.commandForSetGotoTargetRa(359.9999), ":Sr00:00:00#"},
      {meade.commandForSetGotoTargetDe(-10.5), ":Sd-10*30#"},
      {meade.commandForSetGotoTargetDe(89.99), ":Sd+89*59#"},
      {meade.commandForSetGotoTargetDe(0), ":Sd+00*00#"},
      {meade.commandForSettingsLatitude(48.85), ":St+48*51#"},
      {meade.commandForSettingsLatitude(-33.87), ":St-33*52#"},
      // Longitude goes west positive, 0 to 360: an eastern site is just west of 360.
      {meade.commandForSettingsLongitude(2.35), ":Sg357*39#"},
      {meade.commandForSettingsLongitude(-71.06), ":Sg071*03#"},  // 71° 03.6'
      {meade.commandForSettingsLongitude(0), ":Sg000*00#"},
      {meade.commandForSettingsLongitude(-0.0001), ":Sg000*00#"},
      {meade.commandForSettingsLongitude(180), ":Sg180*00#"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.command, c.expected);
  EXPECT_EQ(*meade.commandForSetSlewRate(0), ":RS#");
  EXPECT_EQ(*meade.commandForSetSlewRate(3), ":RC#");
  EXPECT_EQ(*astro.commandForSetSlewRate(0), ":RC3#");
  // The Astro-Physics digit runs against the index, 0 giving 3 and 3 giving 0, whereas the Meade
  // commands use letters.
  EXPECT_EQ(*astro.commandForSetSlewRate(3), ":RC0#");
  // An index past the last rate yields no command at all, which is why the valid results above are
  // dereferenced.
  EXPECT_FALSE(meade.commandForSetSlewRate(4));
  EXPECT_EQ(astro.commandForCheckIfTelescopeIsAnswering(), ":V#");
}

TEST_F(MeadeLinkTest, HoursToGMTCountDaylightSavingOnce) {
  GeolocationManager::sharedManager().setLocationTimezoneName("America/New_York");
  struct Case {
    Date date;
    int index;
    const char* expected;
  } cases[] = {
      {kMeadeWinter, 4, ":SG-05.0#"},
      {kMeadeWinter, 8, ":SG-05#"},  // Gemini
      {kMeadeSummer, 4, ":SG-04.0#"},
      {kMeadeSummer, 8, ":SG-04#"},
  };
  for (const Case& c : cases) {
    // The offset depends on the date, so the clock is set before the command is built. New York
    // gives -5 in winter and -4 in summer; adding the summer hour twice would give -3.
    clock_->setNow(c.date);
    auto protocol = TelescopeProtocol::protocolWithIndex(static_cast<unsigned>(c.index));
    EXPECT_EQ(static_cast<Lx200StyleProtocol&>(*protocol).commandForSettingsPresentHoursToGMT(), c.expected)
        << c.index << " at " << c.date;
  }
  GeolocationManager::sharedManager().setLocationTimezoneName("Asia/Kolkata");
  clock_->setNow(kMeadeWinter);
  EXPECT_EQ(MeadeTelescopeProtocol().commandForSettingsPresentHoursToGMT(), ":SG+05.0#");
}

// The mount takes local time and the offset and works out UTC from them: both
// belong to the site, whatever zone the computer is in, so that local time minus
// the offset is the true UTC on either side of a summer-time change.
TEST_F(MeadeLinkTest, SiteTimeAndDateGoInFiveExchanges) {
  // In the New York row 20:30:15 minus -4 h is 00:30:15 UTC on the 29th, so the date sent must be
  // the site's own, the 28th. For Kolkata 16:18:43 minus 5 h gives the true 11:18:43 UTC, though
  // clocks there show 16:48:43.
  struct Case {
    const char *computer, *site;
    Date date;
    const char *time, *hours, *day;
  } cases[] = {
      // 29 March 2026, 00:30:15 UTC: Paris still on winter time, New York already on summer time.
      {"America/New_York", "Europe/Paris", 796437015.0, ":SL01:30:15#", ":SG+01.0#", ":SC03/29/26#"},
      // An hour later Paris is on summer time.
      {"America/New_York", "Europe/Paris", 796440615.0, ":SL03:30:15#", ":SG+02.0#", ":SC03/29/26#"},
      {"UTC", "Europe/Paris", 805807123.0, ":SL13:18:43#", ":SG+02.0#", ":SC07/15/26#"},
      {"Europe/Paris", "America/New_York", 796437015.0, ":SL20:30:15#", ":SG-04.0#", ":SC03/28/26#"},
      {"Europe/Paris", "Australia/Sydney", 805807123.0, ":SL21:18:43#", ":SG+10.0#", ":SC07/15/26#"},
      // Whole hours only: the local time sent goes with the +5 sent, not with +5:30.
      {"UTC", "Asia/Kolkata", 805807123.0, ":SL16:18:43#", ":SG+05.0#", ":SC07/15/26#"},
  };
  WifiSerialConnection& link = confirmedLink();
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the former zone is back before the next case sets its
    // own.
    testing::DeviceZone computer(c.computer);
    GeolocationManager::sharedManager().setLocationTimezoneName(c.site);
    clock_->setNow(c.date);
    // Commands pile up over the cases; remembering the count lets the comparison below look only
    // at the five sent for this one.
    std::size_t before = mount_.commands().size();
    link.setLongitudeLatitude(2.35f, 48.85f);
    ASSERT_TRUE(commandsArrive(mount_, before + 5));
    ASSERT_TRUE(until([&] { return protocol(link).operationInProgress() == 0; }));
    EXPECT_EQ(std::vector<std::string>(mount_.commands().begin() + static_cast<long>(before), mount_.commands().end()),
              (std::vector<std::string>{":St+48*51#", ":Sg357*39#", c.time, c.hours, c.day}))
        << c.site << " from " << c.computer << " at " << c.date;
  }
  EXPECT_EQ(debug_.count("SETDATE_WAITS_FOR_GOTO_ACKNOWLEDGE: Date is sent."), std::size(cases));
}

// Each answer of another form than the step expects ends the operation by the 5 s
// time-out, with a line in the log, and leaves the link up.
TEST_F(MeadeLinkTest, BadAnswersEndTheOperationAtTheTimeOut) {
  // Kept so that the rows testing other steps run with the normal date answer.
  const std::string kGoodDate = mount_.dateAnswer;
  struct Case {
    const char* what;
    bool location;       // a site transfer, else a goto
    const char* faulty;  // the command whose answer misbehaves
    std::optional<Fault> fault;
    std::string dateAnswer;
    const char* logged;
  } cases[] = {
      {"a stray byte before the acknowledge (\"11\")", false, ":Sr", Fault::Stray, kGoodDate,
       "GOTORADEC_WAITS_FOR_SET_GOTO_TARGET_RA_ACKNOWLEDGE"},
      {"no answer to the declination", false, ":Sd", Fault::Silent, kGoodDate,
       "GOTORADEC_WAITS_FOR_SET_GOTO_TARGET_DE_ACKNOWLEDGE"},
      {"junk instead of the slew answer", false, ":MS#", Fault::Junk, kGoodDate,
       "GOTORADEC_WAITS_FOR_GOTO_ACKNOWLEDGE"},
      {"no answer to the time", true, ":SL", Fault::Silent, kGoodDate, "SETTIME_WAITS_FOR_GOTO_ACKNOWLEDGE"},
      {"a date answer of 40 bytes", true, ":SC", std::nullopt, "1" + std::string(37, 'x') + " #",
       "SETDATE_WAITS_FOR_GOTO_ACKNOWLEDGE"},
  };
  // One link serves all rows, so each row also shows that the time-out before it left the protocol
  // able to start again.
  WifiSerialConnection& link = confirmedLink();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mount_.dateAnswer = c.dateAnswer;
    // A fault is used up by the first answered command that begins with the given text, so later
    // rows are not affected by it.
    if (c.fault) mount_.fault(*c.fault, c.faulty);
    if (c.location)
      link.setLongitudeLatitude(2.35f, 48.85f);
    else
      link.gotoRightAscension(90 * kMeadeRadian, -10.5f * kMeadeRadian, "Undefined", 50);
    // rfind at position 0 tests for a prefix. The faulty command stays the last one because the
    // exchange cannot go on without its acknowledge.
    ASSERT_TRUE(until([&] { return mount_.lastCommand().rfind(c.faulty, 0) == 0; }));
    // Lets the bad answer arrive before the clock moves, so that it is judged as an answer and not
    // as a late one.
    turn();
    // 4.9 s and then 0.1 s bracket the 5 s limit: the operation must still run after the first
    // step and be over after the second.
    advance(4.9);
    EXPECT_NE(protocol(link).operationInProgress(), 0) << "ended before 5 s";
    advance(0.1);
    EXPECT_EQ(protocol(link).operationInProgress(), 0);
    // The user reads what happened; the exchange's step is a developer's trace.
    EXPECT_TRUE(log_.contains("Telescope: the mount did not answer in time")) << log_.text();
    // The trace must be present exactly when debug logging is on, and absent otherwise.
    EXPECT_EQ(log_.contains(std::string("MeadeTelescopeProtocol:handleTimeOut:") + c.logged), debugLogging())
        << log_.text();
    EXPECT_TRUE(protocol(link).receptionBuffer().empty());
    // Without this, the next row would find the message of this one and pass on it.
    log_.clear();
  }
  EXPECT_TRUE(link.telescopeIsAlive()) << "a failed exchange leaves the link up";
}

TEST_F(MeadeLinkTest, ASplitDateAnswerCompletesWithItsLastPart) {
  WifiSerialConnection& link = confirmedLink();
  // Only the leading "1" of the date answer is sent at first; the rest waits in the simulator
  // until releaseHeld().
  mount_.fault(Fault::Split, ":SC");
  link.setLongitudeLatitude(2.35f, 48.85f);
  ASSERT_TRUE(until([&] { return mount_.lastCommand().rfind(":SC", 0) == 0; }));
  turn();
  // The "1" alone would be a full acknowledge for the other settings, but the date step has to
  // keep waiting for the text that follows.
  EXPECT_EQ(protocol(link).stateOfOperation(), Lx200StyleProtocol::kSetDateWaitsForAcknowledge);
  EXPECT_EQ(protocol(link).receptionBuffer().size(), 1u) << "the first part waits in the buffer";
  mount_.releaseHeld();
  ASSERT_TRUE(until([&] { return protocol(link).operationInProgress() == 0; }));
  EXPECT_EQ(debug_.count("Date is sent."), 1u);
}

TEST_F(MeadeLinkTest, SlewsGoAsFourBytesAndStopsAreNeverHeldBack) {
  WifiSerialConnection& link = confirmedLink();
  link.setSlewRate(0);
  link.startSlewing(0);
  link.stopSlewing(0);
  link.stopSlewingAllDirections();
  // The mount answers none of these four, so their arrival, after the check, is the only thing to
  // wait for.
  ASSERT_TRUE(commandsArrive(mount_, 5));
  EXPECT_EQ(mount_.commands(), (std::vector<std::string>{":GVP#", ":RS#", ":Mn#", ":Qn#", ":Q#"}));
  // 3a 4d 6e 23 are the ASCII codes of ":Mn#".
  EXPECT_NE(debug_.count("sendCommandData: <3a4d6e23>"), 0u) << "the slew goes as raw bytes";

  // While a goto is being set up, a new slew is refused but a stop goes out at once.
  mount_.fault(Fault::Silent, ":Sr");
  // With no answer to ":Sr" the goto stays at its first step, which holds the operation open for
  // the calls below.
  link.gotoRightAscension(90 * kMeadeRadian, 0, "Undefined", 50);
  ASSERT_TRUE(commandsArrive(mount_, 6));
  link.startSlewing(2);
  link.stopSlewing(2);
  link.stopSlewingAllDirections();
  // Six commands were there before, and only the two stops are added; a slew let through would
  // show up as entry 6.
  ASSERT_TRUE(commandsArrive(mount_, 8));
  EXPECT_EQ(mount_.commands()[6], ":Qe#");
  EXPECT_EQ(mount_.commands()[7], ":Q#");
  EXPECT_EQ(debug_.count("startSlewing:STARTSLEWING skipped as operation 1 is in progress"), 1u);
  // The stops went out beside the goto without ending it.
  EXPECT_EQ(protocol(link).operationInProgress(), TelescopeProtocol::kGotoRaDec);
}

TEST_F(MeadeLinkTest, ReceptionBufferStartsEmptyForEachOperationAndStaysBounded) {
  WifiSerialConnection& link = confirmedLink();
  // A stray acknowledge while nothing is awaited stays until the next operation...
  mount_.send("1");
  ASSERT_TRUE(until([&] { return !protocol(link).receptionBuffer().empty(); }));
  EXPECT_EQ(debug_.count("something is received, but nothing is awaited"), 1u);
  // ... which starts from an empty buffer and is not confused by it.
  link.gotoRightAscension(90 * kMeadeRadian, -10.5f * kMeadeRadian, "Undefined", 50);
  // Had the stray "1" been kept, the first acknowledge would read as "11", the form that runs into
  // the time-out in BadAnswersEndTheOperationAtTheTimeOut.
  ASSERT_TRUE(commandsArrive(mount_, 4));
  ASSERT_TRUE(until([&] { return protocol(link).operationInProgress() == 0; }));
  EXPECT_EQ(debug_.count("Accepted. Goto command sent."), 1u);

  // Sent while nothing is awaited, so no operation start empties the buffer and only the limit can
  // hold its size down.
  mount_.send(std::string(5000, '#'));
  ASSERT_TRUE(until([&] { return mount_.received().size() > 0 && protocol(link).receptionBuffer().size() >= 200; }));
  // The wait may end with 200 bytes buffered, so a few more turns let further bytes arrive before
  // the size is compared with the limit.
  turn();
  EXPECT_LE(protocol(link).receptionBuffer().size(), TelescopeProtocol::kReceptionLimit);
}

TEST_F(MeadeLinkTest, AstroPhysicsCheckAndGoto) {
  // Must be set before the link is made, since the check goes out while connecting. A bare "#" is
  // enough to confirm this mount.
  mount_.versionAnswer = "#";
  WifiSerialConnection& link = confirmedLink(7);
  EXPECT_EQ(mount_.commands(), std::vector<std::string>{":V#"});
  link.setSlewRate(3);
  // 90.1 degrees is 6 h and 0.4 min, sent here as 24 whole seconds where the Meade form would have
  // tenths of a minute.
  link.gotoRightAscension(90.1f * kMeadeRadian, 45 * kMeadeRadian, "Undefined", 50);
  ASSERT_TRUE(commandsArrive(mount_, 5));
  EXPECT_EQ(mount_.commands(), (std::vector<std::string>{":V#", ":RC0#", ":Sr06:00:24#", ":Sd+45*00#", ":MS#"}));
  // The link reports the index it was given, not the digit 0 that went to the mount.
  EXPECT_EQ(link.slewRate(), 3);
}

}  // namespace
}  // namespace velmora
