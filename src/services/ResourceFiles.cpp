/*
 * Turns file names into paths by looking at the disk on every call, so a newly downloaded copy is
 * found at the next lookup. The asteroid package folder is separate state, one optional path
 * guarded by a mutex, and pathForResource does not consult it.
 */
#include "services/ResourceFiles.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

namespace velmora {

namespace {

// Never destroyed, so it can still be locked during static destruction at exit.
std::mutex& folderMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}

std::optional<std::string>& asteroidsPackageFolder() {
  static auto& folder = *new std::optional<std::string>();
  return folder;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  // A folder bearing the file's name fails this test, and the lookup goes on to the bundle.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ResourceFiles::filesRepositoryFolder() { return Paths::caches() + "/FilesRepository/ExtensionsFolder"; }

std::optional<std::string> ResourceFiles::pathForResource(std::string_view fileName) {
  if (!isPlainFileName(fileName)) return std::nullopt;
  std::string downloaded = filesRepositoryFolder() + "/" + std::string(fileName);
  if (isRegularFile(downloaded)) return downloaded;
  std::string bundled = Paths::bundleResource(fileName);
  if (bundled.empty()) return std::nullopt;
  return bundled;
}

std::optional<std::string> ResourceFiles::pathForResource(std::string_view name, std::string_view type) {
  std::string fileName(name);
  // An empty type adds no dot, so the name is looked up as it stands.
  if (!type.empty()) {
    fileName += '.';
    fileName += type;
  }
  return pathForResource(fileName);
}

std::string ResourceFiles::asteroidsResourcesFolder() {
  std::lock_guard<std::mutex> lock(folderMutex());
  if (asteroidsPackageFolder()) return *asteroidsPackageFolder();
  return Paths::bundle();
}

void ResourceFiles::setAsteroidsPackageFolder(std::optional<std::string> folder) {
  std::lock_guard<std::mutex> lock(folderMutex());
  asteroidsPackageFolder() = std::move(folder);
}

}  // namespace velmora
