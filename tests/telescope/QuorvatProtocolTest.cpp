/*
 * Checks the dictionaries that QuorvatProtocol sends for the desktop, and how it takes the ones
 * that come in. The fixture attaches a recording link before a test starts, and that link passes a
 * sent dictionary through the XML property list form and back before storing it. A test calls the
 * protocol, then reads the newest stored dictionary or the count of connection reports.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/QuorvatProtocol.h"

namespace velmora {
namespace {

// The link as the protocol sees it: what it was handed, as the desktop would decode it.
class QuorvatRecordingLink : public ConnectionProtocol {
 public:
  // Text and raw bytes are refused and not recorded, so a command sent that way would leave no
  // entry in sent.
  bool sendCommandString(const std::string&) override { return false; }
  bool sendCommandData(const std::vector<std::uint8_t>&) override { return false; }
  bool sendCommandDictionary(const Value::Dictionary& command) override {
    // Through the wire form, so that the element types are the ones the desktop reads.
    sent.push_back(parseXmlPropertyList(writeXmlPropertyList(Value(command)).value()).value().dictionary());
    return true;
  }
  void reportTelescopeHasStartedMoving() override {}
  void reportTelescopeHasStoppedMoving() override {}
  void reportTelescopeEquatorialPosition(float, float, float) override {}
  void reportTelescopeHasConnected() override { ++connected; }
  void reportTelescopeCouldNotConnect() override {}
  void reportTelescopeHasDisconnected() override {}

  std::vector<Value::Dictionary> sent;
  int connected = 0;
};

class QuorvatProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { protocol_.setConnection(&link_); }
  // Needs at least one recorded dictionary, as back() on an empty vector is undefined. The
  // reference points into sent, so take it again after a new command: a push_back may move the
  // elements.
  const Value::Dictionary& last() const { return link_.sent.back(); }

  // Declared before the protocol, so it is destroyed after it and the pointer given in SetUp stays
  // valid that long.
  QuorvatRecordingLink link_;
  QuorvatProtocol protocol_;
};

TEST_F(QuorvatProtocolTest, AGotoCarriesRealsOfTheSameValue) {
  const float ra = 1.2345678f, de = -0.4321f, power = 37.5f;
  protocol_.gotoRightAscension(ra, de, "M 31", power);
  const Value::Dictionary& m = last();
  EXPECT_EQ(m.get("command").string(), "sendTelescopeGoto");
  EXPECT_EQ(m.get("objectName").string(), "M 31");
  for (const char* key : {"rightAscension", "declination", "power"}) EXPECT_TRUE(m.get(key).isReal()) << key;
  // No tolerance here: the value that arrives must be the float widened to double, not the decimal
  // 1.2345678 read as a double.
  EXPECT_EQ(m.get("rightAscension").toDouble(), static_cast<double>(ra));
  EXPECT_EQ(m.get("declination").toDouble(), static_cast<double>(de));
  EXPECT_EQ(m.get("power").toDouble(), static_cast<double>(power));
}

TEST_F(QuorvatProtocolTest, RatesSlewsAndStopsUseTheDesktopRatesAndTypes) {
  // The index runs against the desktop rate: 0 gives 4 and 3 gives 1. Indexes outside 0 to 3, here
  // 7 and -1, give 1.
  struct Case {
    int index;
    std::int64_t desktopRate;
  } cases[] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {7, 1}, {-1, 1}};
  for (const Case& c : cases) {
    protocol_.setSlewRate(c.index);
    EXPECT_EQ(last().get("command").string(), "sendSlewRate");
    EXPECT_TRUE(last().get("rate").isInteger()) << c.index;
    EXPECT_EQ(last().get("rate").toInteger(), c.desktopRate) << c.index;
    protocol_.startSlewing(2);
    EXPECT_EQ(last().get("command").string(), "sendTelescopeSlew");
    // The same rate travels in two types: index 0 sends the integer 4 in sendSlewRate and the real
    // 4.0 in sendTelescopeSlew.
    EXPECT_TRUE(last().get("rate").isReal()) << c.index;
    EXPECT_EQ(last().get("rate").toDouble(), static_cast<double>(c.desktopRate)) << c.index;
    EXPECT_TRUE(last().get("direction").isInteger());
    EXPECT_EQ(last().get("direction").toInteger(), 2);
  }
  // Both stops say the same: rate 0.0, direction 4.
  const Value::Dictionary stop{{"command", "sendTelescopeSlew"}, {"rate", 0.0}, {"direction", 4}};
  protocol_.stopSlewing(1);
  EXPECT_EQ(last(), stop);
  protocol_.stopSlewingAllDirections();
  EXPECT_EQ(last(), stop);
  // Three requests with different names must give one and the same dictionary, with the command as
  // its single key.
  for (auto ask : {&QuorvatProtocol::requestEquatorialPosition, &QuorvatProtocol::requestTelescopeStatus,
                   &QuorvatProtocol::checkIfTelescopeIsAnswering}) {
    (protocol_.*ask)();
    EXPECT_EQ(last(), (Value::Dictionary{{"command", "requestStatus"}}));
  }
}

TEST_F(QuorvatProtocolTest, TheRemoteMapIsPointedWithRealsAndTheTimeOfSending) {
  protocol_.moveRemoteMapToAltitude(0.5f, 2.25f, 60.0f);
  const Value::Dictionary& m = last();
  EXPECT_EQ(m.get("command").string(), "sendCoordinates");
  EXPECT_EQ(m.get("altitude").toDouble(), 0.5);
  EXPECT_EQ(m.get("azimuth").toDouble(), 2.25);
  EXPECT_EQ(m.get("fov").toDouble(), 60.0);
  for (const char* key : {"altitude", "azimuth", "rightAscension", "declination", "fov"})
    EXPECT_TRUE(m.get(key).isReal()) << key;
  EXPECT_EQ(m.get("objectName").string(), "peanuts");
  EXPECT_TRUE(m.get("date").isDate());
  // Time passes between the sending and this line, so 5 s of difference are allowed.
  EXPECT_NEAR(m.get("date").dateValue(), Clock::current()->now(), 5.0);
}

TEST_F(QuorvatProtocolTest, OnlyTheIdentificationIsActedOn) {
  // Three that must not count: another command, the right word under another key, and a command
  // that is a number instead of a string.
  protocol_.telescopeHasSentDictionary({{"command", "requestStatus"}});
  protocol_.telescopeHasSentDictionary({{"other", "identification"}});
  protocol_.telescopeHasSentDictionary({{"command", 5}});
  EXPECT_EQ(link_.connected, 0);
  protocol_.telescopeHasSentDictionary({{"command", "identification"}, {"version", "6.0"}});
  EXPECT_EQ(link_.connected, 1);
  // Without a link nothing is sent and nothing breaks.
  protocol_.setConnection(nullptr);
  // link_ itself still exists, so its count can be read below: it stays at 1 because the detached
  // protocol no longer reports to it.
  protocol_.telescopeHasSentDictionary({{"command", "identification"}});
  protocol_.gotoRightAscension(0, 0, "", 1);
  EXPECT_EQ(link_.connected, 1);
}

}  // namespace
}  // namespace velmora
