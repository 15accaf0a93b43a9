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

float labelWidth(const std::string& utf8, const GlyphAdvances& advances) {
  float width = 0;
  for (uint8_t g : glyphIndicesFor(utf8)) width += g < advances.size() ? advances[g] : 0;
  return width;
}

namespace {

// A name as the map draws it on a disc of radius 1, north up: its anchor (the feature's
// place seen face on), and its box in points: the half width and half height, and the
// box centre's offset to the right of the anchor (its own part and, for a small crater
// whose name sits beside it, its radius as a share of the disc's).
struct NameBox {
  double x = 0, y = 0;
  double halfWidth = 0, halfHeight = 0;
  double offset = 0, offsetPerRadius = 0;
};

constexpr double kMoonRadiusKm = 1738;
// A crater narrower than this (at the mean distance, 7e-5 rad seen from the Earth) has
// its name beside it rather than over it.
constexpr double kNameBesideCraterKm = 27;
// Space kept between two names, in points.
constexpr double kNameGap = 4;

NameBox nameBox(const LunarFeature& f, int group, const GlyphAdvances& advances) {
  const double phi = f.record.latitude * M_PI / 180, lambda = f.record.longitude * M_PI / 180;
  NameBox b;
  b.x = std::cos(phi) * std::sin(lambda);
  b.y = std::sin(phi);
  const double scale = group == 1 ? kMoonSeaLabelScale : kMoonLabelScale;
  const double width = scale * labelWidth(f.record.name, advances);
  b.halfWidth = width / 2;
  b.halfHeight = scale * 10;
  if (group == 0 && f.record.diameter / 2 <= kNameBesideCraterKm) {
    b.offset = scale * 10 + width / 2;
    b.offsetPerRadius = scale * f.record.diameter / 2 / kMoonRadiusKm;
  } else if (group == 2) {
    b.offset = scale * 25 + width / 2;
  }
  return b;
}

// True when the two names cannot touch on a disc of `radius` points, however the disc is
// turned on the screen (the names stay level while the Moon's north turns with the hour
// and the place): the anchors are farther apart than the half diagonal of the two boxes
// side by side, plus the difference of their offsets.
bool heldApart(const NameBox& a, const NameBox& b, double radius) {
  const double d = radius * std::hypot(a.x - b.x, a.y - b.y);
  const double offsets = std::fabs((a.offset + radius * a.offsetPerRadius) - (b.offset + radius * b.offsetPerRadius));
  const double w = a.halfWidth + b.halfWidth + kNameGap, h = a.halfHeight + b.halfHeight + kNameGap;
  return d >= offsets + std::hypot(w, h);
}

}  // namespace

std::vector<MoonFeatureGroup> moonFeatureGroups(const std::vector<LunarFeature>& features,
                                                const GlyphAdvances& advances) {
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
  auto larger = [](const LunarFeature& a, const LunarFeature& b) {
    if (a.record.diameter != b.record.diameter) return a.record.diameter > b.record.diameter;
    return a.record.name < b.record.name;
  };
  for (MoonFeatureGroup* g : {&craters, &seas, &others})
    std::stable_sort(g->features.begin(), g->features.end(), larger);
  // Beyond a few hundred, craters only crowd the disc even at the finest level.
  if (craters.features.size() > 600) craters.features.resize(600);
  if (others.features.size() > 250) others.features.resize(250);

  // Which names each level shows: level by level, from the smallest disc up, every
  // feature not named yet, largest first over the three groups, is named when its name
  // stays apart from all those already named on the level's smallest disc. A larger disc
  // only spreads the names, so a level keeps the names of the levels below it; level 0
  // names none.
  std::array<MoonFeatureGroup*, 3> groups{&craters, &seas, &others};
  struct Candidate {
    int group;
    std::size_t index;
    NameBox box;
    int level = kMoonLabelLevels;  // the first level that names it
  };
  std::vector<Candidate> candidates;
  for (int g = 0; g < 3; ++g)
    for (std::size_t i = 0; i < groups[size_t(g)]->features.size(); ++i)
      candidates.push_back({g, i, nameBox(groups[size_t(g)]->features[i], g, advances)});
  std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    return larger(groups[size_t(a.group)]->features[a.index], groups[size_t(b.group)]->features[b.index]);
  });
  std::vector<const Candidate*> named;
  for (int level = 1; level < kMoonLabelLevels; ++level) {
    const double radius = kMoonLabelLevelDisc[size_t(level)] / 2;
    for (Candidate& c : candidates) {
      if (c.level < kMoonLabelLevels) continue;
      bool apart = true;
      for (const Candidate* other : named)
        if (!(apart = heldApart(c.box, other->box, radius))) break;
      if (!apart) continue;
      c.level = level;
      named.push_back(&c);
    }
  }
  // Each group in the order its names appear (level, then size): a level shows the first
  // features up to its count.
  for (int g = 0; g < 3; ++g) {
    MoonFeatureGroup& group = *groups[size_t(g)];
    std::vector<int> levelOf(group.features.size(), kMoonLabelLevels);
    for (const Candidate& c : candidates)
      if (c.group == g) levelOf[c.index] = c.level;
    std::vector<std::size_t> order(group.features.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return levelOf[a] < levelOf[b]; });
    std::vector<LunarFeature> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(group.features[i]);
    group.features = std::move(sorted);
    for (int level = 0; level < kMoonLabelLevels; ++level)
      group.displayedPerLevel[size_t(level)] =
          int32_t(std::count_if(levelOf.begin(), levelOf.end(), [&](int l) { return l <= level; }));
  }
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
  const float width = labelWidth(utf8, advances);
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
  for (const MoonFeatureGroup& g : moonFeatureGroups(features, advances)) {
    if (g.features.empty()) {
      logLine("bundlegen: no Moon features for %s", g.file.c_str());
      return false;
    }
    if (!writeBundleList(dir, g.file, moonFeatureGroupValue(g, advances))) return false;
  }
  return true;
}

}  // namespace velmora::bundlegen
