#include "skymap/OpenGLTextureProxy.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/PvrTexture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/ThreadStart.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/Image.h"
#include "services/ResourceFiles.h"
#include "skymap/FinerTexture.h"

namespace velmora {

namespace {

// The largest texture a view draws: a picture of a content package or of the bundle is
// decoded no larger, whatever its header claims (GL's own limit is checked at upload).
constexpr int kLargestTextureSide = graphics::Image::kMaxShownSide;

std::string lastPathComponent(std::string_view name) {
  std::size_t slash = name.find_last_of('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool isAbsolute(std::string_view name) { return !name.empty() && name.front() == '/'; }

// The cache key of a requested name: an absolute path is its own key (a story's picture
// never stands for a bundle picture of the same name); other names, their file name.
std::string keyOf(std::string_view name) {
  if (isAbsolute(name)) return std::filesystem::path(std::string(name)).lexically_normal().string();
  return lastPathComponent(name);
}

std::string extensionOf(const std::string& key) {
  std::size_t dot = key.find_last_of('.');
  return dot == std::string::npos ? std::string() : key.substr(dot + 1);
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Uploads level 0 of a new texture; kNoTexture (and nothing left behind) when the
// GL implementation refuses it (no context, too large, a side it cannot take).
// Fills `out` with whole texture rows from row `first` on; false when it cannot.
using RowBands = std::function<bool(int first, std::span<std::uint8_t> out)>;

// With `bands`, the texture's rows are made a band at a time into a small buffer and
// handed to GL band by band (`pixels` unused), so that a large texture is never held
// twice over, once here and once by GL.
unsigned upload(const std::string& path, int width, int height, GLenum format, const void* pixels, bool mipmap,
                const RowBands* bands = nullptr, std::size_t rowBytes = 0) {
  if (!graphics::GLContext::current()) {
    logLine("Texture %s not loaded: no current GL context", path.c_str());
    return kNoTexture;
  }
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    logLine("Texture %s of %d x %d pixels exceeds the GL limit of %d", path.c_str(), width, height, int(maxSide));
    return kNoTexture;
  }
  while (glGetError() != GL_NO_ERROR) {}
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  if (mipmap) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows are tightly packed: an alpha texture of odd width must not be read with
  // the default 4-byte row alignment (it would read past the buffer).
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool made = true;
  if (!bands) {
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    constexpr std::size_t kBandBytes = 64 * 1024;
    const int bandRows = int(std::clamp<std::size_t>(kBandBytes / std::max<std::size_t>(rowBytes, 1), 1, height));
    std::vector<std::uint8_t> band(rowBytes * std::size_t(bandRows));
    for (int first = 0; first < height && made; first += bandRows) {
      const int count = std::min(bandRows, height - first);
      const std::span<std::uint8_t> rows(band.data(), rowBytes * std::size_t(count));
      made = (*bands)(first, rows);
      if (made) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, count, format, GL_UNSIGNED_BYTE, rows.data());
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  GLenum error = glGetError();
  if (!made) {
    logLine("Texture %s of %d x %d pixels could not be made", path.c_str(), width, height);
    glDeleteTextures(1, &name);
    return kNoTexture;
  }
  if (error != GL_NO_ERROR) {
    logLine("Texture %s of %d x %d pixels refused by GL (error 0x%04x)", path.c_str(), width, height, unsigned(error));
    glDeleteTextures(1, &name);
    return kNoTexture;
  }
  if (name == kNoTexture) {  // never handed out: it would read as "no texture"
    glDeleteTextures(1, &name);
    return kNoTexture;
  }
  return name;
}

// The image drawn into premultiplied RGBA bytes, first row first.
std::vector<std::uint8_t> rgbaBytes(const graphics::Image& image) {
  const int w = image.pixelWidth(), h = image.pixelHeight();
  std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4, 0);
  std::uint8_t* out = bytes.data();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];  // premultiplied 0xAARRGGBB
      *out++ = std::uint8_t(p >> 16);
      *out++ = std::uint8_t(p >> 8);
      *out++ = std::uint8_t(p);
      *out++ = std::uint8_t(p >> 24);
    }
  }
  return bytes;
}

std::optional<AlphaImage> readAlphaPvr(const std::string& path) {
  // The largest container the decoder accepts, so a huge file is refused unread.
  constexpr std::size_t kMaxBytes = kPvrHeaderSize + std::size_t(kPvrMaxSide) * kPvrMaxSide;
  Result<std::string> bytes = readFile(path, kMaxBytes);
  if (!bytes) {
    logLine("Texture %s could not be read", path.c_str());
    return std::nullopt;
  }
  const std::string& b = bytes.value();
  auto image = decodeAlphaPvr({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
  if (!image) logLine("Texture %s is not a valid 8-bit alpha PVR file (%zu bytes)", path.c_str(), b.size());
  return image;
}

// Pictures decoded on another core ahead of their loading, by path.
struct DecodedAhead {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<graphics::Image>>> pictures;
};

DecodedAhead& decodedAhead() {
  static auto& shared = *new DecodedAhead;
  return shared;
}

// The picture of a file: the one decoded ahead when there is one (taken once),
// else decoded here.
std::shared_ptr<graphics::Image> loadPicture(const std::string& path) {
  std::shared_future<std::shared_ptr<graphics::Image>> ahead;
  {
    DecodedAhead& d = decodedAhead();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (auto it = d.pictures.find(path); it != d.pictures.end()) {
      ahead = std::move(it->second);
      d.pictures.erase(it);
    }
  }
  if (ahead.valid()) return ahead.get();
  return graphics::Image::load(path, 1, kLargestTextureSide);
}

}  // namespace

OpenGLTextureProxy& OpenGLTextureProxy::sharedProxy() {
  static std::atomic<OpenGLTextureProxy*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new OpenGLTextureProxy(); });
}

