#pragma once
// Run loops: one per thread, turning tasks, timers and file-descriptor sources.
//
// Contents
//   RunLoop::main / current      the main thread's loop; the calling thread's loop
//   RunLoop::unturned            a loop no thread turns (a service without its thread)
//   RunLoop::run / runFor / runUntil / stop
//   RunLoop::runReady            what is ready, for at most a given time (a host's frame)
//   RunLoop::post / postAndWait  tasks from any thread, with or without waiting
//   RunLoop::addFdSource / setFdEvents / removeFdSource   poll(2) sources
//   RunLoop::wakeAll             wakes every loop (a manual clock does it on advance)
//   Timer::schedule              one-shot or repeating timers, plain action or weak target
//   Timer::invalidate / isValid
//
// One turn of a loop runs the tasks posted before the turn began, then fires the
// due timers in order of fire time (then of scheduling), then waits in poll(2) for
// its descriptors, a wake-up or the next timer, and calls the ready sources.
// Timers run on `Clock::current()->monotonic()`. Under a manual clock a timer
// comes due only when the clock is advanced; the timeouts of runFor and runUntil
// are always real elapsed seconds, so a test advances the clock, then turns the
// loop with runFor(0) (everything already due, without blocking).
//
// Threads: post, postAndWait, stop, timers and fd sources may be used from any
// thread; callbacks always run on the loop's own thread. A loop other than the
// main one lives as long as its thread (keep `shared()` to post to it from
// elsewhere: posting to a loop whose thread has ended does nothing, and a pending
// postAndWait returns false).
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"

namespace velmora {

class Timer;

class RunLoop : public std::enable_shared_from_this<RunLoop> {
 public:
  using Task = std::function<void()>;
  using FdSourceId = std::uint64_t;
  // Called with the descriptor and poll(2)'s revents (POLLIN, POLLOUT, POLLHUP, POLLERR...).
  using FdCallback = std::function<void(int fd, short revents)>;

  // The loop of the process's main thread (usable from any thread, never destroyed).
  static RunLoop& main();
  // The loop of the calling thread, created on first use.
  static RunLoop& current();
  // A loop no thread turns, for a service whose thread could not be started: what is
  // posted to it is dropped, a postAndWait returns false at once, its timers never fire.
  static RunLoop& unturned();
  // Wakes every existing loop so that it looks at its timers again.
  static void wakeAll();

  std::shared_ptr<RunLoop> shared() { return shared_from_this(); }
  bool isCurrent() const;  // true on the loop's own thread
  bool isMain() const { return isMain_; }

  // Turns until stop() is called (on this loop, from anywhere).
  void run();
  // Turns for `seconds` of real time or until stop(); runFor(0) runs what is
  // ready now without blocking. Returns false when stop() ended it early.
  bool runFor(double seconds);
  // Turns until done() is true or `timeoutSeconds` of real time passed; returns done().
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
  // Runs what is ready now and what that makes ready, without waiting for more: turns
  // while each turn runs something, for at most `budgetSeconds` of real time, and no
  // further once stop() (asked after each turn) is true. A loop that a source keeps busy
  // at every turn (a transfer taking bytes as fast as they come, whatever they are) so
  // hands back to its host every frame, to read the window's events and see to the end
  // of its run. True when it ended with work still ready (its time spent, or stopped).
  bool runReady(double budgetSeconds, const std::function<bool()>& stop = nullptr);
  // A host's frame, in real seconds: the longest a host leaves its own work for runReady.
  static constexpr double kFrameSeconds = 1.0 / 60;
  // One turn: runs the tasks and timers that are due, then, when that was nothing,
  // waits at most maxWait real seconds (< 0: without limit) for a descriptor (whose
  // callback runs in this turn), a posted task, a wake-up or the next timer's time
  // (those run at the next turn). True when it ran something. For a host that turns the
  // loop itself between its own work, so that it sleeps until there is some.
  bool runOnce(double maxWait) { return turn(maxWait); }
  // Ends the innermost run, runFor or runUntil of this loop.
  void stop();

  // Runs task on this loop's thread at its next turn.
  void post(Task task);
  // Takes every task not yet run and every timer, invalidated, off the loop, as the end
  // of the process would; descriptor sources stay. (A test harness between two cases:
  // it may keep them unrun and undestroyed, as a process that ends leaves them.)
  struct Leftovers {
    std::deque<Task> tasks;
    std::vector<std::shared_ptr<Timer>> timers;
  };
  Leftovers takePending();
  // Runs task on this loop's thread and waits for it to finish (inline when called
  // on the loop's thread). False when the loop ended before running it.
  bool postAndWait(Task task);

  // Watches fd for `events` (POLLIN / POLLOUT); the callback runs on this loop.
  FdSourceId addFdSource(int fd, short events, FdCallback callback);
  void setFdEvents(FdSourceId id, short events);
  // After this returns on the loop's thread the callback is not called again.
  void removeFdSource(FdSourceId id);
  std::size_t fdSourceCount() const;

  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

 private:
  friend class Timer;
  struct FdSource;
  struct Impl;
  explicit RunLoop(bool isMain);
  static std::shared_ptr<RunLoop> create(bool isMain);
  void wake();
  void finish();
  // One turn; waits at most maxWait real seconds (<0: no limit). True when it ran something.
  bool turn(double maxWait);
  void addTimer(std::shared_ptr<Timer> timer);

  bool isMain_;
  std::unique_ptr<Impl> impl_;
};

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Action = std::function<void(Timer&)>;

  // Schedules action on loop, first after `interval` seconds, then every `interval`
  // seconds when repeating (a repeating interval is at least 0.1 ms). A repeating
  // timer that fell behind fires once and keeps its original cadence. The loop keeps
  // the timer until it is invalidated (or, one-shot, has fired); the owner keeps the
  // returned pointer to invalidate it, at the latest in its own destructor.
  static std::shared_ptr<Timer> schedule(double interval, bool repeats, Action action,
                                         RunLoop& loop = RunLoop::current());
  // Same, holding the target weakly: the timer invalidates itself instead of firing
  // once the target is gone.
  template <class T>
  static std::shared_ptr<Timer> schedule(double interval, bool repeats, std::weak_ptr<T> target,
                                         void (T::*method)(Timer&), RunLoop& loop = RunLoop::current()) {
    return schedule(
        interval, repeats,
        [target = std::move(target), method](Timer& timer) {
          if (auto strong = target.lock())
            ((*strong).*method)(timer);
          else
            timer.invalidate();
        },
        loop);
  }

  // Never fires afterwards (a firing already running on another thread completes).
  void invalidate();
  bool isValid() const { return valid_.load(); }
  double interval() const { return interval_; }  // seconds
  bool repeats() const { return repeats_; }
  // Monotonic clock time of the next firing, in seconds.
  double fireTime() const;

  Timer(double interval, bool repeats, Action action);

 private:
  friend class RunLoop;
  double interval_;
  bool repeats_;
  Action action_;
  std::atomic<bool> valid_{true};
  std::atomic<double> fireTime_{0.0};
  std::uint64_t sequence_ = 0;  // scheduling order, for ties (set once by the loop)
};

}  // namespace velmora
