// The shop's product lists (content/ProductManager.h) and the package entries of their
// descriptors (content/PackageDownloader.h) from untrusted bytes: the input is the reply
// to a list request, merged by both product managers as they merge a reply. Product
// identifiers and file names name folders and files, so the merge writes nothing
// outside the managers' folders and leaves the user's files as they were; each
// package's files lie inside its folder; and managers made afresh rebuild the same
// products from what the merge stored.
#include <set>
#include <string>
#include <string_view>

#include "ShopSupport.h"
#include "content/ExtensionsProductManager.h"
#include "content/StoriesProductManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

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
        fuzz::require(fuzz::liesInside(package.fullPathForFile(entry.filename), folder),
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
    fuzz::makeShopHome("http://127.0.0.1:9/shop");  // never asked: no update check is due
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
