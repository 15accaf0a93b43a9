// The Milky Way on the real sky view (Mesa GL ES 1.1, the real bundle's picture and
// outline files): the photographic band is lit across Cygnus and dark at the galactic
// pole in Coma, draws no streak of its own along its rows, goes (and gives its texture
// back) when switched off, turns red in night vision, draws through its finer copy as
// through the picture; the dotted outline shows its finer
// levels as the field narrows; the outline files are read as whole points, checked, and
// chosen by the screen scale.
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "GridTestSupport.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MilkyWayRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora::testing {
namespace {

struct Direction {
  double ra, de;  // degrees, J2000
};
constexpr Direction kSadr{305.5571, 40.2567};          // gamma Cygni, galactic latitude +2 deg
constexpr Direction kDeneb{310.3580, 45.2803};         // galactic latitude +2 deg
constexpr Direction kGalacticPole{192.8595, 27.1283};  // north galactic pole, in Coma

class MilkyWayRendererTest : public GridViewFixture {
 protected:
  // A view with the Milky Way alone, the chosen styles on.
  MilkyWayRenderer& makeMilkyWayView(bool plain, bool dotted, double width = 240, double height = 180) {
    chooseStyles(plain, dotted);
    makeView(width, height);
    drawOnly({kMilkyWayRenderer});
    auto* renderer = dynamic_cast<MilkyWayRenderer*>(view->renderer(kMilkyWayRenderer));
    EXPECT_NE(renderer, nullptr);
    return *renderer;
  }

  // The styles' keys and live opacities (the store first: its first start writes the
  // theme's choice of items into the settings).
  void chooseStyles(bool plain, bool dotted) {
    MapAppearanceProxy& store = appearance();
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.setBool("MilkywayPlain", plain);
    settings.setBool("MilkywayDotted", dotted);
    store.setImmediateValue(plain ? store.themeValueForIndex(29) : 0.0f, 29);
    store.setImmediateValue(dotted ? store.themeValueForIndex(38) : 0.0f, 38);
  }

  // Summed red, green and blue of the 7 x 7 pixels around a pixel.
  static long brightnessAround(graphics::Image& image, std::pair<int, int> at) {
    long sum = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        graphics::RGBA8 p = image.pixel(at.first + dx, at.second + dy);
        sum += p.r + p.g + p.b;
      }
    return sum;
  }

  long brightnessAt(const Direction& d, double fovDeg) {
    const auto at = centreOnJ2000(d.ra * kDeg, d.de * kDeg, fovDeg);
    EXPECT_TRUE(inside(at, 8));
    return brightnessAround(frame(), at);
  }
};

TEST_F(MilkyWayRendererTest, BandIsLitAcrossCygnusAndDarkAtTheGalacticPole) {
  MilkyWayRenderer& renderer = makeMilkyWayView(true, false);
  ASSERT_NE(renderer.milkywayTextureName(), kNoTexture);
  appearance().setImmediateValue(1, 29);
  // At 90 degrees and wider the field-of-view factor is 1: the grey is 0.3 x the picture.
  const long sadr = brightnessAt(kSadr, 90);
  const long deneb = brightnessAt(kDeneb, 90);
  EXPECT_GT(sadr, 49 * 3 * 10);
  EXPECT_GT(deneb, 49 * 3 * 10);
  EXPECT_EQ(brightnessAt(kGalacticPole, 90), 0);
  // Grey: the picture takes no colour.
  const auto at = centreOnJ2000(kSadr.ra * kDeg, kSadr.de * kDeg, 90);
  graphics::RGBA8 p = frame().pixel(at.first, at.second);
  EXPECT_NEAR(p.r, p.g, 2);
  EXPECT_NEAR(p.g, p.b, 2);

  // Narrower fields fade the picture: at 50 degrees the factor is one half.
  const long half = brightnessAt(kSadr, 50);
  EXPECT_GT(half, 0);
  EXPECT_LT(half, sadr * 3 / 4);
  EXPECT_EQ(brightnessAt(kSadr, 8), 0);

  SettingsManager::sharedManager().setBool("MilkywayPlain", false);
  advance(0.6);
  EXPECT_EQ(*appearance().valueForIndex(29), 0.0f);
  EXPECT_EQ(renderer.milkywayTextureName(), kNoTexture);
  EXPECT_EQ(renderer.finerTextureName(), kNoTexture);
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName("milkywayTexturePhoto.png"), 0);
  EXPECT_EQ(OpenGLTextureProxy::sharedProxy().retainCountForFileName("milkywayTexturePhoto.png#finer4x2"), 0);
  EXPECT_EQ(litPixels(frame()), 0);

  SettingsManager::sharedManager().setBool("MilkywayPlain", true);
  advance(0.6);
  EXPECT_FLOAT_EQ(*appearance().valueForIndex(29), appearance().themeValueForIndex(29));
  EXPECT_NE(renderer.milkywayTextureName(), kNoTexture);
  EXPECT_GT(brightnessAt(kSadr, 90), 0);
}

