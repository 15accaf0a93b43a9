// A shared photo on a real sky view (Mesa): the service's extract and the device's own
// cut land where the projection puts their centre, the map turns to that centre of
// date, and night vision draws the photo in red only.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"
#include "skymap/VelmoraShareImageRenderer.h"
#include "skymap/VelmoraShareImageSource.h"
#include "support/LogCapture.h"
#include "support/PictureBytes.h"

namespace velmora {
namespace {

using testing::GridViewFixture;
using testing::kDeg;

// A photo whose centre is a white square and whose corners are red, green, blue and
// yellow (top-left, top-right, bottom-left, bottom-right) over dark grey.
std::shared_ptr<graphics::Image> sharePhoto(int w, int h) {
  auto context = graphics::Context::create({double(w), double(h)});
  context->setFillColor(graphics::Color::rgba(0.15, 0.15, 0.15));
  context->fillRect({0, 0, double(w), double(h)});
  const double m = h / 6.0;
  const struct {
    double x, y;
    graphics::Color c;
  } marks[] = {{0, 0, graphics::Color::rgba(1, 0, 0)},
               {w - m, 0, graphics::Color::rgba(0, 1, 0)},
               {0, h - m, graphics::Color::rgba(0, 0, 1)},
               {w - m, h - m, graphics::Color::rgba(1, 1, 0)},
               {w / 2.0 - m / 2, h / 2.0 - m / 2, graphics::Color::rgba(1, 1, 1)}};
  for (const auto& mark : marks) {
    context->setFillColor(mark.c);
    context->fillRect({mark.x, mark.y, m, m});
  }
  context->flush();
  return context->image();
}

// The photo source of the test: keeps the last request; the test answers it.
struct ShareSourceStub : VelmoraShareImageSource {
  VelmoraShareImageClient* client = nullptr;
  std::string hash;
  double ra = 0, de = 0, fov = 0;
  void requestTextureImage(const std::string& h, VelmoraShareImageClient* c, double r, double d, double f) override {
    client = c;
    hash = h;
    ra = r;
    de = d;
    fov = f;
  }
  void cancelRequestsFor(VelmoraShareImageClient* c) override {
    if (client == c) client = nullptr;
  }
};

bool isWhite(graphics::RGBA8 p) { return p.r > 200 && p.g > 200 && p.b > 200; }

class VelmoraShareImageRendererTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    VelmoraShareImageSource::setShared(&source);
    chooseLines({});
    makeView(320, 240);
    drawOnly({kVelmoraShareImageRenderer});
  }
  void TearDown() override {
    GridViewFixture::TearDown();
    VelmoraShareImageSource::setShared(nullptr);
  }
  VelmoraShareImageRenderer& renderer() {
    return dynamic_cast<VelmoraShareImageRenderer&>(*view->renderer(kVelmoraShareImageRenderer));
  }
  void pick(const std::string& hash) {
    NotificationCenter::defaultCenter().post(kDisplayVelmorashareImageOnMap, nullptr,
                                             Value(Value::Dictionary{{"imageHash", Value(hash)}}));
  }

  ShareSourceStub source;
};

