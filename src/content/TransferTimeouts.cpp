/*
 * A process-wide atomic override replaces the nominal time-out at each look-up while it is
 * positive; absent, zero or negative seconds clear it.
 */
#include "content/TransferTimeouts.h"

#include <atomic>

namespace velmora {

namespace {
std::atomic<double> gOverride{0.0};  // 0: none
}  // namespace

double transferTimeout(double nominalSeconds) {
  double shortened = gOverride.load();
  return shortened > 0 ? shortened : nominalSeconds;
}

void setTransferTimeoutOverride(std::optional<double> seconds) {
  gOverride.store(seconds && *seconds > 0 ? *seconds : 0.0);
}

}  // namespace velmora