// The band's rows are small circles of the galactic frame, so a triangle with its three
// corners on one row is no empty triangle but a sliver between the row and its chord; the
// additive blend drew the band over itself there, a thin bright streak along the rows from
// galactic longitude 210 to 240 degrees (Monoceros and Puppis) at wide fields.
// The picture is also held 4 x 2 times finer and sampled with the nearest filter at wide
// fields: the band must come out as linear filtering draws it, and narrow fields, where
// a finer texel spans pixels, go back to the picture itself.
TEST_F(MilkyWayRendererTest, FinerCopySampledNearestDrawsWhatLinearFilteringDraws) {
  MilkyWayRenderer& renderer = makeMilkyWayView(true, false, 640, 480);
  const unsigned finer = renderer.finerTextureName();
  ASSERT_NE(finer, kNoTexture);
  ASSERT_NE(finer, renderer.milkywayTextureName());
  appearance().setImmediateValue(1, 29);
  auto drawnWith = [] {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return unsigned(bound);
  };
  auto copy = [](graphics::Image& image) {
    std::vector<graphics::RGBA8> pixels;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
  };
  auto setFilter = [&](GLint filter) {
    glBindTexture(GL_TEXTURE_2D, finer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  };
  ASSERT_GT(brightnessAt(kSadr, 90), 49 * 3 * 10);
  EXPECT_EQ(drawnWith(), finer);
  const std::vector<graphics::RGBA8> nearest = copy(frame());
  // The same copy with the linear filter, behind the renderer's back.
  setFilter(GL_LINEAR);
  const std::vector<graphics::RGBA8> linear = copy(frame());
  setFilter(GL_NEAREST);
  // Rounding moves a level here and there; the nearest texel's centre lies a quarter of
  // a picture texel away at most, a few levels where the picture is steepest.
  int worst = 0, offByMore = 0, lit = 0;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    const graphics::RGBA8 a = nearest[i], b = linear[i];
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    worst = std::max(worst, d);
    offByMore += d > 1;
    lit += a.r >= 5;
  }
  EXPECT_LE(worst, 6);
  EXPECT_LT(offByMore, int(nearest.size() / 1000));
  EXPECT_GT(lit, int(nearest.size() / 4)) << "the band fills part of the view";

  // At 30 degrees a finer texel spans about 1.9 pixels of this view: the picture again.
  brightnessAt(kSadr, 30);
  EXPECT_EQ(drawnWith(), renderer.milkywayTextureName());
  // The picture is held compact (one byte a texel); it draws as the full-colour
  // picture does, put in its place behind the renderer's back.
  const std::vector<graphics::RGBA8> compact = copy(frame());
  auto picture = graphics::Image::load(Paths::bundleResource("milkywayTexturePhoto.png"));
  ASSERT_TRUE(picture);
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < picture->pixelHeight(); ++y)
    for (int x = 0; x < picture->pixelWidth(); ++x) {
      const graphics::RGBA8 p = picture->pixel(x, y);
      rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    }
  glBindTexture(GL_TEXTURE_2D, renderer.milkywayTextureName());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->pixelWidth(), picture->pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::vector<graphics::RGBA8> fullColour = copy(frame());
  EXPECT_TRUE(compact == fullColour);
  brightnessAt(kSadr, 90);
  EXPECT_EQ(drawnWith(), finer);
}