TEST_F(VelmoraShareImageRendererTest, TheServicesExtractLandsOnItsCentreOfDate) {
  centreOnJ2000(80 * kDeg, -5 * kDeg, 30);
  auto searches = record(kMapSearchRequested);
  pick("orion1");
  ASSERT_EQ(source.client, &renderer());
  EXPECT_EQ(source.hash, "orion1");
  // The view's centre was asked for in J2000 degrees, the field across in degrees.
  RaDec date = CatalogPlace::shared().toDate(80 * kDeg, -5 * kDeg);
  EXPECT_NEAR(source.fov, projection().fovh() / kDeg, 1e-3);
  EXPECT_NEAR(source.de, -5 + 30 / 8.0, 0.05);

  testing::TemporaryFolder folder("share-extract");
  ASSERT_TRUE(sharePhoto(60, 60)->writePNG(folder.file("extract.jpg")));
  source.client->velmoraShareTextureProvided(folder.file("extract.jpg"),
                                             Value(Value::Dictionary{{"ra", Value(80.0)},
                                                                     {"de", Value(-5.0)},
                                                                     {"fovRa", Value(6.0)},
                                                                     {"fovDe", Value(6.0)},
                                                                     {"angle", Value(0.0)},
                                                                     {"credit", Value("A. Nonymous")}}));
  EXPECT_TRUE(renderer().displaysAnImage());
  EXPECT_EQ(renderer().userCredit(), "A. Nonymous");
  ASSERT_EQ(searches->posted.size(), 1u);
  // The map is sent to the place of date, as every other search.
  EXPECT_NEAR(searches->posted[0].userInfo["rightAscension"].toDouble(), date.ra, 1e-5);
  EXPECT_NEAR(searches->posted[0].userInfo["declination"].toDouble(), date.de, 1e-5);

  graphics::Image& image = frame();
  auto centre = pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  EXPECT_TRUE(near(image, centre, 2, isWhite)) << centre.first << "," << centre.second;
  EXPECT_GT(litPixels(image), 30 * 30);  // a square of about 6° on a 30° map
  // North up and east left: the photo's top-left corner (red) lies north-east of its
  // centre, its bottom-right one (yellow) south-west.
  const double east = 2.5 / std::cos(date.de), north = 2.5;
  auto ne = pixelOfRaDec(float(date.ra / kDeg + east), float(date.de / kDeg + north));
  auto sw = pixelOfRaDec(float(date.ra / kDeg - east), float(date.de / kDeg - north));
  EXPECT_TRUE(near(image, ne, 2, testing::isRed)) << ne.first << "," << ne.second;
  EXPECT_TRUE(near(image, sw, 2, [](graphics::RGBA8 p) { return p.r > 200 && p.g > 200 && p.b < 60; }))
      << sw.first << "," << sw.second;

  renderer().setNightVision(true);
  graphics::Image& night = frame();
  EXPECT_TRUE(near(night, centre, 2, [](graphics::RGBA8 p) { return p.r > 200 && p.g < 30 && p.b < 30; }));
  for (int y = 0; y < night.pixelHeight(); y += 3)
    for (int x = 0; x < night.pixelWidth(); x += 3) {
      auto p = night.pixel(x, y);
      ASSERT_LT(std::max(p.g, p.b), 8) << x << "," << y;
    }
}

TEST_F(VelmoraShareImageRendererTest, TheDevicesCutIsCentredOnTheViewWithinThePhoto) {
  centreOnJ2000(150 * kDeg, 30 * kDeg, 4);
  pick("local7");
  ASSERT_NE(source.client, nullptr);
  // A photo of 12° x 9° centred on 150°, 30.5° (J2000): the view lies inside it.
  source.client->velmoraShareImageProvided(sharePhoto(480, 360));
  EXPECT_FALSE(renderer().displaysAnImage());  // waits for the descriptor
  source.client->velmoraShareDescriptorProvided(Value(Value::Dictionary{{"imageWidth", Value(480)},
                                                                        {"imageHeight", Value(360)},
                                                                        {"fovH", Value(12.0)},
                                                                        {"fovV", Value(9.0)},
                                                                        {"ra", Value(150.0)},
                                                                        {"de", Value(30.5)},
                                                                        {"userCredit", Value("B")}}));
  ASSERT_TRUE(renderer().displaysAnImage());
  // The square is the view's width, and its centre the view's (J2000 back to date).
  EXPECT_NEAR(renderer().imageFovRa(), projection().fovh(), 1e-3);
  RaDec photoCentre = CatalogPlace::shared().toDate(150 * kDeg, 30.5 * kDeg);
  graphics::Image& image = frame();
  auto centre = pixelOfRaDec(float(photoCentre.ra / kDeg), float(photoCentre.de / kDeg));
  EXPECT_TRUE(near(image, centre, 3, isWhite)) << centre.first << "," << centre.second;

  // A failed photo keeps the extract on the map.
  pick("gone");
  source.client->velmoraShareImageFailed();
  EXPECT_TRUE(renderer().displaysAnImage());
}

