// The texture cache on a real GL ES 1.1 context: sharing by file name, counts,
// where files are found, which loader a file gets, row orders, and refusal of
// files that do not decode (checked by drawing the textures and reading pixels).
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "formats/PvrTexture.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ThreadStart.h"
#include "platform/graphics/Image.h"
#include "services/ResourceFiles.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "support/LogCapture.h"
#include "support/OffscreenGL.h"
#include "support/PictureBytes.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

struct Colour {
  uint8_t r, g, b;
};

// A PNG whose top half has one colour and bottom half another.
void writePng(const fs::path& path, int w, int h, Colour top, Colour bottom) {
  auto image = graphics::Image::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Colour c = y < h / 2 ? top : bottom;
      image->setPixel(x, y, {c.r, c.g, c.b, 255});
    }
  ASSERT_TRUE(image->writePNG(path.string()));
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeJpeg(const fs::path& path, int w, int h, Colour c) {
  writeBytes(path, velmora::testing::jpegPicture(
                       w, h,
                       [=](int, int) {
                         return velmora::testing::PictureColour{c.r, c.g, c.b};
                       },
                       false, 100));
}

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    bundle = root / "bundle";
    fs::create_directories(bundle);
    Paths::setHome((root / "home").string());
    Paths::setBundle(bundle.string());
    repository = ResourceFiles::filesRepositoryFolder();
    fs::create_directories(repository);
    OpenGLRenderer::restoreOpenGLFlags();  // the state every drawing step starts from
  }
  void TearDown() override {
    Paths::setHome("");
    Paths::setBundle("");
  }

  // Draws the texture over the whole target, v = 0 at the bottom, in the given
  // texture environment with the given colour, blending off.
  void drawWhole(unsigned texture, GLenum env, float r, float g, float b) {
    gl.clear(0, 0, 0, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(env));
    const float w = gl.width() / 2.0f, h = gl.height() / 2.0f;
    const GLfloat quad[] = {-w, -h, 0, w, -h, 0, -w, h, 0, w, h, 0};
    const GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glColor4f(r, g, b, 1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, quad);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    OpenGLRenderer::restoreOpenGLFlags();
  }
  // Alpha of the drawn pixel when an alpha texture is drawn in GL_REPLACE: the
  // fragment colour keeps the current colour, the alpha comes from the texture.
  uint8_t alphaAt(int x, int y) { return gl.pixel(x, y).a; }

  velmora::testing::OffscreenGL gl{32, 32};
  OpenGLTextureProxy proxy;
  velmora::testing::TemporaryFolder folder{"textures"};
  fs::path root = folder.path(), bundle, repository;
};

const Colour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0};

}  // namespace

TEST_F(TextureCacheTest, SameFileSharesOneTextureUntilTheLastHolderReleasesIt) {
  writePng(bundle / "groundTexture.png", 8, 8, kRed, kRed);
  unsigned first = proxy.textureNamed("groundTexture.png");
  unsigned second = proxy.textureNamed("groundTexture.png");
  ASSERT_NE(first, kNoTexture);
  EXPECT_EQ(second, first);
  EXPECT_EQ(proxy.retainCountForFileName("groundTexture.png"), 2);

  proxy.releaseTexture(first);
  EXPECT_EQ(proxy.retainCountForFileName("groundTexture.png"), 1);
  EXPECT_TRUE(glIsTexture(first));
  proxy.releaseTexture(first);
  EXPECT_EQ(proxy.retainCountForFileName("groundTexture.png"), 0);
  EXPECT_EQ(proxy.entryCount(), 0u);
  EXPECT_FALSE(glIsTexture(first));
}

