/*
 * Checks which observers a post reaches, in what order, and what happens when registrations change
 * while posts are running. A registration lives as long as its ObserverToken: resetting,
 * overwriting or destroying the token ends it, so the cases keep their tokens in named variables.
 * Callbacks run on the posting thread, which is why the later cases share atomics and a latch with
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace velmora {
namespace {

TEST(NotificationCenter, MatchesByNameAndSenderInOrder) {
  NotificationCenter center;
  // Only the addresses of these two matter, as the identities of senders.
  int senderA = 0, senderB = 0;
  std::vector<std::string> calls;
  auto byName =
      center.addObserver("NightVision", nullptr, [&](const Notification& n) { calls.push_back("name:" + n.name); });
  auto bySender = center.addObserver("NightVision", &senderA, [&](const Notification&) { calls.push_back("A"); });
  auto any = center.addObserver("", nullptr, [&](const Notification& n) { calls.push_back("any:" + n.name); });
  auto anyFromB = center.addObserver("", &senderB, [&](const Notification&) { calls.push_back("B"); });

  center.post("NightVision", &senderA);
  EXPECT_EQ(calls, (std::vector<std::string>{"name:NightVision", "A", "any:NightVision"}));
  calls.clear();
  // The name rules out the first two observers; of the others, one takes any sender and one asks
  // for senderB.
  center.post("FlatMode", &senderB);
  EXPECT_EQ(calls, (std::vector<std::string>{"any:FlatMode", "B"}));
  calls.clear();
  bySender.reset();
  any = ObserverToken();  // move-assigning an empty token removes the old registration
  center.post("NightVision", &senderA);
  EXPECT_EQ(calls, (std::vector<std::string>{"name:NightVision"}));
  // Left are byName and anyFromB.
  EXPECT_EQ(center.observerCount(), 2u);

  // The default centre is separate, and user info arrives intact.
  Value info;
  auto onDefault = NotificationCenter::defaultCenter().addObserver("SHOW_CATALOG_OBJECT", nullptr,
                                                                   [&](const Notification& n) { info = n.userInfo; });
  NotificationCenter::defaultCenter().post("SHOW_CATALOG_OBJECT", nullptr,
                                           Value(Value::Dictionary{{"kind", "S"}, {"index", 12}}));
  EXPECT_EQ(info["kind"].string(), "S");
  EXPECT_EQ(info["index"].toInteger(), 12);
  EXPECT_EQ(calls.size(), 1u);
}

TEST(NotificationCenter, ObserversChangedDuringAPost) {
  NotificationCenter center;
  std::vector<std::string> calls;
  // Declared before the callbacks that capture them by reference, so they outlive the registration
  // held in first.
  ObserverToken second, late;
  auto first = center.addObserver("X", nullptr, [&](const Notification&) {
    calls.push_back("first");
    second.reset();  // removed before its turn: not called
    // An observer added during a post waits for the next one. The active() check keeps the second
    // post from registering it anew, which would drop the entry about to be called.
    if (!late.active()) late = center.addObserver("X", nullptr, [&](const Notification&) { calls.push_back("late"); });
  });
  second = center.addObserver("X", nullptr, [&](const Notification&) { calls.push_back("second"); });
  ObserverToken self;
  self = center.addObserver("X", nullptr, [&](const Notification&) {
    calls.push_back("self");
    self.reset();  // removing itself from its own callback must not deadlock
  });
  center.post("X");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  center.post("X");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(NotificationCenter, TokenOutlivingItsCentreIsHarmless) {
  ObserverToken token;
  {
    // The centre is destroyed at the end of this block while the token still holds a registration,
    // so reset() has to work without it.
    NotificationCenter center;
    token = center.addObserver("X", nullptr, [](const Notification&) {});
  }
  token.reset();
  EXPECT_FALSE(token.active());
}

TEST(NotificationCenter, PostingFromBackgroundThreads) {
  NotificationCenter center;
  std::atomic<int> received{0};
  auto counter = center.addObserver(
      "TICK", nullptr, [&](const Notification& n) { received += static_cast<int>(n.userInfo["n"].toInteger()); });
  // Holds the posters back until all four are started, so that their posts overlap one another and
  // the churn below.
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 500; ++i) center.post("TICK", nullptr, Value(Value::Dictionary{{"n", 1}}));
    });
  go = true;
  // Meanwhile the main thread adds and removes other observers of the same name.
  for (int i = 0; i < 200; ++i) {
    // The token dies at the end of each turn, so every turn adds and removes one entry.
    auto churn = center.addObserver("TICK", nullptr, [](const Notification&) {});
  }
  for (auto& p : posters) p.join();
  // 4 threads x 500 posts x 1: a post lost or delivered twice while the list changes would show
  // here.
  EXPECT_EQ(received.load(), 2000);
}

TEST(NotificationCenter, RemovalWaitsForACallRunningOnAnotherThread) {
  NotificationCenter center;
  std::latch entered(1);
  std::atomic<bool> finished{false};
  auto slow = center.addObserver("SLOW", nullptr, [&](const Notification&) {
    entered.count_down();
    // Runs on until the removal has begun: the centre drops the entry first, then
    // waits for this call.
    while (center.observerCount() != 0) std::this_thread::yield();
    finished = true;
  });
  std::thread poster([&] { center.post("SLOW"); });
  // Without this wait, reset() could remove the observer before the post reached it, and finished
  // would stay false.
  entered.wait();
  slow.reset();
  // Once reset() returns, the observer (and what it captured) may be destroyed safely.
  EXPECT_TRUE(finished.load());
  poster.join();
}

}  // namespace
}  // namespace velmora
