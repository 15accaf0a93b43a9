#include "platform/graphics/Image.h"

#include <cairo.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>  // NOLINT(build/include_order)
// After it: the decoder's message codes, which name the warnings that matter here.
#include <jerror.h>  // NOLINT(build/include_order)

namespace velmora::graphics {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::uint32_t premultiply(RGBA8 c) {
  auto mul = [&](std::uint8_t v) { return std::uint32_t((v * c.a + 127) / 255); };
  return (std::uint32_t(c.a) << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

RGBA8 unpremultiply(std::uint32_t p) {
  std::uint8_t a = p >> 24;
  if (a == 0) return {};
  auto un = [&](std::uint32_t v) { return std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)); };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
}

struct PngSource {
  const std::uint8_t* data;
  std::size_t length, offset;
  char error[160];  // the decoder's message, copied: it may stand in a frame the jump leaves
};

void pngReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  if (s->length - s->offset < n) png_error(png, "the data ends before its last row");
  std::memcpy(out, s->data + s->offset, n);
  s->offset += n;
}

void pngReadError(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(s->error, sizeof s->error, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void pngReadWarning(png_structp, png_const_charp) {}

// Straight 0xAARRGGBB words premultiplied where they lie, as drawing surfaces hold them.
void premultiplyRow(std::uint32_t* row, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t p = row[x];
    const std::uint32_t a = p >> 24;
    if (a == 0xff) continue;
    if (a == 0) {
      row[x] = 0;
      continue;
    }
    auto times = [a](std::uint32_t c) {
      const std::uint32_t t = a * c + 0x80;
      return (t + (t >> 8)) >> 8;
    };
    row[x] = (a << 24) | (times((p >> 16) & 0xff) << 16) | (times((p >> 8) & 0xff) << 8) | times(p & 0xff);
  }
}

// Shrinks rows of premultiplied words arriving one at a time by a whole factor: each
// pixel out is the mean of a `factor` x `factor` block in (fewer at the right and bottom
// edges), written into the picture's rows as soon as its block is whole. It holds one
// row of sums, so a picture far larger than the one kept never lies in memory whole.
// Plain data only: it lives across the decoders' jumps.
struct RowReducer {
  Image* out;
  int factor;
  int sourceWidth, sourceHeight;
  std::uint64_t* sums;  // 4 a pixel out
  int rowsInBlock;
  int nextRowOut;

  void add(const std::uint32_t* row) {
    const int outWidth = out->pixelWidth();
    for (int x = 0; x < outWidth; ++x) {
      const int x0 = x * factor, x1 = std::min(sourceWidth, x0 + factor);
      std::uint64_t* s = sums + 4 * std::size_t(x);
      for (int i = x0; i < x1; ++i) {
        const std::uint32_t p = row[i];
        s[0] += p >> 24;
        s[1] += (p >> 16) & 0xff;
        s[2] += (p >> 8) & 0xff;
        s[3] += p & 0xff;
      }
    }
    ++rowsInBlock;
    const int sourceRow = nextRowOut * factor + rowsInBlock;
    if (rowsInBlock == factor || sourceRow == sourceHeight) emit();
  }

  void emit() {
    if (nextRowOut >= out->pixelHeight()) return;
    std::uint32_t* o = out->row(nextRowOut);
    const int outWidth = out->pixelWidth();
    for (int x = 0; x < outWidth; ++x) {
      const std::uint64_t columns = std::uint64_t(std::min(sourceWidth, (x + 1) * factor) - x * factor);
      const std::uint64_t n = columns * std::uint64_t(rowsInBlock), half = n / 2;
      std::uint64_t* s = sums + 4 * std::size_t(x);
      o[x] = std::uint32_t((s[0] + half) / n) << 24 | std::uint32_t((s[1] + half) / n) << 16 |
             std::uint32_t((s[2] + half) / n) << 8 | std::uint32_t((s[3] + half) / n);
      s[0] = s[1] = s[2] = s[3] = 0;
    }
    rowsInBlock = 0;
    ++nextRowOut;
  }
};

// Where decoded rows go: straight into the picture's rows (`rows`, full size) or one at
// a time through `buffer` (a row of the source's width) into `reducer`.
struct RowTarget {
  std::uint8_t** rows;
  std::uint8_t* buffer;
  RowReducer* reducer;
};

// Decodes the PNG of `source` (width x height, as its header says) into `target` as
// cairo's PNG reader gives it: 16-bit samples cut to 8, grey spread to red, green and
// blue, a palette or transparent colour expanded, no gamma, pixels premultiplied 0xAARRGGBB
// words. An interlaced picture needs its rows whole (`target.rows`). Only plain data and
// pointers live in this frame across setjmp, so the jump skips no destructor.
bool readPngRows(PngSource& source, png_uint_32 width, png_uint_32 height, const RowTarget& target) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngReadError, pngReadWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, pngReadBytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  if (w != width || h != height) png_error(png, "the header changed its size");
  if (interlace != PNG_INTERLACE_NONE && !target.rows) png_error(png, "an interlaced picture too large to hold whole");
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // A pixel in memory as the 32-bit 0xAARRGGBB word of this machine.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != png_size_t(width) * 4) png_error(png, "unexpected row size");
  if (target.rows) {
    png_read_image(png, target.rows);
    if (alpha)
      for (png_uint_32 y = 0; y < height; ++y) premultiplyRow(reinterpret_cast<std::uint32_t*>(target.rows[y]), width);
  } else {
    auto* row = reinterpret_cast<std::uint32_t*>(target.buffer);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, target.buffer, nullptr);
      if (alpha) premultiplyRow(row, width);
      target.reducer->add(row);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// How a picture of `width` x `height` pixels comes to fit `shownSide` pixels a side:
// the whole factor its rows are shrunk by, and the size that gives. The largest factor
// that still leaves the larger side at least `shownSide`, so that the view draws it no
// softer than it would the whole picture (the kept side is then under twice the side
// shown), and never past kMaxShownSide.
struct Reduction {
  int factor = 1;
  int width = 0, height = 0;
};

Reduction reductionFor(int width, int height, int shownSide) {
  Reduction r;
  const int larger = std::max(width, height);
  const int bound = Image::kMaxShownSide;
  r.factor = std::max({1, larger / shownSide, (larger + bound - 1) / bound});
  r.width = (width + r.factor - 1) / r.factor;
  r.height = (height + r.factor - 1) / r.factor;
  return r;
}

int clampedShownSide(int shownSide) { return std::clamp(shownSide, 1, Image::kMaxShownSide); }

// The picture kept, of the reduced size `r`, for one declared `declaredWidth` pixels wide
// at `scale`: its scale is divided as its sides are, so its size in points stays the
// declared one, and a view that lays a picture out at its own size lays it out as
// before, only from fewer pixels.
std::shared_ptr<Image> pictureFor(const Reduction& r, int declaredWidth, double scale) {
  return Image::create(r.width, r.height, scale * double(r.width) / double(declaredWidth));
}

// `in` names the file the bytes came from (" in <path>"), or is empty.
std::shared_ptr<Image> decodePNG(const std::uint8_t* bytes, std::size_t length, double scale, int shownSide,
                                 const std::string& in) {
  // The header's size is checked before anything is allocated for it.
  if (length < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
    logLine("Image: PNG data without a header (%zu bytes)%s", length, in.c_str());
    return nullptr;
  }
  auto be32 = [&](std::size_t o) {
    return (std::uint32_t(bytes[o]) << 24) | (std::uint32_t(bytes[o + 1]) << 16) | (std::uint32_t(bytes[o + 2]) << 8) |
           bytes[o + 3];
  };
  std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > std::uint32_t(Image::kMaxSide) || h > std::uint32_t(Image::kMaxSide)) {
    logLine("Image: PNG of unsupported size %ux%u%s", w, h, in.c_str());
    return nullptr;
  }
  const bool interlaced = length > 28 && bytes[28] != 0;
  const std::int64_t pixels = std::int64_t(w) * h;
  const Reduction r = reductionFor(int(w), int(h), clampedShownSide(shownSide));
  // An interlaced picture's passes fill rows all over it: it is decoded whole or not at all.
  if (r.factor > 1 && interlaced && pixels > Image::kMaxPixels) {
    logLine("Image: an interlaced PNG of %u x %u pixels%s refused: more than the %lld pixels a picture may hold", w, h,
            in.c_str(), static_cast<long long>(Image::kMaxPixels));
    return nullptr;
  }
  PngSource source{bytes, length, 0, {}};
  std::shared_ptr<Image> image;
  bool read = false;
  if (r.factor == 1 || interlaced) {
    // Decoded straight into a picture's rows: no second copy of it is made.
    std::shared_ptr<Image> whole = Image::create(int(w), int(h), scale);
    if (!whole) return nullptr;
    std::vector<png_bytep> rows(h);
    for (std::uint32_t y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(whole->row(int(y)));
    read = readPngRows(source, w, h, RowTarget{rows.data(), nullptr, nullptr});
    if (read && r.factor > 1) {
      image = pictureFor(r, int(w), scale);
      if (!image) return nullptr;
      std::vector<std::uint64_t> sums(std::size_t(r.width) * 4);
      RowReducer reducer{image.get(), r.factor, int(w), int(h), sums.data(), 0, 0};
      for (std::uint32_t y = 0; y < h; ++y) reducer.add(whole->row(int(y)));
    } else {
      image = std::move(whole);
    }
  } else {
    image = pictureFor(r, int(w), scale);
    if (!image) return nullptr;
    std::vector<std::uint8_t> buffer(std::size_t(w) * 4);
    std::vector<std::uint64_t> sums(std::size_t(r.width) * 4);
    RowReducer reducer{image.get(), r.factor, int(w), int(h), sums.data(), 0, 0};
    read = readPngRows(source, w, h, RowTarget{nullptr, buffer.data(), &reducer});
  }
  if (!read) {
    logLine("Image: unreadable PNG of %u x %u%s (%s)", w, h, in.c_str(), source.error[0] ? source.error : "no memory");
    return nullptr;
  }
  if (r.factor > 1)
    logLine("Image: a PNG of %u x %u pixels%s kept at %d x %d for a view of %d a side", w, h, in.c_str(), r.width,
            r.height, clampedShownSide(shownSide));
  return image;
}

void pngWriteBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Why an encoding stopped: libpng's message, or the error of a write into a file that
// fell short (copied: the jump leaves the frames that held them).
struct PngWriteFailure {
  char message[160] = "";
  int writeError = 0;  // errno of the failed write; 0: the encoder's own failure
};

// Into a file: a write that falls short fails the encoding.
void pngWriteFile(png_structp png, png_bytep data, png_size_t n) {
  if (std::fwrite(data, 1, n, static_cast<std::FILE*>(png_get_io_ptr(png))) != n) {
    static_cast<PngWriteFailure*>(png_get_error_ptr(png))->writeError = errno != 0 ? errno : EIO;
    png_error(png, "cannot write");
  }
}

void pngFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngWriteFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Writes `image` as PNG through `write` (given `io`), a row at a time through
// `rowBytes` (3 bytes a pixel when `opaque`, else 4); why it stopped in `failure`. Only
// plain data and pointers live in this frame across setjmp, so the jump skips no
// destructor.
//
// The deflate level and the filter are chosen for speed: a whole screen is written
// when a screenshot is asked for, and at the default level with adaptive filtering
// (libpng's default) that took four times as long for a file about a tenth smaller.
bool encodePNGRows(const Image& image, bool opaque, std::uint8_t* rowBytes, void* io, png_rw_ptr write,
                   PngWriteFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
  if (!png) {
    std::snprintf(failure.message, sizeof failure.message, "no memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, io, write, pngFlush);
  png_set_IHDR(png, info, png_uint_32(image.pixelWidth()), png_uint_32(image.pixelHeight()), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 2);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.pixelHeight(); ++y) {
    const std::uint32_t* in = image.row(y);
    std::uint8_t* o = rowBytes;
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (opaque) {
        *o++ = std::uint8_t(in[x] >> 16);
        *o++ = std::uint8_t(in[x] >> 8);
        *o++ = std::uint8_t(in[x]);
      } else {
        const RGBA8 c = unpremultiply(in[x]);
        *o++ = c.r;
        *o++ = c.g;
        *o++ = c.b;
        *o++ = c.a;
      }
    }
    png_write_row(png, rowBytes);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool allRowsRead;  // past the last row, the coded data may end without harm
};

void jpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  if (info->err->msg_code == JERR_NO_BACKING_STORE)
    std::snprintf(err->message, sizeof err->message, "it needs more than the %ld MiB its decoding may take",
                  info->mem->max_memory_to_use >> 20);
  else
    (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings pass, but the decoder would fill the rows a picture cut short lacks with
// grey and call it whole: the coded data running out while a row still needs it (the
// decoder then meets the end it makes up, or a marker, mid-block) refuses the picture.
// The data ending where only the end mark is missing, every row's data read, is no harm.
void jpegMessage(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER && !err->allRowsRead) {
    std::snprintf(err->message, sizeof err->message, "the data ends before its last row");
    std::longjmp(err->jump, 1);
  }
}

// What the decoder may take besides the picture kept: a progressive picture holds all its
// coefficients (2 bytes a sample) until its last scan; one larger is refused.
constexpr long kJpegDecoderMemory = 128L << 20;

// Everything a JPEG decoding keeps outside the frame of its jumps.
struct JpegDecoding {
  const std::uint8_t* bytes;
  std::size_t length;
  double scale;
  int shownSide;
  std::shared_ptr<Image>* image;      // the picture made
  std::vector<std::uint8_t>* buffer;  // a row of the decoder's output, when reduced further
  std::vector<std::uint64_t>* sums;   // the reducer's sums
  unsigned declaredWidth, declaredHeight;
  char error[JMSG_LENGTH_MAX + 64];
};

// Decodes into a picture no larger than the view shows: the decoder's own scaling first
// (1/2 to 1/8, nearly free), then whole blocks averaged as rows arrive. Only plain data
// and pointers live in this frame across setjmp, so the jump skips no destructor; the
// picture and the buffers belong to the caller's frame.
bool decodeJPEGPixels(JpegDecoding& d) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpegErrorExit;
  err.base.emit_message = jpegMessage;
  err.message[0] = 0;
  err.allRowsRead = false;
  if (setjmp(err.jump)) {
    std::snprintf(d.error, sizeof d.error, "%s", err.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kJpegDecoderMemory;
  jpeg_mem_src(&info, d.bytes, static_cast<unsigned long>(d.length));
  jpeg_read_header(&info, TRUE);
  d.declaredWidth = info.image_width;
  d.declaredHeight = info.image_height;
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(Image::kMaxSide) ||
      info.image_height > unsigned(Image::kMaxSide)) {
    std::snprintf(d.error, sizeof d.error, "unsupported size %ux%u", info.image_width, info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The smallest of the decoder's scales that still covers the side shown: what the
  // blocks averaged after it take off is then less than half.
  const unsigned side = unsigned(d.shownSide);
  const unsigned larger = std::max(info.image_width, info.image_height);
  info.scale_num = 8;
  info.scale_denom = 8;
  while (info.scale_num > 1 && (larger * (info.scale_num - 1) + 7) / 8 >= side) --info.scale_num;
  // Straight into the picture's words: 0xAARRGGBB as this machine holds it, alpha full.
  if constexpr (std::endian::native == std::endian::little)
    info.out_color_space = JCS_EXT_BGRA;
  else
    info.out_color_space = JCS_EXT_ARGB;
  jpeg_calc_output_dimensions(&info);
  const Reduction r = reductionFor(int(info.output_width), int(info.output_height), d.shownSide);
  *d.image = pictureFor(r, int(info.image_width), d.scale);
  if (!*d.image) {
    std::snprintf(d.error, sizeof d.error, "no memory for %d x %d pixels", r.width, r.height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  Image* image = d.image->get();
  RowReducer reducer{image, r.factor, int(info.output_width), int(info.output_height), nullptr, 0, 0};
  if (r.factor > 1) {
    d.buffer->assign(std::size_t(info.output_width) * 4, 0);
    d.sums->assign(std::size_t(r.width) * 4, 0);
    reducer.sums = d.sums->data();
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || int(info.output_width) != (r.factor > 1 ? reducer.sourceWidth : r.width)) {
    std::snprintf(d.error, sizeof d.error, "the decoder's rows are not the size asked for");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    if (r.factor == 1) {
      JSAMPROW rowPtr = reinterpret_cast<JSAMPROW>(image->row(int(info.output_scanline)));
      jpeg_read_scanlines(&info, &rowPtr, 1);
    } else {
      JSAMPROW rowPtr = d.buffer->data();
      jpeg_read_scanlines(&info, &rowPtr, 1);
      reducer.add(reinterpret_cast<const std::uint32_t*>(rowPtr));
    }
  }
  err.allRowsRead = true;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::shared_ptr<Image> decodeJPEG(const std::uint8_t* bytes, std::size_t length, double scale, int shownSide,
                                  const std::string& in) {
  std::shared_ptr<Image> image;
  std::vector<std::uint8_t> buffer;
  std::vector<std::uint64_t> sums;
  JpegDecoding d{bytes, length, scale, clampedShownSide(shownSide), &image, &buffer, &sums, 0, 0, {}};
  if (!decodeJPEGPixels(d)) {
    if (d.declaredWidth > 0)
      logLine("Image: unreadable JPEG of %u x %u%s (%s)", d.declaredWidth, d.declaredHeight, in.c_str(), d.error);
    else
      logLine("Image: unreadable JPEG%s (%s)", in.c_str(), d.error);
    return nullptr;
  }
  if (image->pixelWidth() != int(d.declaredWidth) || image->pixelHeight() != int(d.declaredHeight))
    logLine("Image: a JPEG of %u x %u pixels%s kept at %d x %d for a view of %d a side", d.declaredWidth,
            d.declaredHeight, in.c_str(), image->pixelWidth(), image->pixelHeight(), d.shownSide);
  return image;
}

std::shared_ptr<Image> decodeBytes(const std::uint8_t* bytes, std::size_t length, double scale, int shownSide,
                                   const std::string& in) {
  if (bytes && length >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0)
    return decodePNG(bytes, length, scale, shownSide, in);
  if (bytes && length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return decodeJPEG(bytes, length, scale, shownSide, in);
  logLine("Image: data of %zu bytes%s is neither PNG nor JPEG", length, in.c_str());
  return nullptr;
}

}  // namespace

void Image::FreeBytes::operator()(std::uint8_t* bytes) const {
  if (mapped)
    ::munmap(bytes, mapped);
  else
    std::free(bytes);
}

namespace {

// From this size a picture has pages of its own (a screen of a tablet is 3 MiB): fresh
// zero pages that stay unresident until drawn on, where the heap would have to clear
// every byte first. The pictures made at every frame (the composition, the GL
// read-back) are reused, so this mapping is made at a start or a redraw, not per frame.
constexpr std::size_t kOwnPagesFrom = std::size_t(2) << 20;

std::unique_ptr<std::uint8_t[], Image::FreeBytes> zeroedBytes(std::size_t size) {
  if (size >= kOwnPagesFrom) {
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) return {static_cast<std::uint8_t*>(pages), Image::FreeBytes{size}};
  }
  return {static_cast<std::uint8_t*>(std::calloc(size, 1)), Image::FreeBytes{}};
}

}  // namespace

Image::Image(int w, int h, int stride, double scale)
    : width_(w),
      height_(h),
      stride_(stride),
      scale_(scale > 0 ? scale : 1),
      data_(zeroedBytes(std::size_t(stride) * std::size_t(h))) {}

std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, double scale) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) return nullptr;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth);
  auto image = std::make_shared<Image>(pixelWidth, pixelHeight, stride, scale);
  if (!image->data_) {
    logLine("Image: no memory for %dx%d pixels", pixelWidth, pixelHeight);
    return nullptr;
  }
  return image;
}

std::shared_ptr<Image> Image::load(const std::string& path, double scale, int shownSide) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    logLine("Image: cannot open %s", path.c_str());
    return nullptr;
  }
  // No picture of the accepted sizes needs more than this much compressed data.
  constexpr std::streamoff kMaxFileBytes = 256 << 20;
  std::streamoff length = in.tellg();
  if (length < 0 || length > kMaxFileBytes) {
    logLine("Image: %s is too large to be a picture (%lld bytes)", path.c_str(), static_cast<long long>(length));
    return nullptr;
  }
  in.seekg(0);
  // One read of the known length (a stream iterator copies a byte at a time).
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  in.read(reinterpret_cast<char*>(bytes.data()), length);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // The decoding's own line says why a picture is refused, naming the file.
  return decodeBytes(bytes.data(), bytes.size(), scale, shownSide, " in " + path);
}

