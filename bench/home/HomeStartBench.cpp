// The home's check at the start of the program (what the entry point asks before it
// writes anything: the home and its folders private, what another user left set aside),
// for homes that hold much: 20,000 product files of the user's, and a home an earlier
// version left open in which another user left 200,000 entries. Processor time per start
// (the check runs on the main thread); the smaller sizes run with the tests.
//
//   BM_StartWithProductFiles/N        a private home with N product files, every later start
//   BM_FirstStartAfterOthersEntries/N the start that finds the home open and N entries of
//                                     another user's in it (narrowed, each set aside), once
//   BM_LaterStartAfterOthersEntries/N the starts after it
//
// Handing entries to another user takes root: otherwise the last two say so and stop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramBench.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

using namespace velmora;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// The program started once, as its entry point does; each home then starts anew.
bool programStarted(benchmark::State& state) {
  static const bool started = !startAsTheProgramDoes(state, "home-start", VELMORA_BUNDLE_DIR).empty();
  return started;
}

// An empty file name in the folder open at folder, handed to owner when it is not -1.
bool makeFile(int folder, const std::string& name, uid_t owner = static_cast<uid_t>(-1)) {
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool given = owner == static_cast<uid_t>(-1) || ::fchown(fd, owner, owner) == 0;
  ::close(fd);
  return given;
}

// A home as the program leaves it (checked once), with products installed: files in
// folders of a hundred, as the product folders hold their data files.
std::string homeWithProductFiles(const std::string& tag, long files) {
  std::string home = "/tmp/velmora-" + tag + "-XXXXXX";
  if (!::mkdtemp(home.data())) return {};
  Paths::setHome(home);
  if (!Paths::homeProblem().empty()) return {};
  for (long i = 0; i < files; i += 100) {
    const std::string product =
        home + "/Caches/Products/ExtensionsFolder/org.example.product" + std::to_string(i / 100);
    if (!makeDirectories(product + "/data")) return {};
    const int folder = ::open((product + "/data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (long j = i; j < i + 100 && j < files; ++j) makeFile(folder, "part" + std::to_string(j) + ".bin");
    ::close(folder);
  }
  return home;
}

// A home an earlier version left open (0777 from the top to Caches), in which another
// user left that many files in Caches.
std::string homeWithOthersEntries(const std::string& tag, long entries) {
  std::string home = "/tmp/velmora-" + tag + "-XXXXXX";
  if (!::mkdtemp(home.data())) return {};
  std::filesystem::create_directories(home + "/Caches");
  for (const char* folder : {"", "/Caches"}) ::chmod((home + folder).c_str(), 0777);
  const int caches = ::open((home + "/Caches").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool made = caches >= 0;
  for (long i = 0; made && i < entries; ++i) made = makeFile(caches, "left" + std::to_string(i), kOtherUser);
  if (caches >= 0) ::close(caches);
  return made ? home : std::string();
}

void startWith(benchmark::State& state, const std::string& home) {
  Paths::setHome(home);
  const std::string problem = Paths::homeProblem();
  if (!problem.empty()) state.SkipWithError(problem.c_str());
}

void BM_StartWithProductFiles(benchmark::State& state) {
  if (!programStarted(state)) return;
  const std::string home = homeWithProductFiles("product-files", state.range(0));
  if (home.empty()) return state.SkipWithError("the home could not be made");
  for (auto _ : state) startWith(state, home);
  state.counters["files"] = static_cast<double>(state.range(0));
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartWithProductFiles)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FirstStartAfterOthersEntries(benchmark::State& state) {
  if (::geteuid() != 0) return state.SkipWithError("needs root, to hand entries to another user");
  if (!programStarted(state)) return;
  const std::string home = homeWithOthersEntries("others-first", state.range(0));
  if (home.empty()) return state.SkipWithError("the home could not be made");
  for (auto _ : state) startWith(state, home);
  state.counters["entries"] = static_cast<double>(state.range(0));
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_FirstStartAfterOthersEntries)->Arg(2000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaterStartAfterOthersEntries(benchmark::State& state) {
  if (::geteuid() != 0) return state.SkipWithError("needs root, to hand entries to another user");
  if (!programStarted(state)) return;
  const std::string home = homeWithOthersEntries("others-later", state.range(0));
  if (home.empty()) return state.SkipWithError("the home could not be made");
  startWith(state, home);  // the first start, which sets them aside
  for (auto _ : state) startWith(state, home);
  state.counters["entries"] = static_cast<double>(state.range(0));
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_LaterStartAfterOthersEntries)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
