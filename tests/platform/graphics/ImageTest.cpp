// Image decoding and encoding: PNG and JPEG, round trips, and untrusted data.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>  // NOLINT(build/include_order)

using namespace velmora::graphics;

namespace {

std::vector<std::uint8_t> encodeJPEG(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t(w) * 3);
  for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

using velmora::testing::LogCapture;

}  // namespace

TEST(Image, ANewImageIsClearEvenWhereAFreedOneWasPainted) {
  // Small images come from reused heap memory, large ones from fresh pages: both start clear.
  for (auto [w, h] : {std::pair{3, 2}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Image::create(w, h)->fill({200, 100, 50, 255});
    auto image = Image::create(w, h);
    ASSERT_NE(image, nullptr);
    bool clear = true;
    for (int y = 0; y < h && clear; ++y)
      for (int x = 0; x < w && clear; ++x) clear = image->row(y)[x] == 0;
    EXPECT_TRUE(clear);
  }
}

// A screen-sized picture holds memory only where something was drawn on it: a mostly
// clear overlay (a few marks) does not cost a whole screen, nor a clearing of every byte,
// whatever the allocator did with the large blocks freed before it.
TEST(Image, AScreenSizedPictureIsResidentOnlyWhereDrawnOn) {
  const long page = sysconf(_SC_PAGESIZE);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Image::create(1024, 768)->fill({200, 100, 50, 255});  // a painted screen freed just before
    auto image = Image::create(1024, 768);
    ASSERT_NE(image, nullptr);
    for (int y = 10; y < 20; ++y) image->row(y)[5] = 0xFFFFFFFFu;  // a mark on ten rows
    const auto start = reinterpret_cast<std::uintptr_t>(image->data()) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(image->data()) + std::size_t(image->stride()) * 768;
    std::vector<unsigned char> resident((end - start + page - 1) / page);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(start), end - start, resident.data()), 0);
    std::size_t pages = 0;
    for (unsigned char r : resident) pages += r & 1;
    EXPECT_LE(pages, 16u) << "of " << resident.size() << " pages";
  }
}

TEST(Image, PNGRoundTripKeepsStraightColoursAndScale) {
  auto image = Image::create(3, 2, 2);
  image->setPixel(0, 0, {255, 0, 0, 255});
  image->setPixel(2, 1, {10, 200, 30, 128});
  velmora::testing::TemporaryFolder folder("image");
  auto path = folder.file("image.png");
  ASSERT_TRUE(image->writePNG(path));
  auto back = Image::load(path, 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 3);
  EXPECT_EQ(back->pixelHeight(), 2);
  EXPECT_DOUBLE_EQ(back->size().width, 1.5);
  EXPECT_EQ(back->pixel(0, 0), (RGBA8{255, 0, 0, 255}));
  RGBA8 p = back->pixel(2, 1);
  EXPECT_NEAR(p.r, 10, 2);
  EXPECT_NEAR(p.g, 200, 2);
  EXPECT_NEAR(p.b, 30, 2);
  EXPECT_EQ(p.a, 128);
  EXPECT_EQ(back->pixel(1, 0).a, 0);
}

// Opaque pictures (composed screens) are written without an alpha channel; one
// translucent pixel brings it back. Either way every pixel reads back as written,
// channel order included.
TEST(Image, PNGColourTypeFollowsOpacityAndPixelsReadBack) {
  for (bool translucent : {false, true}) {
    auto image = Image::create(7, 5);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        image->setPixel(x, y, {std::uint8_t(x * 36), std::uint8_t(y * 60 + 3), std::uint8_t(200 - x * y), 255});
    if (translucent) image->setPixel(6, 4, {0, 0, 0, 0});
    auto png = image->encodePNG();
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], translucent ? 6 : 2) << "colour type, translucent " << translucent;  // RGBA : RGB
    auto back = Image::decode(png.data(), png.size());
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(back->pixel(x, y), image->pixel(x, y)) << x << "," << y;
    // A file written holds the same bytes, and only under its own name once complete.
    velmora::testing::TemporaryFolder folder("png");
    const std::string path = folder.file("written.png");
    ASSERT_TRUE(image->writePNG(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), png);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(image->writePNG(folder.file("missing/written.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
  }
}

TEST(Image, JPEGDecodesOpaque) {
  auto bytes = encodeJPEG(16, 8, 200, 40, 90);
  auto image = Image::decode(bytes.data(), bytes.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 16);
  EXPECT_EQ(image->pixelHeight(), 8);
  RGBA8 p = image->pixel(8, 4);
  EXPECT_NEAR(p.r, 200, 4);
  EXPECT_NEAR(p.g, 40, 4);
  EXPECT_NEAR(p.b, 90, 4);
  EXPECT_EQ(p.a, 255);
}

TEST(Image, UntrustedDataIsRefusedWithALogLine) {
  LogCapture log;
  auto png = Image::create(4, 4)->encodePNG();
  auto jpeg = encodeJPEG(8, 8, 1, 2, 3);
  std::vector<std::uint8_t> truncatedPng(png.begin(), png.begin() + long(png.size() / 2));
  std::vector<std::uint8_t> truncatedJpeg(jpeg.begin(), jpeg.begin() + 20);
  std::vector<std::uint8_t> hugePng = png;
  hugePng[16] = 0x7F;  // width in the header: about 2^31 pixels
  std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'};
  for (const auto* bytes : {&truncatedPng, &truncatedJpeg, &hugePng, &text})
    EXPECT_EQ(Image::decode(bytes->data(), bytes->size()), nullptr);
  EXPECT_EQ(Image::decode(nullptr, 0), nullptr);
  EXPECT_EQ(Image::load("/nonexistent/picture.png"), nullptr);
  EXPECT_TRUE(log.contains("unsupported size")) << log.text();
  EXPECT_EQ(Image::create(0, 4), nullptr);
  EXPECT_EQ(Image::create(Image::kMaxSide + 1, 1), nullptr);
}

// A GL read-back arrives bottom row first in straight RGBA; shown opaque, it must read
// the same whether it was copied in or converted where it lay, odd heights included.
TEST(Image, OpaqueReadBackConvertedInPlaceMatchesTheCopy) {
  for (int h : {1, 2, 3, 4}) {
    const int w = 5;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 37 + 11);
    auto copied = Image::create(w, h, 1);
    auto inPlace = Image::create(w, h, 1);
    ASSERT_TRUE(copied && inPlace);
    ASSERT_EQ(inPlace->stride(), w * 4);
    copied->assignOpaqueRGBA(rgba.data(), w, h, true);
    std::memcpy(inPlace->data(), rgba.data(), rgba.size());
    inPlace->convertOpaqueBottomUpRGBAInPlace();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* in = &rgba[(std::size_t(h - 1 - y) * w + x) * 4];
        const RGBA8 expected{in[0], in[1], in[2], 255};
        EXPECT_EQ(copied->pixel(x, y), expected) << "h " << h << " at " << x << "," << y;
        EXPECT_EQ(inPlace->pixel(x, y), expected) << "h " << h << " at " << x << "," << y;
      }
  }
}
