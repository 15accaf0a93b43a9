/*
 * Reads the gazetteer's Moon lines into feature records and writes them as three bundle files: the
 * records, the texts on the origin of their names, and an index by kind. The reader sorts the
 * features by kind, and the writer depends on that order, because the index describes each kind
 * only by its first record and a count. Satellite features get no record of their own; they only
 * raise the child count of the feature they are named after.
 */
#include "LunarWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "Bundle.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// The whole text must be a finite number: "12km", "nan" and an empty field are refused. out is
// written even on failure.
bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(out);
}

// Empty fields are kept, so column positions hold: two tabs in a row yield an empty string between
// them, and an empty line yields one empty field.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// Display level from the size: 0 for the largest features (300 km and more), then 100,
// 30 and 10 km; 4 below.
uint8_t displayLevelOf(double diameter) {
  if (diameter >= 300) return 0;
  if (diameter >= 100) return 1;
  if (diameter >= 30) return 2;
  if (diameter >= 10) return 3;
  return 4;
}

}  // namespace

int lunarKindOfCode(const std::string& code) {
  static const std::map<std::string, int> kinds = {
      {"CA", LunarFeatureRecord::kCraterChain}, {"AA", LunarFeatureRecord::kCrater},
      {"DO", LunarFeatureRecord::kRidge},       {"FO", LunarFeatureRecord::kDitch},
      {"LC", LunarFeatureRecord::kLake},        {"LF", LunarFeatureRecord::kLandingSite},
      {"ME", LunarFeatureRecord::kSea},         {"MO", LunarFeatureRecord::kMountain},
      {"OC", LunarFeatureRecord::kOcean},       {"PA", LunarFeatureRecord::kMarsh},
      {"PL", LunarFeatureRecord::kPlain},       {"PR", LunarFeatureRecord::kPromontory},
      {"RI", LunarFeatureRecord::kRille},       {"RU", LunarFeatureRecord::kScarp},
      {"SI", LunarFeatureRecord::kBay},         {"VA", LunarFeatureRecord::kValley}};
  auto it = kinds.find(code);
  return it == kinds.end() ? -1 : it->second;
}

