#pragma once
// One downloadable content package as the device sees it: the shop's descriptor (what
// the server offers), the installed descriptor and files (what the device holds), the
// comparison of their versions, and the state of its transfer.
//
// Contents
//   descriptor keys, notification names of the package updates
//   isReverseDomainIdentifier   the identifiers a product accepts (they name folders)
//   parseProductVersion         "yyyy-MM-ddTHH:mm:ss+00:00" -> comparable seconds
//   ProductAppearance           what shows a product (its button): updateAppearance
//   Product                     states, descriptors, content and version checks, download
//
// States: productState 1 no installed descriptor (or the last download failed and the
// package is not whole), 2 installed but incomplete, 3 complete; productVersionStatus
// 0 no shop descriptor, 1 update available, 2 up to date; productTransitionStatus
// 3 idle, 0 transferring, 1 the last transfer failed. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/PackageDownloader.h"
#include "platform/foundation/Value.h"

namespace velmora {

class ProductManager;
class Product;

inline constexpr const char* kProductDescriptionFile = "productDescription.xml";
inline constexpr const char* kProductIdKey = "id";
inline constexpr const char* kProductKindKey = "kind";
inline constexpr const char* kProductVersionKey = "Version";
inline constexpr const char* kProductLanguageKey = "language";
// Default-centre notifications, no object and no user info.
inline constexpr const char* kSomeProductsHaveUpdated = "SOME_PRODUCTS_HAVE_UPDATED";
inline constexpr const char* kSatellitesElementsHaveUpdated = "SATELLITES_ELEMENTS_HAVE_UPDATED";
inline constexpr const char* kUniverseMapProductsHasUpdated = "UNIVERSE_MAP_PRODUCTS_HAS_UPDATED";

// Letters, digits, '_' and '-' in at least two dot-separated parts ("a.b.c"): a
// product identifier names folders, so nothing else ("..", "/", "") is accepted.
bool isReverseDomainIdentifier(std::string_view identifier);
// Seconds since 0001 of a version stamp; nullopt when it does not match the pattern.
std::optional<long long> parseProductVersion(std::string_view text);

class ProductAppearance {
 public:
  virtual ~ProductAppearance() = default;
  virtual void updateAppearance() = 0;
  // The product is being destroyed: forget it.
  virtual void productGoesAway(Product&) {}
};

class Product : public PackageDownloaderDelegate {
 public:
  explicit Product(ProductManager& manager);
  ~Product() override;
  Product(const Product&) = delete;
  Product& operator=(const Product&) = delete;

  // The managers' creation: takes the identifier and the descriptor, and checks the
  // content. A shop descriptor (inShop) is held in memory; it is stored, with the
  // product's folders, only once the product must be kept (keepOnDisk), or written
  // over the copy an earlier run stored. Otherwise the descriptor is installed in the
  // product folder. False (with a log line) when the descriptor has no acceptable "id".
  bool initWithProductDescription(const Value& descriptor, bool inShop);

  // The installed descriptor is on the disk.
  bool isInstalled() const;
  // Installed, or being downloaded: a list that no longer names it leaves it.
  bool mustBeKept() const;
  // Makes the product's folders and stores its shop descriptor (a download starts, or the
  // package is found installed), so that the next start builds the product again.
  void keepOnDisk();
  // Removes what the product stored, its folders with them, except an installed descriptor
  // and its folder: a list no longer names it.
  void removeFromDisk();

  // The installed and the shop descriptor (null when missing or unreadable); a file is
  // read again only when it changed since the copy in memory was read.
  const Value& productDescription();
  const Value& shopProductDescription();
  // Takes a new shop descriptor, written over the stored one when there is one (a
  // failed write keeps the old one).
  void writeShopProductDescription(const Value& descriptor);

  void contentStatusCheck();
  void versionCheck();
  virtual void downloadContent();
  virtual Value packageDownloaderDescriptor();
  virtual void productButtonhasBeenTouched();

  void setProductButton(ProductAppearance* button);
  ProductAppearance* productButton() const { return productButton_; }
  virtual float downloadProgress() const { return packageDownloader_ ? packageDownloader_->downloadProgress() : 0.0f; }
  virtual int displayOrder() const { return 99; }
  virtual std::string shopThumbnail() const { return {}; }
  virtual std::string kind() const = 0;

  const std::string& identifier() const { return identifier_; }
  const std::string& productFolder() const { return productFolder_; }
  const std::string& shopProductFolder() const { return shopProductFolder_; }
  const std::string& repositoryFolder() const { return repositoryFolder_; }
  int productState() const { return productState_; }
  int productShopState() const { return productShopState_; }
  int productVersionStatus() const { return productVersionStatus_; }
  int productTransitionStatus() const { return productTransitionStatus_; }
  bool isAutomaticallyUpdated() const { return isAutomaticallyUpdated_; }
  // After a failed download or update, what the user is told: "The update could not be
  // made: no content server is set."; "" once a new run starts or one succeeds.
  const std::string& failureText() const { return failureText_; }
  bool productIsRegularlyUpdated() const { return productIsRegularlyUpdated_; }
  PackageDownloader& packageDownloader() { return *packageDownloader_; }
  ProductManager& productManager() const { return manager_; }

  void packageDownloaderDidDownload(PackageDownloader& downloader) override;
  void packageDownloaderDidFailed(PackageDownloader& downloader) override;
  void packageDownloaderStatusUpdate(PackageDownloader& downloader) override;

 protected:
  void tellButton();
  // After every content check: kinds that others depend on publish their state.
  virtual void contentStateChanged() {}
  void startPackageDownload();
  // Writes the descriptor as the installed one, in the product folder; false (with a log
  // line) when it cannot be written.
  bool installDescriptor(const Value& descriptor);

  struct CachedDescriptor {
    Value value;
    double timeStamp = -1.0;
  };
  const Value& readDescriptor(const std::string& folder, CachedDescriptor& cache);

  ProductManager& manager_;
  std::string identifier_;
  std::unique_ptr<PackageDownloader> packageDownloader_;
  int productState_ = 0;
  int productShopState_ = 0;
  int productVersionStatus_ = 0;
  int productTransitionStatus_ = 3;
  std::string productFolder_;
  std::string shopProductFolder_;
  std::string repositoryFolder_;
  CachedDescriptor installed_;
  CachedDescriptor shop_;
  ProductAppearance* productButton_ = nullptr;
  bool isAutomaticallyUpdated_ = false;
  bool productIsRegularlyUpdated_ = false;
  bool runIsUpdate_ = false;
  bool shopDescriptorStored_ = false;  // the shop descriptor has a copy on the disk
  std::string failureText_;
};

}  // namespace velmora
