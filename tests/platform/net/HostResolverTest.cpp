#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadStart.h"
#include "platform/net/HostResolver.h"
#include "support/LogCapture.h"
#include "support/PrivateNetwork.h"

namespace velmora {
namespace {

// In a network namespace of its own: a look-up that went to the network, as a thread's
// would, finds none there and leaves nothing on the machine's.
class HostResolutionWithoutAThread : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_ENTER_PRIVATE_NETWORK();
    ASSERT_TRUE(testing::ipCommand("link set lo up")) << "ip(8) cannot configure the namespace (iproute2)";
  }
};

// Without a thread for the look-up (the process at its limit of threads), a name is still
// looked up where that cannot wait on the network: a numeric address, or a name the hosts
// file lists, whatever its case; any other name fails, saying why, rather than asking the
// network from the loop's thread. The answer comes on the loop as ever, never inside
// start(), and one log line says what was done.
TEST_F(HostResolutionWithoutAThread, OnlyWhatNeedsNoNetworkIsLookedUpInPlace) {
  const std::string unlisted =
      "no thread could be started to look it up (Resource temporarily unavailable), and the hosts file does not "
      "list it";
  const struct Case {
    const char* name;
    std::optional<std::string> address;
    std::string error;
    const char* logged;  // after the name and the reason
  } cases[] = {
      {"localhost", "127.0.0.1", "", "done here: 127.0.0.1"},
      {"LocalHost", "127.0.0.1", "", "done here: 127.0.0.1"},
      {"127.0.0.1", "127.0.0.1", "", "done here: 127.0.0.1"},
      {"::1", "::1", "", "done here: ::1"},
      {"mount.invalid", std::nullopt, unlisted, "not in the hosts file, not looked up further"},
  };
  RefusedThreadStarts refused(kHostLookUpThread);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    bool answered = false;
    std::optional<std::string> address;
    std::string error;
    auto resolution = HostResolution::start(c.name, RunLoop::current(),
                                            [&](const std::optional<std::string>& a, const std::string& e) {
                                              answered = true;
                                              address = a;
                                              error = e;
                                            });
    EXPECT_FALSE(answered) << "answered inside start()";
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return answered; }, 10.0));
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(error, c.error);
    const std::string line = std::string("Host look-up: no thread for the look-up of ") + c.name +
                             " (Resource temporarily unavailable); " + c.logged;
    EXPECT_EQ(log.count(line), 1u) << log.text();
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
  }
}

}  // namespace
}  // namespace velmora
