/*
 * Builds and reads one flat table of 16-bit entries. The builder appends a section per object
 * type, holding counts, starts and then the lists, followed by one map per catalogue, and notes in
 * the layout where each begins. The reader finds its way only through that layout, so a table must
 * be paired with the layout built alongside it. An index past the end of the table comes back from
 * at() as an empty result.
 */
#include "formats/DeepSkyIndex.h"

namespace velmora {

DeepSkyIndexTable buildDeepSkyIndex(const DeepSkyTypeLists& lists, const DeepSkyNumberMaps& numbers) {
  DeepSkyIndexTable t;
  auto& e = t.entries;
  constexpr uint32_t C = DeepSkyIndexLayout::kConstellations;
  for (int type = 0; type < DeepSkyIndexLayout::kListTypeCount; ++type) {
    uint32_t base = static_cast<uint32_t>(e.size());
    t.layout.listBase[type] = base;
    // Counts and starts get their room first because the loop appends list entries behind them.
    // Lists of 3, 0 and 2 records give starts 0, 3 and 3.
    e.resize(base + 2 * C);
    uint32_t start = 0;
    for (uint32_t c = 0; c < C; ++c) {
      e[base + c] = static_cast<uint16_t>(lists[type][c].size());
      e[base + C + c] = static_cast<uint16_t>(start);
      start += static_cast<uint32_t>(lists[type][c].size());
      e.insert(e.end(), lists[type][c].begin(), lists[type][c].end());
    }
  }
  for (int cat = 0; cat < DeepSkyIndexLayout::kCatalogueCount; ++cat) {
    // Catalogue numbers begin at 1, so the base lies one entry before the map: a map starting at
    // entry 1000 gets base 999.
    t.layout.numberBase[cat] = static_cast<uint32_t>(e.size()) - 1;
    std::vector<uint16_t> map = numbers[cat];
    map.resize(DeepSkyIndexLayout::kCatalogueSizes[cat], 0);
    e.insert(e.end(), map.begin(), map.end());
  }
  t.layout.size = static_cast<uint32_t>(e.size());
  return t;
}

uint32_t DeepSkyIndex::count(DeepSkyIndexLayout::ListType type, uint32_t c) const {
  if (type < 0 || type >= DeepSkyIndexLayout::kListTypeCount || c >= DeepSkyIndexLayout::kConstellations) return 0;
  return at(uint64_t{layout_.listBase[type]} + c).value_or(0);
}

std::vector<uint16_t> DeepSkyIndex::list(DeepSkyIndexLayout::ListType type, uint32_t c) const {
  std::vector<uint16_t> out;
  uint32_t n = count(type, c);
  if (n == 0) return out;
  uint64_t base = layout_.listBase[type];
  auto start = at(base + DeepSkyIndexLayout::kConstellations + c);
  if (!start) return out;
  for (uint32_t k = 0; k < n; ++k) {
    auto v = at(base + 2 * DeepSkyIndexLayout::kConstellations + *start + k);
    // One entry outside the table discards the whole list, so callers don't get a partial one.
    if (!v) return {};
    out.push_back(*v);
  }
  return out;
}

std::optional<uint16_t> DeepSkyIndex::recordForNumber(DeepSkyIndexLayout::Catalogue cat, uint32_t n) const {
  if (cat < 0 || cat >= DeepSkyIndexLayout::kCatalogueCount) return std::nullopt;
  if (n == 0 || n > DeepSkyIndexLayout::kCatalogueSizes[cat]) return std::nullopt;
  return at(uint64_t{layout_.numberBase[cat]} + n);
}

}  // namespace velmora
