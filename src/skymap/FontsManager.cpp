/*
 * Loads the glyph textures and character maps of the sky map's fonts from the bundle, each on
 * first request. A character map goes from property list through fromPropertyList, which checks
 * everything before a map exists, so the glyph accessors can index its arrays without checks of
 * their own. Textures depend on a current GL context and share one loaded flag; character maps
 * need no context and are cached one by one. Loading the textures again also drops the cached
 * maps.
 */
#include "skymap/FontsManager.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/Screen.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

// Indexed by FontType, so the order must follow that enum. Each name is the stem for both the
// texture file and the character map file.
constexpr const char* kFontNames[3] = {"fontArialCharactersMap", "fontAndaleMonoCharactersMap",
                                       "largeConstellationCharactersMap"};
// A character map is a few tens of kilobytes; anything far larger is not one.
constexpr std::size_t kMaxCharacterMapBytes = 4u << 20;

// Little-endian 32-bit floats of a data entry; nothing when not a whole number of floats.
std::optional<std::vector<float>> floatsOf(const Value& data) {
  const Value::Bytes& bytes = data.data();
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::vector<float> floats(bytes.size() / 4);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // Built by shifts, so the host's byte order does not matter: bytes 00 00 80 3F become
    // 0x3F800000, which is 1.0. The bits are then copied by memcpy because reading them through a
    // float pointer would break the aliasing rules.
    uint32_t bits = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                    uint32_t(bytes[4 * i + 3]) << 24;
    std::memcpy(&floats[i], &bits, 4);
  }
  return floats;
}

