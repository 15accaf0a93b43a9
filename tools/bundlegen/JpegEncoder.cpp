/*
 * Turns raw pixel rows into a JPEG held in memory, and turns a cairo image surface into the
 * tightly packed RGB rows the encoder takes. Nothing is kept between calls; each result is a fresh
 * vector owned by the caller.
 */
#include "JpegEncoder.h"

#include <cairo.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>  // NOLINT(build/include_order)

namespace velmora::bundlegen {

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int quality,
                                int components) {
  // The product must match exactly: a 4 x 2 RGB picture needs 24 bytes, so rows carry no padding.
  if (width <= 0 || height <= 0 || (components != 1 && components != 3) ||
      pixels.size() != std::size_t(width) * height * components)
    return {};
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  // Given a null buffer, libjpeg allocates one and grows it as needed; pointer and length are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; they also reset the quantisation
  // tables, so the quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = std::size_t(width) * components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[std::size_t(info.next_scanline) * stride]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + length);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress leaves the memory destination's buffer to the caller.
  std::free(buffer);
  return out;
}

std::vector<uint8_t> rgbOfSurface(cairo_surface_t* surface) {
  // Completes pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Cairo stores each pixel as a native-endian 32-bit word, so shifts work on either byte
      // order: 0xFF336699 gives 33, 66, 99 (hex).
      const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      uint8_t* o = &rgb[(std::size_t(y) * w + x) * 3];
      o[0] = uint8_t(px >> 16);
      o[1] = uint8_t(px >> 8);
      o[2] = uint8_t(px);
    }
  return rgb;
}

}  // namespace velmora::bundlegen
