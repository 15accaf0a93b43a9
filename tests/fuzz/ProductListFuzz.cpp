// The shop's product lists (content/ProductManager.h) and the package entries of their
// descriptors (content/PackageDownloader.h) from untrusted bytes: the input is the reply
// to a list request, merged by both product managers as they merge a reply. Product
// identifiers and file names name folders and files, so the merge writes nothing
// outside the managers' folders and leaves the user's files as they were; each
// package's files lie inside its folder; and managers made afresh rebuild the same
// products from what the merge stored.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "content/ExtensionsProductManager.h"
#include "content/StoriesProductManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "services/SettingsManager.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

constexpr const char kUserFileText[] = "the user's own notes";

std::string home() { return fuzz::scratchFolder() + "/home"; }
std::string userFile() { return home() + "/Documents/notes.txt"; }

bool inside(const fs::path& path, const std::string& folder) {
  const std::string p = path.lexically_normal().string(), f = fs::path(folder).lexically_normal().string();
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

bool within(const fs::path& path, const std::string& folder) {
  return path.lexically_normal() == fs::path(folder).lexically_normal() || inside(path, folder);
}

// Everything under the home is the user's file, the settings, or inside the caches.
void checkHome() {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == userFile() || p == home() + "/Documents" || within(p, home() + "/Library") || within(p, Paths::caches()))
      continue;
    fuzz::require(false, "the merge writes only inside the managers' folders");
  }
  std::ifstream in(userFile());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fuzz::require(text == kUserFileText, "the user's files are left as they were");
}

std::set<std::string> merge(ProductManager& manager, const Value::Array& list) {
  manager.productRequesterHasReturnedProducts(manager.productRequester(), list);
  std::set<std::string> identifiers;
  for (const auto& product : manager.products()) {
    fuzz::require(isReverseDomainIdentifier(product->identifier()), "a product's identifier names a folder");
    identifiers.insert(product->identifier());
    PackageDownloader& package = product->packageDownloader();
    package.setPackageDescriptor(product->packageDownloaderDescriptor());  // as a download starts
    const std::string folder = package.destinationFolderPath();
    for (const auto& entry : PackageDownloader::fileEntriesOf(product->shopProductDescription())) {
      if (!folder.empty() && entry.filename != kProductDescriptionFile)
        fuzz::require(inside(package.fullPathForFile(entry.filename), folder),
                      "a package's files lie inside its folder");
      fuzz::require(!entry.filesize || *entry.filesize >= 0, "a file size is never negative");
    }
    const float progress = package.downloadProgress();
    fuzz::require(progress >= 0 && progress <= 1, "a package's progress is 0 to 1");
  }
  return identifiers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    Paths::setHome(home());
    Paths::setBundle(fuzz::scratchFolder() + "/bundle");
    fs::create_directories(fuzz::scratchFolder() + "/bundle");
    fs::create_directories(home() + "/Documents");
    std::ofstream(userFile()) << kUserFileText;
    setProductsShopURL("http://127.0.0.1:9/shop");  // never asked: no update check is due
    for (const char* m : {"ExtensionsProductManager", "StoriesProductManager"})
      SettingsManager::sharedManager().setDouble(std::string("LastUpdateCheckingDate_") + m, Clock::current()->now());
    return true;
  }();
  (void)ready;
  Result<Value> reply = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply || !reply->isArray()) return 0;
  for (const Value& entry : reply->array())
    if (!entry.isDictionary()) return 0;  // the requester refuses such a reply whole
  std::error_code ec;
  fs::remove_all(Paths::caches(), ec);
  std::set<std::string> extensions, stories;
  {
    ExtensionsProductManager manager;
    extensions = merge(manager, reply->array());
  }
  {
    StoriesProductManager manager;
    stories = merge(manager, reply->array());
  }
  RunLoop::main().runFor(0);
  checkHome();
  ExtensionsProductManager extensionsAgain;
  StoriesProductManager storiesAgain;
  std::set<std::string> again;
  for (const auto& product : extensionsAgain.products()) again.insert(product->identifier());
  fuzz::require(again == extensions, "the stored extension products are rebuilt the same");
  again.clear();
  for (const auto& product : storiesAgain.products()) again.insert(product->identifier());
  fuzz::require(again == stories, "the stored stories are rebuilt the same");
  return 0;
}
