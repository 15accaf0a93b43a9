#pragma once
// The kinds of content package, each a Product with its own settled points: updated
// without the user or not, always fetched from the base repository or not, its image
// in the content lists, and what the program is told once it has been downloaded.
//
// Contents
//   ExtensionKind                 the traits of one extension kind, by descriptor "kind"
//   extensionKindNamed            the traits of a "kind", or nullptr
//   ExtensionProduct              a product of an extension kind
//   AsteroidProduct ... UniverseMapProduct   the extension kinds
//   VelmoraShareProduct           the photo-sharing package, fetched by its own downloader;
//                                 installed (and complete) once a synchronisation completed
//   StoryProduct                  a story: its book lies whole in its product folder
//
// Main thread only.
#include <string>
#include <string_view>

#include "content/Product.h"

namespace velmora {

struct ExtensionKind {
  const char* kind;
  bool isAutomaticallyUpdated;
  bool productIsRegularlyUpdated;
  const char* shopThumbnail;
  const char* updatedNotification;  // posted after a complete download, or nullptr
};

const ExtensionKind* extensionKindNamed(std::string_view kind);

class ExtensionProduct : public Product {
 public:
  ExtensionProduct(ProductManager& manager, const ExtensionKind& kind);
  std::string kind() const override { return kind_.kind; }
  std::string shopThumbnail() const override { return kind_.shopThumbnail; }
  void packageDownloaderDidDownload(PackageDownloader& downloader) override;

 private:
  const ExtensionKind& kind_;
};

class AsteroidProduct final : public ExtensionProduct {
 public:
  explicit AsteroidProduct(ProductManager& manager);
  ~AsteroidProduct() override;

 protected:
  // The ephemerides read the asteroid elements from the package only while it is whole.
  void contentStateChanged() override;
};

#define VELMORA_EXTENSION_KIND(Class, kindName)                                                           \
  class Class final : public ExtensionProduct {                                                           \
   public:                                                                                                \
    explicit Class(ProductManager& manager) : ExtensionProduct(manager, *extensionKindNamed(kindName)) {} \
  };
VELMORA_EXTENSION_KIND(CometsProduct, "CometsPackage")
VELMORA_EXTENSION_KIND(SatellitesProduct, "SatellitesPackage")
VELMORA_EXTENSION_KIND(TelescopeControlProduct, "TelescopeControlPackage")
VELMORA_EXTENSION_KIND(MoonMapProduct, "MoonMapPackage")
VELMORA_EXTENSION_KIND(ExtentedMapPackage, "ExtentedMapPackage")
VELMORA_EXTENSION_KIND(UniverseMapProduct, "UniverseMapPackage")
#undef VELMORA_EXTENSION_KIND

class VelmoraShareProduct final : public ExtensionProduct {
 public:
  explicit VelmoraShareProduct(ProductManager& manager);
  Value packageDownloaderDescriptor() override;
  // A completed synchronisation installs the shop's descriptor: the row then says the
  // photos are on the device, at once and at the next start.
  void packageDownloaderDidDownload(PackageDownloader& downloader) override;
};

class StoryProduct final : public Product {
 public:
  explicit StoryProduct(ProductManager& manager) : Product(manager) {}
  std::string kind() const override { return "StoryProduct"; }
  Value packageDownloaderDescriptor() override;
  // 0 for the tutorial stories, 1 for the tonight's-sky stories, 99 for the others.
  int displayOrder() const override;
  // The shop descriptor's "language" ("English" or "French").
  std::string language();
  // A complete story opens in the reader; any other is downloaded.
  void productButtonhasBeenTouched() override;
};

}  // namespace velmora
