// Transfers from a loopback HTTP server. Printed, never asserted; the machine may be shared.
//
//   BM_DownloadPackageFromLoopback   a package of 200 files fetched one after another
//                                    through the transfer queue, each written to a
//                                    temporary file and renamed into place
//   BM_InflatingAnswer/<reader>      a gzip answer of half a megabyte that inflates to
//                                    512 MiB of zeros, sent to each reader of server
//                                    answers until it refuses it: the time that takes,
//                                    the most the transfer took of it (taken_MiB,
//                                    decoded) and how far the process's peak resident
//                                    memory rose (peak_rise_MiB)
//   BM_LargePackageFile/<stated>     a package file of 448 MiB to disk: the time and the
//                                    rise of the peak resident memory
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "catalogues/SimbadRequester.h"
#include "content/FileDownloader.h"
#include "content/PackageDownloader.h"
#include "content/ProductRequester.h"
#include "content/ServiceRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"
#include "services/PlaceQuery.h"
#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/PeakMemory.h"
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

enum class Reader { ProductList, NearbyTowns, PhotoService, Simbad, PackageFile };

struct ProductEnd : ProductRequesterDelegate {
  bool ended = false, failed = false;
  void productRequesterStartsRequesting(StandardProductRequester&) override {}
  void productRequesterHasReturnedProducts(StandardProductRequester&, const std::optional<Value::Array>&) override {
    ended = true;
  }
  void productRequesterHasFailedWithError(StandardProductRequester&, const std::optional<std::string>&) override {
    ended = failed = true;
  }
  void productRequesterDidReceivePercent(StandardProductRequester&, float) override {}
};
struct SimbadEnd : SimbadRequesterDelegate {
  bool ended = false, failed = false;
  void simbadRequesterHasReceivedData(SimbadRequester&, const Value&) override { ended = true; }
  void simbadRequesterHasFailed(SimbadRequester&) override { ended = failed = true; }
};
struct FileEnd : FileDownloaderDelegate {
  bool ended = false, failed = false;
  void fileDownloaderReceivedDataSize(FileDownloader&, std::uint32_t) override {}
  void fileDownloaderDidFinishLoading(FileDownloader&) override { ended = true; }
  void fileDownloaderDidFail(FileDownloader&, const std::string&) override { ended = failed = true; }
};

// Runs one request of the reader against the server; whether it reported a failure.
bool refuses(Reader reader, const testing::LoopbackHttpServer& server, const std::string& folder) {
  auto until = [](const std::function<bool()>& done) { return RunLoop::current().runUntil(done, 120); };
  switch (reader) {
    case Reader::ProductList: {
      StandardProductRequester requester(server.url("/shop"), "Extensions");
      ProductEnd end;
      requester.setDelegate(&end);
      requester.requestProducts();
      return until([&] { return end.ended; }) && end.failed;
    }
    case Reader::NearbyTowns: {
      bool ended = false, failed = false;
      PlaceQuery query("Vicinity", [&](const Value* answer) { ended = true, failed = !answer; });
      query.start(PlaceQuery::urlFor(server.url("/cities.php"), 48.85f, 2.35f));
      return until([&] { return ended; }) && failed;
    }
    case Reader::PhotoService: {
      bool ended = false, failed = false;
      auto request =
          ServiceRequest::send(URLRequest(server.url("/share/velmoraScripts/velmora_getTraceForCache.php")),
                               [&](const ServiceRequest::Reply& reply) { ended = true, failed = !reply.ok(); });
      return until([&] { return ended; }) && failed;
    }
    case Reader::Simbad: {
      SimbadEnd end;
      SimbadRequester requester("M 31", &end, server.base());
      return until([&] { return end.ended; }) && end.failed;
    }
    case Reader::PackageFile: {
      FileEnd end;
      auto downloader = StandardFileDownloader::create("stars.bin", folder, server.url("/cdn/stars.bin"), &end, false,
                                                       std::int64_t(4000));
      return until([&] { return end.ended; }) && end.failed;
    }
  }
  return false;
}

void BM_InflatingAnswer(benchmark::State& state, Reader reader) {
  static const std::string& bomb = *new std::string(testing::compressedZeros(std::size_t(512) << 20));
  testing::LoopbackHttpServer server;
  server.server().Get(R"(/.*)",
                      [&](const httplib::Request&, httplib::Response& res) { testing::serveCompressed(res, bomb); });
  server.start();
  testing::TemporaryFolder folder("inflating-answer");
  long peakRise = -1;
  std::size_t taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetLargestBodyTaken();
    testing::PeakResident peak;
    peak.start();
    state.ResumeTiming();
    const bool refused = refuses(reader, server, folder.path());
    state.PauseTiming();
    if (!refused) state.SkipWithError("the reader took the answer");
    peakRise = std::max(peakRise, peak.riseKiB());
    taken = std::max(taken, largestBodyTaken());
    state.ResumeTiming();
  }
  state.counters["taken_MiB"] = double(taken) / (1 << 20);
  if (peakRise >= 0) state.counters["peak_rise_MiB"] = double(peakRise) / 1024;
  state.counters["compressed_KiB"] = double(bomb.size()) / 1024;
}
BENCHMARK_CAPTURE(BM_InflatingAnswer, product_list, Reader::ProductList)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_InflatingAnswer, nearby_towns, Reader::NearbyTowns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_InflatingAnswer, photo_service, Reader::PhotoService)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_InflatingAnswer, simbad, Reader::Simbad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_InflatingAnswer, package_file, Reader::PackageFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A package file of 448 MiB of zeros, sent gzip-compressed (under half a megabyte): with
// its size stated (/1) it arrives whole; with none (/0) it is refused at the 256 MiB a
// file of unknown size may have. The time either takes and how far the process's peak
// resident memory rose meanwhile (peak_rise_MiB): a file goes to disk as it arrives, so
// the rise stays the same whatever the file's size.
void BM_LargePackageFile(benchmark::State& state) {
  constexpr std::size_t kFileBytes = std::size_t(448) << 20;
  static const std::string& body = *new std::string(testing::compressedZeros(kFileBytes));
  const bool stated = state.range(0) != 0;
  testing::LoopbackHttpServer server;
  server.server().Get(R"(/.*)",
                      [&](const httplib::Request&, httplib::Response& res) { testing::serveCompressed(res, body); });
  server.start();
  testing::TemporaryFolder folder("large-package-file");
  long peakRise = -1;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(folder.file("large.bin"));
    testing::PeakResident peak;
    peak.start();
    state.ResumeTiming();
    FileEnd end;
    std::optional<std::int64_t> size;
    if (stated) size = static_cast<std::int64_t>(kFileBytes);
    auto downloader =
        StandardFileDownloader::create("large.bin", folder.path(), server.url("/cdn/large.bin"), &end, false, size);
    RunLoop::current().runUntil([&] { return end.ended; }, 300);
    state.PauseTiming();
    if (!end.ended || end.failed == stated) state.SkipWithError(stated ? "the file did not arrive" : "not refused");
    peakRise = std::max(peakRise, peak.riseKiB());
    state.ResumeTiming();
  }
  if (peakRise >= 0) state.counters["peak_rise_MiB"] = double(peakRise) / 1024;
  state.counters["file_MiB"] = double(kFileBytes) / (1 << 20);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_LargePackageFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace velmora
