// Speed of opening the downloads menu on a list of 100 products: the menu made, its view
// loaded and laid out, the list shown and the rows in view made and filled.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "content/CentralProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "shopmenus/DownloadsMenu.h"

namespace velmora {
namespace {

// Keeps a temporary home for one run of the benchmark function: the constructor points the
// process-wide paths, shop address and screen at bench values, and the destructor deletes the
// folder. It has to exist before the shared product manager is asked for, so that the manager
// finds these values in place.
struct DownloadsBenchHome {
  std::string path;
  DownloadsBenchHome() {
    char pattern[] = "/tmp/velmora-downloads-bench-XXXXXX";
    path = mkdtemp(pattern);
    Paths::setHome(path);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    // A loopback address, so shop requests stay on this machine.
    setProductsShopURL("http://127.0.0.1:9/shop");
    SettingsManager::sharedManager().setDouble("LastUpdateCheckingDate_ExtensionsProductManager",
                                               Clock::current()->now());
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  }
  ~DownloadsBenchHome() {
    // With an error code, a failed removal is ignored; the throwing overload would end the process
    // if it threw from this destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Ids are distinct, kinds repeat every four products and sizes grow with the index: product 5 is
// an AsteroidsPackage of 5999, product 99 a SatellitesPackage of 99999.
Value::Array downloadsList(int count) {
  const char* kinds[] = {"CometsPackage", "AsteroidsPackage", "MoonMapPackage", "SatellitesPackage"};
  Value::Array list;
  for (int i = 0; i < count; ++i)
    list.push_back(Value(
        Value::Dictionary{{"id", Value("bench.downloads.p" + std::to_string(i))},
                          {"kind", Value(kinds[i % 4])},
                          {"title", Value("Product " + std::to_string(i))},
                          {"abstract", Value("A package of data files that the sky map reads once it is downloaded.")},
                          {"packageSize", Value(static_cast<std::int64_t>(1000 * i + 999))},
                          {"Version", Value("2026-03-01T10:00:00+00:00")},
                          {"files", Value(Value::Array{})}}));
  return list;
}

void BM_OpenDownloadsMenu100(benchmark::State& state) {
  DownloadsBenchHome home;
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  // Hands the list over as the requester's answer, outside the timed loop, so neither building nor
  // taking in the products is measured.
  manager.productRequesterHasReturnedProducts(manager.productRequester(), downloadsList(100));
  for (auto _ : state) {
    // A new menu each time round, so every pass pays for a first opening; releasing the pointer at
    // the end of the pass is timed too.
    auto menu = std::make_shared<DownloadsMenu>();
    menu->view();
    menu->productManagerHasUpdatedProducts(manager, manager.shopReadyProducts());
    // Lays the table out at once, since no run loop turns here to do it before the visible cells
    // are counted.
    menu->tableView().layoutSubviews();
    benchmark::DoNotOptimize(menu->tableView().visibleCells().size());
  }
}
BENCHMARK(BM_OpenDownloadsMenu100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
