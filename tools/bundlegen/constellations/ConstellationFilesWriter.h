#pragma once
// The constellation files of the bundle (boundaries, names, artworks) and the source of
// the constellation tables the program holds, written to generated/ConstellationFilesTables.cpp
// next to the bundle; src/formats keeps a reviewed copy of that source (the program's
// stick figures and name placement do not change with the build, and trees without the
// generator need them), and a test checks the copy against the generator's output.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Bundle.h"
#include "Sky.h"
#include "fonts/FontAtlas.h"
#include "formats/ConstellationFiles.h"

namespace velmora::bundlegen {

inline constexpr const char* kConstellationTablesSource = "ConstellationFilesTables.cpp";
// Text coordinates of the names: a glyph cell of the constellation font is this high.
inline constexpr float kNameCellHeight = 0.028f;
inline constexpr double kBoundaryStepDegrees = 0.1;

struct LineTableBuild {
  std::vector<float> vertices;  // 3 floats per vertex, segments two by two
  std::array<int32_t, kEquatorialQuadrants> first{}, count{};
};

// Segments of the 88 figures (abbreviations in catalogue order) filed by the quadrant of
// their middle; nothing when a figure is missing or names an unknown star.
std::optional<LineTableBuild> buildConstellationLines(const std::map<std::string, std::vector<uint32_t>>& figures,
                                                      const std::map<uint32_t, Vec3>& stars);

// One form of the names file: names[i] drawn at anchors[i], in the given order, grouped
// by quadrant (the order must already be grouped). Glyphs come from the atlas.
ConstellationNameForm layoutNameForm(const std::vector<std::string>& names, const std::vector<Vec3>& anchors,
                                     const FontAtlas& atlas);

// The angle (degrees, from the westward parallel towards north, within -45..45) along
// which a name lies best over the stars of its figure; 0 for a compact or tall figure.
float nameAngleOverFigure(const Vec3& anchor, const std::vector<Vec3>& figureStars);

std::string constellationTablesSource(const LineTableBuild& lines, const std::vector<ConstellationNameEntry>& names);

bool writeConstellationFiles(const Inputs& in, const std::string& bundleDir);

}  // namespace velmora::bundlegen