std::optional<std::string> OpenGLTextureProxy::findFile(std::string_view name, const std::string& key) const {
  std::string asGiven(name);
  if (isFile(asGiven)) return asGiven;
  if (isAbsolute(name)) return std::nullopt;  // that very file, or none
  std::string downloaded = ResourceFiles::filesRepositoryFolder() + "/" + asGiven;
  if (isFile(downloaded)) return downloaded;
  std::string inBundle = Paths::bundleResource(key);
  if (!inBundle.empty()) return inBundle;
  return std::nullopt;
}

std::optional<std::string> OpenGLTextureProxy::pathOfFileNamed(std::string_view name) const {
  const std::string key = keyOf(name);
  if (key.empty()) return std::nullopt;
  return findFile(name, key);
}

unsigned OpenGLTextureProxy::textureNamed(std::string_view name, bool stencilMode, bool mipmap) {
  return retainOrLoad(name, {}, [&](const std::string& path, const std::string& key) {
    const std::string extension = extensionOf(lastPathComponent(key));
    if (extension == "pvr") return stencilMode ? loadAlphaPVRTexture(path, mipmap) : loadPVRTexture(path, mipmap);
    if (extension == "jpg" || stencilMode) return loadAlphaTexture(path, mipmap);
    return loadTexture(path, mipmap);
  });
}

void OpenGLTextureProxy::decodeAhead(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::promise<std::shared_ptr<graphics::Image>>>> work;
  {
    DecodedAhead& d = decodedAhead();
    std::lock_guard<std::mutex> lock(d.mutex);
    for (const std::string& name : names) {
      const std::string key = keyOf(name);
      if (key.empty() || loadedTextures_.count(key)) continue;
      std::optional<std::string> path = findFile(name, key);
      if (!path || d.pictures.count(*path)) continue;
      std::promise<std::shared_ptr<graphics::Image>> promise;
      d.pictures.emplace(*path, promise.get_future().share());
      work.emplace_back(*path, std::move(promise));
    }
  }
  if (work.empty()) return;
  // Each promise is kept, whatever happens: a load waiting on a picture always gets one
  // (none when its decoding failed, as a load that reads the file itself would).
  auto decodeAll = [](std::vector<std::pair<std::string, std::promise<std::shared_ptr<graphics::Image>>>>& pictures) {
    for (auto& [path, promise] : pictures) {
      std::shared_ptr<graphics::Image> picture;
      try {
        picture = graphics::Image::load(path, 1, kLargestTextureSide);
      } catch (const std::exception& e) {
        logLine("Image: %s could not be decoded (%s)", path.c_str(), e.what());
      }
      promise.set_value(std::move(picture));
    }
  };
  auto shared = std::make_shared<decltype(work)>(std::move(work));
  if (const std::optional<std::string> refusal =
          startThread(kDecodingThreadPurpose, [shared, decodeAll] { decodeAll(*shared); })) {
    // No thread to be had (the process at its limit of threads or of memory): the pictures
    // are decoded here instead, the start only slower.
    logLine("Pictures decoded in place: no thread to decode them ahead (%s)", refusal->c_str());
    decodeAll(*shared);
  }
}