// Relative names (bundle and downloaded-content names) are cached by their file
// name; an absolute path by itself, so a story's picture never shows a bundle
// picture of the same name, nor the other way round.
TEST_F(TextureCacheTest, RelativeNamesShareByFileNameAbsolutePathsByThemselves) {
  fs::create_directories(repository / "a");
  writePng(repository / "a" / "b.png", 4, 4, kGreen, kGreen);
  unsigned withFolder = proxy.textureNamed("a/b.png");
  ASSERT_NE(withFolder, kNoTexture);
  // "b.png" is neither a file here nor in the bundle: the cached entry answers.
  EXPECT_EQ(proxy.textureNamed("b.png"), withFolder);
  EXPECT_EQ(proxy.retainCountForFileName("b.png"), 2);

  writePng(bundle / "picture.png", 4, 4, kRed, kRed);
  fs::create_directories(root / "book");
  writePng(root / "book" / "picture.png", 4, 4, kGreen, kGreen);
  const std::string book = (root / "book" / "picture.png").string();
  unsigned fromBundle = proxy.textureNamed("picture.png");
  unsigned fromBook = proxy.textureNamed(book);
  ASSERT_NE(fromBundle, kNoTexture);
  ASSERT_NE(fromBook, kNoTexture);
  EXPECT_NE(fromBook, fromBundle);
  drawWhole(fromBook, GL_REPLACE, 1, 1, 1);
  EXPECT_EQ(gl.pixel(16, 16).g, 255) << "the book's own picture";
  EXPECT_EQ(gl.pixel(16, 16).r, 0);
  EXPECT_EQ(proxy.textureNamed((root / "book" / "." / "picture.png").string()), fromBook);
  EXPECT_EQ(proxy.retainCountForFileName(book), 2);
  EXPECT_EQ(proxy.retainCountForFileName("picture.png"), 1);
  // An absolute path is looked for only where it points: not in the bundle by its name.
  EXPECT_EQ(proxy.textureNamed((root / "elsewhere" / "picture.png").string()), kNoTexture);
  EXPECT_EQ(proxy.retainCountForFileName("picture.png"), 1);
}

TEST_F(TextureCacheTest, AMissingFileIsNotRememberedAndIsLookedForAgain) {
  EXPECT_EQ(proxy.textureNamed("later.png"), kNoTexture);
  EXPECT_EQ(proxy.entryCount(), 0u);
  writePng(bundle / "later.png", 4, 4, kWhite, kWhite);
  unsigned texture = proxy.textureNamed("later.png");
  EXPECT_NE(texture, kNoTexture);
  EXPECT_EQ(proxy.retainCountForFileName("later.png"), 1);
}

TEST_F(TextureCacheTest, ReleasingANameTheCacheDoesNotHoldChangesNothing) {
  writePng(bundle / "kept.png", 4, 4, kWhite, kWhite);
  unsigned kept = proxy.textureNamed("kept.png");
  GLuint foreign = 0;
  glGenTextures(1, &foreign);
  for (unsigned name : {unsigned(foreign), kept + 1000, kNoTexture, 0u}) proxy.releaseTexture(name);
  EXPECT_EQ(proxy.retainCountForFileName("kept.png"), 1);
  EXPECT_TRUE(glIsTexture(kept));
}

TEST_F(TextureCacheTest, ADownloadedCopyIsUsedInsteadOfTheBundlesOwn) {
  writePng(bundle / "horizon.png", 4, 4, kRed, kRed);
  writePng(repository / "horizon.png", 4, 4, kGreen, kGreen);
  unsigned texture = proxy.textureNamed("horizon.png");
  ASSERT_NE(texture, kNoTexture);
  drawWhole(texture, GL_REPLACE, 0, 0, 0);
  graphics::RGBA8 p = gl.pixel(16, 16);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.r, 0);
}

// The loader follows the extension and the stencil flag; a JPG is always an alpha
// texture. Drawn in GL_MODULATE with a green colour: an RGBA texture of red gives
// black, an alpha texture whose red byte is 255 gives green.
TEST_F(TextureCacheTest, LoaderFollowsExtensionAndStencilModeAndJpegIsAlwaysAlpha) {
  writeJpeg(bundle / "photo.jpg", 8, 8, kRed);
  writePng(bundle / "plain.png", 8, 8, kRed, kRed);
  writePng(bundle / "stencil.png", 8, 8, kRed, kRed);
  struct Case {
    const char* name;
    bool stencil;
    bool alpha;
  };
  for (Case c : {Case{"photo.jpg", false, true}, Case{"plain.png", false, false}, Case{"stencil.png", true, true}}) {
    unsigned texture = proxy.textureNamed(c.name, c.stencil, false);
    ASSERT_NE(texture, kNoTexture) << c.name;
    drawWhole(texture, GL_MODULATE, 0, 1, 0);
    graphics::RGBA8 p = gl.pixel(16, 16);
    EXPECT_EQ(p.g, c.alpha ? 255 : 0) << c.name;
    EXPECT_EQ(p.r, 0) << c.name;
  }
  // The first load decides: asking again in stencil mode keeps the RGBA texture.
  EXPECT_EQ(proxy.alphaTextureNamed("plain.png"), proxy.textureNameForFileName("plain.png").value());
}

