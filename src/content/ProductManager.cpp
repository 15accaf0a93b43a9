#include "content/ProductManager.h"

#include <unistd.h>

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
// Descriptors of a list whose id is refused are each logged up to this many; the rest
// are counted in one line.
constexpr std::size_t kLoggedRefusals = 5;
// Folders stored for no product that one list removes at most (see pruneProducts).
constexpr std::size_t kMostStaleFoldersRemoved = 1000;

// The folders of the user's in a manager's folder that a product may have made (named
// by an identifier); none when the folder is not the user's own (a link of another user's
// at it) or cannot be read.
std::vector<FolderEntry> productFolderEntries(const std::string& folder) {
  std::vector<FolderEntry> found;
  Result<std::vector<FolderEntry>> entries = listOwnFolder(folder);
  if (!entries) return found;
  for (FolderEntry& entry : *entries)
    if (entry.kind == FolderEntry::Kind::Folder && entry.owner == ::geteuid() && isReverseDomainIdentifier(entry.name))
      found.push_back(std::move(entry));
  return found;
}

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
  std::vector<std::string> installed, others;
  // Only the user's own folder is read, and only the folders of the user's in it: a link
  // there (another user's, or put in place of a product's folder) is none of a product's.
  for (const FolderEntry& entry : productFolderEntries(shopProductsFolder_)) {
    std::error_code missing;
    const bool isInstalled =
        std::filesystem::is_regular_file(productsFolder_ + "/" + entry.name + "/" + kProductDescriptionFile, missing);
    (isInstalled ? installed : others).push_back(entry.name);
  }
  std::sort(installed.begin(), installed.end());
  std::sort(others.begin(), others.end());
  // The installed packages first: the bound leaves out only what an earlier version
  // stored for products never installed, which the next list prunes.
  std::size_t skipped = 0;
  for (const std::vector<std::string>* group : {&installed, &others}) {
    for (const std::string& entry : *group) {
      if (group == &others && products_.size() >= kMostListedProducts) {
        ++skipped;
        continue;
      }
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
  }
  if (skipped > 0)
    logLine("Products of %s: %zu stored products beyond the %zu a list may hold are not loaded", managerName().c_str(),
            skipped, kMostListedProducts);
  defineDisplayedProducts();
}

void ProductManager::pruneProducts(const std::set<std::string>& named) {
  std::size_t pruned = 0;
  for (std::size_t i = 0; i < products_.size();) {
    Product& product = *products_[i];
    if (named.count(product.identifier()) || product.mustBeKept()) {
      ++i;
      continue;
    }
    shopReadyProducts_.erase(std::remove(shopReadyProducts_.begin(), shopReadyProducts_.end(), &product),
                             shopReadyProducts_.end());
    std::unique_ptr<Product> gone = std::move(products_[i]);
    products_.erase(products_.begin() + static_cast<std::ptrdiff_t>(i));
    productRemoved(*gone);
    gone->removeFromDisk();
    ++pruned;
  }
  // What earlier runs or versions stored for products that are none of these, unless
  // its package is installed: a shop folder, a product folder. A version that made
  // folders for every id a list named may have left tens of thousands, and removing a
  // folder costs a write to the disk: each list removes at most so many, the next the rest.
  std::set<std::string> known;
  for (const auto& p : products_) known.insert(p->identifier());
  std::size_t removed = 0, left = 0;
  for (const std::string* root : {&shopProductsFolder_, &productsFolder_}) {
    std::vector<std::string> stale;
    for (const FolderEntry& entry : productFolderEntries(*root)) {
      if (known.count(entry.name)) continue;
      std::error_code statError;
      if (std::filesystem::exists(std::filesystem::symlink_status(
              productsFolder_ + "/" + entry.name + "/" + kProductDescriptionFile, statError)))
        continue;
      stale.push_back(entry.name);
    }
    for (const std::string& entry : stale) {
      if (removed >= kMostStaleFoldersRemoved) {
        ++left;
        continue;
      }
      // Removed through the user's own folders only, no link followed.
      if (Status gone = removeOwnTree(*root + "/" + entry); !gone)
        logLine("Products of %s: %s", managerName().c_str(), gone.error().c_str());
      ++removed;
    }
  }
  if (pruned == 0 && removed == 0) return;
  const std::string rest = left > 0 ? " (" + std::to_string(left) + " more are left for the next lists)" : "";
  logLine("Products of %s: %zu no longer listed were removed, and %zu folders stored for none%s", managerName().c_str(),
          pruned, removed, rest.c_str());
}

