#pragma once
// What another thread of the test is doing, as the kernel sees it: for tests that
// must be sure a thread is blocked (on a lock or a condition) before they go on,
// where no event of the code under test would say so.
//
//   currentThreadId()           the kernel's id of the calling thread
//   waitUntilBlocked(tid, s)    blocks until thread `tid` of this process sleeps in a
//                               futex wait (a mutex, condition variable or latch);
//                               false when `seconds` pass first
#include <sys/types.h>

namespace velmora::testing {

pid_t currentThreadId();
bool waitUntilBlocked(pid_t tid, double seconds = 30.0);

}  // namespace velmora::testing
