/*
 * Builds the text of an analytics hit and the HTTP request that carries it. parametersForHit
 * filters a hit's parameters, encodes them and adds the times; its result is the payload for
 * requestGetUrl or requestPostUrl. Both of these start from baseRequest, which supplies the
 * timeout, the answer limit and the common headers. The builder's only state is the user agent and
 * the timeout, and building a request changes neither.
 */
#include "analytics/AnalyticsRequestBuilder.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsCompressionUtil.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsStringUtil.h"

namespace velmora {

// The user agent is worked out once here; later changes of the locale variables do not show in it.
AnalyticsRequestBuilder::AnalyticsRequestBuilder() : userAgent_(AnalyticsHitUtil::userAgentString()) {}

std::string AnalyticsRequestBuilder::parametersForHit(const HitDescription& hit) const {
  return parametersForHit(hit, analyticsNowSince1970());
}

// Only keys that begin with "&" are sent. A hit stamped 100.5 and sent at 103.0 ends in
// "ht=100500&qt=2500", followed by "z" if the hit has one.
std::string AnalyticsRequestBuilder::parametersForHit(const HitDescription& hit, double nowSeconds) const {
  HitParameters wire;
  std::optional<std::string> cacheBuster;
  for (const auto& [key, value] : hit.parameters) {
    if (key == "&z") {
      // Held back so that it can be appended last, after the times.
      cacheBuster = value;
    } else if (!key.empty() && key.front() == '&') {
      wire.emplace(key, value);
    }
  }
  std::vector<std::string> pairs = encodeParameters(wire);
  // A hit without a timestamp counts as made now; its queue time is then 0 and "qt" is left out.
  double timestamp = hit.timestamp.value_or(nowSeconds);
  double ms = std::trunc(timestamp * 1000.0);
  // Negative and non-finite times become 0. The upper bound lies below 2^64, about 1.845e19, so
  // the conversion stays within range.
  uint64_t hitTime = std::isfinite(ms) && ms > 0 ? static_cast<uint64_t>(std::min(ms, 1.8e19)) : 0;
  pairs.push_back(encodeParameter("ht", AnalyticsStringUtil::uintString(hitTime)));
  int64_t queueTime = AnalyticsHitUtil::millisecondsElapsedFrom(timestamp, nowSeconds);
  // A timestamp ahead of the clock gives a negative difference, which must not reach the unsigned
  // conversion below.
  if (queueTime > 0) {
    pairs.push_back(encodeParameter("qt", AnalyticsStringUtil::uintString(static_cast<uint64_t>(queueTime))));
  }
  if (cacheBuster) pairs.push_back(encodeParameter("z", *cacheBuster));
  std::string joined;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) joined += '&';
    joined += pairs[i];
  }
  return joined;
}

std::vector<std::string> AnalyticsRequestBuilder::encodeParameters(const HitParameters& parameters) const {
  std::vector<std::string> pairs;
  for (const auto& [key, value] : parameters) {
    if (key == "&z") continue;
    std::optional<std::string> text = parameterValueToString(value);
    // An absent value drops the parameter altogether, whereas empty text still sends its key.
    if (text) pairs.push_back(encodeParameter(key, *text));
  }
  return pairs;
}

// Key and value are encoded separately, so an "&" or "=" inside either cannot be taken for a
// separator. Empty text gives the bare key without "=".
std::string AnalyticsRequestBuilder::encodeParameter(std::string_view key, std::string_view value) const {
  std::string encodedKey = AnalyticsStringUtil::percentEncode(AnalyticsStringUtil::stripLeadingAmpersand(key));
  if (value.empty()) return encodedKey;
  return encodedKey + "=" + AnalyticsStringUtil::percentEncode(value);
}

URLRequest AnalyticsRequestBuilder::baseRequest() const {
  URLRequest request;
  request.timeoutInterval = timeoutInterval_;
  // Limits the answer that is received, not the body that is sent.
  request.maximumBodyBytes = kMaximumAnswerBytes;
  request.setValue("application/x-www-form-urlencoded; charset=UTF-8", "Content-Type");
  request.setValue(userAgent_, "User-Agent");
  // Nothing is cached on either side.
  request.setValue("no-cache", "Cache-Control");
  request.setValue("no-cache", "Pragma");
  return request;
}

std::optional<URLRequest> AnalyticsRequestBuilder::requestPostUrl(const std::string& url, const std::string& payload,
                                                                  unsigned compression) const {
  ANALYTICS_LOG_VERBOSE("building URLRequest for %s", url.c_str());
  URLRequest request = baseRequest();
  request.url = url;
  request.method = "POST";
  AnalyticsData bytes(payload.begin(), payload.end());
  // Stays as it is for every compression value other than 1 and 2, so an unknown value sends the
  // payload plain.
  std::optional<AnalyticsData> body = bytes;
  if (compression == 2) {
    body = AnalyticsCompressionUtil::analytics_dataByGzippingData(bytes);
    request.setValue("gzip", "Content-Encoding");
  } else if (compression == 1) {
    body = AnalyticsCompressionUtil::analytics_dataByDeflatingData(bytes);
    request.setValue("deflate", "Content-Encoding");
  }
  // A failed compression leaves the request without a body.
  if (body) request.body.assign(body->begin(), body->end());
  // Set last because it must count the bytes after compression; without a body it is 0.
  request.setValue(std::to_string(request.body.size()), "Content-Length");
  return request;
}

std::optional<URLRequest> AnalyticsRequestBuilder::requestGetUrl(const std::string& url,
                                                                 const std::string& payload) const {
  ANALYTICS_LOG_VERBOSE("building URLRequest for %s", url.c_str());
  URLRequest request = baseRequest();
  // The payload is appended as it stands, so it must already be percent-encoded, as
  // parametersForHit leaves it, and the url must not carry a query of its own.
  request.url = url + "?" + payload;
  request.method = "GET";
  return request;
}

}  // namespace velmora
