#pragma once
// Failures and values as text (class operations only).
//
//   AnalyticsError          an error of the client: domain, code, description, details
//   descriptionFromException / descriptionFromError
//   valueForString / valueForNumber   builder arguments as hit values (null marker for none)
#include <map>
#include <optional>
#include <string>

#include "analytics/AnalyticsHitParameters.h"

namespace velmora {

struct AnalyticsError {
  std::string domain;
  long code = 0;
  std::string description;
  std::map<std::string, std::string> userInfo;
};

// The error domain of the hit store's database.
inline constexpr const char* kAnalyticsSQLiteErrorDomain = "NSSQLiteErrorDomain";

class AnalyticsUtil {
 public:
  AnalyticsUtil() = delete;

  static std::optional<std::string> descriptionFromException(const AnalyticsException* exception);
  // "<domain> <code>: <description>"
  static std::optional<std::string> descriptionFromError(const AnalyticsError* error);
  static HitValue valueForString(const std::optional<std::string>& value) { return value; }
  static HitValue valueForNumber(const AnalyticsNumber& value) { return value.stringValue(); }
};

}  // namespace velmora
