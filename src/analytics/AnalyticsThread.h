#pragma once
// The analytics thread "AnalyticsThread": one thread for the life of the process,
// turning its own run loop, on which the hit store, the dispatcher and the client's
// requests do their work. Tasks posted to it run in posting order.
//
//   analyticsThread()          its run loop, the thread started on the first call
//   isOnAnalyticsThread()      whether the caller is that thread
//   analyticsThreadStartCount() how many threads were started (tests: exactly one)
#include "platform/foundation/RunLoop.h"

namespace velmora {

RunLoop& analyticsThread();
bool isOnAnalyticsThread();
int analyticsThreadStartCount();

}  // namespace velmora
