#pragma once
// Text helpers of the analytics client (class operations only).
//
//   urlParams, trim, stripLeadingAmpersand      pieces of URLs and parameter names
//   intString, uintString, decimalString, currencyMicrosString   numbers as text
//   percentEncode, percentDecode                 RFC 3986 form encoding ("+" for space)
//   decodeParametersFromQuery, decodeParametersFromUrl   query text -> name/value table
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class AnalyticsStringUtil {
 public:
  AnalyticsStringUtil() = delete;

  // The text after the first "?", or "" when there is none or nothing after it.
  static std::string urlParams(std::optional<std::string_view> url);
  // Without white space and line ends at both ends.
  static std::string trim(std::string_view text);
  static std::string intString(int64_t value);
  static std::string uintString(uint64_t value);
  // The number with that many decimals, trailing zeros (and a bare ".") removed.
  static std::string decimalString(double value, int decimals);
  // An amount in millionths of the currency unit: 12500000 -> "12.5", -500000 -> "-.5".
  static std::string currencyMicrosString(int64_t micros);
  static std::string percentEncode(std::string_view text);
  // "+" becomes a space, then "%XX" sequences are decoded; none when they are not
  // valid percent-encoded UTF-8.
  static std::optional<std::string> percentDecode(std::string_view text);
  // Pieces split at "&"; a piece without "=" stores its name with the empty value; a
  // later piece of the same name wins; a piece that does not decode is skipped.
  static std::map<std::string, std::string> decodeParametersFromQuery(std::string_view query);
  // None when the text is not a URL; the query's parameters, or an empty table.
  static std::optional<std::map<std::string, std::string>> decodeParametersFromUrl(std::string_view url);
  static std::string stripLeadingAmpersand(std::string_view text);
};

}  // namespace velmora
