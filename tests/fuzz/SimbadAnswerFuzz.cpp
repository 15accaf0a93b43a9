// Answers of the SIMBAD script service (catalogues/SimbadRequester.h) from untrusted
// bytes. A result is stored with the user's searches, so it must always have an XML
// form.
#include <string_view>

#include "FuzzSupport.h"
#include "catalogues/SimbadRequester.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view answer(reinterpret_cast<const char*>(data), size);
  Value result = SimbadRequester::parseSimbadOutput(answer, "M 31");
  if (!result.isNull()) fuzz::require(checkXmlPropertyListForm(result).ok(), "a SIMBAD result can be stored");
  (void)SimbadRequester::raFromSimbad(answer);
  (void)SimbadRequester::deFromSimbad(answer);
  (void)SimbadRequester::hmsFromSimbad(answer);
  (void)SimbadRequester::dmsFromSimbad(answer);
  (void)SimbadRequester::magnitudeDescription(answer);
  return 0;
}
