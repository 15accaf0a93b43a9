/*
 * Runs tasks, timers and file-descriptor callbacks on one thread per loop, with poll() as the
 * single place where it sleeps. Other threads hand over work by changing the queues under the
 * loop's mutex and then writing to an eventfd, which ends the poll. One turn runs queued tasks,
 * then due timers, then polls and dispatches ready descriptors, calling out with the mutex
 * released so that callbacks may post, schedule or remove sources themselves. The run functions
 * repeat turns until a stop request, a deadline, a condition or idleness ends them. Once a loop
 * has been finished, posted tasks are destroyed unrun and their waiters released.
 */
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <set>

#include "platform/foundation/Log.h"

namespace velmora {
namespace {

pid_t currentTid() { return static_cast<pid_t>(::syscall(SYS_gettid)); }
// On Linux the initial thread's tid equals the process id, so this needs no start-up registration.
bool onMainThread() { return currentTid() == ::getpid(); }

// Deadlines of the run functions use this steady clock, while timers use Clock::current(). A
// timeout therefore still expires when that clock does not advance by itself.
double realSeconds() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e9;
}

// Allocated once and never freed, so loops that die during static destruction or late thread exit
// can still lock it.
std::mutex& registryMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::set<RunLoop*>& registry() {
  static std::set<RunLoop*>& r = *new std::set<RunLoop*>;
  return r;
}

// Signals the waiter of postAndWait when the task has run or was dropped unrun.
struct WaitState {
  // Guards finished. ran is written before the guard takes this mutex to signal, so a waiter that
  // sees finished also sees the right ran.
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
  bool ran = false;
};
// Signalling from the destructor covers both outcomes: a task that ran and a task destroyed in a
// queue. Without it, a waiter on a dropped task would block forever.
struct WaitGuard {
  std::shared_ptr<WaitState> state;
  ~WaitGuard() {
    if (!state) return;
    std::lock_guard<std::mutex> lock(state->mutex);
    state->finished = true;
    state->cv.notify_all();
  }
};

// Floor for repeat intervals: turn() divides by the interval, so zero must not reach it.
constexpr double kMinRepeatInterval = 0.0001;

}  // namespace

struct RunLoop::FdSource {
  FdSourceId id;
  int fd;
  short events;
  // Shared so that a dispatch can hold the callback while the source is removed, even by the
  // callback itself.
  std::shared_ptr<FdCallback> callback;
};

struct RunLoop::Impl {
  // Guards the queues, the id counters and ended. It is not recursive, so no task, timer action or
  // callback may run or be destroyed by turn() or post() while it is held.
  mutable std::mutex mutex;
  std::deque<Task> tasks;
  std::vector<std::shared_ptr<Timer>> timers;
  std::vector<FdSource> sources;
  FdSourceId nextSourceId = 1;
  std::uint64_t nextTimerSequence = 1;
  // A count, not a flag: each request ends one run, and one made before the run starts is kept for
  // it.
  std::atomic<int> stopRequests{0};
  bool ended = false;  // the loop's thread has ended
  int wakeFd = -1;
  pid_t ownerTid = 0;
};

std::shared_ptr<RunLoop> RunLoop::create(bool isMain) { return std::shared_ptr<RunLoop>(new RunLoop(isMain)); }

RunLoop::RunLoop(bool isMain) : isMain_(isMain), impl_(std::make_unique<Impl>()) {
  impl_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (impl_->wakeFd < 0) logLine("run loop: eventfd failed (%d); wake-ups fall back to polling", errno);
  // The main loop belongs to the initial thread even if another thread is the first to ask for it.
  impl_->ownerTid = isMain ? ::getpid() : currentTid();
  std::lock_guard<std::mutex> lock(registryMutex());
  // Registered last, since wakeAll() on another thread may use the loop as soon as it is listed.
  registry().insert(this);
}

