// The strings tables (platform/foundation/Localized.h) from untrusted bytes: the input is
// the bundle's table. Every key answers a text, its own when the table has none.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    Paths::setBundle(fuzz::scratchFolder() + "/bundle");
    std::filesystem::create_directories(fuzz::scratchFolder() + "/bundle/en");
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(fuzz::scratchFolder() + "/bundle/en/Localizable.strings.xml", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(size));
  clearLocalizedCache();
  Result<Value> table = parsePropertyList(bytes);
  for (std::string_view key : {"Location", "Cancel", "", "%@ and %@", "\xff"}) {
    const std::string text = localized(key);
    if (!table || !table->isDictionary() || !(*table)[std::string(key)].isString())
      fuzz::require(text == key, "a key the table does not hold answers itself");
  }
  if (table && table->isDictionary())
    for (const auto& entry : table->dictionary()) {
      const Value& text = (*table)[entry.first];
      if (text.isString()) fuzz::require(localized(entry.first) == text.string(), "a key answers the table's text");
    }
  (void)localized("Location", "text");  // a table that is missing
  return 0;
}
