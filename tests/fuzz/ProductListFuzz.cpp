// The shop's product lists (content/ProductManager.h) and the package entries of their
// descriptors (content/PackageDownloader.h) from untrusted bytes: the input is the reply
// to a list request, merged by both product managers as they merge a reply. Product
// identifiers and file names name folders and files, so the merge writes nothing
// outside the managers' folders and leaves the user's files as they were; each
// package's files lie inside its folder; once every package's files are on the device
// (each holding bytes of the list: a file's base address) and the packages are checked
// again, as after a download and at each start, nothing outside the products' folders
// (a product's shop folder is stored once it is installed) was written or renamed; a
// list gives a manager at most its bound of products; and managers made afresh rebuild
// the products that were installed, from what they stored. The process works from the
// home, as a program started there: a relative path in what a package holds is taken
// from it. Run as root, another user's link may stand at one of the managers' folders
// (ShopSupport.h): nothing it leads to changes.
#include <unistd.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ShopSupport.h"
#include "content/ExtensionsProductManager.h"
#include "content/StoriesProductManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

void merge(ProductManager& manager, const Value::Array& list) {
  manager.productRequesterHasReturnedProducts(manager.productRequester(), list);
  fuzz::require(manager.products().size() <= ProductManager::kMostListedProducts, "a list's products are bounded");
  for (const auto& product : manager.products()) {
    fuzz::require(isReverseDomainIdentifier(product->identifier()), "a product's identifier names a folder");
    PackageDownloader& package = product->packageDownloader();
    package.setPackageDescriptor(product->packageDownloaderDescriptor());  // as a download starts
    const std::string folder = package.destinationFolderPath();
    for (const auto& entry : PackageDownloader::fileEntriesOf(product->shopProductDescription())) {
      if (!folder.empty() && entry.filename != kProductDescriptionFile)
        fuzz::require(fuzz::liesInside(package.fullPathForFile(entry.filename), folder),
                      "a package's files lie inside its folder");
      fuzz::require(!entry.filesize || *entry.filesize >= 0, "a file size is never negative");
    }
    const float progress = package.downloadProgress();
    fuzz::require(progress >= 0 && progress <= 1, "a package's progress is 0 to 1");
  }
}

// The products a start builds again: installed, their shop descriptor stored.
std::set<std::string> kept(const ProductManager& manager) {
  std::set<std::string> identifiers;
  std::error_code ec;
  for (const auto& product : manager.products())
    if (product->isInstalled() && fs::is_regular_file(product->shopProductFolder() + "/" + kProductDescriptionFile, ec))
      identifiers.insert(product->identifier());
  return identifiers;
}

void addPackageFolders(ProductManager& manager, std::vector<std::string>& folders) {
  for (const auto& product : manager.products()) {
    folders.push_back(product->productFolder());
    folders.push_back(product->shopProductFolder());  // stored once the package is installed
    folders.push_back(product->packageDownloader().destinationFolderPath());
  }
}

// What a download leaves: every file the package may have, with bytes its server chose,
// the package's descriptor being the one the list gave.
void installAsDownloaded(ProductManager& manager) {
  for (const auto& product : manager.products()) {
    PackageDownloader& package = product->packageDownloader();
    package.setPackageDescriptor(product->packageDownloaderDescriptor());
    const Value& shop = product->shopProductDescription();
    const std::string descriptor = writeXmlPropertyList(shop).valueOr(std::string());
    // Written as the downloader writes, into the user's own folders only.
    for (const auto& entry : PackageDownloader::fileEntriesOf(shop))
      static_cast<void>(
          writeFileAtomically(package.fullPathForFile(entry.filename),
                              entry.filename == kProductDescriptionFile ? descriptor : entry.urlInBaseRepository));
    product->contentStatusCheck();  // as after the download, and at the next start
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::makeShopHome("http://127.0.0.1:9/shop");  // never asked: no update check is due
    if (::chdir(fuzz::shopHome().c_str()) != 0) std::abort();
    return true;
  }();
  (void)ready;
  Result<Value> reply = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply || !reply->isArray()) return 0;
  for (const Value& entry : reply->array())
    if (!entry.isDictionary()) return 0;  // the requester refuses such a reply whole
  std::error_code ec;
  fs::remove_all(Paths::caches(), ec);
  fuzz::plantOthersLink(size);
  std::set<std::string> extensions, stories;
  {
    ExtensionsProductManager extensionsManager;
    merge(extensionsManager, reply->array());
    StoriesProductManager storiesManager;
    merge(storiesManager, reply->array());
    std::vector<std::string> packageFolders;
    addPackageFolders(extensionsManager, packageFolders);
    addPackageFolders(storiesManager, packageFolders);
    const auto before = fuzz::treeOutside(packageFolders);
    installAsDownloaded(extensionsManager);
    installAsDownloaded(storiesManager);
    fuzz::requireSameTree(before, fuzz::treeOutside(packageFolders),
                          "what a package holds writes and renames nothing outside the products' folders");
    extensions = kept(extensionsManager);
    stories = kept(storiesManager);
  }
  RunLoop::main().runFor(0);
  fuzz::checkShopHome();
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
