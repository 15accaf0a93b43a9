// Propagations per second over the public verification element sets, as other
// implementations are timed: every set propagated to each of its reference
// times, near-Earth (SGP4) and deep-space (SDP4) apart, one kept model per set.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "OrbitTestData.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {

struct Propagation {
  std::unique_ptr<cOrbit> orbit;
  std::vector<double> minutes;
};

// The sets of one kind with the times their reference propagates to (the
// 3.5-year case only to its epoch, the set that fails at once left out).
std::vector<Propagation> verificationSets(bool deepSpace) {
  std::vector<Propagation> out;
  for (const testing::ReferenceCase& c : testing::readVerificationCases()) {
    const bool edited = c.model.rfind("3333", 0) == 0;
    cElementSet set("", c.line1, c.line2, edited ? cElementSet::Checksums::Ignore : cElementSet::Checksums::Verify);
    auto orbit = std::make_unique<cOrbit>(set);
    if (orbit->error() != OrbitError::None || orbit->isDeepSpace() != deepSpace || c.model == "33334") continue;
    Propagation p{std::move(orbit), {}};
    for (const testing::State& s : c.states)
      if (c.start < 1.0e6 || s.minutes == 0.0) p.minutes.push_back(s.minutes);
    out.push_back(std::move(p));
  }
  return out;
}

void verificationSet(benchmark::State& state, bool deepSpace) {
  std::vector<Propagation> sets = verificationSets(deepSpace);
  if (sets.empty()) state.SkipWithError("no verification sets (tests/data/sgp4)");
  cEci eci;
  int64_t propagations = 0;
  for (auto _ : state) {
    for (Propagation& p : sets)
      for (double t : p.minutes) {
        p.orbit->position(t, eci);
        benchmark::DoNotOptimize(eci);
        ++propagations;
      }
  }
  state.SetItemsProcessed(propagations);
  state.counters["sets"] = static_cast<double>(sets.size());
}

BENCHMARK_CAPTURE(verificationSet, NearEarth, false);
BENCHMARK_CAPTURE(verificationSet, DeepSpace, true);

}  // namespace
}  // namespace velmora::OrbitLib