// RGBA textures keep the first image row as texture row 0; alpha textures from
// images store the last row first; PVR rows stay in file order.
TEST_F(TextureCacheTest, ImageLoadersGiveOppositeRowOrders) {
  writePng(bundle / "upper.png", 8, 8, kWhite, kBlack);
  unsigned rgba = proxy.textureNamed("upper.png");
  drawWhole(rgba, GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 28).r, 255);  // bottom of the target (v = 0): the image's first row
  EXPECT_EQ(gl.pixel(16, 3).r, 0);
  proxy.releaseTexture(rgba);

  unsigned alpha = proxy.alphaTextureNamed("upper.png");
  drawWhole(alpha, GL_REPLACE, 1, 1, 1);
  EXPECT_EQ(alphaAt(16, 3), 255);  // the image's first row at the top of the target
  EXPECT_EQ(alphaAt(16, 28), 0);
}

// A finer copy (for pictures seen magnified) is an entry of its own beside the plain
// texture, keeps the picture's rows in the plain texture's order, holds a grey picture
// as grey and a coloured one in colour, and is refused past the GL size limit.
TEST_F(TextureCacheTest, FinerCopyIsAnEntryOfItsOwnWithThePicturesRowsAndColours) {
  const Colour grey{200, 200, 200};
  writePng(bundle / "band.png", 8, 8, grey, kBlack);
  unsigned finer = proxy.finerTextureNamed("band.png", 4, 2);
  unsigned plain = proxy.textureNamed("band.png");
  ASSERT_NE(finer, kNoTexture);
  EXPECT_NE(finer, plain);
  EXPECT_EQ(proxy.retainCountForFileName("band.png#finer4x2"), 1);
  EXPECT_EQ(proxy.retainCountForFileName("band.png"), 1);
  drawWhole(finer, GL_REPLACE, 0, 0, 0);
  const graphics::RGBA8 low = gl.pixel(16, 28), high = gl.pixel(16, 3);
  EXPECT_EQ(low.r, 200);  // the image's first row at v = 0, as the plain texture has it
  EXPECT_EQ(low.g, 200);
  EXPECT_EQ(low.b, 200);
  EXPECT_EQ(high.r, 0);
  proxy.releaseTexture(finer);
  EXPECT_EQ(proxy.retainCountForFileName("band.png#finer4x2"), 0);
  EXPECT_EQ(proxy.retainCountForFileName("band.png"), 1);

  writePng(bundle / "coloured.png", 8, 8, kRed, kGreen);
  unsigned coloured = proxy.finerTextureNamed("coloured.png", 2, 2);
  drawWhole(coloured, GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 28).r, 255);
  EXPECT_EQ(gl.pixel(16, 28).g, 0);
  EXPECT_EQ(gl.pixel(16, 3).g, 255);

  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  const int tooMany = maxSide / 8 + 1;
  EXPECT_EQ(proxy.finerTextureNamed("band.png", tooMany, 1), kNoTexture);
  EXPECT_EQ(proxy.finerTextureNamed("band.png", tooMany, 1), kNoTexture);
  EXPECT_EQ(proxy.retainCountForFileName("band.png#finer" + std::to_string(tooMany) + "x1"), 2)
      << "remembered, as a file that does not load is";
}

// Copies asked together are the entries single requests make, each with the picture's
// colours (the second made from the picture the first read), a cached one only
// retained again, one past the GL limit refused beside others that fit.
TEST_F(TextureCacheTest, FinerCopiesAskedTogetherAreTheEntriesOfSingleRequests) {
  writePng(bundle / "coloured.png", 8, 8, kRed, kGreen);
  const unsigned cached = proxy.finerTextureNamed("coloured.png", 2, 2);
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  const int tooMany = maxSide / 8 + 1;
  const std::vector<unsigned> names = proxy.finerTexturesNamed("coloured.png", {{1, 1}, {2, 2}, {tooMany, 1}, {4, 2}});
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[1], cached);
  EXPECT_EQ(names[2], kNoTexture);
  EXPECT_EQ(proxy.retainCountForFileName("coloured.png#finer2x2"), 2);
  for (const char* key : {"coloured.png#finer1x1", "coloured.png#finer4x2"})
    EXPECT_EQ(proxy.retainCountForFileName(key), 1) << key;
  for (unsigned name : {names[0], names[3]}) {
    ASSERT_NE(name, kNoTexture);
    EXPECT_NE(name, cached);
    drawWhole(name, GL_REPLACE, 0, 0, 0);
    EXPECT_EQ(gl.pixel(16, 28).r, 255) << name;
    EXPECT_EQ(gl.pixel(16, 28).g, 0) << name;
    EXPECT_EQ(gl.pixel(16, 3).g, 255) << name;
  }
  EXPECT_EQ(proxy.finerTexturesNamed("missing.png", {{1, 1}, {2, 2}}), (std::vector<unsigned>{kNoTexture, kNoTexture}));
}

