#pragma once
// The analytics thread "AnalyticsThread": one thread for the life of the process,
// turning its own run loop, on which the hit store, the dispatcher and the client's
// requests do their work. Tasks posted to it run in posting order.
//
//   startAnalyticsThread()     starts the thread unless it runs; false while none can be
//                              had (the process at its limit of threads): one log line
//                              says so, and a later call tries again
//   analyticsThread()          its run loop, the thread started on the first call; while
//                              none can be had, a loop no thread turns (what is posted
//                              there is dropped, a postAndWait returns false at once)
//   isOnAnalyticsThread()      whether the caller is that thread
//   analyticsThreadStartCount() how many threads were started (tests: at most one)
//   kAnalyticsThreadPurpose    the purpose its thread starts under
#include "platform/foundation/RunLoop.h"

namespace velmora {

inline constexpr char kAnalyticsThreadPurpose[] = "usage reports";

bool startAnalyticsThread();
RunLoop& analyticsThread();
bool isOnAnalyticsThread();
int analyticsThreadStartCount();

}  // namespace velmora
