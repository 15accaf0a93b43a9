// Binary property lists (platform/foundation/PropertyList.h) from untrusted bytes.
// What is read is written again when it can be (no null inside) and must read back
// to a value that writes to the same bytes.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

namespace {
bool holdsNull(const Value& v) {
  if (v.isNull()) return true;
  for (const Value& e : v.array())
    if (holdsNull(e)) return true;
  for (const auto& [key, e] : v.dictionary())
    if (holdsNull(e)) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Result<Value> parsed = parseBinaryPropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed || holdsNull(*parsed)) return 0;
  Result<std::string> written = writeBinaryPropertyList(*parsed);
  if (!written) {
    fuzz::require(written.error().find("nesting") != std::string::npos, "what was read can be written");
    return 0;
  }
  Result<Value> again = parseBinaryPropertyList(*written);
  fuzz::require(again.ok(), "written binary reads back");
  Result<std::string> rewritten = writeBinaryPropertyList(*again);
  fuzz::require(rewritten.ok() && *rewritten == *written, "written binary reads back to the same value");
  return 0;
}
