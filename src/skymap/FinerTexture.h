#pragma once
// A picture resampled a whole number of times finer with the weights of a GL linear
// filter, for pictures that are always seen magnified. Each new texel holds what linear
// filtering of the picture gives at that texel's centre, so a renderer may sample the
// result with the nearest filter, which costs a software rasteriser about half as much,
// and still draw the picture as linear filtering draws it: the nearest texel's centre is
// within 1 / (2 factor) of a source texel of the point sampled.
//
// Contents
//   FinerResampler  the finer picture a band of rows at a time (so that a caller can
//                   hand each band on without holding the whole finer picture)
//   resampleFiner   the whole finer picture, row by row, `channels` bytes a texel
//
// Columns wrap round, as a picture that goes once round the sky is sampled (GL_REPEAT);
// rows stop at the first and the last. Pure function, any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

class FinerResampler {
 public:
  // `picture` (held by the caller while the resampler is used) as for resampleFiner.
  // valid() is false when the sizes do not match the bytes or a factor is below 1.
  FinerResampler(std::span<const std::uint8_t> picture, int width, int height, int channels, int widthFactor,
                 int heightFactor);
  bool valid() const { return valid_; }
  int finerWidth() const { return int(columns_.size()); }
  int finerHeight() const { return int(rows_.size()); }
  std::size_t finerRowBytes() const { return columns_.size() * std::size_t(channels_); }
  // Finer rows [first, first + out.size() / finerRowBytes()) into `out`; false (and
  // nothing written) when they are not all within the finer picture.
  bool rows(int first, std::span<std::uint8_t> out);

 private:
  struct Tap {
    int first, second;
    float weight;
  };
  static std::vector<Tap> taps(int n, int factor, bool wraps);

  std::span<const std::uint8_t> picture_;
  std::size_t rowBytes_ = 0;
  int channels_ = 0;
  bool valid_ = false;
  std::vector<Tap> columns_, rows_;
  std::vector<float> blended_;
};

// `picture` holds width x height texels of `channels` bytes, rows one after the other;
// the result holds (width widthFactor) x (height heightFactor) texels. Empty when the
// sizes do not match the bytes or a factor is below 1.
std::vector<std::uint8_t> resampleFiner(std::span<const std::uint8_t> picture, int width, int height, int channels,
                                        int widthFactor, int heightFactor);

}  // namespace velmora
