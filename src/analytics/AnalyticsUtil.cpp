/*
 * Turns a failure that may be absent into one line of text; a null pointer gives nullopt, not an
 * empty string, so no failure stays distinct from an undescribed one.
 */
#include "analytics/AnalyticsUtil.h"

#include "analytics/AnalyticsExceptionParser.h"
#include "analytics/AnalyticsLogger.h"

namespace velmora {

std::optional<std::string> AnalyticsUtil::descriptionFromException(const AnalyticsException* exception) {
  if (!exception) return std::nullopt;
  return AnalyticsExceptionParser::exceptionDescription(*exception, 150);
}

std::optional<std::string> AnalyticsUtil::descriptionFromError(const AnalyticsError* error) {
  if (!error) return std::nullopt;
  return analyticsFormat("%s %ld: %s", error->domain.c_str(), error->code, error->description.c_str());
}

}  // namespace velmora
