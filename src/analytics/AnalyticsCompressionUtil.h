#pragma once
// zlib compression of request bodies, in the three framings (class operations only).
//
//   compressBytes(bytes, n, level, mode)     mode 1 gzip, 2 raw deflate, other zlib; level -1..9
//   gzip / deflate / rawDeflate (default level -1 or a given level)
//   inflateBytes(bytes, n, raw)              raw, or zlib/gzip detected from the header
// Every result is new data, or none on failure (logged to the system log).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

using AnalyticsData = std::vector<uint8_t>;

class AnalyticsCompressionUtil {
 public:
  AnalyticsCompressionUtil() = delete;

  static std::optional<AnalyticsData> analytics_dataByCompressingBytes(const void* bytes, size_t length, int level,
                                                                       int mode);
  static std::optional<AnalyticsData> analytics_dataByGzippingData(const AnalyticsData& data, int level = -1);
  static std::optional<AnalyticsData> analytics_dataByDeflatingData(const AnalyticsData& data, int level = -1);
  static std::optional<AnalyticsData> analytics_dataByRawDeflatingData(const AnalyticsData& data, int level = -1);

  static std::optional<AnalyticsData> analytics_dataByInflatingBytes(const void* bytes, size_t length, bool isRawData);
  static std::optional<AnalyticsData> analytics_dataByInflatingData(const AnalyticsData& data);
  static std::optional<AnalyticsData> analytics_dataByRawInflatingData(const AnalyticsData& data);
};

}  // namespace velmora
