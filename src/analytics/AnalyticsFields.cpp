/*
 * Builds indexed parameter names by joining a fixed prefix, the index as given and, for e-commerce
 * names, a suffix. Suffixes may be passed as full names, since one leading "&" is stripped before
 * joining.
 */
#include "analytics/AnalyticsFields.h"

namespace velmora {

std::string AnalyticsFields::customDimensionForIndex(size_t index) { return "&cd" + std::to_string(index); }
std::string AnalyticsFields::customMetricForIndex(size_t index) { return "&cm" + std::to_string(index); }
std::string AnalyticsFields::contentGroupForIndex(size_t index) { return "&cg" + std::to_string(index); }

std::string AnalyticsEcommerceFields::productFieldForIndex(size_t index, std::optional<std::string_view> suffix) {
  std::string name = "&pr" + std::to_string(index);
  // With index 2, a suffix of "&nm" or "nm" gives "&pr2nm"; without a suffix the result is the
  // bare "&pr2".
  if (suffix) name += stripAmpersandIfPresent(*suffix);
  return name;
}

std::string AnalyticsEcommerceFields::impressionListForIndex(size_t index) { return "&il" + std::to_string(index); }

std::string AnalyticsEcommerceFields::productImpressionForList(std::string_view listPrefix, size_t index,
                                                               std::string_view suffix) {
  // The prefix keeps its "&": "&il1", index 2 and "nm" give "&il1pi2nm".
  return std::string(listPrefix) + "pi" + std::to_string(index) + stripAmpersandIfPresent(suffix);
}

std::string AnalyticsEcommerceFields::promotionForIndex(size_t index, std::string_view suffix) {
  return "&promo" + std::to_string(index) + stripAmpersandIfPresent(suffix);
}

std::string AnalyticsEcommerceFields::stripAmpersandIfPresent(std::string_view text) {
  if (!text.empty() && text.front() == '&') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace velmora
