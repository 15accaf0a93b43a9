#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {
namespace {

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<ManualClock>(1000.0);
    Clock::setCurrent(clock);
  }
  void TearDown() override { Clock::setCurrent(nullptr); }
  std::shared_ptr<ManualClock> clock;
};

TEST_F(ManualClockTest, TimersFireInOrderOnlyWhenTheClockAdvances) {
  RunLoop& loop = RunLoop::main();
  std::vector<std::string> fired;
  auto c = Timer::schedule(3.0, false, [&](Timer&) { fired.push_back("c3"); });
  auto a = Timer::schedule(1.0, false, [&](Timer&) { fired.push_back("a1"); });
  auto b1 = Timer::schedule(2.0, false, [&](Timer&) { fired.push_back("b2"); });
  auto b2 = Timer::schedule(2.0, false, [&](Timer&) { fired.push_back("b2'"); });  // same time: scheduling order
  auto r = Timer::schedule(1.5, true, [&](Timer&) { fired.push_back("r"); });

  loop.runFor(0.05);  // real time passes, the manual clock does not
  EXPECT_TRUE(fired.empty());
  clock->advance(1.0);
  loop.runFor(0);
  EXPECT_EQ(fired, (std::vector<std::string>{"a1"}));
  clock->advance(1.0);  // t = 2: r (1.5) then b2, b2'
  loop.runFor(0);
  EXPECT_EQ(fired, (std::vector<std::string>{"a1", "r", "b2", "b2'"}));
  EXPECT_FALSE(a->isValid());  // a one-shot timer is done after firing
  EXPECT_TRUE(r->isValid());
  fired.clear();
  // A jump over several periods fires a repeating timer once, on its old cadence.
  clock->advance(10.0);  // t = 12
  loop.runFor(0);
  EXPECT_EQ(fired, (std::vector<std::string>{"c3", "r"}));
  EXPECT_DOUBLE_EQ(r->fireTime(), 13.5);
  r->invalidate();
  clock->advance(5.0);
  loop.runFor(0);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(clock->now(), 1017.0);
}

TEST_F(ManualClockTest, InvalidatedAndOrphanedTimersNeverFire) {
  RunLoop& loop = RunLoop::main();
  int selfStopping = 0, cancelled = 0, weakCalls = 0;
  auto t1 = Timer::schedule(1.0, true, [&](Timer& t) {
    if (++selfStopping == 2) t.invalidate();
  });
  auto t2 = Timer::schedule(1.0, true, [&](Timer&) { ++cancelled; });
  // A timer invalidated by another timer due in the same turn does not fire.
  auto killer = Timer::schedule(0.5, false, [&](Timer&) { t2->invalidate(); });
  struct Target {
    int* calls;
    void tick(Timer&) { ++*calls; }
  };
  auto target = std::make_shared<Target>(Target{&weakCalls});
  auto weak = Timer::schedule(1.0, true, std::weak_ptr<Target>(target), &Target::tick);
  for (int i = 0; i < 4; ++i) {
    clock->advance(1.0);
    loop.runFor(0);
    if (i == 1) target.reset();
  }
  EXPECT_EQ(selfStopping, 2);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(weakCalls, 2);
  EXPECT_FALSE(weak->isValid());
}

TEST(RunLoop, TaskPostedToAnotherThreadsLoopRunsThereAndIsWaitedFor) {
  std::shared_ptr<RunLoop> worker;
  std::atomic<bool> ready{false};
  std::thread thread([&] {
    worker = RunLoop::current().shared();
    ready = true;
    RunLoop::current().run();
  });
  while (!ready) std::this_thread::yield();
  EXPECT_FALSE(worker->isCurrent());
  EXPECT_FALSE(worker->isMain());
  std::thread::id ranOn;
  int value = 0;
  ASSERT_TRUE(worker->postAndWait([&] {
    ranOn = std::this_thread::get_id();
    value = 42;  // visible to the waiter without further synchronisation
  }));
  EXPECT_EQ(ranOn, thread.get_id());
  EXPECT_EQ(value, 42);
  // On the loop's own thread postAndWait runs inline (no deadlock).
  bool nested = false;
  worker->postAndWait([&] { worker->postAndWait([&] { nested = true; }); });
  EXPECT_TRUE(nested);
  worker->stop();
  thread.join();
  // The thread has ended: its loop drops posts and a waiter is released with false.
  EXPECT_FALSE(worker->postAndWait([&] { value = 0; }));
  EXPECT_EQ(value, 42);
}

