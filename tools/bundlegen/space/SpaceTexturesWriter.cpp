#include "SpaceTexturesWriter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "Bundle.h"
#include "StringsWriter.h"
#include "art/ArtCanvas.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "skytextures/SkyTexturesWriter.h"

namespace velmora::bundlegen {
namespace {

constexpr int kMapWidth = 512, kMapHeight = 256;

// The body textures in the space view's scene order, with the surface map of each.
struct BodyMap {
  const char* texture;
  const char* source;  // file of the textures folder
};
constexpr BodyMap kBodyMaps[] = {
    {"SunTexture.png", "sun.png"},
    {"MercuryTexture.png", "mercury.png"},
    {"VenusTexture.png", "venus.png"},
    {"EarthTexture.png", "earth_cmap.png"},
    {"MarsTexture.png", "mars.png"},
    {"JupiterTexture.png", "jupiter.png"},
    {"SaturnTexture.png", "saturn.png"},
    {"UranusTexture.png", "uranus.png"},
    {"NeptuneTexture.png", "neptune.png"},
    {"MoonPlanetTexture.png", "moon.png"},
    {"PhobosTexture.png", "phobos.png"},
    {"DeimosTexture.png", "deimos.png"},
    {"IoTexture.png", "io.png"},
    {"EuropaTexture.png", "europa.png"},
    {"GanymedeTexture.png", "ganymede.png"},
    {"CallistoTexture.png", "callisto.png"},
    {"MimasTexture.png", "mimas.png"},
    {"EnceladusTexture.png", "enceladus.png"},
    {"TethysTexture.png", "tethys.png"},
    {"DioneTexture.png", "dione.png"},
    {"RheaTexture.png", "rhea.png"},
    {"TitanTexture.png", "titan.png"},
    {"HyperionTexture.png", "hyperion.png"},
    {"IapetusTexture.png", "iapetus.png"},
    {"MirandaTexture.png", "miranda.png"},
    {"ArielTexture.png", "ariel.png"},
    {"UmbrielTexture.png", "umbriel.png"},
    {"TitaniaTexture.png", "titania.png"},
    {"OberonTexture.png", "oberon.png"},
};

// Saturn's ring strip runs from the inner edge of the C ring to the outer edge of the
// A ring (km from the centre); the view's ring mesh spans 1.166 to 2.2 Saturn radii.
constexpr double kStripInnerKm = 74510, kStripOuterKm = 140390;
constexpr double kSaturnRadiusKm = 60268, kMeshInner = 1.166, kMeshOuter = 2.2;

using Rgba = std::array<double, 4>;  // straight, 0..1

ArtPicture blank(int w, int h) { return {w, h, std::vector<uint8_t>(std::size_t(w) * h * 4, 0)}; }

void spaceTexturesPut(ArtPicture& p, int x, int y, const Rgba& c) {
  uint8_t* o = &p.rgba[(std::size_t(y) * p.width + x) * 4];
  for (int k = 0; k < 4; ++k) o[k] = uint8_t(std::lround(std::clamp(c[k], 0.0, 1.0) * 255));
}

Rgba texel(const ArtPicture& p, int x, int y) {
  const uint8_t* i = &p.rgba[(std::size_t(y) * p.width + x) * 4];
  return {i[0] / 255.0, i[1] / 255.0, i[2] / 255.0, i[3] / 255.0};
}

// Bilinear sample at (u, v) in 0..1, wrapping in u and clamped in v.
Rgba spaceTexturesSample(const ArtPicture& p, double u, double v) {
  double x = u * p.width - 0.5, y = std::clamp(v * p.height - 0.5, 0.0, p.height - 1.0);
  x -= std::floor(x / p.width) * p.width;
  int x0 = int(x), y0 = int(y), x1 = (x0 + 1) % p.width, y1 = std::min(y0 + 1, p.height - 1);
  double fx = x - x0, fy = y - y0;
  Rgba a = texel(p, x0, y0), b = texel(p, x1, y0), c = texel(p, x0, y1), d = texel(p, x1, y1), out{};
  for (int k = 0; k < 4; ++k) out[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
  return out;
}

// The map resampled to the texture's size: 4 x 4 bilinear samples a pixel (a box
// filter where the map is larger), opaque.
ArtPicture resampleMap(const ArtPicture& map) {
  ArtPicture out = blank(kMapWidth, kMapHeight);
  constexpr int kSub = 4;
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      Rgba sum{};
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          Rgba s = spaceTexturesSample(map, (x + (sx + 0.5) / kSub) / kMapWidth, (y + (sy + 0.5) / kSub) / kMapHeight);
          for (int k = 0; k < 3; ++k) sum[k] += s[k];
        }
      spaceTexturesPut(out, x, y, {sum[0] / 16, sum[1] / 16, sum[2] / 16, 1});
    }
  return out;
}

// A grey globe for a body without a surface map: mid grey with soft deterministic
// mottling and a few darker crater rims.
ArtPicture greyGlobe(uint64_t seed) {
  ArtPicture out = blank(kMapWidth, kMapHeight);
  ArtRandom random(seed);
  struct Crater {
    double lon, lat, radius;
  };
  std::vector<Crater> craters;
  for (int i = 0; i < 40; ++i)
    craters.push_back({random.range(-kPi, kPi), random.range(-1.3, 1.3), random.range(0.03, 0.2)});
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      double lon = (x + 0.5) / kMapWidth * 2 * kPi - kPi, lat = kHalfPi - (y + 0.5) / kMapHeight * kPi;
      double g = 0.55 + 0.05 * std::sin(3 * lon + 2 * lat) * std::cos(5 * lat - lon);
      for (const Crater& c : craters) {
        double d = std::acos(std::clamp(
            std::sin(lat) * std::sin(c.lat) + std::cos(lat) * std::cos(c.lat) * std::cos(lon - c.lon), -1.0, 1.0));
        double ring = (d - c.radius) / (0.25 * c.radius);
        g -= 0.12 * std::exp(-ring * ring) + (d < c.radius ? 0.04 : 0.0);
      }
      spaceTexturesPut(out, x, y, {g, g, g, 1});
    }
  return out;
}

