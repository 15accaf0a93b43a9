// The list of moves an interrupted update leaves in a package's descriptor folder
// (content/PackageDownloader.h) from untrusted bytes: the input is that list, found as
// the package is checked at a start. The bytes 1, 2 and 3 stand for the package's files
// folder, its descriptor folder and a folder beside the home, so that lines name real
// places. The package's folders hold its update's staged files, the files they replace,
// and links out (to the folder beside, and under a staged name to a file there), the
// user's own and, run as root, another user's left while the caches were open. Once
// the package is checked the list is gone; nothing outside the package's folders was
// written, renamed or removed; no file came into them from outside: every file
// there holds bytes that one of them held; and the version the package records agrees
// with its files: the new product description stands only beside every new file, and
// no staged file is left to pass for part of a version later. The process works from the home, so a
// relative path is taken from there.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ShopSupport.h"
#include "content/PackageDownloader.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string filesFolder() { return fuzz::shopHome() + "/Caches/FilesRepository/package"; }
std::string descriptorFolder() { return fuzz::shopHome() + "/Caches/Products/package"; }
std::string besideFolder() { return fuzz::scratchFolder() + "/beside"; }

void put(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The package as an update stopped half-way leaves it, and the user's files beside.
void makeFolders() {
  std::error_code ec;
  for (const std::string& folder : {filesFolder(), descriptorFolder(), besideFolder()}) fs::remove_all(folder, ec);
  put(filesFolder() + "/.update.data.bin", "new data");
  put(filesFolder() + "/data.bin", "old data");
  put(filesFolder() + "/.update.more.bin", "new more");
  put(descriptorFolder() + "/.update.productDescription.xml", "new descriptor");
  put(descriptorFolder() + "/productDescription.xml", "old descriptor");
  put(besideFolder() + "/victim.txt", "the user's file");
  put(besideFolder() + "/.update.victim.txt", "the user's other file");
  fs::create_directory_symlink(besideFolder(), filesFolder() + "/outside", ec);
  fs::create_symlink(besideFolder() + "/victim.txt", filesFolder() + "/.update.link.bin", ec);
  if (::geteuid() != 0) return;  // handing a link to another user takes root
  for (const auto& [target, link] :
       {std::pair{besideFolder(), filesFolder() + "/theirs"},
        std::pair{besideFolder() + "/victim.txt", descriptorFolder() + "/.update.theirs.xml"}}) {
    fs::create_symlink(target, link, ec);
    if (ec || ::lchown(link.c_str(), 65534, 65534) != 0) std::abort();
  }
}

Value descriptor() {
  Value::Array files;
  for (const char* name : {"productDescription.xml", "data.bin", "more.bin", "link.bin"})
    files.push_back(Value(Value::Dictionary{{kFileNameKey, Value(name)}, {kFileSizeKey, Value(8)}}));
  return Value(Value::Dictionary{{kPackageDestinationFolderKey, Value(filesFolder())},
                                 {kPackageDescriptorFolderKey, Value(descriptorFolder())},
                                 {kPackageFilesKey, Value(std::move(files))}});
}

// The bytes of every regular file of the package's folders.
std::string bytesOf(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return "(no file)";
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::multiset<std::string> packageBytes() {
  std::multiset<std::string> out;
  for (const auto& [name, entry] : fuzz::treeOutside({}))
    if ((fuzz::liesInside(fuzz::scratchFolder() + "/" + name, filesFolder()) ||
         fuzz::liesInside(fuzz::scratchFolder() + "/" + name, descriptorFolder())) &&
        entry.rfind("file ", 0) == 0)
      out.insert(entry);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::makeShopHome("http://127.0.0.1:9/shop");
    if (::chdir(fuzz::shopHome().c_str()) != 0) std::abort();
    return true;
  }();
  (void)ready;
  makeFolders();
  std::string list;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    list += c == 1 ? filesFolder() : c == 2 ? descriptorFolder() : c == 3 ? besideFolder() : std::string(1, c);
  }
  put(descriptorFolder() + "/.update-commit", list);
  const std::vector<std::string> package = {filesFolder(), descriptorFolder()};
  const auto outside = fuzz::treeOutside(package);
  const auto bytesBefore = packageBytes();

  PackageDownloader downloader;
  downloader.setPackageDescriptor(descriptor());

  std::error_code ec;
  fuzz::require(!fs::exists(fs::symlink_status(descriptorFolder() + "/.update-commit", ec)),
                "the list of moves is gone once obeyed");
  fuzz::requireSameTree(outside, fuzz::treeOutside(package), "nothing outside the package's folders changes");
  for (const std::string& entry : packageBytes())
    fuzz::require(bytesBefore.count(entry) > 0, "no file comes into the package's folders from outside");
  if (bytesOf(descriptorFolder() + "/productDescription.xml") == "new descriptor")
    fuzz::require(
        bytesOf(filesFolder() + "/data.bin") == "new data" && bytesOf(filesFolder() + "/more.bin") == "new more",
        "the new version is recorded only beside all its new files");
  for (const std::string& staged : {filesFolder() + "/.update.data.bin", filesFolder() + "/.update.more.bin",
                                    descriptorFolder() + "/.update.productDescription.xml"})
    fuzz::require(!fs::is_regular_file(fs::symlink_status(staged, ec)),
                  "no staged file is left to be taken for a version later");
  fuzz::checkShopHome();
  return 0;
}
