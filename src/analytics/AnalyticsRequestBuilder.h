#pragma once
// Turns stored hits into measurement-protocol parameter strings and wraps payloads
// into HTTP requests for the analytics service.
//
//   parametersForHit(hit)             "k=v&...&ht=<ms>&qt=<ms>&z=<n>" (keys without "&")
//   encodeParameters / encodeParameter / parameterValueToString
//   requestGetUrl(url, payload)       GET url?payload
//   requestPostUrl(url, payload, c)   POST with the payload as body: c 0 plain, 1 deflate (zlib), 2 gzip
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsHitParameters.h"
#include "platform/net/URLConnection.h"

namespace velmora {

class AnalyticsRequestBuilder {
 public:
  // Most bytes of a service's answer a request takes (decoded): the answer is never read,
  // and a service's is a few bytes or a small picture.
  static constexpr std::size_t kMaximumAnswerBytes = 64 * 1024;

  AnalyticsRequestBuilder();

  // Uses the current clock for the queue time.
  std::string parametersForHit(const HitDescription& hit) const;
  // nowSeconds: seconds since 1970 (UTC) at which the request is made.
  std::string parametersForHit(const HitDescription& hit, double nowSeconds) const;
  // "key=value" strings of every parameter except "&z", in the dictionary's order.
  std::vector<std::string> encodeParameters(const HitParameters& parameters) const;
  std::string encodeParameter(std::string_view key, std::string_view value) const;
  std::optional<std::string> parameterValueToString(const HitValue& value) const { return value; }

  URLRequest baseRequest() const;
  std::optional<URLRequest> requestPostUrl(const std::string& url, const std::string& payload,
                                           unsigned compression) const;
  std::optional<URLRequest> requestGetUrl(const std::string& url, const std::string& payload) const;

  // Seconds without progress before a request fails.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  const std::string& userAgent() const { return userAgent_; }
  void setUserAgent(std::string userAgent) { userAgent_ = std::move(userAgent); }

 private:
  std::string userAgent_;
  double timeoutInterval_ = 60.0;
};

}  // namespace velmora