TEST_F(MilkyWayRendererTest, NoStreakRunsAlongTheBandsRows) {
  makeMilkyWayView(true, false, 1024, 768);
  appearance().setImmediateValue(1, 29);
  centreOnJ2000(108.0 * kDeg, -10.0 * kDeg, 90);  // galactic longitude 225, on the equator
  graphics::Image& image = frame();
  // Grey level of the pixel at a galactic place (degrees), in the band's own frame (x toward
  // longitude 90, y toward longitude 0).
  auto greyAt = [&](double l, double b) {
    const double lambda = (90 - l) * kDeg;
    const float in[3] = {float(std::cos(b * kDeg) * std::cos(lambda)), float(std::cos(b * kDeg) * std::sin(lambda)),
                         float(std::sin(b * kDeg))};
    float flat[3];
    projection().setFlatGalacticCoordinates(in, flat, 1);
    const std::pair<int, int> at = pixelOf({{flat[0], flat[1], 0}});
    EXPECT_TRUE(inside(at, 8)) << l << " " << b;
    graphics::RGBA8 p = image.pixel(at.first, at.second);
    return int(p.r) + p.g + p.b;
  };
  // Across the rows at latitude 15 degrees north and south, from a degree on the equator's
  // side to a degree and a half on the pole's (where the chord of the sliver ran), no
  // pixel is much brighter than the band two degrees away on either side.
  for (double row : {15.0, -15.0})
    for (double l : {220.0, 225.0, 230.0}) {
      SCOPED_TRACE(::testing::Message() << "row " << row << ", longitude " << l);
      const double poleward = row > 0 ? 1 : -1;
      const int beside = std::max(greyAt(l, row - 2 * poleward), greyAt(l, row + 2.5 * poleward));
      EXPECT_GE(beside, 9) << "the band is drawn there";
      int brightest = 0;
      for (double b = row - poleward; poleward * (b - row) <= 1.5; b += 0.05 * poleward)
        brightest = std::max(brightest, greyAt(l, b));
      EXPECT_LE(brightest, 2 * beside + 6) << "beside " << beside;
    }
}

TEST_F(MilkyWayRendererTest, NightVisionDrawsTheBandInRedAndTheFadeStillActs) {
  MilkyWayRenderer& renderer = makeMilkyWayView(true, false);
  SettingsManager::sharedManager().setBool("NightVision", true);
  ASSERT_TRUE(renderer.nightVision());
  appearance().setImmediateValue(1, 29);
  const auto at = centreOnJ2000(kSadr.ra * kDeg, kSadr.de * kDeg, 90);
  graphics::RGBA8 full = frame().pixel(at.first, at.second);
  EXPECT_GT(full.r, 40);
  EXPECT_EQ(full.g, 0);
  EXPECT_EQ(full.b, 0);
  // Halfway through a fade the band is about half as bright (the blend ignores alpha).
  appearance().setImmediateValue(0.5f, 29);
  graphics::RGBA8 halfway = frame().pixel(at.first, at.second);
  EXPECT_NEAR(halfway.r, full.r / 2.0, 3);
}

// Over the flat background that fills a wide view, the band is computed against the
// clear colour rather than blended over the frame: it must leave the bytes an additive
// blend would, b + c (1 - b) for a band of level b over black and a background of c.
TEST_F(MilkyWayRendererTest, OverTheFlatBackgroundTheBandAddsAsOverBlack) {
  appearance();  // its first start writes the theme's choice of items into the settings
  SettingsManager::sharedManager().setBool("VisibleOnly", false);
  chooseStyles(true, false);
  makeView(240, 180);
  drawOnly({kMilkyWayRenderer, kLightPollutionRenderer});
  appearance().setImmediateValue(1, 29);
  appearance().setImmediateValue(0, 13);  // no town glow or twilight band, the background only
  // The flat background fills the 240 x 180 view at 100 degrees: first in black.
  const Direction band[] = {kSadr, kDeneb};
  auto bandPixels = [&] {
    std::vector<graphics::RGBA8> pixels;
    for (const Direction& d : band) {
      const auto at = centreOnJ2000(d.ra * kDeg, d.de * kDeg, 100);
      pixels.push_back(frame().pixel(at.first, at.second));
    }
    return pixels;
  };
  appearance().setImmediateValue(0, 270);
  appearance().setImmediateValue(0, 178);
  appearance().setImmediateValue(0, 86);
  const std::vector<graphics::RGBA8> overBlack = bandPixels();
  ASSERT_GT(overBlack[0].r, 10);

  // Then in orange.
  appearance().setImmediateValue(1, 270);
  appearance().setImmediateValue(0.5f, 178);
  appearance().setImmediateValue(0.25f, 86);
  centreOnJ2000(kGalacticPole.ra * kDeg, kGalacticPole.de * kDeg, 100);
  const graphics::RGBA8 c = frame().pixel(120, 90);
  ASSERT_GT(c.r, 20);
  ASSERT_GT(c.r, c.b);
  const std::vector<graphics::RGBA8> overOrange = bandPixels();
  auto added = [](int level, int under) { return level + under * (255 - level) / 255.0; };
  for (size_t i = 0; i < overBlack.size(); ++i) {
    const graphics::RGBA8 b = overBlack[i], r = overOrange[i];
    EXPECT_NEAR(r.r, added(b.r, c.r), 2) << band[i].ra;
    EXPECT_NEAR(r.g, added(b.g, c.g), 2) << band[i].ra;
    EXPECT_NEAR(r.b, added(b.b, c.b), 2) << band[i].ra;
  }
}

