// XML property lists (platform/foundation/PropertyList.h) from untrusted bytes. What
// is read and has an XML form is written, read back and written again to the same
// text: the settings store relies on that round trip.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Result<Value> parsed = parseXmlPropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  const bool writable = checkXmlPropertyListForm(*parsed).ok();
  Result<std::string> written = writeXmlPropertyList(*parsed);
  fuzz::require(written.ok() == writable, "the XML form check agrees with the XML writer");
  if (!written) return 0;
  Result<Value> again = parseXmlPropertyList(*written);
  fuzz::require(again.ok(), "written XML reads back");
  Result<std::string> rewritten = writeXmlPropertyList(*again);
  fuzz::require(rewritten.ok() && *rewritten == *written, "written XML reads back to the same value");
  return 0;
}
