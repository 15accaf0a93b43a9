// Replies of every mount command set (telescope/TelescopeProtocol.h and the command
// sets under it) from untrusted bytes: the first byte picks the command set, the
// second the operation and how the reply is cut into reads; the rest is what the mount
// sends back, read by read, then the answer timer runs out. The reception buffer stays
// within its limit after every read, and a reply can make the protocol send only a few
// commands per read, never an endless exchange.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/TelescopeProtocol.h"

using namespace velmora;

namespace {

class RecordingLink : public ConnectionProtocol {
 public:
  bool sendCommandString(const std::string&) override { return ++commands, true; }
  bool sendCommandData(const std::vector<std::uint8_t>&) override { return ++commands, true; }
  bool sendCommandDictionary(const Value::Dictionary&) override { return ++commands, true; }
  void reportTelescopeHasStartedMoving() override {}
  void reportTelescopeHasStoppedMoving() override {}
  void reportTelescopeEquatorialPosition(float ra, float de, float) override {
    fuzz::require(std::isfinite(ra) && std::isfinite(de), "a reported position is finite");
  }
  void reportTelescopeHasConnected() override {}
  void reportTelescopeCouldNotConnect() override {}
  void reportTelescopeHasDisconnected() override {}
  std::size_t commands = 0;
};

void start(TelescopeProtocol& protocol, unsigned operation) {
  switch (operation % 8) {
    case 0: protocol.gotoRightAscension(1.4f, -0.3f, "M 42", 50.0f); break;
    case 1: protocol.checkIfTelescopeIsAnswering(); break;
    case 2: protocol.setLongitudeLatitude(2.35f, 48.85f); break;
    case 3: protocol.requestEquatorialPosition(); break;
    case 4: protocol.isGotoInProgress(); break;
    case 5: protocol.stopGoto(); break;
    case 6: protocol.requestTelescopeStatus(); break;
    default: protocol.startSlewing(2); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::shared_ptr<ManualClock> clock = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    auto manual = std::make_shared<ManualClock>(8.0e8);
    Clock::setCurrent(manual);
    return manual;
  }();
  if (size < 2) return 0;
  const unsigned index = data[0] % TelescopeProtocol::numberOfProtocols();
  const unsigned operation = data[1] & 7u;
  const std::size_t readSize = 1 + (data[1] >> 3);
  RecordingLink link;
  {
    std::unique_ptr<TelescopeProtocol> protocol = TelescopeProtocol::protocolWithIndex(index);
    fuzz::require(protocol != nullptr, "every index of the list makes a protocol");
    protocol->setConnection(&link);
    start(*protocol, operation);
    std::size_t reads = 0;
    for (std::size_t at = 2; at < size; at += readSize, ++reads) {
      protocol->telescopeHasSentData(data + at, std::min(readSize, size - at));
      fuzz::require(protocol->receptionBuffer().size() <= TelescopeProtocol::kReceptionLimit,
                    "the reception buffer stays within its limit");
      if (reads % 4 == 3) start(*protocol, operation + 1);  // another request while one runs
    }
    fuzz::require(link.commands <= 8 * (reads + 2), "a reply brings a few commands, not an endless exchange");
    // The answer timer (and a goto's checks) run out with whatever was left unanswered.
    for (int i = 0; i < 4; ++i) {
      clock->advance(TelescopeProtocol::kAnswerTimeout + 1);
      RunLoop::main().runFor(0);
    }
    fuzz::require(protocol->receptionBuffer().size() <= TelescopeProtocol::kReceptionLimit,
                  "the reception buffer stays within its limit");
  }
  RunLoop::main().runFor(0);  // the protocol's timers are gone with it
  return 0;
}