TEST_F(MilkyWayRendererTest, GroundCutLeavesTheBandAboveTheHorizonAsItWas) {
  // With the ground drawn after it the band is cut off below the horizon; without the
  // ground it is drawn whole. Above the ground's hills the two frames are the same.
  appearance();
  SettingsManager::sharedManager().setBool(kVisibleOnly, true);
  SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, 0);
  chooseStyles(true, false);
  makeView(320, 240);
  drawOnly({kMilkyWayRenderer, kHorizonRenderer});
  appearance().setImmediateValue(1, 29);
  const float azimuths[] = {0, 60, 120, 180, 240, 300};
  auto frames = [&] {
    std::vector<std::vector<graphics::RGBA8>> all;
    for (float az : azimuths) {
      graphics::Image& image = look(30, az, 90);
      std::vector<graphics::RGBA8> pixels;
      for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) pixels.push_back(image.pixel(x, y));
      all.push_back(std::move(pixels));
    }
    return all;
  };
  const auto withGround = frames();
  view->setRenderer(kHorizonRenderer, nullptr);
  const auto whole = frames();
  int compared = 0, lit = 0, differ = 0;
  for (size_t k = 0; k < std::size(azimuths); ++k) {
    look(30, azimuths[k], 90);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        bool valid = false;
        const AltAz a = projection().altAzFromPixel({float(x), float(y)}, &valid);
        if (!valid || a.alt < 2.5 * kDeg) continue;  // the ground's hills stand up to 1.7 degrees
        const graphics::RGBA8 g = withGround[k][size_t(y * 320 + x)], w = whole[k][size_t(y * 320 + x)];
        ++compared;
        lit += w.r >= 8;
        differ += std::max({std::abs(g.r - w.r), std::abs(g.g - w.g), std::abs(g.b - w.b)}) > 1;
      }
  }
  EXPECT_GT(lit, compared / 10) << "the band stands in some of the views";
  EXPECT_EQ(differ, 0);
}

TEST_F(MilkyWayRendererTest, OutlineLevelWeightsFollowTheField) {
  MilkyWayRenderer& renderer = makeMilkyWayView(false, true);
  struct Case {
    double fovDeg;
    float level1, level2;
  } cases[] = {{60, 0, 0}, {30, 0, 0}, {20, 0.5f, 0}, {10, 1, 0}, {7.5, 1, 0.5f}, {5, 1, 1}, {2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fovDeg);
    projection().setFov(float(c.fovDeg * kDeg));
    view->dispatchFovChange();
    EXPECT_EQ(renderer.alphaLevel(0), 1.0f);
    EXPECT_NEAR(renderer.alphaLevel(1), c.level1, 1e-4);
    EXPECT_NEAR(renderer.alphaLevel(2), c.level2, 1e-4);
  }
}

TEST_F(MilkyWayRendererTest, DottedOutlineIsLitAlongTheBandAndGoesWithItsKey) {
  MilkyWayRenderer& renderer = makeMilkyWayView(false, true);
  for (int level = 0; level < MilkyWayRenderer::kOutlineLevels; ++level)
    EXPECT_GT(renderer.nbOutlinePoints(level), 100) << level;
  paint(38, 306, 214, 122, 0, 1, 0);
  centreOnJ2000(kSadr.ra * kDeg, kSadr.de * kDeg, 60);
  graphics::Image& image = frame();
  const int dots = litPixels(image);
  EXPECT_GT(dots, 30);
  bool green = false;
  for (int y = 0; y < image.pixelHeight() && !green; ++y)
    for (int x = 0; x < image.pixelWidth() && !green; ++x) green = isGreen(image.pixel(x, y));
  EXPECT_TRUE(green);
  // The pole is far from every isophote of the band.
  const auto pole = centreOnJ2000(kGalacticPole.ra * kDeg, kGalacticPole.de * kDeg, 20);
  EXPECT_FALSE(near(frame(), pole, 20, isLit));

  SettingsManager::sharedManager().setBool("MilkywayDotted", false);
  advance(0.6);
  EXPECT_EQ(renderer.nbOutlinePoints(0), 0);
  centreOnJ2000(kSadr.ra * kDeg, kSadr.de * kDeg, 60);
  EXPECT_EQ(litPixels(frame()), 0);
  SettingsManager::sharedManager().setBool("MilkywayDotted", true);
  advance(0.6);
  EXPECT_GT(renderer.nbOutlinePoints(0), 100);
  EXPECT_GT(litPixels(frame()), 30);
}

