#pragma once
// The process-wide cache of GL ES textures loaded from image files. Renderers ask
// for a texture by file name and give it back when they go; a file is decoded and
// uploaded once and shared, with a count of holders, under its key: the last path
// component of a relative name (two requests with different folders but the same file
// name share one texture: bundle and content names), the whole normalised path of an
// absolute one (a story's picture never stands for a bundle picture of its name).
//
// Contents
//   kNoTexture                        the texture name meaning "none" (all bits set)
//   sharedProxy                       the one cache (created on first use)
//   textureNamed / alphaTextureNamed / textureNamed(name, stencil, mipmap)
//                                     one reference to the file's texture, or kNoTexture
//   finerTextureNamed                 the same for a picture resampled finer (seen magnified)
//   releaseTexture                    gives one reference back; the last one deletes the texture
//   deleteTexture                     deletes a texture made outside the cache
//   loaders                           loadTexture / loadAlphaTexture / loadPVRTexture / loadAlphaPVRTexture /
//                                     loadFinerTexture
//   retainCountForFileName / textureNameForFileName   what the cache holds (0 / nothing when absent)
//
// Where a file is found, in order: the name itself when it is an existing file; the
// downloaded-content folder joined with the name; the application bundle's file of
// the name's last component. An absolute name is looked for only where it points.
// A name found nowhere gives kNoTexture and is not remembered, so a later request
// looks on disk again. A file that exists but does not decode (or does not fit the
// GL implementation) is remembered as kNoTexture with its count, so later requests
// answer at once. The first load decides: later requests get the cached texture
// whatever stencil and mipmap flags they pass.
//
// Loaders by extension (exact, lower case): "pvr" -> 8-bit alpha container (validated:
// a short or inconsistent file is refused); "jpg" -> always an alpha texture; anything
// else (PNG) -> RGBA, or alpha in stencil mode. RGBA textures keep the image's first
// row as texture row 0; alpha textures from images are stored bottom row first; PVR
// rows stay in file order.
//
// Main thread only, with the GL context that will draw the textures current.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

namespace graphics {
class Image;
}

inline constexpr unsigned kNoTexture = 0xFFFFFFFFu;

class OpenGLTextureProxy {
 public:
  static OpenGLTextureProxy& sharedProxy();
  // An empty cache; files are found as ResourceFiles finds them (downloaded copy first).
  OpenGLTextureProxy() = default;
  OpenGLTextureProxy(const OpenGLTextureProxy&) = delete;
  OpenGLTextureProxy& operator=(const OpenGLTextureProxy&) = delete;

  // Stencil mode NO, no mipmaps.
  unsigned textureNamed(std::string_view name) { return textureNamed(name, false, false); }
  // Stencil mode YES (a single-channel alpha texture tinted by the current colour), no mipmaps.
  unsigned alphaTextureNamed(std::string_view name) { return textureNamed(name, true, false); }
  unsigned textureNamed(std::string_view name, bool stencilMode, bool mipmap);
  // A picture only ever seen magnified, as a texture widthFactor x heightFactor times
  // finer (resampleFiner) to be sampled with the nearest filter: luminance when the
  // picture is grey, RGB otherwise, no mipmaps. An entry of its own beside the
  // picture's plain texture, under the file's key followed by "#finerWxH" (W, H the
  // factors); kNoTexture (remembered) when it exceeds the GL limit.
  unsigned finerTextureNamed(std::string_view name, int widthFactor, int heightFactor);
  // Several finer copies of one picture, as finerTextureNamed gives each (one name per
  // factor pair, in order), the file read and decoded once for all those not cached.
  std::vector<unsigned> finerTexturesNamed(std::string_view name, const std::vector<std::pair<int, int>>& factors);

  // Starts decoding the pictures of these names (found as loading finds them) on another
  // core and returns at once; a later load of one of them takes its decoded picture,
  // waiting for the rest if need be, once. For a start, where the pictures' decoding
  // would otherwise wait for the GL context and the layers made before them. When no
  // thread can be started, they are decoded here, and a log line says so.
  void decodeAhead(const std::vector<std::string>& names);
  // Lets go of the pictures decoded ahead that no load took.
  void dropDecodedAhead();
  // The purpose the threads that decode ahead start under.
  static constexpr char kDecodingThreadPurpose[] = "picture decoding";

  // The file a load of this name reads (found as described above), nothing when none.
  std::optional<std::string> pathOfFileNamed(std::string_view name) const;

  // Gives one reference back; the last one deletes the GL texture and the entry.
  // A name the cache does not hold, and kNoTexture itself, are ignored.
  void releaseTexture(unsigned textureName);
  // Deletes a GL texture at once, without any bookkeeping (textures made elsewhere).
  static void deleteTexture(unsigned textureName);

  // Loaders of one file (path), kNoTexture and a log line when the file does not load.
  static unsigned loadTexture(const std::string& path, bool mipmap);
  static unsigned loadAlphaTexture(const std::string& path, bool mipmap);
  static unsigned loadPVRTexture(const std::string& path, bool mipmap);
  static unsigned loadAlphaPVRTexture(const std::string& path, bool mipmap);
  static unsigned loadFinerTexture(const std::string& path, int widthFactor, int heightFactor);

  // Holders of the entry of a key (a file name, or an absolute path); 0 when none.
  int retainCountForFileName(std::string_view fileName) const;
  // The cached texture of a key, nothing when the cache holds no entry.
  std::optional<unsigned> textureNameForFileName(std::string_view fileName) const;
  std::size_t entryCount() const { return loadedTextures_.size(); }

 private:
  struct Entry {
    unsigned textureName = kNoTexture;
    int retainCount = 0;
  };
  // A picture's texels as its finer copies take them: luminance when it is grey, else RGB.
  struct PictureTexels {
    int channels = 0;
    std::vector<std::uint8_t> bytes;
  };
  // The finer copy of a decoded picture; `texels` is made on first need and kept for
  // the picture's other copies.
  static unsigned finerTexture(const std::string& path, const graphics::Image& image, int widthFactor, int heightFactor,
                               std::optional<PictureTexels>& texels);
  std::optional<std::string> findFile(std::string_view name, const std::string& key) const;
  // One more reference to the entry of the name's key followed by `variant`, else the
  // file found and loaded by `load(path, key)` and remembered, whatever it gave.
  unsigned retainOrLoad(std::string_view name, const std::string& variant,
                        const std::function<unsigned(const std::string&, const std::string&)>& load);

  std::unordered_map<std::string, Entry> loadedTextures_;  // by key
};

}  // namespace velmora
