#include "content/ProductManager.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "services/ContentServer.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kUpdateCheckInterval = 86400.0;

std::mutex& shopURLMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}
std::optional<std::string>& shopURLOverride() {
  static auto& url = *new std::optional<std::string>();
  return url;
}

}  // namespace

std::string productsShopURL() {
  std::lock_guard<std::mutex> lock(shopURLMutex());
  if (shopURLOverride()) return *shopURLOverride();
  // On the content server like every other page of the maker's, which is on this
  // machine unless one is named: nothing leaves the computer by default.
  return contentServerURL("velmora2FileServer/velmora2ShopQueryWithCache.php");
}

void setProductsShopURL(std::optional<std::string> url) {
  std::lock_guard<std::mutex> lock(shopURLMutex());
  shopURLOverride() = std::move(url);
}

ProductManager::~ProductManager() {
  if (requester_) {
    requester_->cancelProductsRequest();
    requester_->setDelegate(nullptr);
  }
}

void ProductManager::setUp(const std::string& productsKind, float expectedSize, const std::string& cacheFilename) {
  const std::string caches = Paths::caches();
  productsFolder_ = caches + "/Products/" + productsFolderName();
  shopProductsFolder_ = caches + "/ShopProducts/" + shopProductsFolderName();
  filesRepositoryFolder_ = caches + "/FilesRepository/" + filesRepositoryFolderName();
  for (const std::string* folder : {&productsFolder_, &shopProductsFolder_, &filesRepositoryFolder_})
    makeDirectories(*folder);
  requester_ = std::make_unique<StandardProductRequester>(productsShopURL(), productsKind);
  requester_->setDelegate(this);
  requester_->setExpectedSize(expectedSize);
  requester_->setCacheFilename(cacheFilename);
  initProducts();
  checkForUpdate();
}

void ProductManager::addObserver(ProductManagerObserver* observer) {
  if (observer) observers_.push_back(observer);
}

void ProductManager::removeObserver(ProductManagerObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

Product* ProductManager::productForIdentifier(std::string_view identifier) const {
  for (const auto& p : products_)
    if (p->identifier() == identifier) return p.get();
  return nullptr;
}

Product* ProductManager::addProduct(const Value& descriptor) {
  std::unique_ptr<Product> product = makeProduct(descriptor);
  if (!product || !product->initWithProductDescription(descriptor, true)) return nullptr;
  products_.push_back(std::move(product));
  productAdded(*products_.back());
  return products_.back().get();
}

void ProductManager::initProducts() {
  products_.clear();
  shopReadyProducts_.clear();
  std::error_code ec;
  std::vector<std::string> entries;
  for (auto it = std::filesystem::directory_iterator(shopProductsFolder_, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    entries.push_back(it->path().filename().string());
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    // A folder named otherwise was not made by a product; leave it alone.
    if (!isReverseDomainIdentifier(entry)) continue;
    std::string path = shopProductsFolder_ + "/" + entry + "/" + kProductDescriptionFile;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing)) continue;
    Result<Value> descriptor = readPropertyListFile(path, 4u << 20);
    if (!descriptor.ok() || !descriptor.value().isDictionary()) continue;
    if (descriptor.value()[kProductIdKey].toString() != entry) {
      logLine("Shop descriptor %s names another product; skipped", path.c_str());
      continue;
    }
    addProduct(descriptor.value());
  }
  defineDisplayedProducts();
}

void ProductManager::defineDisplayedProducts() {
  shopReadyProducts_.clear();
  for (const auto& p : products_) shopReadyProducts_.push_back(p.get());
  std::stable_sort(shopReadyProducts_.begin(), shopReadyProducts_.end(),
                   [](const Product* a, const Product* b) { return a->displayOrder() < b->displayOrder(); });
}

bool ProductManager::updatesAutomatically(const Product& product) const { return product.isAutomaticallyUpdated(); }

void ProductManager::requestProducts() { requester_->requestProducts(); }

void ProductManager::checkForUpdate() {
  const std::string key = "LastUpdateCheckingDate_" + managerName();
  SettingsManager& settings = SettingsManager::sharedManager();
  const double last = settings.doubleForKey(key);
  const double now = Clock::current()->now();
  if (now - last > kUpdateCheckInterval) {
    isCheckingForUpdates_ = true;
    requestProducts();
    settings.setDouble(key, now);
  }
}

void ProductManager::productRequesterStartsRequesting(StandardProductRequester&) {
  dispatch([this](ProductManagerObserver& o) { o.productManagerStartsShopRequests(*this); });
}

void ProductManager::productRequesterDidReceivePercent(StandardProductRequester&, float percent) {
  dispatch([this, percent](ProductManagerObserver& o) { o.productManagerPercentLoaded(*this, percent); });
}

void ProductManager::productRequesterHasFailedWithError(StandardProductRequester&,
                                                        const std::optional<std::string>& error) {
  dispatch([this, &error](ProductManagerObserver& o) { o.productManagerShopRequestsHasFailedWithError(*this, error); });
}

void ProductManager::productRequesterHasReturnedProducts(StandardProductRequester&,
                                                         const std::optional<Value::Array>& list) {
  if (list) {
    std::set<std::string> known;
    for (const auto& p : products_) known.insert(p->identifier());
    for (const Value& descriptor : *list) {
      std::string id = descriptor[kProductIdKey].toString();
      if (!isReverseDomainIdentifier(id)) {
        logLine("Product list: a descriptor with id \"%s\" is skipped", id.c_str());
        continue;
      }
      Product* product = known.count(id) ? productForIdentifier(id) : nullptr;
      if (!product) {
        if (!productForIdentifier(id)) addProduct(descriptor);
        continue;
      }
      product->writeShopProductDescription(descriptor);
      product->contentStatusCheck();
      if (isCheckingForUpdates_ && product->productVersionStatus() == 1 && updatesAutomatically(*product))
        product->downloadContent();
    }
  }
  defineDisplayedProducts();
  isCheckingForUpdates_ = false;
  dispatch([this](ProductManagerObserver& o) { o.productManagerStopsShopRequests(*this); });
  dispatch([this](ProductManagerObserver& o) { o.productManagerHasUpdatedProducts(*this, shopReadyProducts_); });
}

}  // namespace velmora
