// The picture bands of the Sun, the planets, the dwarf planets and the lunar features:
// which picture an object gets, where the band puts it, and the band's own layout.
#include <gtest/gtest.h>

#include <cmath>

#include "IllustrationTestSupport.h"
#include "detailviews/IllustrationDetailedView.h"
#include "detailviews/MoonIllustrationDetailledView.h"
#include "detailviews/MoonImageView.h"
#include "detailviews/PlanetIllustrationDetailledView.h"
#include "menus/ColoredImageView.h"

namespace velmora {
namespace {

using testing::IllustrationEnvironment;

// Compares each side within 1e-9 because the frames come from arithmetic on doubles, where two
// equal results can differ in the last bits.
void expectSameRect(const ui::Rect& a, const ui::Rect& b) {
  EXPECT_NEAR(a.x(), b.x(), 1e-9);
  EXPECT_NEAR(a.y(), b.y(), 1e-9);
  EXPECT_NEAR(a.width(), b.width(), 1e-9);
  EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

// Indices 1, 2, 28 and -1 give the same picture as 9, so an index without a picture of its own
// still yields a usable file name instead of an empty one.
TEST(IllustrationPicturesTest, PlanetsByIndexAndDwarfPlanetsByExactName) {
  const struct {
    long index;
    const char* picture;
  } planets[] = {{0, "sunCatalogImage.jpg"},     {3, "mercuryCatalogImage.jpg"},  {7, "saturnCatalogImage.jpg"},
                 {8, "uranusCatalogImage.jpg"},  {1, "neptuneCatalogImage.jpg"},  {2, "neptuneCatalogImage.jpg"},
                 {9, "neptuneCatalogImage.jpg"}, {28, "neptuneCatalogImage.jpg"}, {-1, "neptuneCatalogImage.jpg"}};
  for (const auto& p : planets) EXPECT_EQ(planetCatalogImageName(p.index), p.picture) << p.index;

  // Names are matched with their case: "Pluto" has its own picture, while "pluto" and the empty
  // name fall through to the one Varuna uses. A changed spelling in the catalogue would therefore
  // show the wrong picture without any error.
  const struct {
    const char* name;
    const char* picture;
  } dwarves[] = {{"Pluto", "dwarfPlanetPlutoReal.jpg"}, {"2002 AW197", "dwarfPlanet2002aw197.jpg"},
                 {"Sedna", "dwarfPlanetSedna.jpg"},     {"pluto", "dwarfPlanetVaruna.jpg"},
                 {"Varuna", "dwarfPlanetVaruna.jpg"},   {"", "dwarfPlanetVaruna.jpg"}};
  for (const auto& d : dwarves) EXPECT_EQ(dwarfPlanetCatalogImageName(d.name), d.picture) << d.name;
}

// The height is fixed first and the width follows from the image's proportions. For the 200 x 100
// image in the 300 x 100 band, the height is 100 - 20 = 80, the width 80 x 200 / 100 = 160, and
// the left edge (300 - 160) / 2 = 70.
TEST(IllustrationPicturesTest, PhotographIsTwentyPointsShorterThanTheBandAndCentred) {
  const struct {
    ui::Size band;
    graphics::Size image;
    ui::Rect expected;
  } cases[] = {{{300, 100}, {400, 400}, {110, 10, 80, 80}},
               {{300, 100}, {200, 100}, {70, 10, 160, 80}},
               {{100, 100}, {100, 400}, {40, 10, 20, 80}}};
  for (const auto& c : cases) EXPECT_EQ(illustrationTargetFrame(c.band, c.image), c.expected);
}

TEST(IllustrationBandTest, DetailPageBandKeepsTwoPointsForItsLineAndShowsNoMask) {
  IllustrationEnvironment env;
  IllustrationDetailedView band;
  auto& proxy = MenuAppearanceProxy::proxy();
  EXPECT_EQ(band.neededHeight(), proxy.illustrationHeight());
  // The frame must be set before layoutSubviews(), so that the band is laid out at the size the
  // expectations below use.
  band.setFrame({0, 0, proxy.illustrationSize().width, proxy.illustrationHeight()});
  band.layoutSubviews();
  const ui::Size size = proxy.illustrationSize();
  // The picture area stops where the line begins, at height - 2, so the two fill the band together
  // without overlapping or leaving a gap.
  EXPECT_EQ(band.illustration()->frame(), (ui::Rect{0, 0, size.width, size.height - 2}));
  EXPECT_FALSE(band.bottomLineView()->isHidden());
  EXPECT_EQ(band.bottomLineView()->frame(), (ui::Rect{0, size.height - 2, size.width, 2}));
  EXPECT_TRUE(band.verticalGradient()->isHidden());
  EXPECT_TRUE(band.horizontalGradient()->isHidden());
  // The picture area is the band's first subview: everything the band adds lies above it.
  EXPECT_EQ(band.subviews().front().get(), band.illustration().get());
}

TEST(IllustrationBandTest, ShortPageShowsOneMaskByOrientationOnlyWithGradient) {
  for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
    // Built anew for each orientation: the proxy's sizes are read under the screen it configures,
    // and its destructor puts the phone back to portrait before the next pass.
    IllustrationEnvironment env(false, orientation);
    IllustrationDetailedView band;
    band.setUsedInShortView(true);
    band.layoutSubviews();
    EXPECT_TRUE(band.bottomLineView()->isHidden());
    // Without the gradient flag both masks stay hidden in either orientation; being in the short
    // view is not enough to show one.
    EXPECT_TRUE(band.verticalGradient()->isHidden());
    EXPECT_TRUE(band.horizontalGradient()->isHidden());
    const ui::Size size = MenuAppearanceProxy::proxy().shortIllustrationSize();
    // No frame is given to the band in this test, so the picture area has to take its size from
    // the proxy. It uses the full height, since no line is shown that would need two points.
    EXPECT_EQ(band.illustration()->frame(), (ui::Rect{0, 0, size.width, size.height}));

    band.setHasGradient(true);
    // Setting the flag is followed by another layout pass, which is where the mask for the current
    // orientation gets its frame.
    band.layoutSubviews();
    if (ui::isLandscape(orientation)) {
      EXPECT_TRUE(band.verticalGradient()->isHidden());
      EXPECT_FALSE(band.horizontalGradient()->isHidden());
      // In landscape the mask is a strip 40 points high along the bottom edge. Its length is the
      // constant 400; only its vertical place follows the band's height.
      EXPECT_EQ(band.horizontalGradient()->frame(), (ui::Rect{0, size.height - 40, 400, 40}));
    } else {
      EXPECT_TRUE(band.horizontalGradient()->isHidden());
      EXPECT_FALSE(band.verticalGradient()->isHidden());
      // In portrait the mask is a strip 40 points wide down the left edge, with a constant length
      // of 370.
      EXPECT_EQ(band.verticalGradient()->frame(), (ui::Rect{0, 0, 40, 370}));
    }
  }
}

TEST(LunarFeatureLayoutTest, TheFeatureComesToTheMiddleOfTheBand) {
  // The lunar disc is inset by 4 points on each side of its picture, so a picture of 180 holds a
  // disc of 172 and r is 86. Shifts are measured on the disc, not on the picture.
  const double S = 180, r = (S - 8) / 2;
  const ui::Size band{300, 200};
  const double centredX = (300 - S) / 2, centredY = (200 - S) / 2;
  const struct {
    double latitude, longitude;
    bool hiddenFace;
    // Shift of the picture from its centred place (60, 10). A feature at 90 degrees of longitude
    // on the near side lies on the disc's right edge, so the picture moves left by 86, to x = -26;
    // on the hidden face the direction is reversed and x becomes 146. A feature at the north pole
    // moves the picture down, to y = 96.
    double dx, dy;
  } cases[] = {{0, 0, false, 0, 0},   {0, 90, false, -r, 0}, {0, 90, true, r, 0},
               {0, -90, false, r, 0}, {90, 0, false, 0, r},  {0, 180, true, 0, 0}};
  for (const auto& c : cases) {
    const MoonElementLayout l = moonElementLayout(S, band, c.latitude, c.longitude, 100, c.hiddenFace);
    // The tolerance is needed because the sine or cosine of angles such as 90 and 180 degrees does
    // not come out as an exact zero in floating point.
    EXPECT_NEAR(l.moonImageFrame.x(), centredX + c.dx, 1e-9) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(l.moonImageFrame.y(), centredY + c.dy, 1e-9) << c.latitude << " " << c.longitude;
    EXPECT_EQ(l.clipFrame.size.width, S - 8);
    EXPECT_EQ(l.clipFrame.x(), l.moonImageFrame.x() + 4);
  }
  // A feature as wide as the Moon's radius gets a ring half the picture wide, centred.
  const MoonElementLayout wide = moonElementLayout(S, band, 10, 20, 1738, false);
  // The ring is scaled on the whole picture, not on the inset disc: 180 x 1738 / 3476 = 90, where
  // the disc would give 86. It sits at ((300 - 90) / 2, (200 - 90) / 2) whatever the latitude and
  // longitude, because the Moon moves and the ring does not.
  EXPECT_EQ(wide.targetFrame, (ui::Rect{105, 55, 90, 90}));
  // The label's frame is computed even for a feature of the near side. It takes the bottom 20
  // points of the band, from y = 200 - 20.
  EXPECT_EQ(wide.hiddenFaceLabelFrame, (ui::Rect{10, 180, 270, 20}));
}

TEST(LunarFeatureBandTest, FeatureRingAndNameFollowTheObjectAndTheMoonIsBuiltOnRefresh) {
  IllustrationEnvironment env;
  MoonElementIllustrationDetailledView band;
  band.setFrame({0, 0, 300, 150});
  band.layoutSubviews();
  Value::Dictionary feature{{"name", Value("Copernicus")},
                            {"latitude", Value(9.62)},
                            {"longitude", Value(-20.08)},
                            {"diameter", Value(96.07)},
                            {"hiddenFace", Value(false)}};
  band.setObject(Value(feature));
  EXPECT_EQ(band.label()->text(), "Copernicus");
  // The overlay is checked against the band's own layout, since the numbers are covered by the
  // layout test. It must already follow the new object here, before any refresh of the Moon.
  expectSameRect(band.moonElementOverlay()->targetFrame(), band.layout().targetFrame);
  expectSameRect(band.moonElementOverlay()->clipFrame(), band.layout().clipFrame);
  EXPECT_EQ(band.moonImageView(), nullptr);  // built only when the page shows it

  // The phase is given while there is no Moon view yet, so the band has to keep it and hand it
  // over when the refresh builds the view.
  band.setPhase(1.0f);
  band.refreshMoonView();
  ASSERT_NE(band.moonImageView(), nullptr);
  expectSameRect(band.moonImageView()->frame(), band.layout().moonImageFrame);
  EXPECT_EQ(band.moonImageView()->phase(), 1.0f);
  EXPECT_EQ(band.moonImageView()->hiddenFace(), 0.0f);

  // Once the object is gone, a refresh has to remove the view; otherwise the previous feature's
  // Moon would stay in an empty band.
  band.setObject(Value());
  band.refreshMoonView();
  EXPECT_EQ(band.moonImageView(), nullptr);
}

}  // namespace
}  // namespace velmora
