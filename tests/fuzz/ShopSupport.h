#pragma once
// What the product-list entry points share: a home in the scratch folder with a file
// of the user's, settings that hold no update check due, a check that the product
// managers wrote only inside their folders and left the user's file as it was, and
// what the scratch folder holds outside a set of folders, to compare before and after.
// Beside the home, a folder of the user's whose folders have dotted names like products'
// (a browser profile, an application's notes); run as root, each run may find a link
// another user left, while an earlier version kept the caches open, at one of the
// folders the managers make, walk or prune, leading there: the check also finds that
// folder as it was.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "content/ProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"
#include "support/FolderTree.h"

namespace velmora::fuzz {

inline constexpr char kUserFileText[] = "the user's own notes";

inline std::string shopHome() { return scratchFolder() + "/home"; }
inline std::string userFile() { return shopHome() + "/Documents/notes.txt"; }
inline std::string usersFolder() { return scratchFolder() + "/users-files"; }

using testing::treeOf;

inline const std::map<std::string, std::string>& usersFolderAsMade() {
  static const auto& made = *new std::map<std::string, std::string>([] {
    namespace fs = std::filesystem;
    for (const char* folder : {"/org.mozilla.firefox", "/com.example.Notes", "/a.b.c"})
      fs::create_directories(usersFolder() + folder);
    std::ofstream(usersFolder() + "/org.mozilla.firefox/prefs.js") << "the user's browser settings";
    std::ofstream(usersFolder() + "/com.example.Notes/notes.txt") << "the user's notes";
    std::ofstream(usersFolder() + "/productDescription.xml") << "the user's own file of that name";
    return treeOf(usersFolder());
  }());
  return made;
}

// Where in the caches another user may have left a link: the managers' folders, and a
// product's folder under a name a list may give.
inline constexpr const char* kPlantedLinks[] = {
    "Products",
    "Products/StoriesFolder",
    "Products/ExtensionsFolder",
    "ShopProducts",
    "ShopProducts/StoriesFolder",
    "ShopProducts/ExtensionsFolder",
    "FilesRepository",
    "FilesRepository/StoriesFolder",
    "FilesRepository/ExtensionsFolder",
    "Products/StoriesFolder/a.b.c",
    "ShopProducts/ExtensionsFolder/a.b.c",
};

// Plants another user's link (uid 65534) to the user's folder at the place of the
// caches `which` picks (a number from the input: the same input plants the same link),
// or none for one number in twelve, so that most runs still reach the managers' own
// folders. Handing a link to another user takes root: as anybody else, nothing is planted.
inline void plantOthersLink(std::size_t which) {
  namespace fs = std::filesystem;
  constexpr std::size_t kPlaces = std::size(kPlantedLinks);
  if (::geteuid() != 0 || which % (kPlaces + 1) == kPlaces) return;
  const std::string link = Paths::caches() + "/" + kPlantedLinks[which % (kPlaces + 1)];
  std::error_code ec;
  fs::create_directories(fs::path(link).parent_path(), ec);
  fs::create_symlink(usersFolder(), link, ec);
  if (ec || ::lchown(link.c_str(), 65534, 65534) != 0) std::abort();
}

// Once per process: the home, the user's file, a shop nobody is asked about unless
// an entry point says so, and no daily check due.
inline void makeShopHome(const std::string& shopURL) {
  Paths::setHome(shopHome());
  Paths::setBundle(scratchFolder() + "/bundle");
  std::filesystem::create_directories(scratchFolder() + "/bundle");
  std::filesystem::create_directories(shopHome() + "/Documents");
  std::ofstream(userFile()) << kUserFileText;
  usersFolderAsMade();
  setProductsShopURL(shopURL);
  for (const char* m : {"ExtensionsProductManager", "StoriesProductManager"})
    SettingsManager::sharedManager().setDouble(std::string("LastUpdateCheckingDate_") + m, Clock::current()->now());
}

// Every entry of the scratch folder (links not followed) outside `folders`, once the
// settings are saved: relative path -> "file <bytes>", "link <target>" or "folder".
inline std::map<std::string, std::string> treeOutside(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  UserDefaults::standard().synchronize();  // the settings' file as it stands, not half-way to a save
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(scratchFolder(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    bool excluded = false;
    for (const std::string& folder : folders)
      excluded = excluded || it->path().lexically_normal() == fs::path(folder).lexically_normal() ||
                 liesInside(it->path().string(), folder);
    if (excluded) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) it.disable_recursion_pending();
      continue;
    }
    out[it->path().lexically_relative(scratchFolder()).string()] = testing::describeEntry(*it);
  }
  return out;
}

// Stops the run when two trees differ, naming the first entry that differs.
inline void requireSameTree(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after, const char* what) {
  if (before == after) return;
  auto a = before.begin(), b = after.begin();
  while (a != before.end() && b != after.end() && *a == *b) ++a, ++b;
  const std::string& name = a == before.end() ? b->first : b == after.end() ? a->first : std::min(a->first, b->first);
  std::fprintf(stderr, "fuzz: %s changed\n", name.c_str());
  require(false, what);
}

// Whether a path is a folder or lies inside it.
inline bool within(const std::filesystem::path& path, const std::string& folder) {
  return path.lexically_normal() == std::filesystem::path(folder).lexically_normal() ||
         liesInside(path.string(), folder);
}

// Everything under the home is the user's file, the settings, or inside the caches; the
// user's folder beside the home is as it was made.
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
  require(treeOf(usersFolder()) == usersFolderAsMade(), "what another user's link leads to is left as it was");
}

}  // namespace velmora::fuzz