void ProductManager::defineDisplayedProducts() {
  shopReadyProducts_.clear();
  for (const auto& p : products_) shopReadyProducts_.push_back(p.get());
  std::stable_sort(shopReadyProducts_.begin(), shopReadyProducts_.end(),
                   [](const Product* a, const Product* b) { return a->displayOrder() < b->displayOrder(); });
}

bool ProductManager::updatesAutomatically(const Product& product) const { return product.isAutomaticallyUpdated(); }

void ProductManager::requestProducts() { requester_->requestProducts(); }

std::string ProductManager::updateCheckKey() const { return "LastUpdateCheckingDate_" + managerName(); }

void ProductManager::checkForUpdate() {
  const std::string key = updateCheckKey();
  SettingsManager& settings = SettingsManager::sharedManager();
  const double last = settings.doubleForKey(key);
  const double now = Clock::current()->now();
  if (now - last > kUpdateCheckInterval) {
    isCheckingForUpdates_ = true;
    requestProducts();
    settings.setDouble(key, now);
  }
}

void ProductManager::updateFailed(const Product& product) {
  if (!updatesAutomatically(product)) return;
  // The check counts as not made: the next start asks for the list again, and the update,
  // still available (the old version stays recorded), starts again.
  SettingsManager::sharedManager().removeObjectForKey(updateCheckKey());
  logLine("Products of %s: the update of %s failed; the next start tries it again", managerName().c_str(),
          product.identifier().c_str());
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
    std::set<std::string> named;
    for (const Value& descriptor : *list)
      if (std::string id = descriptor[kProductIdKey].toString(); isReverseDomainIdentifier(id))
        named.insert(std::move(id));
    // First what the list no longer names: it makes room for what it names anew.
    pruneProducts(named);
    std::set<std::string> known;
    for (const auto& p : products_) known.insert(p->identifier());
    std::set<std::string> present = known;  // with the products this list adds
    std::size_t refused = 0, cut = 0;
    for (const Value& descriptor : *list) {
      std::string id = descriptor[kProductIdKey].toString();
      if (!isReverseDomainIdentifier(id)) {
        if (++refused <= kLoggedRefusals)
          logLine("Product list: a descriptor with id \"%s\" is skipped", logText(id).c_str());
        continue;
      }
      Product* product = known.count(id) ? productForIdentifier(id) : nullptr;
      if (!product) {
        if (present.count(id)) continue;
        if (products_.size() >= kMostListedProducts) {
          ++cut;
          continue;
        }
        if (addProduct(descriptor)) present.insert(std::move(id));
        continue;
      }
      product->writeShopProductDescription(descriptor);
      product->contentStatusCheck();
      if (isCheckingForUpdates_ && product->productVersionStatus() == 1 && updatesAutomatically(*product))
        product->downloadContent();
    }
    if (refused > kLoggedRefusals)
      logLine("Product list: %zu more descriptors with an unacceptable id are skipped", refused - kLoggedRefusals);
    if (cut > 0)
      logLine("Product list of %s: %zu products past the %zu a list may hold are left out", managerName().c_str(), cut,
              kMostListedProducts);
  }
  defineDisplayedProducts();
  isCheckingForUpdates_ = false;
  dispatch([this](ProductManagerObserver& o) { o.productManagerStopsShopRequests(*this); });
  dispatch([this](ProductManagerObserver& o) { o.productManagerHasUpdatedProducts(*this, shopReadyProducts_); });
}

}  // namespace velmora
