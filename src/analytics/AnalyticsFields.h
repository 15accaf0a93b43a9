#pragma once
// Indexed parameter names of the measurement protocol.
//
//   AnalyticsFields::customDimensionForIndex(3)        "&cd3"
//   AnalyticsFields::customMetricForIndex / contentGroupForIndex   "&cm%lu" / "&cg%lu"
//   AnalyticsEcommerceFields: product, impression list, product impression, promotion names
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class AnalyticsFields {
 public:
  AnalyticsFields() = delete;
  static std::string customDimensionForIndex(size_t index);
  static std::string customMetricForIndex(size_t index);
  static std::string contentGroupForIndex(size_t index);
};

class AnalyticsEcommerceFields {
 public:
  AnalyticsEcommerceFields() = delete;
  // "&pr<index>" and the suffix, when given, without its leading "&".
  static std::string productFieldForIndex(size_t index, std::optional<std::string_view> suffix);
  static std::string impressionListForIndex(size_t index);
  // "<listPrefix>pi<index><suffix>"
  static std::string productImpressionForList(std::string_view listPrefix, size_t index, std::string_view suffix);
  static std::string promotionForIndex(size_t index, std::string_view suffix);
  static std::string stripAmpersandIfPresent(std::string_view text);
};

}  // namespace velmora
