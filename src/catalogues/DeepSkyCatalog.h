#pragma once
// The deep-sky catalogue of the bundle (galaxies, clusters, nebulae with their
// Messier, NGC, IC, Caldwell and PGC numbers, 100-byte records of
// deepsky_search.bin) through the program's index table, and the 300 Abell
// galaxy clusters of galaxiesClustersCatalogue.bin.
//
// Contents
//   DeepSkyCatalog::sharedCatalog        bundle files, generated index table, shared projection
//   catalogContentForKey                 root-catalogue rows of the deep-sky families and catalogues
//   deepSkyForIndex                      deep-sky dictionary (kind "D"), null when unreadable
//   per constellation                    galaxies / open and globular clusters / nebulae / planetary nebulae
//   by catalogue number                  deepSkyFor*value, deepSkyIndexFor*value (-1 outside the catalogue)
//   *VisibilityFrom                      above-the-horizon bytes of a range of numbers
//   deepSkyNameForObject                 display name, optionally with its magnitude
//   galaxyClusterForIndex                Abell cluster dictionary (no kind)
//
// No record is cached; any thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "formats/DeepSkyIndex.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DeepSkyCatalog {
 public:
  static DeepSkyCatalog& sharedCatalog();
  // deepSkyPath is asked on every call (downloaded content may replace the file).
  DeepSkyCatalog(std::function<std::string()> deepSkyPath, std::string galaxyClustersCataloguePath,
                 std::span<const uint16_t> indexTable, const DeepSkyIndexLayout& layout, CatalogPlace place);

  static Value catalogContentForKey(const std::string& key);

  // Deep-sky dictionary of record `index` (radians; altitude and azimuth at the map
  // time); null (with a log line) when the record can't be read.
  Value deepSkyForIndex(uint32_t index) const;

  Value::Array galaxiesForConstellation(uint32_t c) const { return listed(DeepSkyIndexLayout::kGalaxies, c); }
  Value::Array openClustersForConstellation(uint32_t c) const { return listed(DeepSkyIndexLayout::kOpenClusters, c); }
  Value::Array globularClustersForConstellation(uint32_t c) const {
    return listed(DeepSkyIndexLayout::kGlobularClusters, c);
  }
  Value::Array nebulaForConstellation(uint32_t c) const { return listed(DeepSkyIndexLayout::kNebulae, c); }
  Value::Array planetaryNebulaForConstellation(uint32_t c) const {
    return listed(DeepSkyIndexLayout::kPlanetaryNebulae, c);
  }
  uint32_t numberOfGalaxiesForConstellation(uint32_t c) const { return index_.count(DeepSkyIndexLayout::kGalaxies, c); }
  uint32_t numberOfOpenClustersForConstellation(uint32_t c) const {
    return index_.count(DeepSkyIndexLayout::kOpenClusters, c);
  }
  uint32_t numberOfGlobularClustersForConstellation(uint32_t c) const {
    return index_.count(DeepSkyIndexLayout::kGlobularClusters, c);
  }
  uint32_t numberOfNebulaForConstellation(uint32_t c) const { return index_.count(DeepSkyIndexLayout::kNebulae, c); }
  uint32_t numberOfPlanetaryNebulaForConstellation(uint32_t c) const {
    return index_.count(DeepSkyIndexLayout::kPlanetaryNebulae, c);
  }

  // The object of catalogue number n; null when n is 0 or beyond the catalogue.
  Value deepSkyForNGCvalue(uint32_t n) const { return byNumber(DeepSkyIndexLayout::kNGC, n); }
  Value deepSkyForICvalue(uint32_t n) const { return byNumber(DeepSkyIndexLayout::kIC, n); }
  Value deepSkyForMessiervalue(uint32_t n) const { return byNumber(DeepSkyIndexLayout::kMessier, n); }
  Value deepSkyForCaldwellvalue(uint32_t n) const { return byNumber(DeepSkyIndexLayout::kCaldwell, n); }
  // Record index of catalogue number n; -1 when n is 0 or beyond the catalogue
  // (record 0 is a real object, so it can't stand for "none").
  int32_t deepSkyIndexForNGCvalue(uint32_t n) const { return indexForNumber(DeepSkyIndexLayout::kNGC, n); }
  int32_t deepSkyIndexForICvalue(uint32_t n) const { return indexForNumber(DeepSkyIndexLayout::kIC, n); }
  int32_t deepSkyIndexForMessiervalue(uint32_t n) const { return indexForNumber(DeepSkyIndexLayout::kMessier, n); }
  int32_t deepSkyIndexForCaldwellvalue(uint32_t n) const { return indexForNumber(DeepSkyIndexLayout::kCaldwell, n); }

  static uint32_t numberOfMessierObjects() { return 110; }
  static uint32_t numberOfNGCObjects() { return 7840; }
  static uint32_t numberOfICObjects() { return 5386; }
  static uint32_t numberOfCaldwellObjects() { return 109; }
  static uint32_t numberOfGalaxyClusters() { return 300; }

  // For each number first..last (inclusive) one byte of `into`: 1 when the object
  // is above the horizon now, else 0. Every byte of `into` is written (0 past the
  // range, for numbers outside the catalogue, and when the file can't be read).
  void ngcVisibilityFrom(uint32_t first, uint32_t last, std::span<uint8_t> into) const {
    visibility(DeepSkyIndexLayout::kNGC, first, last, into);
  }
  void icVisibilityFrom(uint32_t first, uint32_t last, std::span<uint8_t> into) const {
    visibility(DeepSkyIndexLayout::kIC, first, last, into);
  }
  void messierVisibilityFrom(uint32_t first, uint32_t last, std::span<uint8_t> into) const {
    visibility(DeepSkyIndexLayout::kMessier, first, last, into);
  }
  void caldwellVisibilityFrom(uint32_t first, uint32_t last, std::span<uint8_t> into) const {
    visibility(DeepSkyIndexLayout::kCaldwell, first, last, into);
  }

  // The name, else "M%d", "NGC%d", "IC%d" of the first non-zero number, else "";
  // with appendMagnitude and a known magnitude, followed by "  (%.1f)".
  static std::string deepSkyNameForObject(const Value& object, bool appendMagnitude);

  // Abell cluster i (0..299): index, abellId, rightAscension, declination,
  // magnitude10, radius, richness, altitude, azimuth; null beyond 299 or unreadable.
  Value galaxyClusterForIndex(uint32_t index) const;

 private:
  Value::Array listed(DeepSkyIndexLayout::ListType type, uint32_t constellation) const;
  Value byNumber(DeepSkyIndexLayout::Catalogue catalogue, uint32_t n) const;
  int32_t indexForNumber(DeepSkyIndexLayout::Catalogue catalogue, uint32_t n) const;
  void visibility(DeepSkyIndexLayout::Catalogue catalogue, uint32_t first, uint32_t last,
                  std::span<uint8_t> into) const;

  std::function<std::string()> deepSkyPath_;
  std::string galaxyClustersCataloguePath_;
  DeepSkyIndexLayout layout_;
  DeepSkyIndex index_;
  CatalogPlace place_;
};

}  // namespace velmora
