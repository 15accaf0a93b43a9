// Answers of the content server's place pages (services/PlaceQuery.h) from untrusted
// bytes, read as the queries read them: a property list that must be a dictionary.
// The observing conditions kept from an answer are stored in the settings, so they
// must always have an XML form.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"
#include "services/ObservationConditionsManager.h"
#include "services/VicinityManager.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Result<Value> answer = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!answer || !answer->isDictionary()) return 0;
  Value conditions = ObservationConditionsManager::conditionsFromAnswer(*answer);
  fuzz::require(checkXmlPropertyListForm(conditions).ok(), "kept conditions can be stored");
  (void)VicinityManager::isVicinity(*answer, 48.85f, 2.35f);
  (void)VicinityManager::cacheFileName(static_cast<float>((*answer)["Latitude"].toDouble()),
                                       static_cast<float>((*answer)["Longitude"].toDouble()));
  return 0;
}