std::shared_ptr<Image> Image::decode(const std::uint8_t* bytes, std::size_t length, double scale, int shownSide) {
  return decodeBytes(bytes, length, scale, shownSide, {});
}

RGBA8 Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return unpremultiply(row(y)[x]);
}

void Image::setPixel(int x, int y, RGBA8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = premultiply(c);
}

void Image::fill(RGBA8 c) {
  std::uint32_t p = premultiply(c);
  for (int y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, p);
}

void Image::assignRGBA(const std::uint8_t* rgba, int width, int height, bool bottomUp) {
  int w = std::min(width, width_), h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = rgba + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
    std::uint32_t* out = row(y);
    for (int x = 0; x < w; ++x) {
      // GL colours are blended as straight alpha; premultiply for the compositor.
      out[x] = premultiply({in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]});
    }
  }
}

namespace {

// One straight RGBA pixel, read as a word, as the compositor's opaque native-endian ARGB.
inline std::uint32_t opaqueFromRGBA(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little)
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
  else
    return 0xFF000000u | (v >> 8);
}

}  // namespace

void Image::convertOpaqueBottomUpRGBAInPlace() {
  // Rows y and height - 1 - y trade places as both are converted; words keep the loop
  // in vector registers.
  auto swapRows = [](std::uint32_t* __restrict a, std::uint32_t* __restrict b, int n) {
    for (int x = 0; x < n; ++x) {
      const std::uint32_t va = a[x], vb = b[x];
      a[x] = opaqueFromRGBA(vb);
      b[x] = opaqueFromRGBA(va);
    }
  };
  int top = 0, bottom = height_ - 1;
  for (; top < bottom; ++top, --bottom) swapRows(row(top), row(bottom), width_);
  if (top == bottom) {  // the middle row of an odd height stays where it is
    std::uint32_t* middle = row(top);
    for (int x = 0; x < width_; ++x) middle[x] = opaqueFromRGBA(middle[x]);
  }
}

