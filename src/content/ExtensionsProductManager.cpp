#include "content/ExtensionsProductManager.h"

namespace velmora {

std::string ExtensionsProductManager::filesRepositoryFolder() const { return ResourceFiles::filesRepositoryFolder(); }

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

void ExtensionsProductManager::requestProducts() {}

}  // namespace velmora