void OpenGLTextureProxy::dropDecodedAhead() {
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<graphics::Image>>> dropped;
  DecodedAhead& d = decodedAhead();
  std::lock_guard<std::mutex> lock(d.mutex);
  dropped.swap(d.pictures);
}

unsigned OpenGLTextureProxy::finerTextureNamed(std::string_view name, int widthFactor, int heightFactor) {
  return finerTexturesNamed(name, {{widthFactor, heightFactor}}).front();
}

std::vector<unsigned> OpenGLTextureProxy::finerTexturesNamed(std::string_view name,
                                                             const std::vector<std::pair<int, int>>& factors) {
  // The picture is read on the first copy the cache does not hold, and serves the others.
  std::shared_ptr<graphics::Image> picture;
  bool read = false;
  std::optional<PictureTexels> texels;
  std::vector<unsigned> names;
  names.reserve(factors.size());
  for (const auto& factor : factors) {
    const int widthFactor = factor.first, heightFactor = factor.second;
    const std::string variant = "#finer" + std::to_string(widthFactor) + "x" + std::to_string(heightFactor);
    names.push_back(retainOrLoad(name, variant, [&](const std::string& path, const std::string&) {
      if (!read) {
        picture = loadPicture(path);
        read = true;
      }
      return picture ? finerTexture(path, *picture, widthFactor, heightFactor, texels) : kNoTexture;
    }));
  }
  return names;
}

unsigned OpenGLTextureProxy::retainOrLoad(std::string_view name, const std::string& variant,
                                          const std::function<unsigned(const std::string&, const std::string&)>& load) {
  const std::string fileKey = keyOf(name);
  if (fileKey.empty() || fileKey.back() == '/') return kNoTexture;
  const std::string key = fileKey + variant;
  if (auto it = loadedTextures_.find(key); it != loadedTextures_.end()) {
    ++it->second.retainCount;
    return it->second.textureName;
  }
  std::optional<std::string> path = findFile(name, fileKey);
  if (!path) return kNoTexture;  // nothing remembered: a later request looks again
  if (!graphics::GLContext::current()) {
    // Not the file's fault: remember nothing, so that a request made with a
    // context loads it.
    logLine("Texture %s not loaded: no current GL context", path->c_str());
    return kNoTexture;
  }
  const unsigned texture = load(*path, fileKey);
  loadedTextures_[key] = Entry{texture, 1};
  return texture;
}

void OpenGLTextureProxy::releaseTexture(unsigned textureName) {
  // "No texture" names no entry in particular (every undecodable file shares it).
  if (textureName == kNoTexture) return;
  for (auto it = loadedTextures_.begin(); it != loadedTextures_.end(); ++it) {
    if (it->second.textureName != textureName) continue;
    if (--it->second.retainCount <= 0) {
      loadedTextures_.erase(it);
      deleteTexture(textureName);
    }
    return;
  }
}

void OpenGLTextureProxy::deleteTexture(unsigned textureName) {
  if (textureName == kNoTexture || textureName == 0) return;
  if (!graphics::GLContext::current()) return;  // its context is gone, and the texture with it
  GLuint name = textureName;
  glDeleteTextures(1, &name);
}

unsigned OpenGLTextureProxy::loadTexture(const std::string& path, bool mipmap) {
  auto image = loadPicture(path);
  if (!image) return kNoTexture;  // the decoder logged why
  std::vector<std::uint8_t> rgba = rgbaBytes(*image);
  return upload(path, image->pixelWidth(), image->pixelHeight(), GL_RGBA, rgba.data(), mipmap);
}