bool readLunarFeatures(const std::string& gzipPath, std::vector<LunarFeature>& out) {
  gzFile file = gzopen(gzipPath.c_str(), "rb");
  if (!file) {
    logLine("bundlegen: %s missing", gzipPath.c_str());
    return false;
  }
  // Satellites counted by parent name; applied after the loop, since a satellite may be listed
  // before its parent.
  std::map<std::string, int> children;
  std::string origin, line;
  std::size_t skipped = 0;
  char buffer[4096];
  const std::string originPrefix = "# TRANSLATORS: (Moon); ";
  while (gzgets(file, buffer, sizeof buffer)) {
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("#", 0) == 0) {
      // A comment without the prefix clears the pending origin, so only the last comment before a
      // feature counts.
      origin = line.rfind(originPrefix, 0) == 0 ? line.substr(originPrefix.size()) : std::string();
      continue;
    }
    std::string thisOrigin;
    // Taking the origin also empties it, so it belongs to this line alone, even if the line is
    // then skipped, and cannot pass to a later feature.
    thisOrigin.swap(origin);
    if (line.rfind("Moon\t", 0) != 0) continue;
    auto f = splitTabs(line);
    double id = 0, lat = 0, lon = 0, size = 0;
    // For _("Copernicus","crater") open is 0 and close is 13, so the name starts at 3 and is 10
    // characters long.
    auto open = f.size() > 2 ? f[2].find("_(\"") : std::string::npos;
    auto close = open == std::string::npos ? open : f[2].find("\",\"", open + 3);
    // The field count is tested first, which is what allows f[4] to f[6] to be read in the same
    // condition.
    if (f.size() < 7 || close == std::string::npos || !parseNumber(f[1], id) || !parseNumber(f[4], lat) ||
        !parseNumber(f[5], lon) || !parseNumber(f[6], size) || std::fabs(lat) > 90) {
      ++skipped;
      continue;
    }
    std::string name = f[2].substr(open + 3, close - open - 3);
    if (f[3] == "SF") {
      // "Copernicus A" is a satellite feature of Copernicus.
      auto space = name.rfind(' ');
      // Cutting at the last space keeps parent names of several words whole.
      if (space != std::string::npos) ++children[name.substr(0, space)];
      continue;
    }
    int kind = lunarKindOfCode(f[3]);
    // A name over 31 bytes drops the feature and counts it as skipped; it is not shortened.
    if (kind < 0 || name.size() > 31) {
      ++skipped;
      continue;
    }
    LunarFeature feature;
    LunarFeatureRecord& r = feature.record;
    r.number = static_cast<int32_t>(id);
    r.name = name;
    r.latitude = static_cast<float>(lat);
    // East longitude 0..360 becomes -180..180: 340 turns into -20. The hidden face test below
    // needs this signed form.
    r.longitude = static_cast<float>(lon > 180 ? lon - 360 : lon);
    r.diameter = static_cast<float>(size);
    r.approved = 1;  // the gazetteer lists approved names only
    r.kind = static_cast<uint8_t>(kind);
    r.displayLevel = displayLevelOf(size);
    r.displayedPermanently = kind == LunarFeatureRecord::kSea || kind == LunarFeatureRecord::kOcean || size >= 300;
    // Beyond 90° from the mean centre of the disc (libration left aside).
    r.hiddenFace = std::fabs(r.longitude) > 90;
    feature.origin = thisOrigin;
    out.push_back(std::move(feature));
  }
  gzclose(file);
  for (LunarFeature& f : out)
    if (auto it = children.find(f.record.name); it != children.end()) f.record.nbChildren = it->second;
  if (skipped)
    logLine("bundlegen: %zu lunar features of %s left out (unlisted kind or malformed)", skipped, gzipPath.c_str());
  // Keeps each kind in one unbroken run, as writeLunarFeatures requires; names are ordered within
  // it.
  std::stable_sort(out.begin(), out.end(), [](const LunarFeature& a, const LunarFeature& b) {
    return a.record.kind != b.record.kind ? a.record.kind < b.record.kind : a.record.name < b.record.name;
  });
  return !out.empty();
}

bool writeLunarFeatures(const std::vector<LunarFeature>& features, const std::string& dir) {
  std::vector<uint8_t> records, origins;
  // Each distinct origin text is stored once. Its number is the map's size before insertion, so
  // numbers run from 0 in the order the texts are appended to origins.
  std::map<std::string, int32_t> originRecord;
  LunarIndexHeader header;
  header.first.fill(0);
  for (std::size_t i = 0; i < features.size(); ++i) {
    // A copy, because the origin number is filled in here and the input is const.
    LunarFeatureRecord r = features[i].record;
    if (!features[i].origin.empty()) {
      auto [it, added] = originRecord.emplace(features[i].origin, static_cast<int32_t>(originRecord.size()));
      if (added) {
        auto bytes = encodeLunarNameOrigin(features[i].origin);
        origins.insert(origins.end(), bytes.begin(), bytes.end());
      }
      r.nameOrigin = it->second;
    }
    // The first feature met of a kind fixes where its run starts; this holds only for input sorted
    // by kind.
    if (header.count[r.kind]++ == 0) header.first[r.kind] = static_cast<int32_t>(i);
    auto bytes = r.encode();
    records.insert(records.end(), bytes.begin(), bytes.end());
  }
  // An empty kind points where its features would start, so first + count stays in range.
  for (int k = 0, next = 0; k < kLunarKindCount; ++k) {
    // With counts 2, 0, 3 the starts become 0, 2, 2.
    if (header.count[k] == 0) header.first[k] = next;
    next = header.first[k] + header.count[k];
  }
  // Writing stops at the first file that fails, so earlier ones may already be on disk when this
  // returns false.
  return writeBundleFile(dir, "moonElementsDescriptions.bin", records) &&
         writeBundleFile(dir, "moonElementNameOrigins.bin", origins) &&
         writeBundleFile(dir, "moonElementIndexes.bin", header.encode());
}

}  // namespace velmora::bundlegen
