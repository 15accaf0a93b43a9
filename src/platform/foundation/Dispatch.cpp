/*
 * Runs tasks either on the main run loop or on a small pool of low-priority threads. The pool's
 * async appends to a queue under a mutex and wakes one worker; workers take tasks in order, run
 * them outside the lock and signal each completion, which is what waitForBackground waits on. Both
 * queues are created on first use and never destroyed.
 */
#include "platform/foundation/Dispatch.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadStart.h"

namespace velmora {
namespace {

constexpr char kBackgroundThreadPurpose[] = "background work";

class MainQueue : public DispatchQueue {
 public:
  void async(Task task) override { RunLoop::main().post(std::move(task)); }
};

class BackgroundPool : public DispatchQueue {
 public:
  // The threads start in the body, once the members are constructed, since work() uses them at
  // once. workers_ is not changed afterwards, so async reads it without the mutex.
  explicit BackgroundPool(int threads) {
    for (int i = 0; i < threads; ++i) {
      if (const std::optional<std::string> refusal = startThread(kBackgroundThreadPurpose, [this] { work(); }))
        logLine("dispatch: background thread not started (%s)", refusal->c_str());
      else
        ++workers_;
    }
  }
  void async(Task task) override {
    if (!task) return;
    if (workers_ == 0) {  // no thread could be started: late is better than never
      task();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
  }

 private:
  void work() {
    // Low priority, as the work here is never urgent.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
        // Counted under the same lock as the removal; otherwise waitUntilIdle could see an empty
        // queue and no running task while this one is about to start.
        ++running_;
      }
      task();
      task = nullptr;  // what it captured goes before the pool counts it done
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
      }
      idle_.notify_all();
    }
  }

 public:
  // Returns false on timeout. A background task that calls this counts as running itself, so it
  // would wait the full time.
  bool waitUntilIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return tasks_.empty() && running_ == 0; });
  }

 private:
  int workers_ = 0;
  int running_ = 0;
  std::condition_variable idle_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
};

BackgroundPool& pool() {
  // With two workers, tasks can overlap and finish out of order.
  static BackgroundPool& q = *new BackgroundPool(2);
  return q;
}

}  // namespace

namespace Dispatch {

DispatchQueue& main() {
  static DispatchQueue& q = *new MainQueue;
  return q;
}

DispatchQueue& background() {
  static DispatchQueue& q = pool();
  return q;
}

bool waitForBackground(double seconds) { return pool().waitUntilIdle(seconds); }

}  // namespace Dispatch
}  // namespace velmora
