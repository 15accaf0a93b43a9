#include "content/Product.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "content/ProductManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

namespace {

constexpr std::size_t kDescriptorLimit = 4u << 20;

bool isIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Modification time in seconds (with its fraction), -1 when the file is missing.
double modificationTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1.0;
  return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
}

// A descriptor is written whole under a temporary name and renamed over the old one,
// so a reader never sees half of it; without a sync to disk, since a list merge writes
// hundreds of them and a lost descriptor is fetched again with the next list. Only in a
// folder of the user's own, never through another user's link.
bool writeDescriptor(const std::string& path, const Value& descriptor) {
  Result<std::string> xml = writeXmlPropertyList(descriptor);
  if (!xml.ok()) {
    logLine("Product descriptor %s not written: it has no property-list form", path.c_str());
    return false;
  }
  if (Status written = writeFileAtomically(path, xml.value(), {.durable = false}); !written) {
    logLine("Product descriptor %s not written: %s", path.c_str(), written.error().c_str());
    return false;
  }
  return true;
}

}  // namespace

bool isReverseDomainIdentifier(std::string_view id) {
  if (id.empty() || id.size() > 200) return false;
  int parts = 1;
  char previous = '.';
  for (char c : id) {
    if (c == '.') {
      if (previous == '.') return false;
      ++parts;
    } else if (!isIdentifierChar(c)) {
      return false;
    }
    previous = c;
  }
  return previous != '.' && parts >= 2;
}

