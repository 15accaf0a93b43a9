/*
 * Turns package descriptors into products and keeps, for each extension kind, a plain pointer to
 * the product added last. makeProduct chooses the class from the descriptor's kind; productAdded
 * and productRemoved keep the pointers in step with products_. The resource look-ups use none of
 * this state and go straight to ResourceFiles.
 */
#include "content/ExtensionsProductManager.h"

namespace velmora {

ExtensionsProductManager::ExtensionsProductManager() {
  setUp("Extensions", 1000000.0f, "ExtensionsProductManager_cache.xml");
}

std::optional<std::string> ExtensionsProductManager::pathForResource(std::string_view fileName) const {
  return ResourceFiles::pathForResource(fileName);
}

std::optional<std::string> ExtensionsProductManager::pathForResource(std::string_view name,
                                                                     std::string_view type) const {
  return ResourceFiles::pathForResource(name, type);
}

std::string ExtensionsProductManager::asteroidsResourcesFolder() const {
  return ResourceFiles::asteroidsResourcesFolder();
}

void ExtensionsProductManager::setAsteroidsProductFolder(std::optional<std::string> folder) {
  ResourceFiles::setAsteroidsPackageFolder(std::move(folder));
}

// The kind must match one of these strings exactly, spelling included, as in "ExtentedMapPackage";
// anything else gives nullptr.
std::unique_ptr<Product> ExtensionsProductManager::makeProduct(const Value& descriptor) {
  const std::string kind = descriptor[kProductKindKey].toString();
  if (kind == "AsteroidsPackage") return std::make_unique<AsteroidProduct>(*this);
  if (kind == "CometsPackage") return std::make_unique<CometsProduct>(*this);
  if (kind == "SatellitesPackage") return std::make_unique<SatellitesProduct>(*this);
  if (kind == "TelescopeControlPackage") return std::make_unique<TelescopeControlProduct>(*this);
  if (kind == "MoonMapPackage") return std::make_unique<MoonMapProduct>(*this);
  if (kind == "ExtentedMapPackage") return std::make_unique<ExtentedMapPackage>(*this);
  if (kind == "VelmoraSharePackage") return std::make_unique<VelmoraShareProduct>(*this);
  if (kind == "UniverseMapPackage") return std::make_unique<UniverseMapProduct>(*this);
  return nullptr;
}

// The casts are tried one after another with no early exit; a product of none of these types
// leaves the fields as they were.
void ExtensionsProductManager::productAdded(Product& product) {
  // A second product of a kind takes the field over; both stay in the products.
  if (auto* p = dynamic_cast<AsteroidProduct*>(&product)) asteroid_ = p;
  if (auto* p = dynamic_cast<CometsProduct*>(&product)) comets_ = p;
  if (auto* p = dynamic_cast<SatellitesProduct*>(&product)) satellites_ = p;
  if (auto* p = dynamic_cast<TelescopeControlProduct*>(&product)) telescopeControl_ = p;
  if (auto* p = dynamic_cast<MoonMapProduct*>(&product)) moonMap_ = p;
  if (auto* p = dynamic_cast<ExtentedMapPackage*>(&product)) extentedMap_ = p;
  if (auto* p = dynamic_cast<VelmoraShareProduct*>(&product)) velmoraShare_ = p;
  if (auto* p = dynamic_cast<UniverseMapProduct*>(&product)) universeMap_ = p;
}

void ExtensionsProductManager::productRemoved(Product& product) {
  // Each kind's field goes to the last other product of that kind, as if it had never been.
  asteroid_ = nullptr;
  // Cleared before the rebuild: a kind with no product left would otherwise keep a pointer to the
  // removed one.
  comets_ = nullptr;
  satellites_ = nullptr;
  telescopeControl_ = nullptr;
  moonMap_ = nullptr;
  extentedMap_ = nullptr;
  velmoraShare_ = nullptr;
  universeMap_ = nullptr;
  // The removed product may still be in products_, so it is skipped by address. With comets A then
  // B, removing B ends with comets_ at A; removing A leaves it at B.
  for (const auto& p : products_)
    if (p.get() != &product) productAdded(*p);
}

}  // namespace velmora