TEST_F(MilkyWayRendererTest, OutlineFilesAreReadAsWholeFinitePoints) {
  chooseStyles(false, false);
  makeView(120, 90);
  const std::string bundle = home.file("bundle");
  std::filesystem::create_directories(bundle);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto write = [&](const std::string& name, std::vector<float> values, int extraBytes) {
    std::ofstream out(bundle + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(float)));
    for (int k = 0; k < extraBytes; ++k) out.put('\x7f');
  };
  // 25 bytes: two points and a stray byte; level 1: a point that is not a direction;
  // level 2 missing.
  write("MilkywayVertices_level0.bin", {1, 0, 0, 0, 1, 0}, 1);
  write("MilkywayVertices_level1.bin", {0, 0, 1, nan, 0, 0, 0, 1, 0}, 0);
  Paths::setBundle(bundle);
  chooseStyles(false, true);
  MilkyWayRenderer renderer;
  EXPECT_EQ(renderer.nbOutlinePoints(0), 2);
  EXPECT_EQ(renderer.nbOutlinePoints(1), 2);
  EXPECT_EQ(renderer.nbOutlinePoints(2), 0);
  projection().setFov(float(2 * kDeg));
  renderer.updateAfterFovChange();
  renderer.drawMilkywayOutline();  // a missing level is skipped
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // No picture in this bundle: the plain style stays off without an error.
  renderer.loadMilkywayTexture();
  EXPECT_EQ(renderer.milkywayTextureName(), kNoTexture);
  renderer.drawMilkyway();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Paths::setBundle(VELMORA_BUNDLE_DIR);
}

TEST_F(MilkyWayRendererTest, OutlineResolutionFollowsTheScreenScale) {
  makeView(120, 90);
  for (auto [scale, retina] : {std::pair{1.0, false}, {2.0, true}, {3.0, false}}) {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, scale);
    MilkyWayRenderer renderer;
    EXPECT_EQ(renderer.isRetina(), retina) << scale;
  }
  EXPECT_EQ(MilkyWayRenderer::outlineResourceName(0, true), "MilkywayVertices@2x_level0.bin");
  EXPECT_EQ(MilkyWayRenderer::outlineResourceName(2, false), "MilkywayVertices_level2.bin");
}

TEST_F(MilkyWayRendererTest, BandMeshCoversTheBandAndTheSeamTakesBothEnds) {
  const float* v = MilkyWayRenderer::meshVertices();
  const float* uv = MilkyWayRenderer::meshUVs();
  const std::uint16_t* index = MilkyWayRenderer::meshIndices();
  int covering = 0;
  for (int t = 0; t < MilkyWayRenderer::kMeshTriangles; ++t) {
    const int rows[3] = {index[3 * t] / MilkyWayRenderer::kMeshColumns,
                         index[3 * t + 1] / MilkyWayRenderer::kMeshColumns,
                         index[3 * t + 2] / MilkyWayRenderer::kMeshColumns};
    for (int k = 0; k < 3; ++k) ASSERT_LT(index[3 * t + k], MilkyWayRenderer::kMeshVertices);
    if (rows[0] != rows[1] || rows[1] != rows[2]) ++covering;
  }
  // Every triangle joins two rows: three corners on one row would cover a sliver of it.
  EXPECT_EQ(covering, MilkyWayRenderer::kMeshTriangles);
  EXPECT_EQ(covering, MilkyWayRenderer::kBandTriangles);
  // On the galactic equator row, u = 0.5 + (l - 30 deg) / 360 with the galactic
  // longitude l = 90 deg - atan2(y, x) of the frame (x toward l = 90, y toward l = 0),
  // as the bundle's picture is laid out; the seam holds u = 0 and u = 1 at one place.
  const int equator = 4 * MilkyWayRenderer::kMeshColumns;
  for (int j = 0; j < MilkyWayRenderer::kMeshColumns; ++j) {
    const int k = equator + j;
    double l = 90.0 - std::atan2(v[3 * k + 1], v[3 * k]) * 180 / M_PI;
    double u = 0.5 + (l - 30.0) / 360.0;
    u -= std::floor(u);
    if (j == MilkyWayRenderer::kMeshColumns - 1) u = u < 0.5 ? u + 1 : u;
    EXPECT_NEAR(uv[2 * k], u, 1e-4) << j;
    EXPECT_NEAR(v[3 * k + 2], 0, 1e-6);
  }
}

}  // namespace
}  // namespace velmora::testing
