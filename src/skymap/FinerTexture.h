#pragma once
// A picture resampled a whole number of times finer with the weights of a GL linear
// filter, for pictures that are always seen magnified. Each new texel holds what linear
// filtering of the picture gives at that texel's centre, so a renderer may sample the
// result with the nearest filter, which costs a software rasteriser about half as much,
// and still draw the picture as linear filtering draws it: the nearest texel's centre is
// within 1 / (2 factor) of a source texel of the point sampled.
//
// Contents
//   resampleFiner   the finer picture, row by row, `channels` bytes a texel
//
// Columns wrap round, as a picture that goes once round the sky is sampled (GL_REPEAT);
// rows stop at the first and the last. Pure function, any thread.
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// `picture` holds width x height texels of `channels` bytes, rows one after the other;
// the result holds (width widthFactor) x (height heightFactor) texels. Empty when the
// sizes do not match the bytes or a factor is below 1.
std::vector<std::uint8_t> resampleFiner(std::span<const std::uint8_t> picture, int width, int height, int channels,
                                        int widthFactor, int heightFactor);

}  // namespace velmora
