// The generator's readers on small files written here: star zone files (both record
// kinds, sign handling, truncation), constellation boundaries and star colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "Sky.h"
#include "StarSource.h"
#include "formats/ByteIO.h"
#include "formats/RecordFile.h"
#include "support/TemporaryFolder.h"

namespace velmora::bundlegen {
namespace {

using velmora::testing::TemporaryFolder;

constexpr uint32_t kMagic = 0x835f040a;

// A level-0 zone file (20 zones) with the given records all in zone 0.
std::vector<uint8_t> zoneFile(int32_t type, int32_t magMin, int32_t magRange, int32_t magSteps,
                              const std::vector<std::vector<uint8_t>>& records) {
  std::size_t size = 32 + 20 * 4;
  for (const auto& r : records) size += r.size();
  ByteWriter w(size);
  w.u32(0, kMagic);
  w.i32(4, type);
  w.i32(12, 8);
  w.i32(16, 0);  // level
  w.i32(20, magMin);
  w.i32(24, magRange);
  w.i32(28, magSteps);
  w.i32(32, static_cast<int32_t>(records.size()));
  std::vector<uint8_t> out = w.take();
  out.resize(32 + 20 * 4);
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<uint8_t> hipparcosRecord(uint32_t hip, uint8_t component, int32_t x0, int32_t x1, uint8_t bv, uint8_t mag,
                                     uint16_t spectrum, int32_t parallax) {
  ByteWriter w(28);
  w.u32(0, hip | (uint32_t{component} << 24));
  w.i32(4, x0);
  w.i32(8, x1);
  w.u8(12, bv);
  w.u8(13, mag);
  w.u16(14, spectrum);
  w.i32(24, parallax);
  return w.take();
}

// Tycho record: x0:20 x1:20 dx0:14 dx1:14 b_v:7 mag:5, packed from the lowest bit.
std::vector<uint8_t> tychoRecord(int32_t x0, int32_t x1, unsigned bv, unsigned mag) {
  uint64_t low =
      (uint64_t{static_cast<uint32_t>(x0)} & 0xFFFFF) | ((uint64_t{static_cast<uint32_t>(x1)} & 0xFFFFF) << 20);
  uint64_t high = (uint64_t{bv & 0x7F} << 4) | (uint64_t{mag & 0x1F} << 11);  // bits 64..79
  std::vector<uint8_t> out(10);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(low >> (8 * i));
  out[8] = static_cast<uint8_t>(high);
  out[9] = static_cast<uint8_t>(high >> 8);
  return out;
}

std::string writeTemp(const TemporaryFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = folder.file(name);
  EXPECT_TRUE(writeWholeFile(path, bytes));
  return path;
}

// Zone 0 is the icosahedron face whose centre lies at right ascension 0 and
// declination -atan(a / (2a + b)) for the golden-ratio vertex coordinates a, b.
double zoneZeroDeclination() {
  double g = 0.5 * (1 + std::sqrt(5.0)), b = 1 / std::sqrt(1 + g * g), a = b * g;
  return std::atan2(-a, 2 * a + b) * 180 / std::numbers::pi;
}

TEST(ZoneFiles, HipparcosRecordsDecodeIdentityMagnitudeAndPosition) {
  TemporaryFolder folder("bundlegen");
  std::vector<std::string> spectra = {"", "A1V"}, components = {"", "A", "B"};
  std::string path =
      writeTemp(folder, "hip.cat", zoneFile(0, -2000, 12800, 256, {hipparcosRecord(32349, 2, 0, 0, 16, 11, 1, 37921)}));
  std::vector<SourceStar> stars;
  ASSERT_TRUE(readZoneFile(path, spectra, components, stars));
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0].hip, 32349u);
  EXPECT_EQ(stars[0].component, "B");
  EXPECT_EQ(stars[0].spectrum, "A1V");
  EXPECT_NEAR(stars[0].magnitude, -1.45, 1e-6);  // -2 + 11 steps of 0.05
  EXPECT_NEAR(stars[0].bv, 16 * 4.0 / 127 - 0.5, 1e-6);
  EXPECT_NEAR(stars[0].parallaxMas, 379.21, 1e-9);
  EXPECT_NEAR(stars[0].ra, 0.0, 1e-9);
  EXPECT_NEAR(stars[0].dec, zoneZeroDeclination(), 1e-9);
}

TEST(ZoneFiles, TychoRecordsKeepTheSignOfTheirOffsets) {
  TemporaryFolder folder("bundlegen");
  std::string path =
      writeTemp(folder, "tycho.cat",
                zoneFile(1, 9000, 1500, 30, {tychoRecord(100000, 0, 40, 7), tychoRecord(-100000, -5000, 127, 31)}));
  std::vector<SourceStar> stars;
  ASSERT_TRUE(readZoneFile(path, {}, {}, stars));
  ASSERT_EQ(stars.size(), 2u);
  EXPECT_NEAR(stars[0].magnitude, 9.35, 1e-5);
  EXPECT_NEAR(stars[0].bv, 40 * 4.0 / 127 - 0.5, 1e-6);
  EXPECT_EQ(stars[0].hip, 0u);
  // Zone 0 is centred on right ascension 0: a positive first offset moves east,
  // a negative one west (just below 360 degrees); the second offset moves north.
  EXPECT_GT(stars[0].ra, 0.1);
  EXPECT_LT(stars[0].ra, 20);
  EXPECT_GT(stars[1].ra, 340);
  EXPECT_NEAR(stars[1].magnitude, 9 + 31 * 0.05, 1e-5);
  EXPECT_NEAR(stars[0].dec, stars[1].dec, 2.0);
}

TEST(ZoneFiles, CorruptFilesAreRefused) {
  TemporaryFolder folder("bundlegen");
  auto good = zoneFile(0, -2000, 12800, 256, {hipparcosRecord(1, 0, 0, 0, 0, 0, 0, 0)});
  std::vector<SourceStar> stars;
  auto truncated = good;
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(readZoneFile(writeTemp(folder, "short.cat", truncated), {}, {}, stars));
  auto badMagic = good;
  badMagic[0] ^= 0xFF;
  EXPECT_FALSE(readZoneFile(writeTemp(folder, "magic.cat", badMagic), {}, {}, stars));
  auto negative = good;
  ByteWriter w(4);
  w.i32(0, -5);
  std::copy(w.bytes().begin(), w.bytes().end(), negative.begin() + 32);
  EXPECT_FALSE(readZoneFile(writeTemp(folder, "negative.cat", negative), {}, {}, stars));
  EXPECT_FALSE(readZoneFile(folder.file("absent.cat"), {}, {}, stars));
  // A spectral or component index beyond its table is left empty.
  auto outOfTable = zoneFile(0, -2000, 12800, 256, {hipparcosRecord(7, 200, 0, 0, 0, 0, 999, 0)});
  ASSERT_TRUE(readZoneFile(writeTemp(folder, "table.cat", outOfTable), {""}, {""}, stars));
  EXPECT_EQ(stars.back().spectrum, "");
  EXPECT_EQ(stars.back().component, "");
}

TEST(ConstellationBoundaries, FindsTheConstellationOfJ2000Positions) {
  TemporaryFolder folder("bundlegen");
  // A few spans in the boundary file's layout (B1875 right-ascension spans at
  // lower declination limits, northernmost first).
  std::string path = folder.file("spans.dat");
  std::ofstream(path) << " 0:00:00 24:00:00 88:00 UMi\n"
                         " 0:00:00  8:00:00 85:00 Cep\n"
                         " 0:00:00  1:45:00 21:00 And\n"
                         " 6:00:00  7:30:00 -33:00 CMa\n"
                         " 0:00:00 24:00:00 -90:00 Oct\n";
  ConstellationBoundaries b;
  ASSERT_TRUE(b.load(path));
  EXPECT_EQ(b.constellationAt(37.95, 89.26), "UMi");    // Polaris
  EXPECT_EQ(b.constellationAt(10.68, 41.27), "And");    // M31
  EXPECT_EQ(b.constellationAt(101.29, -16.72), "CMa");  // Sirius
  EXPECT_EQ(b.constellationAt(200.0, -89.0), "Oct");
  ConstellationBoundaries empty;
  EXPECT_FALSE(empty.load(folder.file("no-spans.dat")));
  EXPECT_EQ(empty.constellationAt(0, 0), "");
}

TEST(StarColours, BlueStarsAreBlueAndRedStarsRed) {
  auto rgb = [](int32_t c) { return std::array<int, 3>{(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}; };
  auto hot = rgb(colorFromBV(-0.3)), sun = rgb(colorFromBV(0.65)), cool = rgb(colorFromBV(1.85));
  EXPECT_GT(hot[2], hot[0]);
  EXPECT_GT(cool[0], cool[2] + 80);
  EXPECT_GT(sun[0], sun[2]);
  EXPECT_EQ(colorFromBV(50), colorFromBV(2.0));  // out-of-range indexes are clamped
}

}  // namespace
}  // namespace velmora::bundlegen
