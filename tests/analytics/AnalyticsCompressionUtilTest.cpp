// zlib framings of request bodies.
#include <gtest/gtest.h>
#include <zlib.h>

#include "analytics/AnalyticsCompressionUtil.h"

namespace velmora {
namespace {

// Checks the three framings of a compressed body, gzip, zlib and raw deflate, by inflating each
// back to its input. Further cases show that levels 0 and 12 give the output of 1 and 9, and that
// empty, extended, cut or foreign bytes yield nullopt.
AnalyticsData bytesOf(const std::string& s) { return AnalyticsData(s.begin(), s.end()); }

TEST(AnalyticsCompressionUtil, FramingsRoundTrip) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "v=1&t=event&ec=ui_action&ea=button_press&el=Key" + std::to_string(i) + "\n";
  AnalyticsData input = bytesOf(text);

  auto gz = AnalyticsCompressionUtil::analytics_dataByGzippingData(input);
  ASSERT_TRUE(gz);
  ASSERT_GT(gz->size(), 2u);
  EXPECT_EQ((*gz)[0], 0x1f);
  EXPECT_EQ((*gz)[1], 0x8b);
  EXPECT_LT(gz->size(), input.size() / 4);
  auto zl = AnalyticsCompressionUtil::analytics_dataByDeflatingData(input);
  ASSERT_TRUE(zl);
  EXPECT_EQ((*zl)[0], 0x78);  // zlib header, 32 KiB window
  auto raw = AnalyticsCompressionUtil::analytics_dataByRawDeflatingData(input);
  ASSERT_TRUE(raw);

  // Gzip and zlib come back through the same non-raw inflation; raw through the raw one.
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(*gz), input);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(*zl), input);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByRawInflatingData(*raw), input);
  // A raw stream has no header, so the inflation that accepts both gzip and zlib must refuse it;
  // callers have to know when data is raw.
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(*raw), std::nullopt);

  // An independent decoder reads our gzip stream.
  AnalyticsData out(input.size());
  z_stream s{};
  // 31 is a 15-bit window plus 16, which makes zlib accept a gzip wrapper and nothing else.
  ASSERT_EQ(inflateInit2(&s, 31), Z_OK);
  s.next_in = gz->data();
  s.avail_in = static_cast<uInt>(gz->size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  // One Z_FINISH call is enough because out has exactly the input's size. Z_STREAM_END also means
  // that the checksum and length in the gzip trailer matched.
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  inflateEnd(&s);
  EXPECT_EQ(out, input);
}

TEST(AnalyticsCompressionUtil, LevelsAreClamped) {
  AnalyticsData input = bytesOf(std::string(5000, 'x') + "tail");
  auto l0 = AnalyticsCompressionUtil::analytics_dataByCompressingBytes(input.data(), input.size(), 0, 0);
  auto l1 = AnalyticsCompressionUtil::analytics_dataByCompressingBytes(input.data(), input.size(), 1, 0);
  auto l12 = AnalyticsCompressionUtil::analytics_dataByCompressingBytes(input.data(), input.size(), 12, 0);
  auto l9 = AnalyticsCompressionUtil::analytics_dataByCompressingBytes(input.data(), input.size(), 9, 0);
  EXPECT_EQ(l0, l1);
  EXPECT_EQ(l12, l9);
  // The zlib header records the level class: 1 -> 0x01, 9 -> 0xDA.
  EXPECT_EQ((*l1)[1], 0x01);
  // The top two bits of this byte hold the class: 0 in 0x01, 3 in 0xDA. The low bits make the
  // two-byte header a multiple of 31: 0x7801 = 31 * 991, 0x78DA = 31 * 998.
  EXPECT_EQ((*l9)[1], 0xDA);
}

TEST(AnalyticsCompressionUtil, BadInputs) {
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByGzippingData({}), std::nullopt);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData({}), std::nullopt);
  AnalyticsData input = bytesOf("some payload some payload some payload");
  auto gz = *AnalyticsCompressionUtil::analytics_dataByGzippingData(input);
  AnalyticsData trailing = gz;
  trailing.push_back(0);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(trailing), std::nullopt);
  // The gzip trailer is 8 bytes, so cutting 6 leaves the deflate data whole and only the checksum
  // and length incomplete. Even then no partial result may be returned.
  AnalyticsData truncated(gz.begin(), gz.end() - 6);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(truncated), std::nullopt);
  EXPECT_EQ(AnalyticsCompressionUtil::analytics_dataByInflatingData(bytesOf("garbage, not compressed")), std::nullopt);
}

}  // namespace
}  // namespace velmora
