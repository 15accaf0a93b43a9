// The theories' caches are per thread: two threads working on different dates
// get exactly what one thread gets alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ephemeris/BodyPositions.h"

namespace velmora {
namespace {

std::vector<vecteur3d<double>> sweep(double startJd) {
  std::vector<vecteur3d<double>> out;
  // Close steps (sharing the caches) and far jumps (renewing them).
  for (int step = 0; step < 60; ++step) {
    const double jd = startJd + (step % 3) * 0.013 + (step / 3) * 7.3;
    for (int body = 0; body < kBodyCount; ++body) {
      vecteur3d<double> p;
      bodyPositionFunctions[body](jd, p);
      out.push_back(p);
    }
  }
  return out;
}

TEST(TheoryThreads, TwoThreadsOnDifferentDatesMatchOneThread) {
  const double a = 2451545.0, b = 2470000.5;
  // Each alone on a thread of its own, whose caches start empty as the two threads' do
  // (this thread's caches hold what earlier cases computed).
  std::vector<vecteur3d<double>> aloneA, aloneB;
  std::thread([&] { aloneA = sweep(a); }).join();
  std::thread([&] { aloneB = sweep(b); }).join();
  for (int round = 0; round < 3; ++round) {
    std::vector<vecteur3d<double>> gotA, gotB;
    std::thread ta([&] { gotA = sweep(a); });
    std::thread tb([&] { gotB = sweep(b); });
    ta.join();
    tb.join();
    ASSERT_EQ(gotA.size(), aloneA.size());
    for (size_t i = 0; i < gotA.size(); ++i) {
      ASSERT_EQ(gotA[i], aloneA[i]) << "index " << i;
      ASSERT_EQ(gotB[i], aloneB[i]) << "index " << i;
    }
  }
}

}  // namespace
}  // namespace velmora
