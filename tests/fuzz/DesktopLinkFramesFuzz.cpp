// Frames of the desktop-planetarium link (telescope/DesktopLinkFraming.h) from untrusted
// bytes, cut as the receiving channel cuts them: a little-endian length word, then that
// many bytes, again and again. A length past the limit ends the stream as it closes the
// channel. Every decoded message encodes again and reads back to the same frame, and
// reaches the desktop link's protocol as a received message.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/Paths.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/DesktopLinkFraming.h"
#include "telescope/QuorvatProtocol.h"

using namespace velmora;

namespace {

class QuietLink : public ConnectionProtocol {
 public:
  bool sendCommandString(const std::string&) override { return true; }
  bool sendCommandData(const std::vector<std::uint8_t>&) override { return true; }
  bool sendCommandDictionary(const Value::Dictionary& command) override {
    fuzz::require(desktoplink::encodeMessage(command).has_value(), "what the link sends can be framed");
    return true;
  }
  void reportTelescopeHasStartedMoving() override {}
  void reportTelescopeHasStoppedMoving() override {}
  void reportTelescopeEquatorialPosition(float, float, float) override {}
  void reportTelescopeHasConnected() override {}
  void reportTelescopeCouldNotConnect() override {}
  void reportTelescopeHasDisconnected() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool home = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return true;
  }();
  (void)home;
  QuietLink link;
  QuorvatProtocol protocol;
  protocol.setConnection(&link);
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::uint32_t length = desktoplink::readLengthWord(data + at);
    at += 4;
    if (length > desktoplink::kMaximumMessageSize) break;  // the channel closes
    const std::size_t taken = std::min<std::size_t>(length, size - at);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), taken);
    at += taken;
    std::string reason;
    std::optional<Value::Dictionary> message = desktoplink::decodeMessage(bytes, &reason);
    if (!message) {
      fuzz::require(!reason.empty(), "a dropped message says why");
      continue;
    }
    std::optional<std::string> again = desktoplink::encodeMessage(*message);
    fuzz::require(again.has_value(), "a received message can be framed again");
    std::optional<Value::Dictionary> same = desktoplink::decodeMessage(*again, nullptr);
    fuzz::require(same && desktoplink::encodeMessage(*same) == again,
                  "a message reads back the same once framed again");
    protocol.telescopeHasSentDictionary(*message);
  }
  return 0;
}
