/*
 * Checks the packed index of places by encoding a small list, reading it back from a mapped file
 * and from memory, and comparing each field. A second test damages a good index in one way at a
 * time and expects an empty index with a stated problem from both readers. Some damage is resealed
 * with a fresh checksum, so that the checks on the records themselves have to find it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "formats/PlacesIndex.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

// Not in alphabetical order, so a reader that sorted them would fail. The list also holds a
// non-ASCII name, an empty country, a country and zone shared by two places, and coordinates of
// both signs.
const std::vector<PlaceRecord> kPlaces = {
    {"Paris", "France", "Europe/Paris", 48.85341, 2.3488},
    {"São Paulo", "Brazil", "America/Sao_Paulo", -23.5475, -46.63611},
    {"Lyon", "France", "Europe/Paris", 45.74846, 4.84671},
    {"Suva", "", "Pacific/Fiji", -18.14161, 178.44149},
};

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The size is asserted before the loop so that place(i) is not called beyond the end. That
// assertion leaves only this helper; the calling test goes on.
void expectPlaces(const PlacesIndex& index, const std::vector<PlaceRecord>& places) {
  EXPECT_TRUE(index.problem().empty()) << index.problem();
  ASSERT_EQ(index.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    PlaceView p = index.place(i);
    EXPECT_EQ(p.city, places[i].city);
    EXPECT_EQ(p.country, places[i].country);
    EXPECT_EQ(p.zone, places[i].zone);
    EXPECT_EQ(p.latitude, places[i].latitude);  // bit for bit: the place is stored, not rounded
    EXPECT_EQ(p.longitude, places[i].longitude);
    PlaceCoordinates c = index.coordinates(i);
    EXPECT_EQ(c.latitude, places[i].latitude);
    EXPECT_EQ(c.longitude, places[i].longitude);
  }
}

TEST(PlacesIndexTest, MappedFileAndBytesGiveThePlacesInTheirOrder) {
  testing::TemporaryFolder folder("places");
  std::vector<std::uint8_t> bytes = encodePlacesIndex(kPlaces);
  auto mapped = PlacesIndex::open(folder.write(kPlacesIndexName, asText(bytes)));
  expectPlaces(*mapped, kPlaces);
  auto held = PlacesIndex::fromBytes(bytes);
  expectPlaces(*held, kPlaces);
  // Pages given back are read again from the file, not found zeroed; bytes held in
  // memory stay as they are.
  for (int round = 0; round < 2; ++round) {
    mapped->releasePages();
    held->releasePages();
    expectPlaces(*mapped, kPlaces);
    expectPlaces(*held, kPlaces);
  }
  // A list of no place is a valid, empty index.
  auto none = PlacesIndex::fromBytes(encodePlacesIndex({}));
  EXPECT_TRUE(none->problem().empty());
  EXPECT_EQ(none->size(), 0u);
}

// The checksum of an index recomputed after a change, as a writer with a fault would
// leave it: the damage then shows only in what the records say.
void reseal(std::vector<std::uint8_t>& bytes) {
  // 64-bit FNV-1a over everything after the 24-byte header. The sum is stored in bytes 16 to 23,
  // outside the range it covers, so writing it does not change it.
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 24; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  std::memcpy(bytes.data() + 16, &hash, 8);
}

TEST(PlacesIndexTest, DamagedOrTruncatedIndexHoldsNoPlace) {
  const std::vector<std::uint8_t> good = encodePlacesIndex(kPlaces);
  // A 24-byte header, then 32 bytes per place, then the text: with four places the text starts at
  // 24 + 128 = 152. Within a record the cases below patch the latitude at 0, the longitude at 8
  // and a name offset at 16.
  const std::size_t records = 24, text = 24 + 32 * kPlaces.size();
  auto putU32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto putF64 = [](std::vector<std::uint8_t>& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"empty file", [](auto& b) { b.clear(); }},
      {"cut inside the header", [](auto& b) { b.resize(10); }},
      {"header only", [](auto& b) { b.resize(24); }},
      {"cut inside a record", [&](auto& b) { b.resize(records + 40); }},
      {"cut inside the text", [](auto& b) { b.pop_back(); }},
      {"a byte beyond the end", [](auto& b) { b.push_back(0); }},
      {"another kind of file", [](auto& b) { b[0] = 'X'; }},
      {"a later version", [&](auto& b) { putU32(b, 4, 2); }},
      {"more places than it holds", [&](auto& b) { putU32(b, 8, kPlaces.size() + 1); }},
      {"a count that wraps the size", [&](auto& b) { putU32(b, 8, 0xFFFFFFFFu); }},
      {"a flipped bit in a latitude", [&](auto& b) { b[records + 3] ^= 0x10; }},
      {"a flipped bit in a name", [&](auto& b) { b[text + 2] ^= 0x01; }},
      {"a name offset past the text (resealed)",
       [&](auto& b) {
         // The text length itself is the first offset past the text, the smallest value that must
         // be refused.
         putU32(b, records + 32 + 16, static_cast<std::uint32_t>(b.size() - text));
         reseal(b);
       }},
      {"an unterminated last name (resealed)",
       [&](auto& b) {
         b.back() = 'x';
         reseal(b);
       }},
      {"a latitude past the pole (resealed)",
       [&](auto& b) {
         putF64(b, records, 90.5);
         reseal(b);
       }},
      {"a longitude that is not a number (resealed)",
       [&](auto& b) {
         // NaN compares false with everything, so a check of the form "longitude > 180" would let
         // it pass.
         putF64(b, records + 32 + 8, std::numeric_limits<double>::quiet_NaN());
         reseal(b);
       }},
  };
  testing::TemporaryFolder folder("places");
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    // The same damaged bytes go through both ways in, memory and file, which must agree.
    for (auto index : {PlacesIndex::fromBytes(bytes), PlacesIndex::open(folder.write("damaged.bin", asText(bytes)))}) {
      EXPECT_EQ(index->size(), 0u) << c.what;
      EXPECT_FALSE(index->problem().empty()) << c.what;
    }
  }
  // A file that cannot be opened still gives an index object to ask, empty and with its problem
  // set, not a null pointer.
  auto missing = PlacesIndex::open(folder.file("missing.bin"));
  EXPECT_EQ(missing->size(), 0u);
  EXPECT_FALSE(missing->problem().empty());
}

}  // namespace
}  // namespace velmora
