#pragma once
// The Moon's feature labels drawn over its disc: craters, seas and other features
// (mountains, valleys, rilles, landing sites...), each group a property list with the
// features' selenographic places, their label records and how many of the first
// features each level of detail shows.
//
//   MoonFeatureGroup         one group, features in the order their names appear
//   moonFeatureGroups        the three groups from the lunar gazetteer (near side only)
//   labelRecord              glyph count, width, flags byte, glyphs, padded to 4 bytes
//   moonFeatureGroupValue    the property list of a group
//   writeMoonFeatures        cratersGraphicsData.xml, seasGraphicsData.xml,
//                            otherMoonElementsGraphicsData.xml
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LunarWriter.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {

struct MoonFeatureGroup {
  std::string file;
  bool withRadius = false;             // craters carry their radius (km)
  std::vector<LunarFeature> features;  // named at the lower levels first, each level's largest first
  std::array<int32_t, 5> displayedPerLevel{};
};

// Advance of each glyph of the shared numbering in label units (a line is 20 units high).
using GlyphAdvances = std::array<float, 128>;

// Splits the gazetteer's features into the three groups (far-side features are left out)
// and sets how many each level of detail names (see kMoonLabelLevelDisc): a level names,
// largest first, the features whose names, as wide as `advances` make them, stay apart on
// its smallest disc however the disc is turned; each group lists its features in the
// order their names appear.
std::vector<MoonFeatureGroup> moonFeatureGroups(const std::vector<LunarFeature>& features,
                                                const GlyphAdvances& advances);
// Width of a name in label units.
float labelWidth(const std::string& utf8, const GlyphAdvances& advances);
// Measured on Liberation Sans (used when the bundle has no label font yet).
GlyphAdvances sansGlyphAdvances();
// The advances of a character-map property list ("verticesData": 6 vertices of x, y, z
// per glyph; the advance is the x of the third vertex); nothing when unusable.
std::optional<GlyphAdvances> characterMapAdvances(const std::string& path);

std::vector<uint8_t> labelRecord(const std::string& utf8, const GlyphAdvances& advances);
Value moonFeatureGroupValue(const MoonFeatureGroup& group, const GlyphAdvances& advances);

bool writeMoonFeatures(const std::vector<LunarFeature>& features, const std::string& dir);

}  // namespace velmora::bundlegen
