#pragma once
// Shared by the product tests: a temporary home with a bundle, the loopback shop (whose
// query is "/shop"), descriptors of products and their files, and an observer that
// records what a product manager reports.
#include <optional>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "content/ProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "services/SettingsManager.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

struct ShopEvents : ProductManagerObserver {
  std::vector<std::string> order;
  int failed = 0, stopped = 0;
  std::vector<Product*> lastProducts;
  void productManagerStartsShopRequests(ProductManager&) override { order.push_back("starts"); }
  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override {
    ++failed;
    order.push_back("failed");
  }
  void productManagerStopsShopRequests(ProductManager&) override {
    ++stopped;
    order.push_back("stops");
  }
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>& products) override {
    lastProducts = products;
    order.push_back("updated");
  }
  void productManagerPercentLoaded(ProductManager&, float) override {}
  bool ended() const { return failed + stopped > 0; }
};

class ShopHome {
 public:
  ShopHome() {
    Paths::setBundle(home_.file("bundle"));
    std::filesystem::create_directories(home_.file("bundle"));
    setProductsShopURL(server_.url("/shop"));
    // No automatic check unless a test asks for one.
    for (const char* m : {"ExtensionsProductManager", "StoriesProductManager"})
      SettingsManager::sharedManager().setDouble(std::string("LastUpdateCheckingDate_") + m, Clock::current()->now());
  }
  ~ShopHome() {
    setProductsShopURL(std::nullopt);
    Paths::setBundle("");
  }

  // A file of a package, served under /base/<id>/ and /cdn/<id>/.
  Value file(const std::string& id, const std::string& name, const std::string& body, bool withSize = true) {
    server_.serve("/base/" + id + "/" + name, body);
    server_.serve("/cdn/" + id + "/" + name, body);
    Value::Dictionary d{{"filename", Value(name)},
                        {"fileURLInBaseRepository", Value(server_.url("/base/" + id + "/" + name))},
                        {"fileURLInCDNRepository", Value(server_.url("/cdn/" + id + "/" + name))}};
    if (withSize) d.set("filesize", Value(static_cast<std::int64_t>(body.size())));
    return Value(std::move(d));
  }
  static Value product(const std::string& id, const std::string& kind, const std::string& version,
                       const std::string& language = "English") {
    return Value(Value::Dictionary{{"id", Value(id)},
                                   {"kind", Value(kind)},
                                   {"title", Value(id)},
                                   {"Version", Value(version)},
                                   {"language", Value(language)},
                                   {"files", Value(Value::Array{})}});
  }
  // A package of data files and its own descriptor, all served; the descriptor returned
  // is the one the shop lists and the package installs.
  Value package(const std::string& id, const std::string& kind, const std::string& version,
                const std::vector<std::pair<std::string, std::string>>& files) {
    Value d = product(id, kind, version);
    Value::Array entries;
    for (const auto& [name, body] : files) entries.push_back(file(id, name, body));
    // The descriptor's entry has no size, so its body can name itself.
    entries.push_back(file(id, "productDescription.xml", "", false));
    d.asDictionary()->set("files", Value(std::move(entries)));
    std::string xml = writeXmlPropertyList(d).value();
    file(id, "productDescription.xml", xml, false);
    return d;
  }
  void answerList(const std::vector<Value>& products) {
    server_.serve("/shop", writeXmlPropertyList(Value(Value::Array(products))).value());
  }
  std::vector<std::string> shopQueries() {
    std::vector<std::string> out;
    for (const auto& r : server_.http().received())
      if (r.path == "/shop") out.push_back(r.target);
    return out;
  }
  static bool waitFor(ShopEvents& events, ProductManager& manager) {
    manager.requestProducts();
    return runUntil([&] { return events.ended(); }, 30);
  }

  TemporaryHome home_{"products"};
  FileServer server_;
};

}  // namespace velmora::testing
