#pragma once
// The product manager of the extension packages, and the look-up of every data file
// that downloaded extension content may replace.
//
// Contents
//   ExtensionsProductManager      products of the extension kinds, by kind
//   pathForResource               downloaded copy first, then the bundle
//   asteroidsResourcesFolder      folder of the asteroid element files
//   requestProducts               asks the content server for the list (ProductManager)
//
// The look-up itself is ResourceFiles' (services), which the layers below content call
// directly: <Caches>/FilesRepository/ExtensionsFolder, then the bundle. It looks only
// at a file's existence, never at a product's state. Main thread only, except the
// look-up, which is safe from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "content/ProductKinds.h"
#include "content/ProductManager.h"
#include "services/ResourceFiles.h"

namespace velmora {

class ExtensionsProductManager : public ProductManager {
 public:
  ExtensionsProductManager();

  std::string productsFolderName() const override { return "ExtensionsFolder"; }
  std::string managerName() const override { return "ExtensionsProductManager"; }

  // "<name>.<type>" in the files repository when such a file exists there,
  // otherwise the bundle's file of that name; nullopt when neither exists.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
  std::optional<std::string> pathForResource(std::string_view fileName) const;

  // The asteroid package's repository folder while that package is complete,
  // otherwise the bundle's resource folder.
  std::string asteroidsResourcesFolder() const;
  // Overrides the asteroid folder (a complete package elsewhere), or clears it.
  void setAsteroidsProductFolder(std::optional<std::string> folder);

  // The product of each kind, or nullptr.
  AsteroidProduct* asteroidProduct() const { return asteroid_; }
  CometsProduct* cometsProduct() const { return comets_; }
  SatellitesProduct* satellitesProduct() const { return satellites_; }
  TelescopeControlProduct* telescopeControlProduct() const { return telescopeControl_; }
  MoonMapProduct* moonMapProduct() const { return moonMap_; }
  ExtentedMapPackage* extentedMapPackage() const { return extentedMap_; }
  VelmoraShareProduct* velmoraShareProduct() const { return velmoraShare_; }
  UniverseMapProduct* universeMapProduct() const { return universeMap_; }

 protected:
  std::unique_ptr<Product> makeProduct(const Value& descriptor) override;
  void productAdded(Product& product) override;
  void productRemoved(Product& product) override;

 private:
  AsteroidProduct* asteroid_ = nullptr;
  CometsProduct* comets_ = nullptr;
  SatellitesProduct* satellites_ = nullptr;
  TelescopeControlProduct* telescopeControl_ = nullptr;
  MoonMapProduct* moonMap_ = nullptr;
  ExtentedMapPackage* extentedMap_ = nullptr;
  VelmoraShareProduct* velmoraShare_ = nullptr;
  UniverseMapProduct* universeMap_ = nullptr;
};

}  // namespace velmora