// A picture decoded ahead serves the next load of its file, once; one no load took
// is let go, and a load after that reads the file as it is then.
TEST_F(TextureCacheTest, PicturesDecodedAheadServeOneLoadAndAreLetGo) {
  writePng(bundle / "ahead.png", 8, 8, kRed, kRed);
  writePng(bundle / "left.png", 8, 8, kRed, kRed);
  proxy.decodeAhead({"ahead.png", "left.png", "missing.png"});
  const unsigned plain = proxy.textureNamed("ahead.png");
  drawWhole(plain, GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 16).r, 255);
  writePng(bundle / "ahead.png", 8, 8, kGreen, kGreen);
  const unsigned finer = proxy.finerTextureNamed("ahead.png", 2, 2);  // not the picture taken before
  drawWhole(finer, GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 16).g, 255);
  EXPECT_EQ(gl.pixel(16, 16).r, 0);

  proxy.dropDecodedAhead();
  writePng(bundle / "left.png", 8, 8, kGreen, kGreen);
  drawWhole(proxy.textureNamed("left.png"), GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 16).g, 255);
  EXPECT_EQ(gl.pixel(16, 16).r, 0);
  EXPECT_EQ(proxy.textureNamed("missing.png"), kNoTexture);
}

// A process at its limit of threads cannot decode ahead on another core: the pictures are
// decoded at once in its place, said in one line, and serve their loads as before (the
// picture taken is the one decoded then, not the file as it is at the load).
TEST_F(TextureCacheTest, WithoutAThreadPicturesAreDecodedAheadInPlace) {
  writePng(bundle / "ahead.png", 8, 8, kRed, kRed);
  velmora::testing::LogCapture log;
  {
    RefusedThreadStarts refused(OpenGLTextureProxy::kDecodingThreadPurpose);
    proxy.decodeAhead({"ahead.png", "missing.png"});
  }
  EXPECT_EQ(log.count("Pictures decoded in place: no thread to decode them ahead"), 1u) << log.text();
  writePng(bundle / "ahead.png", 8, 8, kGreen, kGreen);
  drawWhole(proxy.textureNamed("ahead.png"), GL_REPLACE, 0, 0, 0);
  EXPECT_EQ(gl.pixel(16, 16).r, 255);
  EXPECT_EQ(gl.pixel(16, 16).g, 0);
  proxy.dropDecodedAhead();
}

TEST_F(TextureCacheTest, PvrOfOddWidthKeepsItsRowsInFileOrder) {
  AlphaImage image;
  image.width = 5;
  image.height = 3;
  for (uint32_t i = 0; i < 15; ++i) image.pixels.push_back(uint8_t(i * 17));
  writeBytes(bundle / "mask.pvr", encodeAlphaPvr(image));
  unsigned texture = proxy.alphaTextureNamed("mask.pvr");
  ASSERT_NE(texture, kNoTexture);
  velmora::testing::OffscreenGL& target = gl;
  drawWhole(texture, GL_REPLACE, 1, 1, 1);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 5; ++col) {
      // Row 0 of the file is at v = 0, the bottom of the target.
      int x = int((col + 0.5) * target.width() / 5), y = target.height() - 1 - int((row + 0.5) * target.height() / 3);
      EXPECT_NEAR(alphaAt(x, y), image.pixels[std::size_t(row) * 5 + col], 1) << "row " << row << " col " << col;
    }
}

// Files that exist but do not decode are remembered as "no texture" with a count.
TEST_F(TextureCacheTest, UndecodableFilesAreCachedAsNoTexture) {
  AlphaImage big;
  big.width = 64;
  big.height = 64;
  big.pixels.assign(64 * 64, 200);
  std::vector<uint8_t> truncated = encodeAlphaPvr(big);
  truncated.resize(truncated.size() - 1);
  std::vector<uint8_t> zeroWidth = encodeAlphaPvr(big);
  zeroWidth[8] = 0;
  std::vector<uint8_t> huge = encodeAlphaPvr(big);
  huge[4] = huge[5] = huge[6] = huge[7] = 0xff;  // height 4294967295
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"short.pvr", std::vector<uint8_t>(40, 1)},
      {"truncated.pvr", truncated},
      {"zero.pvr", zeroWidth},
      {"huge.pvr", huge},
      {"garbage.png", std::vector<uint8_t>(100, 0x42)},
      {"empty.jpg", {}},
  };
  for (const Case& c : cases) {
    writeBytes(bundle / c.name, c.bytes);
    EXPECT_EQ(proxy.alphaTextureNamed(c.name), kNoTexture) << c.name;
    fs::remove(bundle / c.name);
    EXPECT_EQ(proxy.alphaTextureNamed(c.name), kNoTexture) << c.name;  // from the cache
    EXPECT_EQ(proxy.retainCountForFileName(c.name), 2) << c.name;
  }
}
