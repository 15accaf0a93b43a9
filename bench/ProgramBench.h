#pragma once
// How a benchmark that stands for the whole program starts: as the program's entry point
// does (the heap policy first, the home checked, the program's services once the home and
// the bundle are known), with a quiet log, a content server on a loopback port that refuses at once,
// and a fresh home of its own under /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "app/ProgramStart.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace velmora {

// The home made for the run; "", with the reason given to state, when none can be made.
inline std::string startAsTheProgramDoes(benchmark::State& state, const std::string& tag, const char* bundle) {
  applyProgramHeapPolicy();  // first thing, before any thread is started
  setLogSink([](std::string_view) {});
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  std::string home = "/tmp/velmora-" + tag + "-XXXXXX";
  if (!mkdtemp(home.data())) {
    state.SkipWithError("no temporary home");
    return {};
  }
  Paths::setHome(home);
  Paths::setBundle(bundle);
  if (std::string problem = Paths::homeProblem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return {};
  }
  startProgramServices();
  return home;
}

}  // namespace velmora
