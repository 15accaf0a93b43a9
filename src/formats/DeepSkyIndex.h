#pragma once
// The deep-sky index table kept in the program: unsigned 16-bit entries that list
// the deep-sky records of each object type per constellation and map catalogue
// numbers (NGC, IC, Messier, Caldwell) to records. Its section sizes follow the
// data; DeepSkyIndexLayout says where each section starts.
//
//   DeepSkyIndexLayout   section bases of one generated table
//   buildDeepSkyIndex    lays out a table from per-type lists and number maps (bundle generator)
//   DeepSkyIndex         bounds-checked reading of a table
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

struct DeepSkyIndexLayout {
  enum ListType : int { kGalaxies, kOpenClusters, kGlobularClusters, kNebulae, kPlanetaryNebulae, kListTypeCount };
  enum Catalogue : int { kNGC, kIC, kMessier, kCaldwell, kCatalogueCount };
  static constexpr uint32_t kConstellations = 88;
  static constexpr std::array<uint32_t, kCatalogueCount> kCatalogueSizes = {7840, 5386, 110, 109};

  // A type's counts are T[listBase + c], its starts T[listBase + 88 + c], its list
  // from T[listBase + 176].
  std::array<uint32_t, kListTypeCount> listBase{};
  // Record of catalogue number n (1-based) is T[numberBase + n].
  std::array<uint32_t, kCatalogueCount> numberBase{};
  uint32_t size = 0;  // entries of the whole table
};

struct DeepSkyIndexTable {
  std::vector<uint16_t> entries;
  DeepSkyIndexLayout layout;
};

using DeepSkyTypeLists = std::array<std::array<std::vector<uint16_t>, DeepSkyIndexLayout::kConstellations>,
                                    DeepSkyIndexLayout::kListTypeCount>;
// numbers[cat][n - 1] is the record of number n; each vector has the catalogue's size.
using DeepSkyNumberMaps = std::array<std::vector<uint16_t>, DeepSkyIndexLayout::kCatalogueCount>;

DeepSkyIndexTable buildDeepSkyIndex(const DeepSkyTypeLists& lists, const DeepSkyNumberMaps& numbers);

class DeepSkyIndex {
 public:
  DeepSkyIndex(std::span<const uint16_t> table, const DeepSkyIndexLayout& layout) : table_(table), layout_(layout) {}

  // Number of objects of a type in constellation c (0 for c out of range or a short table).
  uint32_t count(DeepSkyIndexLayout::ListType type, uint32_t constellation) const;
  // Record indexes of that list, in list order.
  std::vector<uint16_t> list(DeepSkyIndexLayout::ListType type, uint32_t constellation) const;
  // Record of catalogue number n; nullopt when n is 0, above the catalogue or outside the table.
  std::optional<uint16_t> recordForNumber(DeepSkyIndexLayout::Catalogue catalogue, uint32_t n) const;

 private:
  std::optional<uint16_t> at(uint64_t i) const {
    if (i >= table_.size()) return std::nullopt;
    return table_[i];
  }
  std::span<const uint16_t> table_;
  const DeepSkyIndexLayout& layout_;
};

}  // namespace velmora