bool allFinite(const std::vector<float>& values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Length of the UTF-8 sequence starting at s[0], 1 for a byte that starts none.
std::size_t sequenceLength(std::string_view s) {
  // s must not be empty. For "é" (C3 A9), C3 >> 5 is 6, so n is 2, and A9 passes the continuation
  // test. A stray continuation byte or a sequence cut short by the end of the text gives 1.
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || n > s.size()) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

// --- CharacterMap -------------------------------------------------------------------

std::vector<std::string_view> CharacterMap::characters(std::string_view utf8) {
  std::vector<std::string_view> out;
  // sequenceLength returns at least 1 and no more than what is left, so the loop ends on malformed
  // text too. The views point into the caller's text and are good only while it lives.
  while (!utf8.empty()) {
    std::size_t n = sequenceLength(utf8);
    out.push_back(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return out;
}

std::shared_ptr<const CharacterMap> CharacterMap::fromPropertyList(const Value& list, std::string* why) {
  auto refuse = [why](const char* reason) -> std::shared_ptr<const CharacterMap> {
    if (why) *why = reason;
    return nullptr;
  };
  if (!list.isDictionary()) return refuse("not a dictionary");
  const Value& codes = list["charactersCodes"];
  if (!codes.isDictionary() || !list["verticesData"].isData() || !list["UVData"].isData())
    return refuse("charactersCodes, verticesData or UVData missing");
  auto vertices = floatsOf(list["verticesData"]);
  auto uvs = floatsOf(list["UVData"]);
  // A glyph takes 18 vertex floats (72 bytes) and 12 texture floats (48 bytes). Empty data passes
  // as zero glyphs, and then every code entry is dropped below.
  if (!vertices || !uvs || vertices->size() % kVertexFloats != 0 || uvs->size() % kUVFloats != 0)
    return refuse("glyph data not a whole number of glyphs");
  const std::size_t glyphs = vertices->size() / kVertexFloats;
  // Equal counts let one glyph index address both arrays.
  if (uvs->size() / kUVFloats != glyphs) return refuse("vertices and texture coordinates for different glyph counts");
  if (glyphs > std::size_t(kMaxGlyphs)) return refuse("more than 128 glyphs");
  if (!allFinite(*vertices) || !allFinite(*uvs)) return refuse("non-finite glyph data");

  auto map = std::make_shared<CharacterMap>();
  map->glyphCount_ = int(glyphs);
  map->vertices_ = std::move(*vertices);
  map->uvs_ = std::move(*uvs);
  for (const auto& [character, code] : codes.dictionary()) {
    const int64_t glyph = code.toInteger(-1);
    // The range test is what lets glyphFor's result go straight into glyphVertices, advance and
    // the like. A bad entry costs only its own character, while bad glyph data refuses the whole
    // map.
    if (!code.isNumber() || glyph < 0 || glyph >= int64_t(glyphs) || characters(character).size() != 1) {
      logLine("Character map entry \"%s\" dropped: no glyph %lld", character.c_str(), (long long)glyph);
      continue;
    }
    map->codes_[character] = int(glyph);
  }
  return map;
}

std::shared_ptr<const CharacterMap> CharacterMap::read(const std::string& path) {
  Result<Value> list = readPropertyListFile(path, kMaxCharacterMapBytes);
  if (!list) return nullptr;  // logged by the reader
  std::string why;
  auto map = fromPropertyList(list.value(), &why);
  if (!map) logLine("Character map %s refused: %s", path.c_str(), why.c_str());
  return map;
}

std::optional<int> CharacterMap::glyphFor(std::string_view character) const {
  // The match is on exact bytes, so an accented letter written as base letter plus combining mark
  // is not found under its single-code form.
  auto it = codes_.find(std::string(character));
  if (it == codes_.end()) return std::nullopt;
  return it->second;
}

// --- FontsManager --------------------------------------------------------------------

FontsManager& FontsManager::sharedManager() {
  static std::atomic<FontsManager*> s{nullptr};
  return SharedInstances::obtain(
      s, [] { return new FontsManager(ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad); });
}

// textures_ has no initialiser of its own, and fontTexture may return a slot before any load has
// succeeded, so the slots must be filled here.
FontsManager::FontsManager(bool isIPad) : dynamicTextScale_(isIPad ? 0.7f : 0.6f) { textures_.fill(kNoTexture); }

unsigned FontsManager::fontTexture(int type) {
  if (type < 0 || type > 2) return kNoTexture;
  // Without a current context the flag stays false, so this call returns kNoTexture and the next
  // one tries again.
  if (!fontsAreLoaded_) loadFonts();
  return textures_[std::size_t(type)];
}

std::shared_ptr<const CharacterMap> FontsManager::characterMapForFont(int type) {
  std::shared_ptr<const CharacterMap>* slot = type == kFontArial        ? &characterMapArial_
                                              : type == kFontAndaleMono ? &characterMapAndaleMono_
                                                                        : nullptr;
  if (!slot) return nullptr;
  // An empty slot means not read yet, dropped by loadFonts, or failed last time; in each case the
  // files are tried again.
  if (!*slot) {
    const std::string base = std::string(kFontNames[type]) + "_dynamic";
    std::string path = Paths::bundleResource(base + ".plist");
    if (path.empty()) path = Paths::bundleResource(base + ".xml");
    if (path.empty()) {
      logLine("Character map %s missing from the bundle", base.c_str());
      return nullptr;
    }
    *slot = CharacterMap::read(path);
  }
  return *slot;
}

void FontsManager::loadFonts() {
  if (!graphics::GLContext::current()) {
    // Stay unloaded: the first request made with a context loads them.
    logLine("Fonts not loaded: no current GL context");
    return;
  }
  // The old texture names must be deleted before the loop overwrites them, or they could no longer
  // be freed.
  if (fontsAreLoaded_) deleteAllFonts();
  for (std::size_t type = 0; type < textures_.size(); ++type) {
    const std::string path = Paths::bundleResource(std::string(kFontNames[type]) + ".pvr");
    if (path.empty()) {
      logLine("Font texture %s.pvr missing from the bundle", kFontNames[type]);
      textures_[type] = kNoTexture;
    } else {
      textures_[type] = OpenGLTextureProxy::loadAlphaPVRTexture(path, false);
    }
  }
  characterMapArial_.reset();
  characterMapAndaleMono_.reset();
  // Set even if a texture file was missing, so fontTexture does not search the bundle again at
  // every call; that font keeps kNoTexture until the next loadFonts.
  fontsAreLoaded_ = true;
}

void FontsManager::deleteAllFonts() {
  for (unsigned& texture : textures_) {
    OpenGLTextureProxy::deleteTexture(texture);
    // Clearing the slot keeps a later call from deleting the same name again, which GL may by then
    // have given to another texture.
    texture = kNoTexture;
  }
  fontsAreLoaded_ = false;
}

}  // namespace velmora
