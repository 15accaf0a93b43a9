#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/ObserverList.h"
#include "support/ThreadState.h"

namespace velmora {
namespace {

struct Observer {
  std::string name;
  std::vector<std::string>* log;
  std::function<void(Observer&)> onCall;
  void changed() {
    log->push_back(name);
    if (onCall) onCall(*this);
  }
};

using SteadyClock = std::chrono::steady_clock;

TEST(ObserverList, RegistrationOrderAndDuplicates) {
  ObserverList<Observer> list;
  std::vector<std::string> log;
  Observer a{"a", &log, nullptr}, b{"b", &log, nullptr};
  list.addObserver(&a);
  list.addObserver(&b);
  list.addObserver(&a);  // registered twice: called twice
  list.dispatch([](Observer* o) { o->changed(); });
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  list.removeObserver(&a);  // removes the first registration only
  log.clear();
  list.dispatch([](Observer* o) { o->changed(); });
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  // Removing an unknown observer changes nothing.
  Observer stranger{"x", &log, nullptr};
  list.removeObserver(&stranger);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_FALSE(list.isDispatching());
}

TEST(ObserverList, SelfRemovalInsideACallbackWaitsTheTenPausesAndSkipsTheNext) {
  ObserverList<Observer> list;
  std::vector<std::string> log;
  SteadyClock::duration removalTook{};
  Observer a{"a", &log, nullptr}, c{"c", &log, nullptr};
  Observer b{"b", &log, [&](Observer& self) {
               auto t0 = SteadyClock::now();
               list.removeObserver(&self);
               removalTook = SteadyClock::now() - t0;
             }};
  list.addObserver(&a);
  list.addObserver(&b);
  list.addObserver(&c);
  list.dispatch([](Observer* o) { o->changed(); });
  // b removed itself: c moved into b's place and misses this walk.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_GE(removalTook, std::chrono::microseconds(1000));  // ten pauses of 100 us at least
  log.clear();
  list.dispatch([](Observer* o) { o->changed(); });
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(ObserverList, ObserverAddedInsideACallbackIsCalledInTheSameWalk) {
  ObserverList<Observer> list;
  std::vector<std::string> log;
  Observer late{"late", &log, nullptr};
  bool added = false;
  Observer a{"a", &log, [&](Observer&) {
               if (!added) list.addObserver(&late);
               added = true;
             }};
  list.addObserver(&a);
  list.dispatch([](Observer* o) { o->changed(); });
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(ObserverList, RemovalFromAnotherThreadWaitsForTheWalk) {
  ObserverList<Observer> list;
  std::vector<std::string> log;
  std::atomic<bool> inWalk{false}, walkDone{false}, removerWaited{false};
  const pid_t remover = testing::currentThreadId();
  // The walk goes on only once the removing thread waits for it inside removeObserver:
  // after its pauses it sleeps on the list's lock, and nowhere else in between (it
  // spins on inWalk rather than waiting on a lock of its own).
  Observer slow{"slow", &log, [&](Observer&) {
                  inWalk = true;
                  removerWaited = testing::waitUntilBlocked(remover);
                  walkDone = true;
                }};
  Observer other{"other", &log, nullptr};
  list.addObserver(&slow);
  list.addObserver(&other);
  std::thread walker([&] { list.dispatch([](Observer* o) { o->changed(); }); });
  while (!inWalk) std::this_thread::yield();
  list.removeObserver(&other);  // blocks on the walk's lock after its pauses
  EXPECT_TRUE(walkDone.load());
  walker.join();
  EXPECT_TRUE(removerWaited.load());
  EXPECT_EQ(log, (std::vector<std::string>{"slow", "other"}));
  EXPECT_EQ(list.count(), 1u);
}

}  // namespace
}  // namespace velmora
