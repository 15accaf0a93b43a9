#pragma once
// Process-wide instances (the "shared" managers, catalogues and proxies), made on first
// use, and the one way to start afresh without a new process.
//
// Contents
//   SharedInstances::obtain(slot, make)   the instance in `slot`, made by make() on first use
//   SharedInstances::onReset(hook)        a function run once by the next resetAll
//   SharedInstances::resetAll()           runs the hooks, then destroys every instance made
//                                         since the last reset, newest first
//
// The program never resets: its instances live as long as the process. A test harness
// resets between cases, so that no setting, cache or manager of one case reaches the
// next. resetAll runs on the main thread while no other thread uses the instances; an
// instance's destructor must leave nothing behind that calls into it (its observers
// and timers go with it).
#include <atomic>
#include <functional>
#include <mutex>

namespace velmora::SharedInstances {

namespace detail {
std::recursive_mutex& creationMutex();
void adopt(std::function<void()> destroy);
}  // namespace detail

// Thread-safe: the first caller makes the instance, the others wait for it. make() may
// obtain other instances (they are then older, and outlive this one at a reset).
template <class T, class Make>
T& obtain(std::atomic<T*>& slot, Make&& make) {
  if (T* existing = slot.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::recursive_mutex> lock(detail::creationMutex());
  if (T* existing = slot.load(std::memory_order_acquire)) return *existing;
  T* made = make();
  slot.store(made, std::memory_order_release);
  detail::adopt([&slot] { delete slot.exchange(nullptr, std::memory_order_acq_rel); });
  return *made;
}

void onReset(std::function<void()> hook);
void resetAll();

}  // namespace velmora::SharedInstances
