// The favourite and recent-object lists (catalogues/FavoritesCatalog.h) from untrusted
// bytes: the input is both list files of the Documents folder. A list that does not read
// is left as it is on disk, whatever the user adds; one that reads takes the user's
// additions and removals, and what it saves reads back as the same lists.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "catalogues/FavoritesCatalog.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the result can be compared byte for byte with the input.
// A file that can't be opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists are compared through their XML form. One that has no such form becomes a fixed marker, so
// two of those compare equal.
std::string text(const Value::Array& list) {
  Result<std::string> xml = writeXmlPropertyList(Value(list));
  return xml ? xml.value() : std::string("(no form)");
}

Value object(const char* kind, std::int64_t index, const char* name) {
  return Value(Value::Dictionary{{"objectKind", Value(kind)}, {"index", Value(index)}, {"name", Value(name)}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string folder = fuzz::scratchFolder() + "/Documents";
  // The scratch folder lasts for the whole process, so what the previous input left is cleared
  // first.
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Declared outside the block so they outlive the first catalogue and can be compared with what
  // the second one reads.
  std::string recentText, featuredText;
  {
    FavoritesCatalog catalog(folder, nullptr);
    // The catalogue supplies the paths, so it exists before the files do and has to load them
    // explicitly afterwards. Each temporary stream closes at the end of its statement, before that
    // load.
    for (const std::string& path : {catalog.recentListPath(), catalog.featuredListPath()})
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    catalog.loadFeaturedAndRecentObjects();
    const bool readable = catalog.hasRecentList();
    fuzz::require(readable == catalog.hasFeaturedList(), "the same bytes read the same as either list");
    const std::size_t before = catalog.recentObjects().size();
    catalog.addObjectToRecent(object("S", 7, "Betelgeuse"));
    catalog.addObjectToFeatured(object("D", 42, "M 42"));
    catalog.addObjectToRecent(object("W", 3, "NGC 2024"));
    catalog.deleteObjectFromRecent(1);
    catalog.deleteObjectFromFeatured(0);
    // An index far past the end, which the catalogue has to tolerate.
    catalog.deleteObjectFromFeatured(4000000000u);
    // The edits above ran on unreadable lists too, so this shows that they did not overwrite the
    // files.
    if (!readable) {
      fuzz::require(contents(catalog.recentListPath()) == bytes, "an unreadable recent list is left as it was");
      fuzz::require(contents(catalog.featuredListPath()) == bytes, "an unreadable favourite list is left as it was");
      return 0;
    }
    // The bound leaves the deletion out: with 5 entries before, up to 7 pass.
    fuzz::require(catalog.recentObjects().size() <= std::max<std::size_t>(before + 2, 2),
                  "the recent list grows by what was added");
    recentText = text(catalog.recentObjects());
    featuredText = text(catalog.featuredObjects());
  }
  // A fresh catalogue on the same folder has only the files to go by, and must have its lists
  // without an explicit load call.
  FavoritesCatalog again(folder, nullptr);
  fuzz::require(again.hasRecentList() && again.hasFeaturedList(), "saved lists read again");
  fuzz::require(text(again.recentObjects()) == recentText, "the recent list reads back the same");
  fuzz::require(text(again.featuredObjects()) == featuredText, "the favourite list reads back the same");
  return 0;
}