// A square picture of one colour whose alpha is `alphaAt(x, y)` (x and y from -1 to 1
// across the picture) averaged over sub x sub points of each pixel.
template <class F>
ArtPicture centredShape(int size, int sub, const Rgba& colour, F alphaAt) {
  ArtPicture out = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double a = 0;
      for (int sy = 0; sy < sub; ++sy)
        for (int sx = 0; sx < sub; ++sx)
          a += alphaAt((x + (sx + 0.5) / sub) / size * 2 - 1, (y + (sy + 0.5) / sub) / size * 2 - 1);
      spaceTexturesPut(out, x, y, {colour[0], colour[1], colour[2], a / (sub * sub)});
    }
  return out;
}

// Black with a round shape in alpha: the view's colour shows through in GL_BLEND mode.
ArtPicture alphaSprite(int size, double (*alphaAt)(double r)) {
  return centredShape(size, 4, {0, 0, 0, 1}, [alphaAt](double x, double y) { return alphaAt(std::hypot(x, y)); });
}

// A round point with a soft edge.
double spriteAlpha(double r) { return std::clamp((1.0 - r) / 0.25, 0.0, 1.0); }

// The Sun's glow: bright core, broad soft falloff, nothing at the edge.
double haloAlpha(double r) {
  if (r >= 1) return 0;
  double fade = 1 - r;
  return std::clamp(0.9 * std::exp(-r * r / 0.02) + 0.6 * std::pow(fade, 1.5), 0.0, 1.0);
}

// The flares: a warm glow with thin rays, in its own colours; the solar sphere covers
// its centre.
ArtPicture flares(int size) {
  constexpr int kRays = 14;
  return centredShape(size, 3, {1.0, 0.93, 0.72, 1}, [](double x, double y) {
    double r = std::hypot(x, y), theta = std::atan2(y, x);
    if (r >= 1) return 0.0;
    double glow = std::pow(1 - r, 1.6);
    double rays = std::pow(std::fabs(std::cos(kRays * theta / 2)), 24) * (1 - r) * 0.6;
    double corona = r < 0.7 ? std::exp(-(r - 0.66) * (r - 0.66) / 0.004) * 0.2 : 0;
    return std::clamp(glow + rays + corona, 0.0, 1.0);
  });
}

// The night side: no shadow on the lit half (u > 0.5: toward the Sun), dark beyond a
// soft terminator.
ArtPicture nightShadow(int width, int height) {
  ArtPicture out = blank(width, height);
  for (int x = 0; x < width; ++x) {
    double u = (x + 0.5) / width, t = std::clamp((0.54 - u) / 0.1, 0.0, 1.0);
    double a = 0.88 * t * t * (3 - 2 * t);
    for (int y = 0; y < height; ++y) spaceTexturesPut(out, x, y, {0, 0, 0, a});
  }
  return out;
}

