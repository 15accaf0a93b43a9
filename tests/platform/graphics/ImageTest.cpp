// Image decoding and encoding: PNG and JPEG, round trips, and untrusted data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/PictureBytes.h"
#include "support/TemporaryFolder.h"

using namespace velmora::graphics;

namespace {

std::vector<std::uint8_t> encodeJPEG(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return velmora::testing::jpegPicture(
      w, h,
      [=](int, int) {
        return velmora::testing::PictureColour{r, g, b};
      },
      false, 95);
}

// A PNG of the given kind from packed rows as the format stores them.
struct PngKind {
  const char* name;
  int width, height, colorType, depth;
  bool interlaced;
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS of a palette
  int transparentGrey = -1;            // tRNS of a grey picture
};

void appendPng(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

std::vector<std::uint8_t> encodePng(const PngKind& k) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendPng, nullptr);
  png_set_IHDR(png, info, png_uint_32(k.width), png_uint_32(k.height), k.depth, k.colorType,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!k.palette.empty()) png_set_PLTE(png, info, k.palette.data(), int(k.palette.size()));
  if (!k.paletteAlpha.empty()) png_set_tRNS(png, info, k.paletteAlpha.data(), int(k.paletteAlpha.size()), nullptr);
  if (k.transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = png_uint_16(k.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  std::vector<png_bytep> rows;
  for (const auto& r : k.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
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

// A screenshot goes into a shared sticky folder (/tmp) where another user may have left
// things: a link at the name the old writer used for its temporary file, a file or a link
// at the picture's own name. The picture is written to a new file of its own making and
// put in its place; another user's file or link there is refused, saying why; nothing a
// link leads to changes, and the user's own file is replaced.
TEST(Image, AScreenshotIsNeverWrittenThroughWhatAnotherUserLeftBesideIt) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  using velmora::testing::othersFile;
  using velmora::testing::othersLink;
  velmora::testing::TemporaryFolder folder("screenshot-shared");
  const std::string thesis = folder.write("mine/thesis.txt", "the user's thesis");
  const std::string shared = folder.file("shared");
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms(01777));
  auto image = Image::create(6, 4);
  ASSERT_NE(image, nullptr);
  image->fill({20, 40, 60, 255});
  const std::vector<std::uint8_t> encoded = image->encodePNG();
  const std::string png(encoded.begin(), encoded.end());
  auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& shot)> plant;
    const char* refusal;  // nullptr: written
  };
  const Case cases[] = {
      {"another user's link at the old temporary name",
       [&](const std::string& shot) { othersLink(thesis, shot + ".tmp"); }, nullptr},
      {"the user's own file", [&](const std::string& shot) { std::ofstream(shot) << "an older shot"; }, nullptr},
      {"another user's file", [&](const std::string& shot) { othersFile(shot, "theirs", 0644); }, "belongs to user"},
      {"another user's link", [&](const std::string& shot) { othersLink(thesis, shot); },
       "is a link another user made"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shot = shared + "/shot" + std::to_string(n++) + ".png";
    c.plant(shot);
    const std::string before = fs::is_symlink(shot) ? std::string() : bytesOf(shot);
    velmora::testing::LogCapture log;
    EXPECT_EQ(image->writePNG(shot), c.refusal == nullptr);
    EXPECT_EQ(bytesOf(thesis), "the user's thesis");
    if (c.refusal) {
      EXPECT_TRUE(log.contains(c.refusal)) << log.text();
      EXPECT_EQ(velmora::testing::ownerOf(shot), velmora::testing::kOtherUser);
      if (!fs::is_symlink(shot)) EXPECT_EQ(bytesOf(shot), before);
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shot)));
      EXPECT_EQ(bytesOf(shot), png);
    }
  }
  // Another user's link stays where it was, and the program left nothing of its own.
  EXPECT_TRUE(fs::is_symlink(shared + "/shot0.png.tmp"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(shared)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"shot0.png", "shot0.png.tmp", "shot1.png", "shot2.png", "shot3.png"}));
}

