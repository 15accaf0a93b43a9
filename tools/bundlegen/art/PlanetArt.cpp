#include "PlanetArt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "maths/Angles.h"

namespace velmora::bundlegen {
namespace {

using PlanetRgb = std::array<double, 4>;  // straight r, g, b, a in 0..1

// Bilinear sample of a picture, wrapping across, clamped down.
PlanetRgb sample(const ArtPicture& p, double u, double v) {
  double x = u * p.width - 0.5, y = std::clamp(v * p.height - 0.5, 0.0, p.height - 1.0);
  x -= std::floor(x / p.width) * p.width;
  int x0 = int(x), y0 = int(y);
  int x1 = (x0 + 1) % p.width, y1 = std::min(y0 + 1, p.height - 1);
  double fx = x - x0, fy = y - y0;
  PlanetRgb out{};
  auto px = [&](int xx, int yy, int k) { return p.rgba[(std::size_t(yy) * p.width + xx) * 4 + k] / 255.0; };
  for (int k = 0; k < 4; ++k)
    out[k] = (px(x0, y0, k) * (1 - fx) + px(x1, y0, k) * fx) * (1 - fy) +
             (px(x0, y1, k) * (1 - fx) + px(x1, y1, k) * fx) * fy;
  return out;
}

struct GlobeLook {
  const char* body;
  double centralU;  // map column fraction at the centre of the disc
  double limb;      // 0: flat disc, 1: strong darkening toward the limb
  double gain;      // brightness factor of the map
};
constexpr GlobeLook kLooks[] = {
    {"sun", 0.5, 0.62, 1.0},     {"mercury", 0.35, 0.45, 1.05}, {"venus", 0.5, 0.35, 1.0},   {"mars", 0.69, 0.45, 1.05},
    {"jupiter", 0.42, 0.4, 1.0}, {"uranus", 0.5, 0.35, 1.0},    {"neptune", 0.5, 0.35, 1.0}, {"saturn", 0.5, 0.4, 1.0},
};

const GlobeLook& lookOf(const std::string& body) {
  for (const auto& l : kLooks)
    if (body == l.body) return l;
  return kLooks[2];
}

// The globe's colour where the line of sight meets it at body-frame point (x east, y away
// from the observer, z north), with mu the cosine between the normal and the line of sight.
PlanetRgb globeColour(const ArtPicture& map, const GlobeLook& look, double x, double y, double z, double mu) {
  double lat = std::asin(std::clamp(z, -1.0, 1.0));
  double lon = std::atan2(x, -y);  // east of the central meridian
  PlanetRgb c = sample(map, look.centralU + lon / (2 * kPi), 0.5 - lat / kPi);
  double shade = (1 - look.limb) + look.limb * std::pow(std::max(mu, 0.0), 0.55);
  for (int k = 0; k < 3; ++k) c[k] = std::min(1.0, c[k] * shade * look.gain);
  c[3] = 1;
  return c;
}

void put(ArtPicture& p, int x, int y, const PlanetRgb& sum, int samples) {
  uint8_t* o = &p.rgba[(std::size_t(y) * p.width + x) * 4];
  double a = sum[3] / samples;
  for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::lround(a > 0 ? std::clamp(sum[k] / sum[3], 0.0, 1.0) * 255 : 0));
  o[3] = uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

constexpr int kSub = 3;        // samples per pixel side of the globes
constexpr int kSaturnSub = 2;  // and of Saturn's thirty larger pictures

}  // namespace

ArtPicture drawGlobe(const std::string& body, const ArtPicture& map, int size) {
  ArtPicture out{size, size, std::vector<uint8_t>(std::size_t(size) * size * 4, 0)};
  const GlobeLook& look = lookOf(body);
  double r = size / 2.0;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      PlanetRgb sum{};  // premultiplied sums
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          double x = (px + (sx + 0.5) / kSub - r) / r, z = (r - py - (sy + 0.5) / kSub) / r;
          double d2 = x * x + z * z;
          if (d2 > 1) continue;
          double mu = std::sqrt(1 - d2);
          PlanetRgb c = globeColour(map, look, x, -mu, z, mu);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
          sum[3] += 1;
        }
      put(out, px, py, sum, kSub * kSub);
    }
  return out;
}

