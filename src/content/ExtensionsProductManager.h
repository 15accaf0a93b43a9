#pragma once
// Look-up of data files that downloaded extension content may replace.
//
// Contents
//   ASTEROIDS_ELEMENTS_HAVE_UPDATED, COMETS_ELEMENTS_HAVE_UPDATED   notification names
//   ExtensionsProductManager::filesRepositoryFolder   <Caches>/FilesRepository
//   ExtensionsProductManager::pathForResource          downloaded copy first, then the bundle
//   ExtensionsProductManager::asteroidsResourcesFolder folder of the asteroid element files
//   ExtensionsProductManager::requestProducts          asks the content server (not yet wired)
//
// The look-up itself is ResourceFiles' (services), which the layers below content
// call directly; listing, buying and downloading extension products come with the
// content subsystem. Safe to call from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "services/ResourceFiles.h"

namespace velmora {

class ExtensionsProductManager {
 public:
  // The folder that holds downloaded data files: <Caches>/FilesRepository.
  std::string filesRepositoryFolder() const;

  // "<name>.<type>" in the files repository when such a file exists there,
  // otherwise the bundle's file of that name; nullopt when neither exists.
  // Creates and downloads nothing.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
  // The same for a file name that already carries its extension.
  std::optional<std::string> pathForResource(std::string_view fileName) const;

  // The repository folder of the asteroid content product when it is complete,
  // otherwise the bundle's resource folder. No product is known yet, so this
  // is the bundle folder unless a complete asteroid package was registered.
  std::string asteroidsResourcesFolder() const;
  // Marks the asteroid package's folder as complete (state 3) or not.
  void setAsteroidsProductFolder(std::optional<std::string> folder);

  // Starts the request of the list of extension products. Does nothing yet.
  void requestProducts();
};

}  // namespace velmora