// A screenshot named onto a device or a pipe goes into it, and what stands there stays
// (run as root, the old writer replaced the computer's /dev/null with a file of its own).
// A disk or a folder is refused. Devices are made in a private /tmp, never the machine's.
TEST(Image, AScreenshotOntoADeviceOrAPipeIsWrittenIntoItNeverReplacesIt) {
  VELMORA_REQUIRE_ROOT();
  auto image = Image::create(6, 4);
  ASSERT_NE(image, nullptr);
  image->fill({20, 40, 60, 255});
  const std::vector<std::uint8_t> png = image->encodePNG();
  const std::string failure = velmora::testing::runInPrivateMounts([&]() -> std::string {
    const std::string dev = "/tmp/dev";
    if (::mkdir(dev.c_str(), 0755) != 0) return "mkdir: " + std::string(std::strerror(errno));
    if (::mknod((dev + "/null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
      return "no private mounts: mknod: " + std::string(std::strerror(errno));
    if (::mknod((dev + "/disk").c_str(), S_IFBLK | 0660, ::makedev(7, 250)) != 0)
      return "mknod: " + std::string(std::strerror(errno));
    if (::mkfifo((dev + "/pipe").c_str(), 0600) != 0) return "mkfifo: " + std::string(std::strerror(errno));
    if (::mkdir((dev + "/folder").c_str(), 0755) != 0) return "mkdir: " + std::string(std::strerror(errno));
    // The reader is there before the picture comes, and the pipe holds a small picture whole.
    const int reader = ::open((dev + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return "open the pipe: " + std::string(std::strerror(errno));
    std::string out;
    struct Case {
      const char* name;
      bool written;
      mode_t kind;
    } cases[] = {
        {"null", true, S_IFCHR}, {"pipe", true, S_IFIFO}, {"disk", false, S_IFBLK}, {"folder", false, S_IFDIR}};
    for (const Case& c : cases) {
      const std::string path = dev + "/" + c.name;
      if (image->writePNG(path) != c.written) out += path + (c.written ? " not written; " : " written; ");
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || (st.st_mode & S_IFMT) != c.kind) out += path + " was replaced; ";
    }
    std::vector<std::uint8_t> got(png.size() + 1);
    const ssize_t n = ::read(reader, got.data(), got.size());
    got.resize(n > 0 ? std::size_t(n) : 0);
    if (got != png) out += "the pipe carried " + std::to_string(got.size()) + " bytes, not the picture; ";
    ::close(reader);
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dev)) left += entry.path().filename() != "folder";
    if (left != 3) out += "the program left files of its own; ";
    return out;
  });
  if (failure.rfind("no private mounts", 0) == 0) GTEST_SKIP() << failure;
  EXPECT_EQ(failure, "");
}

// A picture whose writing fails (a full disk, a file larger than the process may write)
// is said so in one line naming the file the user asked for and the write's own reason,
// as a shell would say it: not beside it the encoder's own "cannot write", nor of the
// temporary file it is first written to. In a child with a private /tmp, where the full
// device is made.
TEST(Image, AFailedWriteIsSaidInOneLineNamingThePicture) {
  VELMORA_REQUIRE_ROOT();
  auto image = Image::create(200, 200);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      image->setPixel(x, y, {std::uint8_t(x * 7 ^ y * 13), std::uint8_t(x * y), std::uint8_t(x + y * 3), 255});
  const std::string failure = velmora::testing::runInPrivateMounts([&]() -> std::string {
    if (::mknod("/tmp/full", S_IFCHR | 0666, ::makedev(1, 7)) != 0)
      return "no private mounts: mknod: " + std::string(std::strerror(errno));
    ::signal(SIGXFSZ, SIG_IGN);  // a file too large fails its write instead
    const struct rlimit limit = {4096, 4096};
    struct Case {
      std::string path;
      std::string says;
      std::function<void()> before;
    } cases[] = {
        {"/tmp/full", "Image: picture not written: /tmp/full: No space left on device", nullptr},
        {"/tmp/shot.png", "Image: picture not written: /tmp/shot.png: File too large",
         [&] { ::setrlimit(RLIMIT_FSIZE, &limit); }},
    };
    std::string out;
    for (const Case& c : cases) {
      if (c.before) c.before();
      velmora::testing::LogCapture log;
      if (image->writePNG(c.path)) out += c.path + " written; ";
      if (log.lines() != std::vector<std::string>{c.says})
        out += "said \"" + log.text() + "\", not \"" + c.says + "\"; ";
    }
    if (std::filesystem::exists("/tmp/shot.png")) out += "a part of the picture was left; ";
    return out;
  });
  if (failure.rfind("no private mounts", 0) == 0) GTEST_SKIP() << failure;
  EXPECT_EQ(failure, "");
}

// Pictures come from packages and photo services in every PNG kind: each decodes to the
// colours it holds, grey spread to the three channels, palettes and transparent colours
// expanded, 16-bit samples cut to their high byte, interlaced rows in their places.
TEST(Image, EveryKindOfPNGDecodesToItsColours) {
  std::vector<std::uint8_t> interlacedRow(9 * 4);
  std::vector<std::vector<std::uint8_t>> interlacedRows;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      interlacedRow[std::size_t(x) * 4 + 0] = std::uint8_t(x * 20);
      interlacedRow[std::size_t(x) * 4 + 1] = std::uint8_t(y * 20);
      interlacedRow[std::size_t(x) * 4 + 2] = std::uint8_t(x + y);
      interlacedRow[std::size_t(x) * 4 + 3] = 255;
    }
    interlacedRows.push_back(interlacedRow);
  }
  struct Case {
    PngKind kind;
    std::vector<RGBA8> expected;  // row by row; alpha exact, colours within 1
  };
  const std::vector<Case> cases = {
      {{"grey", 2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {{0, 128}, {255, 7}}, {}, {}, -1},
       {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}, {7, 7, 7, 255}}},
      {{"1-bit grey", 2, 2, PNG_COLOR_TYPE_GRAY, 1, false, {{0x40}, {0x80}}, {}, {}, -1},
       {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
      {{"grey with alpha", 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{100, 128, 50, 0}}, {}, {}, -1},
       {{100, 100, 100, 128}, {0, 0, 0, 0}}},
      {{"grey with a transparent value", 2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{9, 60}}, {}, {}, 9},
       {{0, 0, 0, 0}, {60, 60, 60, 255}}},
      {{"palette with transparency",
        3,
        1,
        PNG_COLOR_TYPE_PALETTE,
        8,
        false,
        {{0, 1, 2}},
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {255, 0}},
       {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 255}}},
      {{"16-bit colour", 1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}, {}, {}, -1},
       {{0x12, 0xAB, 0xFF, 255}}},
      {{"16-bit colour with alpha",
        1,
        1,
        PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        false,
        {{0xC8, 0x00, 0x28, 0x00, 0x5A, 0x00, 0x80, 0x00}},
        {},
        {},
        -1},
       {{200, 40, 90, 128}}},
      {{"interlaced", 9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, interlacedRows, {}, {}, -1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.name);
    const std::vector<std::uint8_t> png = encodePng(c.kind);
    auto image = Image::decode(png.data(), png.size());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), c.kind.width);
    ASSERT_EQ(image->pixelHeight(), c.kind.height);
    for (int y = 0; y < c.kind.height; ++y)
      for (int x = 0; x < c.kind.width; ++x) {
        const RGBA8 want = c.expected.empty()
                               ? RGBA8{std::uint8_t(x * 20), std::uint8_t(y * 20), std::uint8_t(x + y), 255}
                               : c.expected[std::size_t(y * c.kind.width + x)];
        const RGBA8 got = image->pixel(x, y);
        EXPECT_EQ(got.a, want.a) << x << "," << y;
        EXPECT_NEAR(got.r, want.r, 1) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 1) << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 1) << x << "," << y;
      }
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