ArtPicture drawSaturn(const ArtPicture& map, const ArtPicture& rings, double tiltDegrees, int width, int height) {
  ArtPicture out{width, height, std::vector<uint8_t>(std::size_t(width) * height * 4, 0)};
  const GlobeLook& look = lookOf("saturn");
  const double flattening = 0.09796, ringInner = 74510.0 / 60268.0, ringOuter = 140390.0 / 60268.0;
  // Edge-on rings still show as a thin line.
  double b = tiltDegrees * kPi / 180;
  if (std::fabs(b) < 0.012) b = b < 0 ? -0.012 : 0.012;
  double sb = std::sin(b), cb = std::cos(b);
  double radius = 0.7 * height / 2.0, cx = width / 2.0, cy = height / 2.0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      PlanetRgb sum{};
      for (int sy = 0; sy < kSaturnSub; ++sy)
        for (int sx = 0; sx < kSaturnSub; ++sx) {
          // View frame: X right, Y up, Z toward the observer; the pole is (0, cos b, sin b).
          double X = (px + (sx + 0.5) / kSaturnSub - cx) / radius;
          double Y = (cy - py - (sy + 0.5) / kSaturnSub) / radius;
          // Body frame: x east (= X), y away from the observer at b = 0, z north.
          // A point (X, Y, Z) has y = Y sin b - Z cos b and z = Y cos b + Z sin b.
          // Globe: x^2 + y^2 + (z / (1 - f))^2 = 1 along the line of sight (Z varies).
          double q = 1 / ((1 - flattening) * (1 - flattening));
          double A = cb * cb + q * sb * sb;
          double B = 2 * (-Y * sb * cb + q * Y * cb * sb);
          double C = X * X + Y * Y * sb * sb + q * Y * Y * cb * cb - 1;
          double disc = B * B - 4 * A * C;
          bool globe = disc >= 0;
          double Zg = globe ? (-B + std::sqrt(disc)) / (2 * A) : -1e9;
          PlanetRgb g{};
          if (globe) {
            double x = X, y = Y * sb - Zg * cb, z = Y * cb + Zg * sb;
            // Normal of the spheroid, and its cosine with the line of sight (view Z).
            double nx = x, ny = y, nz = z * q;
            double nZ = -ny * cb + nz * sb;  // view Z component of the normal
            double mu = nZ / std::sqrt(nx * nx + ny * ny + nz * nz);
            double len = std::sqrt(x * x + y * y + z * z);
            g = globeColour(map, look, x / len, y / len, z / len, mu);
          }
          // Rings: the plane z = 0, i.e. Z = -Y cos b / sin b.
          double Zr = -Y * cb / sb;
          double x = X, y = Y * sb - Zr * cb;
          double rr = std::sqrt(x * x + y * y);
          PlanetRgb ring{};
          if (rr >= ringInner && rr <= ringOuter) {
            double u = std::clamp((rr - ringInner) / (ringOuter - ringInner), 0.5 / rings.width, 1 - 0.5 / rings.width);
            ring = sample(rings, u, 0.5);
            // The globe's shadow is hidden behind it at opposition; the rings are
            // slightly dimmer seen at a low angle.
            // The strip's colours are those of unlit rings; lit at opposition
            // they are nearly as bright as the globe.
            double gain = 1.9 * (0.8 + 0.2 * std::sqrt(std::fabs(sb)));
            for (int k = 0; k < 3; ++k) ring[k] = std::min(1.0, ring[k] * gain);
          }
          PlanetRgb c{};  // premultiplied composite
          auto over = [&](const PlanetRgb& top, const PlanetRgb& under) {
            PlanetRgb o{};
            for (int k = 0; k < 3; ++k) o[k] = top[k] * top[3] + under[k] * under[3] * (1 - top[3]);
            o[3] = top[3] + under[3] * (1 - top[3]);
            return o;
          };
          if (ring[3] > 0 && (!globe || Zr > Zg))
            c = over(ring, g);
          else if (globe)
            c = over(g, PlanetRgb{});
          for (int k = 0; k < 4; ++k) sum[k] += c[k];
        }
      put(out, px, py, sum, kSaturnSub * kSaturnSub);
    }
  return out;
}

ArtPicture drawTestTile(int width, int height) {
  ArtPicture out{width, height, std::vector<uint8_t>(std::size_t(width) * height * 4, 255)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &out.rgba[(std::size_t(y) * width + x) * 4];
      bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
      bool dark = ((x * 8 / width) + (y * 8 / height)) % 2;
      p[0] = frame ? 255 : dark ? 60 : 220;
      p[1] = frame ? 255 : dark ? 60 : 200;
      p[2] = frame ? 0 : dark ? 60 : 40;
    }
  return out;
}

}  // namespace velmora::bundlegen
