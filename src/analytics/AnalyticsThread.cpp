#include "analytics/AnalyticsThread.h"

#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

struct ThreadState {
  std::once_flag once;
  std::shared_ptr<RunLoop> loop;
  std::atomic<std::thread::id> id{};
  std::atomic<int> starts{0};
};

ThreadState& state() {
  static ThreadState& s = *new ThreadState;
  return s;
}

// The thread's body: turns its run loop for ever.
void threadMain(std::promise<std::shared_ptr<RunLoop>>* ready) {
  pthread_setname_np(pthread_self(), "AnalyticsThread");
  RunLoop& loop = RunLoop::current();
  state().id.store(std::this_thread::get_id());
  ready->set_value(loop.shared());
  for (;;) loop.run();
}

}  // namespace

RunLoop& analyticsThread() {
  ThreadState& s = state();
  std::call_once(s.once, [&s] {
    std::promise<std::shared_ptr<RunLoop>> ready;
    std::future<std::shared_ptr<RunLoop>> loop = ready.get_future();
    s.starts.fetch_add(1);
    std::thread(threadMain, &ready).detach();
    s.loop = loop.get();
  });
  return *s.loop;
}

bool isOnAnalyticsThread() { return state().id.load() == std::this_thread::get_id(); }

int analyticsThreadStartCount() { return state().starts.load(); }

}  // namespace velmora
