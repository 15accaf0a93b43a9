#pragma once
// A small bundle with the three font files for label tests: a 16 x 8 alpha atlas whose
// left half is opaque and right half clear, and character maps of three glyphs:
//   " " glyph 0, advance 6, cut from the clear half
//   "A" glyph 1, advance 10, "B" glyph 2, advance 12, both cut from the opaque half
// every glyph 20 font units high. The bundle folder becomes the process's bundle.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/PvrTexture.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

inline constexpr float kFixtureHeight = 20;
inline constexpr float kAdvanceSpace = 6, kAdvanceA = 10, kAdvanceB = 12;

inline Value::Bytes floatBytes(const std::vector<float>& values) {
  Value::Bytes bytes;
  for (float f : values) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
  }
  return bytes;
}

// Glyph quads (0,0) (0,H) (A,0) (A,0) (0,H) (A,H) and their texture coordinates.
inline void appendGlyph(std::vector<float>& vertices, std::vector<float>& uvs, float advance, float u0, float u1) {
  const float H = kFixtureHeight;
  const float xy[6][2] = {{0, 0}, {0, H}, {advance, 0}, {advance, 0}, {0, H}, {advance, H}};
  const float uv[6][2] = {{u0, 0.1f}, {u0, 0.9f}, {u1, 0.1f}, {u1, 0.1f}, {u0, 0.9f}, {u1, 0.9f}};
  for (int i = 0; i < 6; ++i) {
    vertices.insert(vertices.end(), {xy[i][0], xy[i][1], 0});
    uvs.insert(uvs.end(), {uv[i][0], uv[i][1]});
  }
}

inline Value fixtureCharacterMap() {
  std::vector<float> vertices, uvs;
  appendGlyph(vertices, uvs, kAdvanceSpace, 0.6f, 0.9f);
  appendGlyph(vertices, uvs, kAdvanceA, 0.1f, 0.4f);
  appendGlyph(vertices, uvs, kAdvanceB, 0.1f, 0.4f);
  return Value(Value::Dictionary{
      {"charactersCodes", Value(Value::Dictionary{{" ", Value(0)}, {"A", Value(1)}, {"B", Value(2)}})},
      {"verticesData", Value(floatBytes(vertices))},
      {"UVData", Value(floatBytes(uvs))},
  });
}

inline std::vector<uint8_t> fixtureAtlas() {
  AlphaImage atlas;
  atlas.width = 16;
  atlas.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) atlas.pixels.push_back(x < 8 ? 255 : 0);
  return encodeAlphaPvr(atlas);
}

// Writes the fixture fonts into `folder` and makes it the bundle; returns it.
inline std::filesystem::path installFixtureFonts(const TemporaryFolder& folder) {
  namespace fs = std::filesystem;
  fs::path dir = folder.path();
  std::vector<uint8_t> atlas = fixtureAtlas();
  for (const char* name : {"fontArialCharactersMap", "fontAndaleMonoCharactersMap", "largeConstellationCharactersMap"})
    std::ofstream(dir / (std::string(name) + ".pvr"), std::ios::binary)
        .write(reinterpret_cast<const char*>(atlas.data()), std::streamsize(atlas.size()));
  for (const char* name : {"fontArialCharactersMap_dynamic.plist", "fontAndaleMonoCharactersMap_dynamic.plist"})
    writePropertyListFile((dir / name).string(), fixtureCharacterMap());
  Paths::setBundle(dir.string());
  return dir;
}

}  // namespace velmora::testing
