#include "analytics/AnalyticsClock.h"

#include "platform/foundation/Clock.h"

namespace velmora {

double analyticsNowSince2001() { return Clock::current()->now(); }
double analyticsNowSince1970() { return analyticsNowSince2001() + kSecondsFrom1970To2001; }

}  // namespace velmora
