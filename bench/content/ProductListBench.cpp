// Speed of merging the shop's product list: 500 descriptors into a manager that
// already knows them (each shop descriptor written again and its product re-checked).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "content/ExtensionsProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

// Feeds generated product lists straight to the manager's requester callback and times the merge.
// Each benchmark declares the home before the manager, so the paths, shop address and settings are
// in place when the manager is constructed, and the directory is removed only after the manager is
// destroyed. A first merge before the loop makes the products known.
struct ProductBenchHome {
  std::string path;
  ProductBenchHome() {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velmora-products-bench-XXXXXX";
    path = mkdtemp(pattern);
    Paths::setHome(path);
    setProductsShopURL("http://127.0.0.1:9/shop");
    // Records the last update check as having just happened; the home is set first.
    SettingsManager::sharedManager().setDouble("LastUpdateCheckingDate_ExtensionsProductManager",
                                               Clock::current()->now());
  }
  ~ProductBenchHome() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Ids depend only on the position, so lists with different versions describe the same products.
// Product 5 gets the id "bench.products.p5", the kind "AsteroidsPackage" (5 % 4 is 1) and files
// "file5_0.bin" to "file5_2.bin". A count of 500 gives 125 products of each kind.
Value::Array productList(int count, const char* version = "2015-03-01T10:00:00+00:00") {
  const char* kinds[] = {"CometsPackage", "AsteroidsPackage", "MoonMapPackage", "SatellitesPackage"};
  Value::Array list;
  for (int i = 0; i < count; ++i) {
    Value::Array files;
    for (int f = 0; f < 3; ++f)
      files.push_back(
          Value(Value::Dictionary{{"filename", Value("file" + std::to_string(i) + "_" + std::to_string(f) + ".bin")},
                                  {"filesize", Value(1000)},
                                  {"fileURLInBaseRepository", Value("http://127.0.0.1:9/base/f.bin")},
                                  {"fileURLInCDNRepository", Value("http://127.0.0.1:9/cdn/f.bin")}}));
    list.push_back(Value(Value::Dictionary{{"id", Value("bench.products.p" + std::to_string(i))},
                                           {"kind", Value(kinds[i % 4])},
                                           {"title", Value("Product")},
                                           {"Version", Value(version)},
                                           {"files", Value(std::move(files))}}));
  }
  return list;
}

void BM_MergeProductList500(benchmark::State& state) {
  ProductBenchHome home;
  ExtensionsProductManager manager;
  const std::optional<Value::Array> list = productList(500);
  manager.productRequesterHasReturnedProducts(manager.productRequester(), list);  // all new: created once
  for (auto _ : state) {
    // The same list again, so ids and versions equal those of the previous merge.
    manager.productRequesterHasReturnedProducts(manager.productRequester(), list);
    benchmark::DoNotOptimize(manager.shopReadyProducts().size());
  }
}
BENCHMARK(BM_MergeProductList500)->Unit(benchmark::kMillisecond);

// Every descriptor changed: 500 shop descriptors written again.
void BM_MergeChangedProductList500(benchmark::State& state) {
  ProductBenchHome home;
  ExtensionsProductManager manager;
  // Both lists are built ahead, so generating them is not timed; they differ only in the version.
  const std::optional<Value::Array> lists[2] = {productList(500, "2015-03-01T10:00:00+00:00"),
                                                productList(500, "2015-03-02T10:00:00+00:00")};
  manager.productRequesterHasReturnedProducts(manager.productRequester(), lists[0]);
  // Starts at 1 because list 0 was just merged. The turns then run 1, 0, 1, 0, so every merge
  // brings a version other than the last one, going back to the earlier date every second time.
  int turn = 1;
  for (auto _ : state) {
    manager.productRequesterHasReturnedProducts(manager.productRequester(), lists[turn]);
    turn = 1 - turn;
    benchmark::DoNotOptimize(manager.shopReadyProducts().size());
  }
}
BENCHMARK(BM_MergeChangedProductList500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
