#include "support/CleanState.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/TimeZone.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace velmora::testing {
namespace {

// The variables through which tests steer the program (servers, folders, zone and zone
// files, locale).
bool watched(const std::string& name) {
  return name.rfind("VELMORA_", 0) == 0 || name == "TZ" || name == "TZDIR" || name == "LANG" || name == "LC_ALL" ||
         name == "LC_NUMERIC" || name == "HOME" || name == "XDG_DATA_HOME" || name == "DBUS_SYSTEM_BUS_ADDRESS" ||
         name == "DBUS_SESSION_BUS_ADDRESS";
}

std::map<std::string, std::string> watchedEnvironment() {
  std::map<std::string, std::string> values;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::string name = entry.substr(0, eq);
    if (watched(name)) values[name] = entry.substr(eq + 1);
  }
  return values;
}

void keep(RunLoop::Leftovers leftovers) {
  if (leftovers.tasks.empty() && leftovers.timers.empty()) return;
  static auto& kept = *new std::vector<RunLoop::Leftovers>;
  kept.push_back(std::move(leftovers));
}

class CleanStateListener : public ::testing::EmptyTestEventListener {
 public:
  CleanStateListener() : startEnvironment_(watchedEnvironment()) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    home_.emplace("case-home");
    Paths::setHome(home_->path());
  }

  void OnTestEnd(const ::testing::TestInfo& info) override {
    // Work a case left on the pool may still use the instances about to go.
    if (!Dispatch::waitForBackground(30)) {
      logLine("test harness: background work of %s.%s still running after 30 s", info.test_suite_name(), info.name());
    }
    // What a case left to run later (animation ends, timers, posted work) would run in
    // the next case, on objects gone with the first. It is kept, neither run nor
    // destroyed, as the end of a process leaves it: destroying it could call into the
    // case's own objects, already gone.
    keep(RunLoop::main().takePending());
    SharedInstances::resetAll();
    keep(RunLoop::main().takePending());
    // A case that replaced the clock (a manual one) and failed before putting it back
    // would leave the next case's timers waiting on a clock that never moves.
    Clock::setCurrent(nullptr);
    // The device's zone is the computer's again (a place or a case set its own).
    TimeZone::setDeviceZone(std::nullopt);
    Paths::setHome("");
    Paths::setBundle("");
    restoreEnvironment();
    home_.reset();
  }

 private:
  void restoreEnvironment() {
    for (const auto& [name, value] : watchedEnvironment()) {
      if (!startEnvironment_.count(name)) ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : startEnvironment_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::map<std::string, std::string> startEnvironment_;
  std::optional<TemporaryFolder> home_;
};

}  // namespace

void installCleanState() {
  // Before the listener notes the environment it restores after each case.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + kTestSystemBusSocket).c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kTestSessionBusAddress, 1);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStateListener);
}

}  // namespace velmora::testing
