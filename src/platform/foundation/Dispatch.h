#pragma once
// Queues for work off and back onto the main thread.
//
// Contents
//   DispatchQueue                  async(task)
//   Dispatch::main()               tasks run on the main run loop, in order
//   Dispatch::background()         a small pool of low-priority worker threads
//   Dispatch::backgroundThenMain   work on the pool, its result handed to the main loop
//   Dispatch::waitForBackground    waits until the pool is idle
//
// Background tasks may run in parallel and in any order; they must not touch
// main-thread state except through Dispatch::main().
#include <functional>
#include <memory>
#include <utility>

namespace velmora {

class DispatchQueue {
 public:
  using Task = std::function<void()>;
  virtual ~DispatchQueue() = default;
  virtual void async(Task task) = 0;
};

namespace Dispatch {

// Posts to RunLoop::main().
DispatchQueue& main();
// The low-priority pool (two worker threads, started on first use, never stopped).
DispatchQueue& background();
// Waits until the pool has no task queued or running, at most `seconds`; false when
// time ran out. (A test harness settles the pool before it starts afresh.)
bool waitForBackground(double seconds);

// Runs work() on the pool, then done(result) on the main run loop.
template <class Work, class Done>
void backgroundThenMain(Work work, Done done) {
  background().async([work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<decltype(work())>(work());
    main().async([done = std::move(done), result]() mutable { done(std::move(*result)); });
  });
}

}  // namespace Dispatch
}  // namespace velmora