RunLoop::~RunLoop() {
  {
    // Leaving the registry comes first: wakeAll() holds this mutex for its whole pass, so it can't
    // be left with a pointer to a loop being torn down.
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(this);
  }
  // Pending tasks are dropped here; a postAndWait waiter learns it from its guard.
  std::deque<Task> pending;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    pending.swap(impl_->tasks);
    impl_->timers.clear();
    impl_->sources.clear();
  }
  pending.clear();
  if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
}

RunLoop& RunLoop::main() {
  // Never destroyed: threads that outlive main() may still post to it.
  static std::shared_ptr<RunLoop>& holder = *new std::shared_ptr<RunLoop>(create(true));
  return *holder;
}

RunLoop& RunLoop::current() {
  if (onMainThread()) return main();
  // The thread's loop ends with the thread: later posts are dropped and waiters released.
  struct Holder {
    std::shared_ptr<RunLoop> loop = create(false);
    ~Holder() { loop->finish(); }
  };
  thread_local Holder holder;
  return *holder.loop;
}

RunLoop& RunLoop::unturned() {
  static std::shared_ptr<RunLoop>& holder = *new std::shared_ptr<RunLoop>([] {
    std::shared_ptr<RunLoop> loop = create(false);
    loop->impl_->ownerTid = 0;  // no thread's: a postAndWait never runs its task in place
    loop->finish();
    return loop;
  }());
  return *holder;
}

void RunLoop::finish() {
  // Declared outside the locked block so that the dropped tasks are destroyed after unlocking;
  // their destructors may call back into this loop.
  std::deque<Task> pending;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ended = true;
    pending.swap(impl_->tasks);
    impl_->timers.clear();
    impl_->sources.clear();
  }
}

// Hands the queued tasks to the caller unrun and invalidates the timers it returns. Descriptor
// sources stay, and the loop still accepts posts.
RunLoop::Leftovers RunLoop::takePending() {
  Leftovers left;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    left.tasks.swap(impl_->tasks);
    left.timers.swap(impl_->timers);
  }
  for (auto& timer : left.timers) timer->invalidate();
  return left;
}

void RunLoop::wakeAll() {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (RunLoop* loop : registry()) loop->wake();
}

bool RunLoop::isCurrent() const { return currentTid() == impl_->ownerTid; }

void RunLoop::wake() {
  if (impl_->wakeFd < 0) return;
  std::uint64_t one = 1;
  // The eventfd stays readable until drained, so a wake sent just before poll() is not lost, and
  // several wakes merge into one.
  ssize_t n = ::write(impl_->wakeFd, &one, sizeof one);
  (void)n;  // a full counter already means "awake"
}

void RunLoop::post(Task task) {
  if (!task) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->ended) {
      impl_->tasks.push_back(std::move(task));
      // A moved-from task has no guaranteed state; clearing it makes the test below mean "was not
      // queued".
      task = nullptr;
    }
  }
  if (task) return;  // the loop's thread has ended: dropped (outside the lock)
  wake();
}

// Returns true if the task ran and false if it was dropped. On the loop's own thread it runs in
// place, because waiting there would block the thread that has to run it.
bool RunLoop::postAndWait(Task task) {
  if (!task) return true;
  if (isCurrent()) {
    task();
    return true;
  }
  auto state = std::make_shared<WaitState>();
  auto guard = std::make_shared<WaitGuard>();
  guard->state = state;
  post([task = std::move(task), guard = std::move(guard)]() mutable {
    task();
    guard->state->ran = true;
    guard.reset();  // signals now, not when the task object is destroyed
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  state->cv.wait(lock, [&] { return state->finished; });
  return state->ran;
}

void RunLoop::stop() {
  impl_->stopRequests.fetch_add(1);
  wake();
}

RunLoop::FdSourceId RunLoop::addFdSource(int fd, short events, FdCallback callback) {
  FdSourceId id;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    id = impl_->nextSourceId++;
    impl_->sources.push_back(FdSource{id, fd, events, std::make_shared<FdCallback>(std::move(callback))});
  }
  // A poll in progress uses the descriptor set it was started with, so the loop must be woken to
  // pick up the new source.
  wake();
  return id;
}

void RunLoop::setFdEvents(FdSourceId id, short events) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& s : impl_->sources)
      if (s.id == id) s.events = events;
  }
  wake();
}

