#pragma once
// Where every data file is found: downloaded extension content replaces the bundle's
// files, so the copy in the files repository is looked up first, then the bundle's.
// The content subsystem downloads into the repository and announces updates; the
// catalogues, computers and renderers below it find their files here.
//
// Contents
//   ASTEROIDS_ELEMENTS_HAVE_UPDATED, COMETS_ELEMENTS_HAVE_UPDATED   notification names
//   ResourceFiles::filesRepositoryFolder     <Caches>/FilesRepository/ExtensionsFolder
//   ResourceFiles::pathForResource           downloaded copy first, then the bundle
//   ResourceFiles::asteroidsResourcesFolder  folder of the asteroid element files
//   ResourceFiles::setAsteroidsPackageFolder the complete asteroid package's folder, or none
// Safe to call from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Default-centre notifications, object nil, no user info: a finished download
// replaced the asteroid (comet) element files.
inline constexpr const char* ASTEROIDS_ELEMENTS_HAVE_UPDATED = "ASTEROIDS_ELEMENTS_HAVE_UPDATED";
inline constexpr const char* COMETS_ELEMENTS_HAVE_UPDATED = "COMETS_ELEMENTS_HAVE_UPDATED";

class ResourceFiles {
 public:
  // The folder of the downloaded extension files: <Caches>/FilesRepository/ExtensionsFolder.
  static std::string filesRepositoryFolder();

  // "<name>.<type>" in the files repository when such a regular file exists there,
  // otherwise the bundle's file of that name; nullopt when neither exists or the
  // name is not a plain file name. Creates and downloads nothing.
  static std::optional<std::string> pathForResource(std::string_view name, std::string_view type);
  // The same for a file name that already carries its extension.
  static std::optional<std::string> pathForResource(std::string_view fileName);
  // The path, or the empty string when the file is missing.
  static std::string pathOrEmpty(std::string_view fileName) {
    return pathForResource(fileName).value_or(std::string());
  }

  // The folder of the complete asteroid package when one is registered, otherwise
  // the bundle's resource folder.
  static std::string asteroidsResourcesFolder();
  static void setAsteroidsPackageFolder(std::optional<std::string> folder);
};

}  // namespace velmora
