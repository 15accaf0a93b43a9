/*
 * Builds settings keys for list scroll positions, stores offsets under them, and checks a stored
 * offset before handing it back.
 */
#include "browser/CatalogScrollPosition.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

std::string scrollKey(std::string_view className, long long number) {
  return std::string(className) + std::to_string(number);
}

std::string scrollKey(std::string_view className, std::string_view text) {
  return std::string(className) + std::string(text);
}

void storeScrollOffset(SettingsManager& settings, const std::string& key, double offset) {
  settings.setFloat(key, float(offset));
}

double restoredScrollOffset(const SettingsManager& settings, const std::string& key, double maxOffset) {
  Value stored = settings.objectForKey(key);
  if (stored.isNull()) return 0;
  // A settings file edited by hand or written by another build may hold anything here.
  if (!(stored.isInteger() || stored.isReal())) {
    logLine("browser: scroll offset %s is not a number, opening at the top", key.c_str());
    return 0;
  }
  double offset = stored.toDouble();
  // With 1200 points of content in a 500 point table maxOffset is 700: a stored 650 is returned,
  // while 900 gives 0, not 700. A list shorter than its table has a negative maxOffset, which
  // counts as 0.
  if (!std::isfinite(offset) || offset < 0 || offset > std::max(0.0, maxOffset)) return 0;
  return offset;
}

}  // namespace velmora
