#include "content/ExtensionsProductManager.h"

#include <mutex>
#include <sys/stat.h>

#include "platform/foundation/Paths.h"

namespace velmora {

namespace {

std::mutex& folderMutex() {
    static std::mutex& m = *new std::mutex();
    return m;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ExtensionsProductManager::filesRepositoryFolder() const {
    return Paths::caches() + "/FilesRepository";
}

std::optional<std::string> ExtensionsProductManager::pathForResource(std::string_view fileName) const {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." || fileName == "..")
        return std::nullopt;
    std::string downloaded = filesRepositoryFolder() + "/" + std::string(fileName);
    if (isRegularFile(downloaded)) return downloaded;
    std::string bundled = Paths::bundleResource(fileName);
    if (bundled.empty()) return std::nullopt;
    return bundled;
}

std::optional<std::string> ExtensionsProductManager::pathForResource(std::string_view name,
                                                                    std::string_view type) const {
    std::string fileName(name);
    if (!type.empty()) {
        fileName += '.';
        fileName += type;
    }
    return pathForResource(fileName);
}

std::string ExtensionsProductManager::asteroidsResourcesFolder() const {
    std::lock_guard<std::mutex> lock(folderMutex());
    if (asteroidsProductFolder_) return *asteroidsProductFolder_;
    return Paths::bundle();
}

void ExtensionsProductManager::setAsteroidsProductFolder(std::optional<std::string> folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    asteroidsProductFolder_ = std::move(folder);
}

void ExtensionsProductManager::requestProducts() {}

}  // namespace velmora