// Saturn's rings across u (inner edge of the mesh to its outer edge), the same along v.
ArtPicture ringColours(const ArtPicture& strip, int width, int height) {
  ArtPicture out = blank(width, height);
  for (int x = 0; x < width; ++x) {
    double km = (kMeshInner + (kMeshOuter - kMeshInner) * (x + 0.5) / width) * kSaturnRadiusKm;
    double s = (km - kStripInnerKm) / (kStripOuterKm - kStripInnerKm);
    Rgba c{};
    if (s >= 0 && s <= 1) c = spaceTexturesSample(strip, s, 0.5);
    for (int y = 0; y < height; ++y) spaceTexturesPut(out, x, y, c);
  }
  return out;
}

// The satellite model's faces: gold foil on the left half, solar cells on the right.
ArtPicture satelliteBody(int width, int height) {
  ArtPicture out = blank(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double u = (x + 0.5) / width * 2, v = (y + 0.5) / height;
      if (u < 1) {
        double crease = 0.85 + 0.15 * std::sin(u * 19 + v * 7) * std::sin(v * 23 - u * 5);
        spaceTexturesPut(out, x, y, {0.86 * crease, 0.68 * crease, 0.25 * crease, 1});
      } else {
        bool grid = std::fmod((u - 1) * 8, 1.0) < 0.08 || std::fmod(v * 4, 1.0) < 0.08;
        spaceTexturesPut(out, x, y, grid ? Rgba{0.75, 0.78, 0.82, 1} : Rgba{0.12, 0.2, 0.48, 1});
      }
    }
  return out;
}

// ---- the comet, the belts and the sky background

constexpr int kBandWidth = 1024, kBandHeight = 256;
constexpr int kNameWidth = 512, kNameHeight = 64;
constexpr double kBandHalfHeight = 45;  // degrees either side of the band mesh's equator
constexpr float kBrightestStarSize = 9.07f, kFaintestStarSize = 6.41f;

// The comet's head: a round glow.
double cometHeadAlpha(double r) { return r >= 1 ? 0 : std::pow(1 - r, 2.2); }

// The comet's tail: a streak widening and fading from the left edge to the right.
ArtPicture cometTail(int width, int height) {
  ArtPicture out = blank(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double along = (x + 0.5) / width, across = std::fabs((y + 0.5) / height * 2 - 1);
      double spread = 0.25 + 0.75 * along;
      double a = across < spread ? (1 - along) * (1 - across / spread) : 0;
      spaceTexturesPut(out, x, y, {1, 1, 1, a});
    }
  return out;
}

// The belt: white dust in alpha, denser in the middle of the ring (v = 0.5) and gone at
// both edges; the dots wrap around in u, as the texture repeats along the ring.
ArtPicture beltDust(int size) {
  std::vector<double> alpha(std::size_t(size) * size, 0);
  ArtRandom random(29);
  for (int i = 0; i < 900; ++i) {
    double cx = random.range(0, size), cy = random.range(0, size), r = random.range(0.6, 1.8);
    double weight = random.range(0.3, 1.0);
    for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
      for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
        if (y < 0 || y >= size) continue;
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d < r) alpha[std::size_t(y) * size + ((x % size) + size) % size] += weight * (1 - d / r);
      }
  }
  ArtPicture out = blank(size, size);
  for (int y = 0; y < size; ++y) {
    double v = (y + 0.5) / size, edge = std::sin(kPi * v);
    for (int x = 0; x < size; ++x)
      spaceTexturesPut(out, x, y, {1, 1, 1, edge * (0.35 + 0.65 * std::min(1.0, alpha[std::size_t(y) * size + x]))});
  }
  return out;
}

