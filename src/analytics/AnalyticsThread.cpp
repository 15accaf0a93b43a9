#include "analytics/AnalyticsThread.h"

#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadStart.h"

namespace velmora {
namespace {

struct ThreadState {
  std::mutex mutex;                     // one start at a time
  std::atomic<RunLoop*> loop{nullptr};  // the thread's, once it runs (never ends)
  std::shared_ptr<RunLoop> keptLoop;
  std::atomic<std::thread::id> id{};
  std::atomic<int> starts{0};
  bool refusalSaid = false;  // a start was refused, and the log said so
};

ThreadState& state() {
  static ThreadState& s = *new ThreadState;
  return s;
}

// The thread's body: turns its run loop for ever.
void threadMain(const std::shared_ptr<std::promise<std::shared_ptr<RunLoop>>>& ready) {
  pthread_setname_np(pthread_self(), "AnalyticsThread");
  RunLoop& loop = RunLoop::current();
  state().id.store(std::this_thread::get_id());
  ready->set_value(loop.shared());
  for (;;) loop.run();
}

}  // namespace

bool startAnalyticsThread() {
  ThreadState& s = state();
  if (s.loop.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.loop.load(std::memory_order_acquire)) return true;  // another caller started it meanwhile
  auto ready = std::make_shared<std::promise<std::shared_ptr<RunLoop>>>();
  std::future<std::shared_ptr<RunLoop>> loop = ready->get_future();
  if (const std::optional<std::string> refusal = startThread(kAnalyticsThreadPurpose, [ready] { threadMain(ready); })) {
    // The client makes nothing meanwhile (the hits stored before stay stored), and a later
    // call tries again.
    if (!s.refusalSaid)
      logLine("Usage reports: no thread for them (%s); they wait for a later start", refusal->c_str());
    s.refusalSaid = true;
    return false;
  }
  s.starts.fetch_add(1);
  s.keptLoop = loop.get();
  s.loop.store(s.keptLoop.get(), std::memory_order_release);
  return true;
}

RunLoop& analyticsThread() {
  if (!startAnalyticsThread()) return RunLoop::unturned();
  return *state().loop.load(std::memory_order_acquire);
}

bool isOnAnalyticsThread() { return state().id.load() == std::this_thread::get_id(); }

int analyticsThreadStartCount() { return state().starts.load(); }

}  // namespace velmora
