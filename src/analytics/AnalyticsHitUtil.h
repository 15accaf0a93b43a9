#pragma once
// Device facts, identifiers and hashes of the analytics client (class operations only).
//
//   systemLanguage, systemCountry, userAgentString     what the device is
//   systemScreenResolution / setMainScreenSize           "WxH" of the main screen in points
//   millisecondsElapsedFrom                              queue times
//   hitHash                                              hash of a client id for sampling
//   generateClientId, hashIdfa                           identifiers
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class AnalyticsHitUtil {
 public:
  AnalyticsHitUtil() = delete;

  // The first language in lower case; "en" for an empty list.
  static std::string systemLanguageFromLanguages(const std::vector<std::string>& languages);
  // From the user's preferred languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): "en-us".
  static std::string systemLanguage();
  // The country part of a locale name ("de_CH.UTF-8" -> "ch"), or none.
  static std::optional<std::string> systemCountryFromLocale(std::string_view locale);
  static std::optional<std::string> systemCountry();
  static std::string userAgentStringWithProduct(std::string_view product, std::string_view version,
                                                std::string_view deviceModel, std::string_view systemName,
                                                std::string_view systemVersion, std::string_view language,
                                                std::optional<std::string_view> country);
  static std::string userAgentString();
  // The main screen's bounds in points, "0x0" before a host has told its size.
  static std::string systemScreenResolution();
  static void setMainScreenSize(double widthPoints, double heightPoints);
  static std::string systemScreenColorDepth() { return "24-bit"; }
  // (to - from) in milliseconds, truncated toward zero; both in seconds since 1970.
  static int64_t millisecondsElapsedFrom(double fromSeconds, double toSeconds);
  static uint32_t hitHash(std::string_view text);
  // A new random UUID, lower case.
  static std::string generateClientId();
  // MD5 of "<idfa>:<clientId>" as 32 lower-case hexadecimal digits.
  static std::string hashIdfa(std::string_view idfa, std::string_view clientId);
};

}  // namespace velmora
