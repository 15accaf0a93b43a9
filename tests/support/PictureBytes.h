#pragma once
// Pictures made in the test, as a server or a package could hand them over: real ones of
// any size, and ones whose header claims far more pixels than their few bytes hold.
//
//   jpegPicture(w, h, colourAt[, progressive])
//                                    a whole JPEG, baseline or progressive, each pixel's colour
//                                    from colourAt(x, y)
//   jpegCutAfterScanHeader(w, h)     the header of a w x h JPEG and nothing of its scan
//   pngPicture(w, h, rows, colourAt) an 8-bit RGB PNG declaring w x h with the first `rows`
//                                    rows of data (all of them when rows == h: a whole picture)
//   pngBlankOneBit(w, h)             a whole 1-bit grey PNG, all black: a few bytes a megapixel
// The test programs that use them link the platform's graphics library, and so libjpeg
// and libpng.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>  // NOLINT(build/include_order)

namespace velmora::testing {

struct PictureColour {
  std::uint8_t r = 0, g = 0, b = 0;
};
using ColourAt = std::function<PictureColour(int x, int y)>;

inline std::vector<std::uint8_t> jpegPicture(int w, int h, const ColourAt& colourAt, bool progressive = false,
                                             int quality = 90) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t(w) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    for (int x = 0; x < w; ++x) {
      const PictureColour c = colourAt(x, y);
      row[3 * std::size_t(x)] = c.r, row[3 * std::size_t(x) + 1] = c.g, row[3 * std::size_t(x) + 2] = c.b;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// A small JPEG's markers up to the end of its scan header, its frame header's size
// changed to w x h (sides up to 65535, as the format holds them).
inline std::vector<std::uint8_t> jpegCutAfterScanHeader(int w, int h) {
  std::vector<std::uint8_t> bytes = jpegPicture(8, 8, [](int, int) { return PictureColour{90, 90, 90}; });
  std::size_t end = 0;
  for (std::size_t i = 2; i + 4 < bytes.size();) {
    if (bytes[i] != 0xFF) return {};
    const std::uint8_t marker = bytes[i + 1];
    const std::size_t length = (std::size_t(bytes[i + 2]) << 8) | bytes[i + 3];
    if (marker == 0xC0) {
      bytes[i + 5] = std::uint8_t(h >> 8), bytes[i + 6] = std::uint8_t(h);
      bytes[i + 7] = std::uint8_t(w >> 8), bytes[i + 8] = std::uint8_t(w);
    }
    i += 2 + length;
    if (marker == 0xDA) {
      end = i;
      break;
    }
  }
  bytes.resize(end);
  return bytes;
}

namespace picturebytes {
inline void append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
inline void flush(png_structp) {}
}  // namespace picturebytes

inline std::vector<std::uint8_t> pngPicture(int w, int h, int rows, const ColourAt& colourAt) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, picturebytes::append, picturebytes::flush);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (rows < h) png_set_flush(png, 1);  // each row written out, the stream left open after the last
  std::vector<std::uint8_t> row(std::size_t(w) * 3);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < w; ++x) {
      const PictureColour c = colourAt(x, y);
      row[3 * std::size_t(x)] = c.r, row[3 * std::size_t(x) + 1] = c.g, row[3 * std::size_t(x) + 2] = c.b;
    }
    png_write_row(png, row.data());
  }
  if (rows >= h) png_write_end(png, info);
  const std::vector<std::uint8_t> bytes = out;
  png_destroy_write_struct(&png, &info);
  return bytes;
}

inline std::vector<std::uint8_t> pngBlankOneBit(int w, int h) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, picturebytes::append, picturebytes::flush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(std::size_t(w + 7) / 8, 0);
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace velmora::testing