// A belt's name written along the picture (u runs along the arc, counter-clockwise),
// the top of the letters on row 0, the arc's inner edge. The name lies just south of
// its ring, in front of it seen from the south, and reads from there.
ArtPicture beltName(const FontFace& font, const std::string& text) {
  MaskCanvas canvas(kNameWidth, kNameHeight, 1);
  cairo_set_source_rgba(canvas.cr(), 0, 0, 0, 1);
  if (!fillCentredText(canvas.cr(), font, text, kNameWidth / 2.0, kNameHeight / 2.0, kNameWidth * 0.92,
                       kNameHeight * 0.7))
    return {};
  ArtMask mask = canvas.mask();
  ArtPicture out = blank(kNameWidth, kNameHeight);
  for (int y = 0; y < kNameHeight; ++y)
    for (int x = 0; x < kNameWidth; ++x) spaceTexturesPut(out, x, y, {1, 1, 1, mask.at(x, y) / 255.0});
  return out;
}

// The Milky Way band for the space view's band mesh. Texel (u, v) is the mesh point at
// longitude 360 u and at the latitude whose sine is (v - 0.5) 2 sin 45 degrees, the point
// (cos b cos l, sin b, -cos b sin l) of the mesh's frame; the view turns the mesh by
// (-x, z, -y) into the galactic frame it then places with its galactic matrix, so the
// texel shows the panorama at galactic latitude -b and longitude l + 180 degrees.
ArtPicture milkyWayBackground(const GreyMap& panorama) {
  ArtPicture out = blank(kBandWidth, kBandHeight);
  const double sinHalf = std::sin(kBandHalfHeight * kDegToRad);
  for (int y = 0; y < kBandHeight; ++y) {
    double b = std::asin(std::clamp(((y + 0.5) / kBandHeight - 0.5) * 2 * sinHalf, -1.0, 1.0)) / kDegToRad;
    for (int x = 0; x < kBandWidth; ++x) {
      double l = (x + 0.5) / kBandWidth * 360 + 180;
      double ra, dec;
      galacticToEquatorialDegrees(l, -b, ra, dec);
      double f = (90.0 - ra) / 360.0;
      f -= std::floor(f);
      double g = panorama.sample(f * panorama.width - 0.5, (90.0 - dec) / 180.0 * panorama.height - 0.5) * 1.6;
      spaceTexturesPut(out, x, y, {g, g, g, 1});
    }
  }
  return out;
}

void appendFloat(std::vector<uint8_t>& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(u >> (8 * k)));
}

}  // namespace

const std::vector<SpaceTexture>& spaceTextureTable() {
  static const std::vector<SpaceTexture> table = [] {
    std::vector<SpaceTexture> t;
    for (const BodyMap& b : kBodyMaps) t.push_back({b.texture, kMapWidth, kMapHeight});
    t.push_back({"saturnRingcolor.png", 256, 4});
    t.push_back({"planetsSprite.png", 32, 32});
    t.push_back({"DefocusMore.png", 128, 128});
    t.push_back({"roundFlares.png", 256, 256});
    t.push_back({"newPlanetShadow.png", 64, 4});
    t.push_back({"satelliteBody.png", 64, 32});
    t.push_back({"cometHead.png", 64, 64});
    t.push_back({"cometTail.png", 128, 32});
    t.push_back({"beltTexture.png", 64, 64});
    t.push_back({"mainAsteroidBeltNameTexture.png", kNameWidth, kNameHeight});
    t.push_back({"kuiperBeltName.png", kNameWidth, kNameHeight});
    t.push_back({"MilkyWayBackgroundFinal.png", kBandWidth, kBandHeight});
    return t;
  }();
  return table;
}

