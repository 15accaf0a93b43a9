#include "skymap/FinerTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora {

namespace {

// The two source texels around one new texel's centre and the weight of the second.
struct Tap {
  int first, second;
  float weight;
};

// New texel i of n x factor lies at source coordinate (i + 0.5) / factor - 0.5, in texel
// units measured from the first texel's centre.
std::vector<Tap> taps(int n, int factor, bool wraps) {
  std::vector<Tap> out(std::size_t(n) * std::size_t(factor));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double at = (double(i) + 0.5) / factor - 0.5;
    const double below = std::floor(at);
    int a = int(below), b = a + 1;
    if (wraps) {
      a = (a % n + n) % n;
      b = b % n;
    } else {
      a = std::clamp(a, 0, n - 1);
      b = std::clamp(b, 0, n - 1);
    }
    out[i] = {a, b, float(at - below)};
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> resampleFiner(std::span<const std::uint8_t> picture, int width, int height, int channels,
                                        int widthFactor, int heightFactor) {
  if (width <= 0 || height <= 0 || channels <= 0 || widthFactor < 1 || heightFactor < 1) return {};
  const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
  if (picture.size() != rowBytes * std::size_t(height)) return {};
  const std::vector<Tap> columns = taps(width, widthFactor, true);
  const std::vector<Tap> rows = taps(height, heightFactor, false);
  const std::size_t outRowBytes = columns.size() * std::size_t(channels);
  std::vector<std::uint8_t> out(outRowBytes * rows.size());
  // One source row pair blended vertically first, then each new column from it.
  std::vector<float> blended(rowBytes);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const Tap& r = rows[j];
    const std::uint8_t* top = picture.data() + std::size_t(r.first) * rowBytes;
    const std::uint8_t* bottom = picture.data() + std::size_t(r.second) * rowBytes;
    for (std::size_t k = 0; k < rowBytes; ++k)
      blended[k] = float(top[k]) + r.weight * (float(bottom[k]) - float(top[k]));
    std::uint8_t* o = out.data() + j * outRowBytes;
    // A blend of two bytes stays within 0..255: rounding is adding one half.
    if (channels == 1) {  // the common grey picture, in a loop the compiler can unroll
      for (const Tap& c : columns) {
        const float left = blended[std::size_t(c.first)], right = blended[std::size_t(c.second)];
        *o++ = std::uint8_t(left + c.weight * (right - left) + 0.5f);
      }
      continue;
    }
    for (const Tap& c : columns) {
      const float* left = &blended[std::size_t(c.first) * std::size_t(channels)];
      const float* right = &blended[std::size_t(c.second) * std::size_t(channels)];
      for (int k = 0; k < channels; ++k) *o++ = std::uint8_t(left[k] + c.weight * (right[k] - left[k]) + 0.5f);
    }
  }
  return out;
}

}  // namespace velmora