// A header may claim any size its few bytes do not hold: a picture is kept about as large
// as its view shows it (the default: Image::kMaxShownSide a side), at least that side and
// under twice it, and one whose data ends before its last row is refused, each with one line.
TEST(Image, APictureIsKeptAboutAsLargeAsItsViewShowsItAndACutOneIsRefused) {
  using velmora::testing::PictureColour;
  const auto grey = [](int, int) { return PictureColour{90, 90, 90}; };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int shownSide;
    int width, height;  // kept; 0: refused
    const char* line;   // the line said, when one is
  };
  const int side = Image::kMaxShownSide;
  const std::vector<Case> cases = {
      {"JPEG header of 16384 x 16384, nothing of its scan", velmora::testing::jpegCutAfterScanHeader(16384, 16384),
       side, 0, 0, "JPEG of 16384 x 16384 (the data ends before its last row)"},
      {"JPEG header of 5760 x 8209, nothing of its scan", velmora::testing::jpegCutAfterScanHeader(5760, 8209), side, 0,
       0, "JPEG of 5760 x 8209 (the data ends before its last row)"},
      {"JPEG cut after a few of its rows",
       [] {
         auto whole = velmora::testing::jpegPicture(64, 512, [](int, int y) {
           return PictureColour{std::uint8_t(y), 30, 30};
         });
         whole.resize(whole.size() / 3);
         return whole;
       }(),
       side, 0, 0, "(the data ends before its last row)"},
      {"PNG header of 16384 x 16384 and a row of data", velmora::testing::pngPicture(16384, 16384, 1, grey), side, 0, 0,
       "PNG of 16384 x 16384 (the data ends before its last row)"},
      {"progressive JPEG cut in its scans",
       [] {
         auto whole = velmora::testing::jpegPicture(
             256, 256,
             [](int x, int y) {
               return PictureColour{std::uint8_t(x), std::uint8_t(y), 40};
             },
             true);
         whole.resize(whole.size() * 2 / 3);
         return whole;
       }(),
       side, 0, 0, "JPEG of 256 x 256 (the data ends before its last row)"},
      {"JPEG of 333 x 250 whole but for its end mark",
       [&] {
         auto whole = velmora::testing::jpegPicture(333, 250, [](int x, int y) {
           return PictureColour{std::uint8_t(x * 7), std::uint8_t(y * 3), 9};
         });
         whole.resize(whole.size() - 2);
         return whole;
       }(),
       side, 333, 250, nullptr},
      {"PNG of 64 x 512 with 100 rows of data", velmora::testing::pngPicture(64, 512, 100, grey), side, 0, 0,
       "PNG of 64 x 512 (the data ends before its last row)"},
      {"PNG at the side shown", velmora::testing::pngPicture(side, 2, 2, grey), side, side, 2, nullptr},
      {"PNG a pixel past the side shown", velmora::testing::pngPicture(side + 1, 3, 3, grey), side, side / 2 + 1, 2,
       "PNG of 4097 x 3 pixels kept at 2049 x 2"},
      {"whole PNG of 8192 x 8192 in a few kilobytes", velmora::testing::pngBlankOneBit(8192, 8192), side, 4096, 4096,
       "PNG of 8192 x 8192 pixels kept at 4096 x 4096"},
      {"JPEG at the side shown", velmora::testing::jpegPicture(512, 8, grey), 512, 512, 8, nullptr},
      // Kept whole under twice the side shown: a smaller picture would draw softer.
      {"JPEG a pixel past the side shown", velmora::testing::jpegPicture(513, 8, grey), 512, 513, 8, nullptr},
      {"JPEG twice the side shown and more", velmora::testing::jpegPicture(1040, 16, grey), 512, 520, 8,
       "JPEG of 1040 x 16 pixels kept at 520 x 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    auto image = Image::decode(c.bytes.data(), c.bytes.size(), 1, c.shownSide);
    if (c.width == 0) {
      EXPECT_EQ(image, nullptr);
    } else {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->pixelWidth(), c.width);
      EXPECT_EQ(image->pixelHeight(), c.height);
      EXPECT_EQ(image->pixel(c.width - 1, c.height - 1).a, 255);
    }
    if (c.line) {
      EXPECT_EQ(log.lines().size(), 1u) << log.text();
      EXPECT_TRUE(log.contains(c.line)) << log.text();
    } else {
      EXPECT_TRUE(log.lines().empty()) << log.text();
    }
  }
}

