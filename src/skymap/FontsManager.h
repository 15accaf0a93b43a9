#pragma once
// The bitmap fonts of the sky map and the space view: per font an 8-bit alpha
// texture holding every glyph, and for the two label fonts a character map giving
// each glyph as two textured triangles.
//
// Contents
//   FontType                    0 Arial (proportional), 1 Andale Mono, 2 constellation font
//   CharacterMap                one font's glyphs: code of a character, 6 vertices and 6 (u, v) per glyph
//     read / fromPropertyList   validated reading of "<font>_dynamic" ({charactersCodes, verticesData, UVData})
//     glyphFor                  glyph index of one character (UTF-8), nothing when the font lacks it
//     glyphVertices / glyphUVs  18 / 12 floats of a glyph (font units / texture coordinates)
//     advance / height          x of the third vertex / y of the second (font units)
//   FontsManager::sharedManager the one font service (created on first use)
//   fontTexture                 the GL texture of a font type (loads all three on first use), kNoTexture otherwise
//   characterMapForFont         the character map of font 0 or 1 (read on first use), nullptr otherwise
//   loadFonts / deleteAllFonts  (re)load the textures in the current context / delete them
//   dynamicTextScale            0.6 on a phone, 0.7 on a tablet
//
// Font files of the application bundle: "<name>.pvr" (the 8-bit alpha container) and
// the character map "<name>_dynamic.plist" (or ".xml"); names: fontArialCharactersMap,
// fontAndaleMonoCharactersMap, largeConstellationCharactersMap (no character map).
// Both are validated: a font whose files are missing or damaged draws nothing.
// Character maps are shared: a label keeps the map it was laid out with alive even
// when the manager reads the maps again.
//
// Main thread only (GL); only the creation of the shared instance is locked.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

enum FontType : int { kFontArial = 0, kFontAndaleMono = 1, kFontConstellations = 2 };

class CharacterMap {
 public:
  static constexpr int kMaxGlyphs = 128;
  static constexpr int kVertexFloats = 18;  // 6 vertices x (x, y, z)
  static constexpr int kUVFloats = 12;      // 6 x (u, v)

  // The map of a property-list file; nullptr (and a log line naming the file) when
  // it is missing, unreadable or inconsistent.
  static std::shared_ptr<const CharacterMap> read(const std::string& path);
  // The map of a parsed property list; nullptr and the reason in *why when it is
  // refused: data not a whole number of glyphs, more than 128 glyphs, vertices and
  // texture coordinates for different counts, non-finite values. A code entry
  // naming a glyph the data lack, or not one character, is dropped (logged).
  static std::shared_ptr<const CharacterMap> fromPropertyList(const Value& list, std::string* why = nullptr);

  // The characters of UTF-8 text, each as its own UTF-8 bytes; a byte that starts
  // no valid sequence is a character of its own.
  static std::vector<std::string_view> characters(std::string_view utf8);

  int glyphCount() const { return glyphCount_; }
  // Glyph of one character given as UTF-8.
  std::optional<int> glyphFor(std::string_view character) const;
  const float* glyphVertices(int glyph) const { return vertices_.data() + kVertexFloats * glyph; }
  const float* glyphUVs(int glyph) const { return uvs_.data() + kUVFloats * glyph; }
  // Advance of a glyph (font units): the x of its third vertex.
  float advance(int glyph) const { return vertices_[std::size_t(kVertexFloats * glyph + 6)]; }
  // Height of a glyph (font units): the y of its second vertex.
  float height(int glyph) const { return vertices_[std::size_t(kVertexFloats * glyph + 4)]; }
  const std::vector<float>& verticesData() const { return vertices_; }
  const std::vector<float>& UVData() const { return uvs_; }

 private:
  int glyphCount_ = 0;
  std::vector<float> vertices_;
  std::vector<float> uvs_;
  std::unordered_map<std::string, int> codes_;
};

class FontsManager {
 public:
  static FontsManager& sharedManager();
  // A manager for a tablet or a phone (the shared one follows the main screen).
  explicit FontsManager(bool isIPad);
  FontsManager(const FontsManager&) = delete;
  FontsManager& operator=(const FontsManager&) = delete;

  // GL texture of font type 0, 1 or 2, loading the three on first use; kNoTexture for
  // any other type and for a font whose file is missing or damaged.
  unsigned fontTexture(int type);
  // Character map of font 0 (Arial) or 1 (Andale Mono), read on first use; nullptr
  // for any other type and when the file is missing or damaged.
  std::shared_ptr<const CharacterMap> characterMapForFont(int type);
  // Loads the three textures in the current GL context and forgets the character
  // maps (read again on next use). Textures loaded before are deleted first.
  void loadFonts();
  // Deletes the three textures (in the current context) and marks the fonts unloaded.
  void deleteAllFonts();
  bool fontsAreLoaded() const { return fontsAreLoaded_; }
  // Scale of all text labels: 0.6 on a phone, 0.7 on a tablet.
  float dynamicTextScale() const { return dynamicTextScale_; }

 private:
  std::array<unsigned, 3> textures_;
  bool fontsAreLoaded_ = false;
  std::shared_ptr<const CharacterMap> characterMapArial_;
  std::shared_ptr<const CharacterMap> characterMapAndaleMono_;
  float dynamicTextScale_;
};

}  // namespace velmora
