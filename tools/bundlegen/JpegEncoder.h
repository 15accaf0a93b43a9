#pragma once
// Baseline JPEG in memory (libjpeg) for the bundle's previews and pictures.
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace velmora::bundlegen {

// components: 3 for RGB rows, 1 for grey rows; pixels hold width x height x components
// bytes, top row first. Empty when the sizes do not match.
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int quality,
                                int components = 3);

// The RGB rows (top first) of a cairo image surface in ARGB32 or RGB24, for encodeJpeg;
// alpha is dropped.
std::vector<uint8_t> rgbOfSurface(cairo_surface_t* surface);

}  // namespace velmora::bundlegen