// A real picture of a few thousand pixels a side shows as it is, from fewer pixels: its
// size in points stays the one it declares, so that a view lays it out as before.
TEST(Image, ALargePictureShowsScaledWithItsSizeInPoints) {
  using velmora::testing::PictureColour;
  // Four quarters of four colours, a white line down the middle of the left half.
  const auto quarters = [](int w, int h) {
    return [w, h](int x, int y) {
      if (x == w / 4) return PictureColour{255, 255, 255};
      const bool right = x >= w / 2, bottom = y >= h / 2;
      return right ? (bottom ? PictureColour{20, 200, 20} : PictureColour{20, 20, 220})
                   : (bottom ? PictureColour{220, 200, 20} : PictureColour{220, 20, 20});
    };
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int width, height, shownSide;
  };
  const std::vector<Case> cases = {
      {"JPEG", velmora::testing::jpegPicture(4800, 3200, quarters(4800, 3200)), 4800, 3200, 1024},
      {"PNG", velmora::testing::pngPicture(3600, 2400, 2400, quarters(3600, 2400)), 3600, 2400, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    auto image = Image::decode(c.bytes.data(), c.bytes.size(), 2, c.shownSide);
    ASSERT_NE(image, nullptr) << log.text();
    const int w = image->pixelWidth(), h = image->pixelHeight();
    EXPECT_GE(std::max(w, h), c.shownSide);
    EXPECT_LT(std::max(w, h), 2 * c.shownSide);
    EXPECT_NEAR(double(w) / h, double(c.width) / c.height, 0.01);
    EXPECT_NEAR(image->size().width, c.width / 2.0, 0.5);
    EXPECT_NEAR(image->size().height, c.height / 2.0, c.height / 2.0 / h + 0.5);
    const auto near = [](RGBA8 got, RGBA8 want) {
      return std::abs(got.r - want.r) <= 12 && std::abs(got.g - want.g) <= 12 && std::abs(got.b - want.b) <= 12 &&
             got.a == 255;
    };
    EXPECT_TRUE(near(image->pixel(w / 8, h / 4 - 3), {220, 20, 20, 255}));
    EXPECT_TRUE(near(image->pixel(w * 3 / 4, h / 4), {20, 20, 220, 255}));
    EXPECT_TRUE(near(image->pixel(w / 8, h * 3 / 4), {220, 200, 20, 255}));
    EXPECT_TRUE(near(image->pixel(w * 3 / 4, h * 3 / 4), {20, 200, 20, 255}));
    // The one-pixel line is still there, lightened into its block.
    const RGBA8 line = image->pixel(w / 4, h / 8);
    EXPECT_GT(line.g, 30) << int(line.r) << "," << int(line.g) << "," << int(line.b);
    EXPECT_EQ(log.count("kept at"), 1u) << log.text();
  }
}
