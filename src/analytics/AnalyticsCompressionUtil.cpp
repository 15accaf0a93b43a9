/*
 * Compresses and expands byte buffers with zlib, pumping data through a 1 KB stack buffer into a
 * growing vector. The named helpers only fix the framing and pass on to one of two workers, one
 * for deflate and one for inflate. Each worker sets up its own z_stream and ends it on every path
 * after a successful init, so calls share no state.
 */
#include "analytics/AnalyticsCompressionUtil.h"

#include <zlib.h>

#include <climits>

#include "platform/foundation/Log.h"

namespace velmora {
namespace {
constexpr size_t kChunk = 1024;
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByCompressingBytes(const void* bytes,
                                                                                        size_t length, int level,
                                                                                        int mode) {
  // Empty input is a failure, not an empty stream. The upper bound is there because avail_in is a
  // 32-bit count and a longer length would be cut short.
  if (!bytes || length == 0 || length > UINT_MAX) return std::nullopt;
  // -1 selects zlib's default level and passes through; other values are clamped, so 0 becomes 1
  // and 12 becomes 9.
  if (level != -1) level = level < 1 ? 1 : (level > 9 ? 9 : level);
  // zlib reads the framing from the window bits: 15 gives a zlib header, 15 + 16 = 31 a gzip
  // header, and a negative value no header.
  int windowBits = mode == 2 ? -15 : (mode == 1 ? 31 : 15);
  z_stream stream{};
  int rc = deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) {
    logLine("Failed to init for deflate w/ level %d, error %d", level, rc);
    return std::nullopt;
  }
  AnalyticsData out;
  out.reserve(length / 4);
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  stream.avail_in = static_cast<uInt>(length);
  unsigned char chunk[kChunk];
  // All input is present from the start, hence Z_FINISH throughout. Z_OK means the chunk filled up
  // before the end: a 2500-byte result takes three rounds of 1024, 1024 and 452 bytes.
  do {
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    rc = deflate(&stream, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      logLine("Error trying to deflate some of the payload, error %d", rc);
      deflateEnd(&stream);
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + (kChunk - stream.avail_out));
  } while (rc != Z_STREAM_END);
  if (stream.avail_in != 0) logLine("finished deflate w/o using all input, %u bytes left", stream.avail_in);
  deflateEnd(&stream);
  return out;
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByGzippingData(const AnalyticsData& data,
                                                                                    int level) {
  return analytics_dataByCompressingBytes(data.data(), data.size(), level, 1);
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByDeflatingData(const AnalyticsData& data,
                                                                                     int level) {
  return analytics_dataByCompressingBytes(data.data(), data.size(), level, 0);
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByRawDeflatingData(const AnalyticsData& data,
                                                                                        int level) {
  return analytics_dataByCompressingBytes(data.data(), data.size(), level, 2);
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByInflatingBytes(const void* bytes, size_t length,
                                                                                      bool isRawData) {
  if (!bytes || length == 0 || length > UINT_MAX) return std::nullopt;
  z_stream stream{};
  // 47 is 15 + 32, which makes zlib detect a zlib or gzip header. Raw data has no header to
  // detect, so the caller must say so.
  int rc = inflateInit2(&stream, isRawData ? -15 : 47);
  if (rc != Z_OK) {
    logLine("Failed to init for inflate, error %d", rc);
    return std::nullopt;
  }
  AnalyticsData out;
  out.reserve(length <= SIZE_MAX / 4 ? length * 4 : length);
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  stream.avail_in = static_cast<uInt>(length);
  unsigned char chunk[kChunk];
  do {
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    // Truncated input cannot loop forever: once a call makes no progress, inflate returns
    // Z_BUF_ERROR, which is handled as a failure.
    rc = inflate(&stream, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      logLine("Error trying to inflate some of the payload, error %d: %s", rc, stream.msg ? stream.msg : "");
      inflateEnd(&stream);
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + (kChunk - stream.avail_out));
  } while (rc != Z_STREAM_END);
  // Bytes after the end of the stream reject the whole result, so two gzip members joined together
  // fail here.
  if (stream.avail_in != 0) {
    logLine("finished inflate w/o using all input, %u bytes left", stream.avail_in);
    inflateEnd(&stream);
    return std::nullopt;
  }
  inflateEnd(&stream);
  return out;
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByInflatingData(const AnalyticsData& data) {
  return analytics_dataByInflatingBytes(data.data(), data.size(), false);
}

std::optional<AnalyticsData> AnalyticsCompressionUtil::analytics_dataByRawInflatingData(const AnalyticsData& data) {
  return analytics_dataByInflatingBytes(data.data(), data.size(), true);
}

}  // namespace velmora
