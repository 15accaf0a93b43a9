/*
 * Enlarges a byte picture by whole factors, using linear weights worked out once per new column
 * and once per new row. The constructor checks the sizes and builds both tables; rows() then
 * blends two source rows into a scratch row and draws each new column from that, and resampleFiner
 * asks it for the full height in one call. The scratch row belongs to the object, so two threads
 * must not call rows() on the same resampler.
 */
#include "skymap/FinerTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora {

// New texel i of n x factor lies at source coordinate (i + 0.5) / factor - 0.5, in texel
// units measured from the first texel's centre.
std::vector<FinerResampler::Tap> FinerResampler::taps(int n, int factor, bool wraps) {
  std::vector<Tap> out(std::size_t(n) * std::size_t(factor));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // With n = 4 and factor 2, i = 0 gives -0.25: below is -1 and the weight 0.75, so the pair is
    // texels 3 and 0 when wrapping, or 0 and 0 when clamped. With factor 1 the weight is 0 and the
    // texel is copied.
    const double at = (double(i) + 0.5) / factor - 0.5;
    const double below = std::floor(at);
    int a = int(below), b = a + 1;
    if (wraps) {
      // a can be -1, and % keeps the sign in C++, hence the added n; b is never below 0.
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

FinerResampler::FinerResampler(std::span<const std::uint8_t> picture, int width, int height, int channels,
                               int widthFactor, int heightFactor)
    : picture_(picture), channels_(channels) {
  // Leaving early keeps both tables empty and valid_ false.
  if (width <= 0 || height <= 0 || channels <= 0 || widthFactor < 1 || heightFactor < 1) return;
  rowBytes_ = std::size_t(width) * std::size_t(channels);
  if (picture.size() != rowBytes_ * std::size_t(height)) return;
  columns_ = taps(width, widthFactor, true);
  rows_ = taps(height, heightFactor, false);
  blended_.resize(rowBytes_);
  valid_ = true;
}

bool FinerResampler::rows(int first, std::span<std::uint8_t> out) {
  const std::size_t outRowBytes = finerRowBytes();
  // valid_ has to be tested first: an unprepared resampler has a row size of 0, and the modulo
  // would divide by it.
  if (!valid_ || first < 0 || out.size() % outRowBytes != 0) return false;
  const std::size_t count = out.size() / outRowBytes;
  if (std::size_t(first) + count > rows_.size()) return false;
  // One source row pair blended vertically first, then each new column from it.
  float* blended = blended_.data();
  for (std::size_t j = 0; j < count; ++j) {
    const Tap& r = rows_[std::size_t(first) + j];
    const std::uint8_t* top = picture_.data() + std::size_t(r.first) * rowBytes_;
    const std::uint8_t* bottom = picture_.data() + std::size_t(r.second) * rowBytes_;
    for (std::size_t k = 0; k < rowBytes_; ++k)
      blended[k] = float(top[k]) + r.weight * (float(bottom[k]) - float(top[k]));
    std::uint8_t* o = out.data() + j * outRowBytes;
    // A blend of two bytes stays within 0..255: rounding is adding one half.
    if (channels_ == 1) {  // the common grey picture, in a loop the compiler can unroll
      for (const Tap& c : columns_) {
        const float left = blended[std::size_t(c.first)], right = blended[std::size_t(c.second)];
        *o++ = std::uint8_t(left + c.weight * (right - left) + 0.5f);
      }
      continue;
    }
    for (const Tap& c : columns_) {
      const float* left = &blended[std::size_t(c.first) * std::size_t(channels_)];
      const float* right = &blended[std::size_t(c.second) * std::size_t(channels_)];
      for (int k = 0; k < channels_; ++k) *o++ = std::uint8_t(left[k] + c.weight * (right[k] - left[k]) + 0.5f);
    }
  }
  return true;
}

std::vector<std::uint8_t> resampleFiner(std::span<const std::uint8_t> picture, int width, int height, int channels,
                                        int widthFactor, int heightFactor) {
  FinerResampler resampler(picture, width, height, channels, widthFactor, heightFactor);
  if (!resampler.valid()) return {};
  std::vector<std::uint8_t> out(resampler.finerRowBytes() * std::size_t(resampler.finerHeight()));
  resampler.rows(0, out);
  return out;
}

}  // namespace velmora