std::optional<long long> parseProductVersion(std::string_view text) {
  // The "+00:00" is literal: every stamp is written in UTC.
  if (text.size() != 25 || text.substr(19) != "+00:00") return std::nullopt;
  int y, mo, d, h, mi, s, n = 0;
  std::string head(text.substr(0, 19));
  if (std::sscanf(head.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 || n != 19)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  return ((((static_cast<long long>(y) * 12 + mo) * 31 + d) * 24 + h) * 60 + mi) * 60 + s;
}

Product::Product(ProductManager& manager)
    : manager_(manager), packageDownloader_(std::make_unique<PackageDownloader>()) {
  packageDownloader_->setDelegate(this);
}

Product::~Product() {
  if (productButton_) productButton_->productGoesAway(*this);
  if (packageDownloader_) {
    packageDownloader_->setDelegate(nullptr);
    packageDownloader_->cancelLoading();
  }
}

bool Product::initWithProductDescription(const Value& descriptor, bool inShop) {
  std::string id = descriptor[kProductIdKey].toString();
  if (!isReverseDomainIdentifier(id)) {
    logLine("Product descriptor refused: its id \"%s\" is no reverse-domain identifier", logText(id).c_str());
    return false;
  }
  identifier_ = id;
  productFolder_ = manager_.productsFolder() + "/" + identifier_;
  shopProductFolder_ = manager_.shopProductsFolder() + "/" + identifier_;
  repositoryFolder_ = manager_.filesRepositoryFolder();
  if (inShop) {
    // Held in memory: the shop's descriptor is stored (with the product's folders) only
    // once the product must be kept, or when a copy stored earlier is kept current.
    shop_.value = descriptor;
    shop_.timeStamp = 0.0;
    if (modificationTime(shopProductFolder_ + "/" + kProductDescriptionFile) >= 0) {
      shopDescriptorStored_ = true;
      writeShopProductDescription(descriptor);
    }
  } else {
    makeDirectories(productFolder_);
    writeDescriptor(productFolder_ + "/" + kProductDescriptionFile, descriptor);
  }
  contentStatusCheck();
  return true;
}

bool Product::isInstalled() const {
  return !productFolder_.empty() && modificationTime(productFolder_ + "/" + kProductDescriptionFile) >= 0;
}

bool Product::mustBeKept() const {
  return isInstalled() || productTransitionStatus_ == 0 || (packageDownloader_ && packageDownloader_->isDownloading());
}

void Product::keepOnDisk() {
  if (shopDescriptorStored_ || shopProductFolder_.empty() || !shop_.value.isDictionary()) return;
  makeDirectories(productFolder_);
  makeDirectories(shopProductFolder_);
  const std::string path = shopProductFolder_ + "/" + kProductDescriptionFile;
  if (!writeDescriptor(path, shop_.value)) return;
  shopDescriptorStored_ = true;
  if (const double stamp = modificationTime(path); stamp >= 0) shop_.timeStamp = stamp;
}

void Product::removeFromDisk() {
  // Through the user's own folders only, no link followed: a link put at a product's
  // folder is removed, never what it leads to.
  for (const std::string* folder : {&shopProductFolder_, &productFolder_}) {
    if (folder->empty() || (folder == &productFolder_ && isInstalled())) continue;
    if (Status removed = removeOwnTree(*folder); !removed)
      logLine("Product %s: %s", identifier_.c_str(), removed.error().c_str());
  }
  shopDescriptorStored_ = false;
}

const Value& Product::readDescriptor(const std::string& folder, CachedDescriptor& cache) {
  if (folder.empty()) return cache.value;
  std::string path = folder + "/" + kProductDescriptionFile;
  double stamp = modificationTime(path);
  if (stamp < 0 && cache.timeStamp < 0) {
    cache.value = Value();
    return cache.value;
  }
  // A copy in memory stays when its file has gone.
  if (stamp < 0 || (cache.timeStamp >= 0 && stamp <= cache.timeStamp)) return cache.value;
  Result<Value> read = readPropertyListFile(path, kDescriptorLimit);
  cache.value = read.ok() && read.value().isDictionary() ? read.value() : Value();
  cache.timeStamp = stamp;
  return cache.value;
}

const Value& Product::productDescription() { return readDescriptor(productFolder_, installed_); }
const Value& Product::shopProductDescription() { return readDescriptor(shopProductFolder_, shop_); }

void Product::writeShopProductDescription(const Value& descriptor) {
  if (shopProductFolder_.empty()) return;
  if (!shopDescriptorStored_) {
    shop_.value = descriptor;
    shop_.timeStamp = std::max(shop_.timeStamp, 0.0);
    return;
  }
  // Most lists repeat what the device holds: an unchanged descriptor is not rewritten.
  if (shopProductDescription() == descriptor) return;
  const std::string path = shopProductFolder_ + "/" + kProductDescriptionFile;
  if (!writeDescriptor(path, descriptor)) return;
  // File times are coarser than writes: a descriptor rewritten within one tick of the
  // last read keeps its time, and would go unseen. The copy in memory is what was written.
  if (const double stamp = modificationTime(path); stamp >= 0) {
    shop_.value = descriptor;
    shop_.timeStamp = stamp;
  }
}

Value Product::packageDownloaderDescriptor() {
  Value::Dictionary d;
  d.set(kPackageDestinationFolderKey, repositoryFolder_);
  d.set(kPackageDescriptorFolderKey, productFolder_);
  const Value& files = shopProductDescription()[kPackageFilesKey];
  d.set(kPackageFilesKey, files.isArray() ? files : Value(Value::Array{}));
  d.set(kProductIsRegularlyUpdatedKey, productIsRegularlyUpdated_);
  return Value(std::move(d));
}

void Product::contentStatusCheck() {
  // An installed package keeps its shop descriptor, by which it is rebuilt at the next start.
  if (isInstalled()) keepOnDisk();
  const Value& shop = shopProductDescription();
  if (productDescription().isDictionary()) {
    packageDownloader_->setPackageDescriptor(packageDownloaderDescriptor(), false);
    productState_ = packageDownloader_->packageIsComplete() ? 3 : 2;
  } else {
    productState_ = 1;
  }
  productShopState_ = shop.isDictionary() ? 1 : 0;
  versionCheck();
  contentStateChanged();
  tellButton();
}

void Product::versionCheck() {
  const Value& shop = shopProductDescription();
  const Value& installed = productDescription();
  if (!shop.isDictionary()) {
    productVersionStatus_ = 0;
    return;
  }
  if (!installed.isDictionary()) {
    productVersionStatus_ = 2;
    return;
  }
  auto installedVersion = parseProductVersion(installed[kProductVersionKey].toString());
  auto shopVersion = parseProductVersion(shop[kProductVersionKey].toString());
  productVersionStatus_ = installedVersion && shopVersion && *installedVersion < *shopVersion ? 1 : 2;
}

void Product::startPackageDownload() {
  keepOnDisk();
  productTransitionStatus_ = 0;
  failureText_.clear();
  runIsUpdate_ = productVersionStatus_ == 1;
  tellButton();
  packageDownloader_->setPackageDescriptor(packageDownloaderDescriptor(), productVersionStatus_ == 1);
  packageDownloader_->startDownload();
}

bool Product::installDescriptor(const Value& descriptor) {
  if (productFolder_.empty()) return false;
  makeDirectories(productFolder_);
  return writeDescriptor(productFolder_ + "/" + kProductDescriptionFile, descriptor);
}

void Product::downloadContent() { startPackageDownload(); }

void Product::productButtonhasBeenTouched() {
  if (auto tracker = Analytics::sharedInstance().defaultTracker())
    tracker->send(AnalyticsDictionaryBuilder::createEventWithCategory("getProduct", "button_press", identifier_,
                                                                      AnalyticsNumber())
                      .build());
  downloadContent();
}

void Product::setProductButton(ProductAppearance* button) { productButton_ = button; }

void Product::tellButton() {
  if (productButton_) productButton_->updateAppearance();
}

void Product::packageDownloaderDidDownload(PackageDownloader&) {
  productTransitionStatus_ = 3;
  failureText_.clear();
  productState_ = 3;
  contentStatusCheck();
  NotificationCenter::defaultCenter().post(kSomeProductsHaveUpdated);
}

void Product::packageDownloaderDidFailed(PackageDownloader& downloader) {
  productTransitionStatus_ = 1;
  const std::string& reason = downloader.failureReason();
  failureText_ = localized(runIsUpdate_ ? "The update could not be made" : "The download could not be made") +
                 (reason.empty() ? std::string(".") : ": " + reason + ".");
  logLine("Product %s: %s", identifier_.c_str(), logText(failureText_, 2 * kLogTextLimit).c_str());
  // An update that failed is still available (the old version stays recorded): one made
  // without the user is tried again at the next start.
  if (runIsUpdate_) manager_.updateFailed(*this);
  // Files replace their old copies only once whole, so an update cut short may leave the
  // old package complete: the disk decides the state, not the failure.
  contentStatusCheck();
  if (productState_ != 3) productState_ = 1;
  contentStateChanged();
  tellButton();
}

void Product::packageDownloaderStatusUpdate(PackageDownloader&) { tellButton(); }

}  // namespace velmora