void RunLoop::removeFdSource(FdSourceId id) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& v = impl_->sources;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const FdSource& s) { return s.id == id; }), v.end());
  }
  wake();
}

std::size_t RunLoop::fdSourceCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sources.size();
}

void RunLoop::addTimer(std::shared_ptr<Timer> timer) {
  double now = Clock::current()->monotonic();
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    timer->sequence_ = impl_->nextTimerSequence++;
    // A negative interval counts as zero, making the timer due on the next turn.
    timer->fireTime_ = now + std::max(0.0, timer->interval_);
    impl_->timers.push_back(std::move(timer));
  }
  wake();
}

// A negative maxWait means no limit and 0 means don't block. Returns whether a task, timer or
// descriptor callback ran.
bool RunLoop::turn(double maxWait) {
  bool didWork = false;

  // 1. Tasks posted before this turn.
  std::deque<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Taking the whole queue at once bounds this step: a task posted by a running task waits for
    // the next turn, and step 3 then polls without blocking.
    tasks.swap(impl_->tasks);
  }
  while (!tasks.empty()) {
    Task task = std::move(tasks.front());
    tasks.pop_front();
    task();
    didWork = true;
  }

  // 2. Due timers, in order of fire time, then of scheduling.
  std::shared_ptr<Clock> clock = Clock::current();
  double now = clock->monotonic();
  // Holds shared references, so actions can run unlocked while timers are added or dropped.
  std::vector<std::pair<double, std::shared_ptr<Timer>>> due;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& timers = impl_->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t->isValid(); }),
                 timers.end());
    for (auto& t : timers) {
      double fire = t->fireTime_.load();
      if (fire <= now) due.emplace_back(fire, t);
    }
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->sequence_ < b.second->sequence_;
  });
  for (auto& [fire, timer] : due) {
    // An earlier action of this turn may have invalidated it.
    if (!timer->isValid()) continue;
    if (timer->repeats_) {
      double interval = std::max(kMinRepeatInterval, timer->interval_);
      double next = fire + interval;
      // Missed periods collapse into one firing and the original rhythm is kept. With fire 10.0,
      // interval 0.5 and now 11.2, floor(2.4) + 1 = 3 periods give 11.5, not 11.7.
      if (next <= now) next = fire + (std::floor((now - fire) / interval) + 1.0) * interval;
      timer->fireTime_ = next;
    } else {
      // Updated before the action runs, so the action already sees a one-shot timer as spent.
      timer->valid_ = false;
    }
    timer->action_(*timer);
    didWork = true;
  }

  // 3. Wait for descriptors, a wake-up or the next timer.
  double wait = maxWait;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A turn that ran something returns promptly so that callers see its effects.
    if (didWork || !impl_->tasks.empty() || impl_->stopRequests.load() > 0) {
      wait = 0;
    } else if (clock->advancesByItself()) {
      now = clock->monotonic();
      for (auto& t : impl_->timers) {
        if (!t->isValid()) continue;
        double in = std::max(0.0, t->fireTime_.load() - now);
        if (wait < 0 || in < wait) wait = in;
      }
    }
  }
  std::vector<FdSource> sources;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Polling works on a copy, whose order ties each pollfd to its source by index.
    sources = impl_->sources;
  }
  std::vector<pollfd> fds;
  fds.reserve(sources.size() + 1);
  if (impl_->wakeFd >= 0) fds.push_back(pollfd{impl_->wakeFd, POLLIN, 0});
  for (auto& s : sources) fds.push_back(pollfd{s.fd, s.events, 0});
  int timeoutMs;
  // Rounds up: 0.0004 s becomes 1 ms, where rounding down would spin with zero timeouts until the
  // timer is due. Without an eventfd nothing can interrupt an unlimited wait, hence the 10 ms
  // slices.
  if (wait < 0)
    timeoutMs = impl_->wakeFd >= 0 ? -1 : 10;
  else
    timeoutMs = static_cast<int>(std::min(std::ceil(wait * 1000.0), static_cast<double>(INT_MAX)));
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  if (n < 0 && errno != EINTR) logLine("run loop: poll failed (%d)", errno);
  if (n <= 0) return didWork;
  size_t first = 0;
  if (impl_->wakeFd >= 0) {
    first = 1;
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      // Reading resets the counter; otherwise each later poll would return at once. The descriptor
      // is non-blocking, so the next read fails and ends the loop.
      while (::read(impl_->wakeFd, &count, sizeof count) > 0) {}
    }
  }
  for (size_t i = first; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    const FdSource& s = sources[i - first];
    // The source may have been removed by an earlier callback of this turn.
    std::shared_ptr<FdCallback> callback;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      // Matched by id, not descriptor, since a closed descriptor's number can be reused by a new
      // source.
      for (auto& live : impl_->sources)
        if (live.id == s.id) callback = live.callback;
    }
    if (!callback) continue;
    (*callback)(s.fd, fds[i].revents);
    didWork = true;
  }
  return didWork;
}

