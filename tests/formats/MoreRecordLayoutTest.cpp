// Layouts of the meteor-shower, lunar-feature, satellite and touched-object records:
// fields at their documented offsets, round trips, short input refused, and the sky
// zones of touched_search.bin at their borders.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/ByteIO.h"
#include "formats/LunarRecords.h"
#include "formats/MeteorRecord.h"
#include "formats/SatelliteRecord.h"
#include "formats/TouchedRecord.h"

namespace velmora {
namespace {

TEST(MeteorRecordLayout, FieldsAtTheirOffsetsAndRoundTrip) {
  MeteorRecord m;
  m.id = 7;
  m.name = "Perseids";
  m.rightAscension = 48;
  m.declination = 58;
  m.dayPeak = 12, m.dayStart = 17, m.dayStop = 24, m.monthPeak = 8, m.monthStart = 7, m.monthStop = 8;
  m.rating = MeteorRecord::kStrong;
  m.zhr = 100;
  auto bytes = m.encode();
  ASSERT_EQ(bytes.size(), 48u);
  ByteReader r(bytes);
  EXPECT_EQ(r.u32(0), 7u);
  EXPECT_EQ(r.text(4, 23), "Perseids");
  EXPECT_EQ(r.f32(28), 48.0f);
  EXPECT_EQ(r.u8(36), 12);
  EXPECT_EQ(r.u8(39), 8);
  EXPECT_EQ(r.u8(40), 7);
  EXPECT_EQ(r.i8(42), 3);
  EXPECT_EQ(r.f32(44), 100.0f);
  auto back = MeteorRecord::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->encode(), bytes);
  EXPECT_FALSE(MeteorRecord::decode(std::span(bytes).first(47)));
}

TEST(LunarRecordLayout, FeatureOriginAndHeaderRoundTrip) {
  LunarFeatureRecord f;
  f.number = 1296;
  f.name = "Copernicus";
  f.nameOrigin = 5;
  f.latitude = 9.6209f;
  f.longitude = -20.0786f;
  f.diameter = 96.07f;
  f.approved = 1, f.kind = LunarFeatureRecord::kCrater, f.displayLevel = 2, f.nbChildren = 14;
  auto bytes = f.encode();
  ASSERT_EQ(bytes.size(), 68u);
  ByteReader r(bytes);
  EXPECT_EQ(r.i32(0), 1296);
  EXPECT_EQ(r.text(4, 32), "Copernicus");
  EXPECT_EQ(r.i32(36), 5);
  EXPECT_EQ(r.f32(44), -20.0786f);
  EXPECT_EQ(r.u8(56), 1);
  EXPECT_EQ(r.u8(59), 1);
  EXPECT_EQ(r.u8(60), 2);
  EXPECT_EQ(r.i32(64), 14);
  EXPECT_EQ(LunarFeatureRecord::decode(bytes)->encode(), bytes);

  std::string longOrigin(200, 'x');
  auto origin = encodeLunarNameOrigin(longOrigin);
  ASSERT_EQ(origin.size(), kLunarNameOriginSize);
  EXPECT_EQ(decodeLunarNameOrigin(origin)->size(), kLunarNameOriginSize - 1);  // clipped, still terminated

  LunarIndexHeader h;
  for (int k = 0; k < kLunarKindCount; ++k) h.first[k] = 10 * k, h.count[k] = k + 1;
  auto header = h.encode();
  ASSERT_EQ(header.size(), 128u);
  EXPECT_EQ(ByteReader(header).i32(4 * 17), 2);  // count of kind 1 at entry 17
  auto back = LunarIndexHeader::decode(header);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first, h.first);
  EXPECT_EQ(back->count, h.count);
  EXPECT_FALSE(LunarIndexHeader::decode(std::span(header).first(100)));
}

TEST(SatelliteRecordLayout, TextsAndFloatsAtTheirOffsets) {
  SatelliteRecord s;
  s.name = "ISS (ZARYA)";
  s.line1 = std::string(69, '1');
  s.line2 = std::string(69, '2');
  s.internationalDesignator = "1998-067A";
  s.noradCatalogNumber = "25544";
  s.orbitalPeriod = 92.9f;
  s.inclination = 51.64f;
  s.radarCrossSection = 0;
  auto bytes = s.encode();
  ASSERT_EQ(bytes.size(), 256u);
  ByteReader r(bytes);
  EXPECT_EQ(r.text(0, 32), "ISS (ZARYA)");
  EXPECT_EQ(r.text(32, 72).size(), 69u);
  EXPECT_EQ(r.text(104, 72), std::string(69, '2'));
  EXPECT_EQ(r.text(176, 12), "1998-067A");
  EXPECT_EQ(r.text(188, 8), "25544");
  EXPECT_EQ(r.f32(236), 92.9f);
  EXPECT_EQ(r.f32(240), 51.64f);
  EXPECT_EQ(SatelliteRecord::decode(bytes)->encode(), bytes);
  EXPECT_FALSE(SatelliteRecord::decode(std::span(bytes).first(255)));
}

TEST(TouchedRecordLayout, RoundTripsAndZonesAtTheirBorders) {
  TouchedRecord t{'D', 4242, 8.5f, 0.5f, -0.5f, 0.70710677f};
  auto bytes = t.encode();
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes[0], 'D');
  EXPECT_EQ(ByteReader(bytes).u32(4), 4242u);
  auto back = TouchedRecord::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->encode(), bytes);

  const double deg = std::numbers::pi / 180;
  struct Case {
    double ra, dec;
    int a, d;
  };
  const Case cases[] = {
      {0, -90 * deg, 0, 0},
      {-0.1, 0, 35, 9},                 // negative right ascension: the last column
      {2 * std::numbers::pi, 0, 0, 9},  // 360° wraps to the first column
      {15 * deg, 90 * deg, 1, 17},      // the pole joins the last row
      {359.99 * deg, 45 * deg, 35, 13},
      {10 * deg, -80 * deg, 1, 1},
      {NAN, NAN, 0, 9},       // no direction: the equator at 0h
      {0, 1e300, 0, 17},      // far beyond the pole: still the last row
      {0, -1e300, 0, 0},      // far beyond the south pole: the first row
      {0, 3e9 * deg, 0, 17},  // beyond the range of int in degrees
  };
  for (const Case& c : cases) {
    auto [a, d] = touchedZoneOf(c.ra, c.dec);
    EXPECT_EQ(a, c.a) << c.ra;
    EXPECT_EQ(d, c.d) << c.dec;
  }
}

}  // namespace
}  // namespace velmora