unsigned OpenGLTextureProxy::loadFinerTexture(const std::string& path, int widthFactor, int heightFactor) {
  auto image = loadPicture(path);
  if (!image) return kNoTexture;
  std::optional<PictureTexels> texels;
  return finerTexture(path, *image, widthFactor, heightFactor, texels);
}

unsigned OpenGLTextureProxy::finerTexture(const std::string& path, const graphics::Image& image, int widthFactor,
                                          int heightFactor, std::optional<PictureTexels>& texels) {
  const int w = image.pixelWidth(), h = image.pixelHeight();
  // Refused before any copy is made: the finer size is what the GL limit applies to.
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (std::int64_t(w) * widthFactor > maxSide || std::int64_t(h) * heightFactor > maxSide) {
    logLine("Texture %s: %d x %d times finer exceeds the GL limit of %d", path.c_str(), widthFactor, heightFactor,
            int(maxSide));
    return kNoTexture;
  }
  if (!texels) {
    // Straight from the decoded rows (premultiplied 0xAARRGGBB), as rgbaBytes would
    // give them, without an RGBA copy of the whole picture.
    bool grey = true;
    for (int y = 0; y < h && grey; ++y) {
      const std::uint32_t* row = image.row(y);
      for (int x = 0; x < w && grey; ++x) {
        const std::uint32_t p = row[x];
        grey = ((p >> 16) & 0xff) == ((p >> 8) & 0xff) && ((p >> 16) & 0xff) == (p & 0xff);
      }
    }
    // A grey picture takes a quarter of the memory as luminance; a coloured one keeps
    // its colour (its alpha is dropped: such pictures are drawn opaque or added).
    texels.emplace();
    texels->channels = grey ? 1 : 3;
    texels->bytes.resize(std::size_t(w) * std::size_t(h) * std::size_t(texels->channels));
    std::uint8_t* t = texels->bytes.data();
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* row = image.row(y);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = row[x];
        *t++ = std::uint8_t(p >> 16);
        if (!grey) {
          *t++ = std::uint8_t(p >> 8);
          *t++ = std::uint8_t(p);
        }
      }
    }
  }
  const int channels = texels->channels;
  FinerResampler resampler(texels->bytes, w, h, channels, widthFactor, heightFactor);
  if (!resampler.valid()) return kNoTexture;
  const RowBands bands = [&resampler](int first, std::span<std::uint8_t> out) { return resampler.rows(first, out); };
  return upload(path, resampler.finerWidth(), resampler.finerHeight(), channels == 1 ? GL_LUMINANCE : GL_RGB, nullptr,
                false, &bands, resampler.finerRowBytes());
}

unsigned OpenGLTextureProxy::loadAlphaTexture(const std::string& path, bool mipmap) {
  auto image = loadPicture(path);
  if (!image) return kNoTexture;
  const int w = image->pixelWidth(), h = image->pixelHeight();
  std::vector<std::uint8_t> alpha(std::size_t(w) * h);
  // The first (red) byte of each premultiplied pixel, last image row first.
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image->row(h - 1 - y);
    std::uint8_t* out = alpha.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) out[x] = std::uint8_t(row[x] >> 16);
  }
  return upload(path, w, h, GL_ALPHA, alpha.data(), mipmap);
}

unsigned OpenGLTextureProxy::loadAlphaPVRTexture(const std::string& path, bool mipmap) {
  auto image = readAlphaPvr(path);
  if (!image) return kNoTexture;
  return upload(path, int(image->width), int(image->height), GL_ALPHA, image->pixels.data(), mipmap);
}

// The container holds 8-bit alpha only, so the plain loader is the alpha loader.
unsigned OpenGLTextureProxy::loadPVRTexture(const std::string& path, bool mipmap) {
  return loadAlphaPVRTexture(path, mipmap);
}

int OpenGLTextureProxy::retainCountForFileName(std::string_view fileName) const {
  auto it = loadedTextures_.find(std::string(fileName));
  return it == loadedTextures_.end() ? 0 : it->second.retainCount;
}

std::optional<unsigned> OpenGLTextureProxy::textureNameForFileName(std::string_view fileName) const {
  auto it = loadedTextures_.find(std::string(fileName));
  if (it == loadedTextures_.end()) return std::nullopt;
  return it->second.textureName;
}

}  // namespace velmora