void RunLoop::run() {
  for (;;) {
    if (impl_->stopRequests.load() > 0) {
      impl_->stopRequests.fetch_sub(1);
      return;
    }
    turn(-1);
  }
}

// Returns false if a stop request ended it, true when the time is up. After the deadline it keeps
// taking non-blocking turns until one finds nothing to do.
bool RunLoop::runFor(double seconds) {
  const double deadline = realSeconds() + std::max(0.0, seconds);
  // A bound on back-to-back busy turns of runFor(0), so that self-reposting work cannot spin forever.
  int busyTurns = 0;
  for (;;) {
    if (impl_->stopRequests.load() > 0) {
      impl_->stopRequests.fetch_sub(1);
      return false;
    }
    double left = deadline - realSeconds();
    if (left <= 0) {
      if (!turn(0) || ++busyTurns > 1000) return true;
      continue;
    }
    turn(left);
  }
}

// Returns false once a turn finds nothing to do, true if the budget or the stop callback ended it
// with work possibly left. Stop requests are not consumed here.
bool RunLoop::runReady(double budgetSeconds, const std::function<bool()>& stop) {
  // Time, not a count of turns: one turn may take a few milliseconds (a transfer reading
  // what the library allows at a time), and a thousand of them held a window's keys for
  // seconds. At least one turn, whatever the budget.
  const double deadline = realSeconds() + std::max(0.0, budgetSeconds);
  for (;;) {
    if (!turn(0)) return false;
    if (stop && stop()) return true;
    if (realSeconds() >= deadline) return true;
  }
}

// The condition is tested before any turn, so one that already holds runs nothing. At the timeout
// a last non-blocking turn gives ready work a chance to satisfy it.
bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const double deadline = realSeconds() + std::max(0.0, timeoutSeconds);
  for (;;) {
    if (done()) return true;
    if (impl_->stopRequests.load() > 0) {
      impl_->stopRequests.fetch_sub(1);
      return done();
    }
    double left = deadline - realSeconds();
    if (left <= 0) {
      turn(0);
      return done();
    }
    turn(left);
  }
}

// ---------------------------------------------------------------------------

Timer::Timer(double interval, bool repeats, Action action)
    : interval_(interval), repeats_(repeats), action_(std::move(action)) {}

std::shared_ptr<Timer> Timer::schedule(double interval, bool repeats, Action action, RunLoop& loop) {
  // A NaN or infinite interval becomes 0. An empty action still yields a timer object, but an
  // invalid one that the next turn discards.
  auto timer = std::make_shared<Timer>(std::isfinite(interval) ? interval : 0.0, repeats, std::move(action));
  if (!timer->action_) timer->valid_ = false;
  loop.addTimer(timer);
  return timer;
}

// Only marks the timer; turn() removes it from the list on its next sweep.
void Timer::invalidate() { valid_ = false; }

double Timer::fireTime() const { return fireTime_.load(); }

}  // namespace velmora
