// The whole program under a flood of compressed answers: every service it reaches (content,
// photo sharing, SIMBAD, sky survey, usage reports) points at a loopback server answering
// each request with half a megabyte of gzip that inflates to 512 MiB of zeros. The program
// runs headless for 5 s, as a user starts it, in a process of its own with a fresh home.
// Printed, never asserted; the machine may be shared.
//
//   BM_CompressedFlood/<run>   the program's peak resident memory (peak_MiB, the kernel's
//                              high-water mark for the process) and the requests answered
//                              (requests), for a plain start, a start on a catalogue search
//                              (--search) and one on a shared photo (--share-photo)
//   BM_FramingFlood/<form>/<run>  the same under answers that never end in their framing
//                              (trailer lines, a chunk extension, a chunk-size line of zeros,
//                              header lines, interim answers, one header line), sent as fast as
//                              the program reads them, until it hangs up
//
// VELMORA_BENCH_PROGRAM names another build of the program to measure (an older commit's, for
// a figure before a change); by default, this tree's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace velmora {
namespace {

// The program's exit status, and its peak resident memory (KiB) in *peakKiB; its log goes
// to the file `log`.
int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
               const std::string& log, long* peakKiB) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment(settings);
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the first of a name wins
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  *peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program `state` times with every service pointed at `base`, its options after the
// usual ones, and counts its peak memory.
void runAgainst(benchmark::State& state, const std::string& base, const std::vector<std::string>& options) {
  const char* other = std::getenv("VELMORA_BENCH_PROGRAM");
  const std::string program = other && *other ? other : VELMORA_PROGRAM;
  const std::vector<std::string> settings = {"VELMORA_CONTENT_SERVER=" + base,
                                             "VELMORA_SHARE_SERVER=" + base,
                                             "VELMORA_SIMBAD_SERVER=" + base,
                                             "VELMORA_SKYSURVEY_SERVER=" + base,
                                             "VELMORA_ANALYTICS_SERVER=" + base,
                                             "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
                                             "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent"};
  long peakKiB = -1;
  for (auto _ : state) {
    testing::TemporaryFolder home("compressed-flood");
    std::vector<std::string> arguments = {
        program, "--home", home.file("home"), "--bundle", VELMORA_BUNDLE_DIR, "--headless", "--seconds", "5"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const int status = runProgram(arguments, settings, home.file("log.txt"), &peakKiB);
    if (status != 0) state.SkipWithError(("the program ended with status " + std::to_string(status)).c_str());
  }
  state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

void BM_CompressedFlood(benchmark::State& state, std::vector<std::string> options) {
  static const std::string& flood = *new std::string(testing::compressedZeros(std::size_t(512) << 20));
  testing::LoopbackHttpServer server;
  auto answer = [](const httplib::Request&, httplib::Response& res) { testing::serveCompressed(res, flood); };
  server.server().Get(R"(/.*)", answer);
  server.server().Post(R"(/.*)", answer);
  server.start();
  const int before = server.requestCount;
  runAgainst(state, server.url("/"), options);
  state.counters["requests"] = double(server.requestCount - before);
}

void BM_FramingFlood(benchmark::State& state, testing::FramingForm form, std::vector<std::string> options) {
  testing::LoopbackFramingServer server(form);
  runAgainst(state, server.url("/"), options);
  state.counters["requests"] = double(server.connections);
}

BENCHMARK_CAPTURE(BM_CompressedFlood, start, std::vector<std::string>{})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CompressedFlood, search, std::vector<std::string>{"--search", "M31"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CompressedFlood, share, std::vector<std::string>{"--share-photo", "a1b2c3d4e5f6"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Each framing form, for each of the three runs.
const bool kFramingFloods = [] {
  using testing::FramingForm;
  const struct {
    FramingForm form;
    const char* name;
  } forms[] = {{FramingForm::EndlessTrailers, "trailers"},      {FramingForm::EndlessChunkExtension, "extension"},
               {FramingForm::EndlessChunkSizeZeros, "zeros"},   {FramingForm::EndlessHeaderLines, "headers"},
               {FramingForm::EndlessInterimAnswers, "interim"}, {FramingForm::EndlessHeaderLine, "headerLine"}};
  const struct {
    const char* name;
    std::vector<std::string> options;
  } runs[] = {{"start", {}}, {"search", {"--search", "M31"}}, {"share", {"--share-photo", "a1b2c3d4e5f6"}}};
  for (const auto& f : forms)
    for (const auto& r : runs)
      benchmark::RegisterBenchmark((std::string("BM_FramingFlood/") + f.name + "/" + r.name).c_str(), BM_FramingFlood,
                                   f.form, r.options)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
}  // namespace velmora