void Image::assignOpaqueRGBA(const std::uint8_t* rgba, int width, int height, bool bottomUp) {
  int w = std::min(width, width_), h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = rgba + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
    std::uint32_t* out = row(y);
    // Premultiplying by an alpha of 255 changes nothing: red and blue only swap places.
    // Whole words in and out let the compiler do a row in vector registers, which
    // matters for a full-screen frame read back every time it is drawn.
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, in + 4 * x, 4);
      out[x] = opaqueFromRGBA(v);
    }
  }
}

bool Image::isOpaque() const {
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* in = row(y);
    for (int x = 0; x < width_; ++x)
      if ((in[x] >> 24) != 0xFF) return false;
  }
  return true;
}

std::vector<std::uint8_t> Image::encodePNG() const {
  // Opaque pictures (every screen composed) are written without an alpha channel, as
  // a quarter less data to compress; others straight (un-premultiplied) RGBA.
  const bool opaque = isOpaque();
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> rowBytes(std::size_t(width_) * (opaque ? 3 : 4));
  PngWriteFailure failure;
  if (!encodePNGRows(*this, opaque, rowBytes.data(), &out, pngWriteBytes, failure)) {
    logLine("Image: PNG encoding failed (%s)", failure.message);
    out.clear();
  }
  return out;
}

bool Image::writePNG(const std::string& path) const {
  // Encoded straight into the file, not into memory first: a screenshot is written
  // while the screen composed for it and the map's frame are held. The file is one of
  // the program's own making beside the target, put in its place once whole; a device or
  // a pipe named takes the picture directly.
  bool encoded = true;
  Status written = writeOutputFile(path, [&](std::FILE* file) {
    const bool opaque = isOpaque();
    std::vector<std::uint8_t> rowBytes(std::size_t(width_) * (opaque ? 3 : 4));
    PngWriteFailure failure;
    if (encodePNGRows(*this, opaque, rowBytes.data(), file, pngWriteFile, failure)) return Status::success();
    // A write fell short: its own reason, the one a shell would give.
    if (failure.writeError != 0) return Status::failure(path + ": " + std::strerror(failure.writeError));
    encoded = false;
    return Status::failure(std::string("PNG encoding failed (") + failure.message + ")");
  });
  if (!written) {
    if (encoded)
      logLine("Image: picture not written: %s", written.error().c_str());  // it names the path
    else
      logLine("Image: %s for %s", written.error().c_str(), path.c_str());
    return false;
  }
  return true;
}

}  // namespace velmora::graphics
