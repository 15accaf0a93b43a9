/*
 * Gives each kind of product its own behaviour on top of Product. Extension products take their
 * flags and notification from a row of one constant table, found by kind name. When a download
 * ends, the base class handles it first and the subclass then acts on the resulting state. Stories
 * have no row: they build their transfer descriptor from the shop's file list and choose between
 * reading and downloading on a touch.
 */
#include "content/ProductKinds.h"

#include <array>

#include "content/share/VelmoraSharePackageDownloader.h"
#include "platform/foundation/NotificationCenter.h"
#include "projection/ProjectionManager.h"
#include "services/ResourceFiles.h"

namespace velmora {

namespace {

// The columns follow the field order of ExtensionKind, and a null last column means no
// notification. The count must match the rows: a larger one would add blank rows at the end.
constexpr std::array<ExtensionKind, 8> kExtensionKinds{{
    {"AsteroidsPackage", false, true, "downloadProductsAsteroids.jpg", ASTEROIDS_ELEMENTS_HAVE_UPDATED},
    {"CometsPackage", true, true, "downloadProductsComets.jpg", COMETS_ELEMENTS_HAVE_UPDATED},
    {"SatellitesPackage", true, true, "downloadProductsSatellites.jpg", kSatellitesElementsHaveUpdated},
    {"UniverseMapPackage", false, false, "downloadProductsUniverseMap.jpg", kUniverseMapProductsHasUpdated},
    {"MoonMapPackage", false, false, "downloadProductsMoonMap.jpg", nullptr},
    {"ExtentedMapPackage", false, false, "downloadProductsExtendedMap.jpg", nullptr},
    {"TelescopeControlPackage", false, false, "downloadProductsTelescopeControl.jpg", nullptr},
    {"VelmoraSharePackage", false, false, "downloadProductsVelmoraShare.jpg", nullptr},
}};

}  // namespace

// The match is exact, including case. The pointer leads into the constant table and stays valid
// for the whole run; an unknown name gives null.
const ExtensionKind* extensionKindNamed(std::string_view kind) {
  for (const ExtensionKind& k : kExtensionKinds)
    if (kind == k.kind) return &k;
  return nullptr;
}

ExtensionProduct::ExtensionProduct(ProductManager& manager, const ExtensionKind& kind) : Product(manager), kind_(kind) {
  isAutomaticallyUpdated_ = kind.isAutomaticallyUpdated;
  productIsRegularlyUpdated_ = kind.productIsRegularlyUpdated;
}

// The state is tested after the base class has handled the download, so a package left incomplete
// (2) announces nothing.
void ExtensionProduct::packageDownloaderDidDownload(PackageDownloader& downloader) {
  Product::packageDownloaderDidDownload(downloader);
  if (kind_.updatedNotification && productState_ == 3)
    NotificationCenter::defaultCenter().post(kind_.updatedNotification);
}

// The lookup is dereferenced unchecked, here and in VelmoraShareProduct, so both names must keep
// their rows in the table.
AsteroidProduct::AsteroidProduct(ProductManager& manager)
    : ExtensionProduct(manager, *extensionKindNamed("AsteroidsPackage")) {}

// Withdraws the folder, so that ResourceFiles does not go on naming it after the product is gone.
AsteroidProduct::~AsteroidProduct() { ResourceFiles::setAsteroidsPackageFolder(std::nullopt); }

// Publishes the folder only in state 3; a check that finds state 1 or 2 withdraws one published
// earlier.
void AsteroidProduct::contentStateChanged() {
  ResourceFiles::setAsteroidsPackageFolder(productState_ == 3 ? std::optional<std::string>(repositoryFolder_)
                                                              : std::nullopt);
}

VelmoraShareProduct::VelmoraShareProduct(ProductManager& manager)
    : ExtensionProduct(manager, *extensionKindNamed("VelmoraSharePackage")) {
  // The downloader made by the base class is detached before it is replaced, so it cannot call
  // this product while being destroyed.
  packageDownloader_->setDelegate(nullptr);
  packageDownloader_ = std::make_unique<VelmoraSharePackageDownloader>();
  packageDownloader_->setDelegate(this);
}

Value VelmoraShareProduct::packageDownloaderDescriptor() {
  Value::Dictionary d;
  d.set(kPackageDestinationFolderKey, productFolder_);
  return Value(std::move(d));
}

void VelmoraShareProduct::packageDownloaderDidDownload(PackageDownloader& downloader) {
  // The photos go to the shared cache and no file of the package names its version: the
  // descriptor the shop listed is what the device now holds. Without it the product
  // stayed "Available" with "Get" after every completed synchronisation.
  if (const Value& shop = shopProductDescription(); shop.isDictionary()) installDescriptor(shop);
  // This kind's row has no notification, so what runs here is Product's own handling.
  ExtensionProduct::packageDownloaderDidDownload(downloader);
}

// Files and descriptor go to the same folder. A missing or malformed file list becomes an empty
// array, so the key always holds an array.
Value StoryProduct::packageDownloaderDescriptor() {
  Value::Dictionary d;
  d.set(kPackageDestinationFolderKey, productFolder_);
  d.set(kPackageDescriptorFolderKey, productFolder_);
  const Value& files = shopProductDescription()[kPackageFilesKey];
  d.set(kPackageFilesKey, files.isArray() ? files : Value(Value::Array{}));
  return Value(std::move(d));
}

// The digits may stand anywhere in the identifier, and the first group wins: "a.b.1000" gives 0,
// "a.b.0999" gives 1, and the rest get 99, the default of Product.
int StoryProduct::displayOrder() const {
  const std::string& id = identifier();
  if (id.empty()) return 0;
  auto has = [&id](const char* part) { return id.find(part) != std::string::npos; };
  if (has("0000") || has("1000")) return 0;
  if (has("0999") || has("1999")) return 1;
  return 99;
}

std::string StoryProduct::language() { return shopProductDescription()[kProductLanguageKey].toString(); }

// A complete story is opened even when an update is available; in the other states the touch
// starts the download.
void StoryProduct::productButtonhasBeenTouched() {
  if (productState_ == 3) {
    Value::Dictionary info;
    info.set("bookFolder", productFolder_);
    NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, this, Value(std::move(info)));
    return;
  }
  downloadContent();
}

}  // namespace velmora
