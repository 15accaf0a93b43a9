// Speed of a package download: 200 files fetched one after another through the transfer
// queue from a loopback HTTP server, each written to a temporary file and renamed into
// place. Printed, never asserted; the machine may be shared.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/PackageDownloader.h"
#include "platform/foundation/RunLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

struct Done : PackageDownloaderDelegate {
  bool downloaded = false, failed = false;
  void packageDownloaderDidDownload(PackageDownloader&) override { downloaded = true; }
  void packageDownloaderDidFailed(PackageDownloader&) override { failed = true; }
  void packageDownloaderStatusUpdate(PackageDownloader&) override {}
};

// Arguments: number of files, bytes per file.
void BM_DownloadPackageFromLoopback(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string body(static_cast<std::size_t>(state.range(1)), 'p');
  testing::LoopbackHttpServer server;
  server.server().Get(R"(/cdn/.*)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.start();
  testing::TemporaryFolder folder("transfers-bench");
  Value::Array entries;
  for (int i = 0; i < files; ++i) {
    std::string name = "file" + std::to_string(i) + ".bin";
    entries.push_back(Value(Value::Dictionary{{kFileNameKey, Value(name)},
                                              {kFileSizeKey, Value(static_cast<std::int64_t>(body.size()))},
                                              {kFileURLInBaseRepositoryKey, Value(server.url("/base/" + name))},
                                              {kFileURLInCDNRepositoryKey, Value(server.url("/cdn/" + name))}}));
  }
  const std::string repository = folder.file("FilesRepository");
  Value descriptor(Value::Dictionary{{kPackageDestinationFolderKey, Value(repository)},
                                     {kPackageDescriptorFolderKey, Value(folder.file("Product"))},
                                     {kPackageFilesKey, Value(entries)}});
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(repository);
    PackageDownloader package;
    package.setPackageDescriptor(descriptor);
    Done done;
    package.setDelegate(&done);
    state.ResumeTiming();
    package.startDownload();
    RunLoop::current().runUntil([&] { return done.downloaded || done.failed; }, 120);
    if (!done.downloaded) state.SkipWithError("the package did not arrive");
  }
  state.SetItemsProcessed(state.iterations() * files);
  state.SetBytesProcessed(state.iterations() * files * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_DownloadPackageFromLoopback)
    ->Args({200, 1024})
    ->Args({200, 64 * 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
}  // namespace velmora
