#pragma once
// What the product-list entry points share: a home in the scratch folder with a file
// of the user's, settings that hold no update check due, and a check that the product
// managers wrote only inside their folders and left the user's file as it was.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "content/ProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "services/SettingsManager.h"

namespace velmora::fuzz {

inline constexpr char kUserFileText[] = "the user's own notes";

inline std::string shopHome() { return scratchFolder() + "/home"; }
inline std::string userFile() { return shopHome() + "/Documents/notes.txt"; }

// Once per process: the home, the user's file, a shop nobody is asked about unless
// an entry point says so, and no daily check due.
inline void makeShopHome(const std::string& shopURL) {
  Paths::setHome(shopHome());
  Paths::setBundle(scratchFolder() + "/bundle");
  std::filesystem::create_directories(scratchFolder() + "/bundle");
  std::filesystem::create_directories(shopHome() + "/Documents");
  std::ofstream(userFile()) << kUserFileText;
  setProductsShopURL(shopURL);
  for (const char* m : {"ExtensionsProductManager", "StoriesProductManager"})
    SettingsManager::sharedManager().setDouble(std::string("LastUpdateCheckingDate_") + m, Clock::current()->now());
}

// Whether a path is a folder or lies inside it.
inline bool within(const std::filesystem::path& path, const std::string& folder) {
  return path.lexically_normal() == std::filesystem::path(folder).lexically_normal() ||
         liesInside(path.string(), folder);
}

// Everything under the home is the user's file, the settings, or inside the caches.
inline void checkShopHome() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(shopHome(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == userFile() || p == shopHome() + "/Documents" || within(p, shopHome() + "/Library") ||
        within(p, Paths::caches()))
      continue;
    require(false, "the product managers write only inside their folders");
  }
  std::ifstream in(userFile());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  require(text == kUserFileText, "the user's files are left as they were");
}

}  // namespace velmora::fuzz