bool writeSpaceTextures(const std::string& texturesDir, const std::string& bundle) {
  auto start = std::chrono::steady_clock::now();
  auto write = [&](const std::string& name, const ArtPicture& picture) {
    if (picture.rgba.empty()) {
      logLine("bundlegen: cannot make the picture %s", name.c_str());
      return false;
    }
    return writeBundleFile(bundle, name, encodePicturePng(picture));
  };
  uint64_t seed = 1;
  for (const BodyMap& b : kBodyMaps) {
    const std::string source = texturesDir + "/" + b.source;
    ArtPicture map = std::filesystem::exists(source) ? readPng(source) : ArtPicture{};
    if (!write(b.texture, map.rgba.empty() ? greyGlobe(seed) : resampleMap(map))) return false;
    ++seed;
  }
  ArtPicture strip = readPng(texturesDir + "/saturn_rings_radial.png");
  if (strip.rgba.empty()) return false;
  if (!write("saturnRingcolor.png", ringColours(strip, 256, 4)) ||
      !write("planetsSprite.png", alphaSprite(32, spriteAlpha)) ||
      !write("DefocusMore.png", alphaSprite(128, haloAlpha)) || !write("roundFlares.png", flares(256)) ||
      !write("newPlanetShadow.png", nightShadow(64, 4)) || !write("satelliteBody.png", satelliteBody(64, 32)))
    return false;
  std::printf("space textures: %zu pictures made\n", spaceTextureTable().size());
  logLine("bundlegen: space textures made in %.2f s",
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return true;
}

bool writeSpaceBackground(const std::string& panoramaPath, const std::string& fontPath, const std::string& stringsTable,
                          const std::string& bundle) {
  auto write = [&](const std::string& name, const ArtPicture& picture) {
    if (picture.rgba.empty()) {
      logLine("bundlegen: cannot make the picture %s", name.c_str());
      return false;
    }
    return writeBundleFile(bundle, name, encodePicturePng(picture));
  };
  GreyMap panorama;
  std::map<std::string, std::string> strings;
  FontFace font(fontPath);
  if (!loadGreyPng(panoramaPath, panorama) || !readStringsTable(stringsTable, strings)) return false;
  const char* mainBelt = "Main asteroid belt";
  const char* kuiperBelt = "Kuiper belt";
  if (!strings.count(mainBelt) || !strings.count(kuiperBelt)) {
    logLine("bundlegen: the belt names are missing from %s", stringsTable.c_str());
    return false;
  }
  return write("cometHead.png", centredShape(64, 4, {1, 1, 1, 1},
                                             [](double x, double y) { return cometHeadAlpha(std::hypot(x, y)); })) &&
         write("cometTail.png", cometTail(128, 32)) && write("beltTexture.png", beltDust(64)) &&
         write("mainAsteroidBeltNameTexture.png", beltName(font, strings[mainBelt])) &&
         write("kuiperBeltName.png", beltName(font, strings[kuiperBelt])) &&
         write("MilkyWayBackgroundFinal.png", milkyWayBackground(panorama));
}

bool writeSpaceStarField(const StarSource& source, const std::string& bundle) {
  std::vector<const SourceStar*> stars;
  for (const SourceStar& s : source.stars)
    if (std::isfinite(s.magnitude) && std::isfinite(s.ra) && std::isfinite(s.dec)) stars.push_back(&s);
  if (stars.size() < std::size_t(kSpaceStarCount)) {
    logLine("bundlegen: %zu stars for the space view's star field of %d", stars.size(), kSpaceStarCount);
    return false;
  }
  // Ties in magnitude keep the catalogue's order, so the file is the same on every run.
  std::stable_sort(stars.begin(), stars.end(),
                   [](const SourceStar* a, const SourceStar* b) { return a->magnitude < b->magnitude; });
  stars.resize(kSpaceStarCount);
  const float brightest = stars.front()->magnitude, faintest = stars.back()->magnitude;
  std::vector<uint8_t> bytes;
  for (const SourceStar* s : stars) {
    const double ra = s->ra * kDegToRad, dec = s->dec * kDegToRad;
    const float t = faintest > brightest ? (s->magnitude - brightest) / (faintest - brightest) : 0;
    appendFloat(bytes, float(std::cos(dec) * std::cos(ra)));
    appendFloat(bytes, float(std::cos(dec) * std::sin(ra)));
    appendFloat(bytes, float(std::sin(dec)));
    appendFloat(bytes, kBrightestStarSize + (kFaintestStarSize - kBrightestStarSize) * t);
  }
  return writeBundleFile(bundle, "SpaceStarsPositions.bin", bytes);
}

bool verifySpaceTextures(const std::string& bundle, bool print) {
  bool ok = true;
  if (std::error_code e; std::filesystem::file_size(bundle + "/SpaceStarsPositions.bin", e) != kSpaceStarCount * 16u) {
    logLine("bundlegen: SpaceStarsPositions.bin is missing or not %d records", kSpaceStarCount);
    ok = false;
  }
  for (const SpaceTexture& t : spaceTextureTable()) {
    ArtPicture p = readPng(bundle + "/" + t.name);
    if (p.width != t.width || p.height != t.height) {
      logLine("bundlegen: %s is missing, unreadable or not %dx%d", t.name.c_str(), t.width, t.height);
      ok = false;
    }
  }
  if (print) std::printf("space textures: %zu pictures\n", spaceTextureTable().size());
  return ok;
}

}  // namespace velmora::bundlegen
