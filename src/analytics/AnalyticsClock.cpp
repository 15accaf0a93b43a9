/*
 * Reads the process clock in seconds since 2001 and derives Unix time by adding kUnixEpochOffset.
 */
#include "analytics/AnalyticsClock.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"

namespace velmora {

double analyticsNowSince2001() { return Clock::current()->now(); }
double analyticsNowSince1970() { return analyticsNowSince2001() + kUnixEpochOffset; }

}  // namespace velmora