// The service's extract is read about as large as the screen shows it: a real large one
// shows, made smaller (no smaller than the screen), with one line; a header claiming 16384 x 16384 pixels in 116 bytes
// is refused with one line of why, and the renderer's own, and nothing is drawn.
TEST_F(VelmoraShareImageRendererTest, TheServicesExtractIsReadAboutAsLargeAsTheScreenShowsIt) {
  using velmora::testing::PictureColour;
  centreOnJ2000(80 * kDeg, -5 * kDeg, 30);
  testing::TemporaryFolder folder("share-extract");
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(writeFileAtomically(folder.file(name), std::string(bytes.begin(), bytes.end())));
    return folder.file(name);
  };
  const Value placement(Value::Dictionary{
      {"ra", Value(80.0)}, {"de", Value(-5.0)}, {"fovRa", Value(6.0)}, {"fovDe", Value(6.0)}, {"angle", Value(0.0)}});
  const std::string large = write("large.jpg", velmora::testing::jpegPicture(4800, 3600, [](int, int) {
                                    return PictureColour{250, 250, 250};
                                  }));
  const std::string header = write("header.jpg", velmora::testing::jpegCutAfterScanHeader(16384, 16384));
  const graphics::Size screen = ui::Screen::main().pixelSize();

  testing::LogCapture log;
  pick("large");
  ASSERT_NE(source.client, nullptr);
  source.client->velmoraShareTextureProvided(large, placement);
  EXPECT_TRUE(renderer().displaysAnImage());
  ASSERT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_NE(log.lines()[0].find("JPEG of 4800 x 3600 pixels in " + large + " kept at 1200 x 900"), std::string::npos)
      << log.text() << " (the screen: " << screen.width << " x " << screen.height << " pixels)";
  RaDec date = CatalogPlace::shared().toDate(80 * kDeg, -5 * kDeg);
  auto centre = pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  EXPECT_TRUE(near(frame(), centre, 2, isWhite)) << centre.first << "," << centre.second;

  log.clear();
  pick("header");
  source.client->velmoraShareTextureProvided(header, placement);
  EXPECT_FALSE(renderer().displaysAnImage());
  ASSERT_EQ(log.lines().size(), 2u) << log.text();
  EXPECT_NE(log.lines()[0].find("JPEG of 16384 x 16384 in " + header + " (the data ends before its last row)"),
            std::string::npos)
      << log.text();
  EXPECT_NE(log.lines()[1].find("OGLObjectManager loadTexture: Error " + header + " is not valid"), std::string::npos)
      << log.text();
}

// A photo decoded smaller than its descriptor's size keeps that size in points: the cut
// is taken where the descriptor's pixels say, from fewer pixels.
TEST_F(VelmoraShareImageRendererTest, APhotoDecodedSmallerIsCutWhereItsDescriptorSays) {
  centreOnJ2000(150 * kDeg, 30 * kDeg, 4);
  pick("local8");
  ASSERT_NE(source.client, nullptr);
  // The photo of 480 x 360 pixels the descriptor names, kept at a quarter of its side.
  std::shared_ptr<graphics::Image> photo = sharePhoto(120, 90);
  photo->setScale(0.25);
  source.client->velmoraShareImageProvided(photo);
  source.client->velmoraShareDescriptorProvided(Value(Value::Dictionary{{"imageWidth", Value(480)},
                                                                        {"imageHeight", Value(360)},
                                                                        {"fovH", Value(12.0)},
                                                                        {"fovV", Value(9.0)},
                                                                        {"ra", Value(150.0)},
                                                                        {"de", Value(30.5)}}));
  ASSERT_TRUE(renderer().displaysAnImage());
  RaDec photoCentre = CatalogPlace::shared().toDate(150 * kDeg, 30.5 * kDeg);
  graphics::Image& image = frame();
  auto centre = pixelOfRaDec(float(photoCentre.ra / kDeg), float(photoCentre.de / kDeg));
  EXPECT_TRUE(near(image, centre, 3, isWhite)) << centre.first << "," << centre.second;
  // The view lies within the photo's dark grey: no corner's colour reaches it.
  EXPECT_FALSE(near(image, {image.pixelWidth() / 8, image.pixelHeight() / 8}, 2, testing::isRed));
}

}  // namespace
}  // namespace velmora