TEST(RunLoop, BackgroundWorkHandsItsResultBackToTheMainLoop) {
  std::thread::id workedOn, deliveredOn;
  int result = 0;
  Dispatch::backgroundThenMain(
      [&] {
        workedOn = std::this_thread::get_id();
        return 6 * 7;
      },
      [&](int r) {
        deliveredOn = std::this_thread::get_id();
        result = r;
      });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return result != 0; }, 10.0));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_NE(workedOn, std::this_thread::get_id());
  // Many tasks on the pool all come back, in any order.
  std::atomic<int> done{0};
  int backOnMain = 0;
  for (int i = 0; i < 50; ++i)
    Dispatch::background().async([&] {
      ++done;
      Dispatch::main().async([&] { ++backOnMain; });
    });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return backOnMain == 50; }, 10.0));
}

TEST(RunLoop, FdSourcesTimersAndStopWithTheSystemClock) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  RunLoop& loop = RunLoop::main();
  std::string received;
  // The second half is written once the loop has read the first: two separate reads.
  std::promise<void> firstHalfRead;
  std::future<void> firstHalf = firstHalfRead.get_future();
  RunLoop::FdSourceId id = 0;
  id = loop.addFdSource(fds[0], POLLIN, [&](int fd, short revents) {
    char buf[16];
    if (revents & POLLIN) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) received.append(buf, static_cast<size_t>(n));
      if (n > 0 && received == "do") firstHalfRead.set_value();
    }
    if (received == "done") loop.removeFdSource(id);  // removal from inside the callback
  });
  std::thread writer([&] {
    ssize_t n = ::write(fds[1], "do", 2);
    if (firstHalf.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return;
    n = ::write(fds[1], "ne", 2);
    (void)n;
  });
  EXPECT_TRUE(loop.runUntil([&] { return received == "done"; }, 10.0));
  writer.join();
  EXPECT_EQ(loop.fdSourceCount(), 0u);
  ::close(fds[0]);
  ::close(fds[1]);

  // A real 10 ms timer fires within a generous wait; stop() from another thread ends run().
  bool fired = false;
  auto t = Timer::schedule(0.01, false, [&](Timer&) { fired = true; });
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, 10.0));
  std::thread stopper([&] { loop.stop(); });
  loop.run();
  stopper.join();
  // Tasks posted from inside a task run at the next turn, in order.
  std::vector<int> order;
  loop.post([&] {
    order.push_back(1);
    loop.post([&] { order.push_back(3); });
  });
  loop.post([&] { order.push_back(2); });
  loop.runFor(0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A host that turns the main loop itself sleeps in runOnce until there is work: a
// descriptor (its callback runs in that turn), a task posted from another thread, or
// the time of the next timer (which then runs at the next turn). A turn that returned
// without sleeping would need many more calls than these.
TEST(RunLoop, RunOnceSleepsUntilADescriptorATaskOrTheNextTimer) {
  Clock::setCurrent(nullptr);  // the system clock: timers come due by themselves
  RunLoop& loop = RunLoop::main();
  loop.runFor(0);  // nothing left over from before

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  bool readable = false;
  RunLoop::FdSourceId id = loop.addFdSource(fds[0], POLLIN, [&](int fd, short) {
    char c;
    readable = ::read(fd, &c, 1) == 1;
  });
  loop.runFor(0);
  std::thread writer([&] { (void)!::write(fds[1], "x", 1); });
  for (int turns = 0; !readable && turns < 2; ++turns) EXPECT_TRUE(loop.runOnce(-1));
  writer.join();
  EXPECT_TRUE(readable);
  loop.removeFdSource(id);
  ::close(fds[0]);
  ::close(fds[1]);
  loop.runFor(0);

  bool posted = false;
  std::thread poster([&] { loop.post([&] { posted = true; }); });
  for (int turns = 0; !posted && turns < 2; ++turns) loop.runOnce(-1);
  poster.join();
  EXPECT_TRUE(posted);
  loop.runFor(0);

  bool fired = false;
  auto timer = Timer::schedule(
      0.03, false, [&](Timer&) { fired = true; }, loop);
  for (int turns = 0; !fired && turns < 3; ++turns) loop.runOnce(-1);
  EXPECT_TRUE(fired);
  // A bounded sleep ends at its bound when nothing comes.
  loop.runFor(0);
  EXPECT_FALSE(loop.runOnce(0.01));
}

}  // namespace
}  // namespace velmora
