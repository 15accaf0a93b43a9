// The install of the stories the program brings (content/StoriesProductManager.h) from
// untrusted bytes: the input is the descriptor of a story folder of the bundle, beside
// a section file and a link to a file elsewhere in the bundle (an installation made of
// links). The install writes only in the stories' folders and leaves the user's files
// as they were; a story said to be installed is whole in its folder (its descriptor and
// every file of the bundle's folder, as files with the same bytes) and complete; none
// is installed twice, neither by the same manager nor by one made afresh. Run as root,
// another user's link may stand at one of the managers' folders (ShopSupport.h): nothing
// it leads to changes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "ShopSupport.h"
#include "content/StoriesProductManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string storyInBundle() { return fuzz::scratchFolder() + "/bundle/" + kBundledStoryGroups[0] + "/story"; }

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::makeShopHome("http://127.0.0.1:9/shop");  // never asked: no update check is due
    fs::create_directories(storyInBundle());
    std::ofstream(storyInBundle() + "/section0.plist") << "<plist><dict/></plist>";
    std::ofstream(fuzz::scratchFolder() + "/bundle/shared.plist") << "<plist><array/></plist>";
    fs::create_symlink(fuzz::scratchFolder() + "/bundle/shared.plist", storyInBundle() + "/linked.plist");
    return true;
  }();
  (void)ready;
  std::error_code ec;
  fs::remove_all(Paths::caches(), ec);
  fuzz::plantOthersLink(size);
  std::ofstream(storyInBundle() + "/" + kProductDescriptionFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const auto outside = fuzz::treeOutside({Paths::caches()});
  {
    StoriesProductManager manager;
    const int installed = manager.installBundledStories();
    fuzz::require(installed == 0 || installed == 1, "one story folder installs at most one story");
    if (installed == 1) {
      Result<Value> book = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
      fuzz::require(book && book->isDictionary(), "an installed story has a descriptor");
      const Product* story = manager.productForIdentifier((*book)[kProductIdKey].toString());
      fuzz::require(story != nullptr, "an installed story is a product");
      fuzz::require(fuzz::liesInside(story->productFolder(), Paths::caches()), "a story's folder lies in the caches");
      for (const auto& entry : fs::directory_iterator(storyInBundle())) {
        const std::string copy = story->productFolder() + "/" + entry.path().filename().string();
        fuzz::require(fs::is_regular_file(fs::symlink_status(copy, ec)), "an installed story's files are files");
        fuzz::require(bytesOf(copy) == bytesOf(entry.path().string()), "an installed story's files are the bundle's");
      }
      fuzz::require(story->productState() == 3, "an installed story is complete");
    }
    fuzz::require(manager.installBundledStories() == 0, "an installed story is not installed again");
  }
  StoriesProductManager again;
  fuzz::require(again.installBundledStories() == 0, "a fresh start installs nothing installed before");
  RunLoop::main().runFor(0);
  fuzz::require(fuzz::treeOutside({Paths::caches()}) == outside, "the install writes only in the caches");
  fuzz::checkShopHome();
  return 0;
}
