#include "skytextures/MoonFeaturesWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "Bundle.h"
#include "formats/GlyphTable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

namespace {

using Kind = LunarFeatureRecord::Kind;

bool isSea(int kind) {
  return kind == Kind::kSea || kind == Kind::kOcean || kind == Kind::kLake || kind == Kind::kBay ||
         kind == Kind::kMarsh || kind == Kind::kPlain;
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}

void appendF32(std::vector<uint8_t>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  appendU32(out, bits);
}

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

std::vector<MoonFeatureGroup> moonFeatureGroups(const std::vector<LunarFeature>& features) {
  MoonFeatureGroup craters{"cratersGraphicsData.xml", true, {}, {}};
  MoonFeatureGroup seas{"seasGraphicsData.xml", false, {}, {}};
  MoonFeatureGroup others{"otherMoonElementsGraphicsData.xml", false, {}, {}};
  for (const LunarFeature& f : features) {
    if (f.record.hiddenFace || !std::isfinite(f.record.latitude) || !std::isfinite(f.record.longitude)) continue;
    if (f.record.kind == Kind::kCrater)
      craters.features.push_back(f);
    else if (isSea(f.record.kind))
      seas.features.push_back(f);
    else
      others.features.push_back(f);
  }
  // Largest first, then by name: the first features are the ones shown from afar.
  for (MoonFeatureGroup* g : {&craters, &seas, &others}) {
    std::stable_sort(g->features.begin(), g->features.end(), [](const LunarFeature& a, const LunarFeature& b) {
      if (a.record.diameter != b.record.diameter) return a.record.diameter > b.record.diameter;
      return a.record.name < b.record.name;
    });
  }
  // Beyond a few hundred, craters only crowd the disc even at the finest level.
  if (craters.features.size() > 600) craters.features.resize(600);
  if (others.features.size() > 250) others.features.resize(250);
  // How many of the first features each level of detail shows, by the disc's size on screen.
  auto counts = [](const MoonFeatureGroup& g, std::array<int32_t, 5> wanted) {
    std::array<int32_t, 5> out{};
    for (int l = 0; l < 5; ++l) out[l] = std::min<int32_t>(wanted[l], int32_t(g.features.size()));
    return out;
  };
  craters.displayedPerLevel = counts(craters, {6, 25, 80, 250, 600});
  seas.displayedPerLevel = counts(seas, {8, 20, 40, 80, 200});
  others.displayedPerLevel = counts(others, {0, 6, 25, 80, 250});
  return {craters, seas, others};
}

GlyphAdvances sansGlyphAdvances() {
  GlyphAdvances advances{};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 64);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // The bitmap fonts' cells are one line (ascent + descent) high, 20 units.
  double unit = 20.0 / std::max(1.0, font.ascent + font.descent);
  const auto& characters = glyphCharacters();
  for (int g = 0; g < kGlyphCount; ++g) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8Of(characters[g]).c_str(), &e);
    advances[g] = float(e.x_advance * unit);
  }
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return advances;
}

std::vector<uint8_t> labelRecord(const std::string& utf8, const GlyphAdvances& advances) {
  std::vector<uint8_t> glyphs = glyphIndicesFor(utf8);
  float width = 0;
  for (uint8_t g : glyphs) width += g < advances.size() ? advances[g] : 0;
  std::vector<uint8_t> out;
  appendU32(out, uint32_t(glyphs.size()));
  appendF32(out, width);
  out.push_back(0);  // flags
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  while (out.size() % 4) out.push_back(0);
  return out;
}

Value moonFeatureGroupValue(const MoonFeatureGroup& group, const GlyphAdvances& advances) {
  std::vector<uint8_t> lat, lon, radius, labels, perLevel;
  for (const LunarFeature& f : group.features) {
    appendF32(lat, f.record.latitude);
    appendF32(lon, f.record.longitude);
    if (group.withRadius) appendF32(radius, f.record.diameter / 2);
    auto record = labelRecord(f.record.name, advances);
    labels.insert(labels.end(), record.begin(), record.end());
  }
  for (int32_t n : group.displayedPerLevel) appendU32(perLevel, uint32_t(n));
  Value::Dictionary d;
  d["nbObjects"] = Value(int64_t(group.features.size()));
  d["Latitude"] = Value(std::move(lat));
  d["Longitude"] = Value(std::move(lon));
  if (group.withRadius) d["Radius"] = Value(std::move(radius));
  d["labelsData"] = Value(std::move(labels));
  d["nbDisplayedObjectsPerLevel"] = Value(std::move(perLevel));
  return Value(std::move(d));
}

std::optional<GlyphAdvances> characterMapAdvances(const std::string& path) {
  auto map = readPropertyListFile(path, 16u << 20);
  if (!map.ok()) return std::nullopt;
  const auto& vertices = map.value()["verticesData"].data();
  if (vertices.size() < size_t(kGlyphCount) * 18 * 4) return std::nullopt;
  GlyphAdvances advances{};
  for (int g = 0; g < kGlyphCount; ++g) {
    float a;
    std::memcpy(&a, &vertices[(size_t(g) * 18 + 6) * 4], 4);  // x of the glyph's third vertex
    if (!std::isfinite(a) || a < 0 || a > 1000) return std::nullopt;
    advances[g] = a;
  }
  return advances;
}

bool writeMoonFeatures(const std::vector<LunarFeature>& features, const std::string& dir) {
  // The bundle's own label font when it is there, so widths match the glyphs drawn.
  auto fromFont = characterMapAdvances(dir + "/fontArialCharactersMap_dynamic.plist");
  GlyphAdvances advances = fromFont ? *fromFont : sansGlyphAdvances();
  if (advances[33] <= 0) {  // 'A'
    logLine("bundlegen: no sans face to measure the Moon's labels");
    return false;
  }
  for (const MoonFeatureGroup& g : moonFeatureGroups(features)) {
    if (g.features.empty()) {
      logLine("bundlegen: no Moon features for %s", g.file.c_str());
      return false;
    }
    if (!writeBundleList(dir, g.file, moonFeatureGroupValue(g, advances))) return false;
  }
  return true;
}

}  // namespace velmora::bundlegen
