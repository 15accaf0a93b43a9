// The grid's lines and the gradient's bands.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogGridBackground.h"

using namespace velmora;
using Band = CatalogGradientBackground::Band;

// A line is drawn only where its position falls strictly short of the extent. 540 therefore gives
// 17 lines ending at 510, since an eighteenth would sit on the edge, while 541 has room for the
// one at 540. Extents of 30 and 0 give no line at all.
TEST(CatalogGridBackground, LinesEveryThirtyPointsNeverOnAnEdge) {
  struct Case {
    double extent;
    std::size_t count;
    double last;
  };
  for (const Case& c : {Case{568, 18, 540}, Case{540, 17, 510}, Case{541, 18, 540}, Case{30, 0, 0}, Case{0, 0, 0},
                        Case{1024, 34, 1020}}) {
    auto lines = CatalogGridBackground::linePositions(c.extent);
    ASSERT_EQ(lines.size(), c.count) << c.extent;
    // Multiples of 30 are exact in a double, so plain equality holds. It also pins the first line
    // at 30, not at 0.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], 30.0 * double(i + 1)) << c.extent;
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), c.last) << c.extent;
    }
  }
}

TEST(CatalogGridBackground, StrokesTheOrientationsLinesFaintly) {
  for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone, orientation);
    auto grid = std::make_shared<CatalogGridBackground>(ui::Rect{0, 0, 100, 100});
    auto shot = grid->snapshot();
    ASSERT_TRUE(shot);
    // One faint pixel wide on each line; the edges and the cells stay clear.
    EXPECT_GT(shot->pixel(30, 15).a, 0);
    EXPECT_LT(shot->pixel(30, 15).a, 128);
    // The pixel (30, 15) lies on a vertical line only and (15, 60) on a horizontal one only, so
    // each direction is proved separately.
    EXPECT_GT(shot->pixel(15, 60).a, 0);
    EXPECT_EQ(shot->pixel(29, 15).a, 0);
    EXPECT_EQ(shot->pixel(31, 15).a, 0);
    EXPECT_EQ(shot->pixel(0, 15).a, 0);
    EXPECT_EQ(shot->pixel(15, 0).a, 0);
    EXPECT_EQ(shot->pixel(15, 15).a, 0);
    EXPECT_EQ(shot->pixel(45, 45).a, 0);
  }
}

TEST(CatalogGradientBackground, LaysOutItsBandsAndPicksTheSidesPictures) {
  struct Case {
    ui::InterfaceOrientation orientation;
    double band;
    const char* orientationName;
  };
  for (const Case& c : {Case{ui::InterfaceOrientation::Portrait, 90, "Portrait"},
                        Case{ui::InterfaceOrientation::LandscapeLeft, 50, "Landscape"}}) {
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone, c.orientation);
    auto gradient = std::make_shared<CatalogGradientBackground>(ui::Rect{0, 0, 320, 400});
    EXPECT_TRUE(gradient->isLeftAligned());
    gradient->layoutIfNeeded();
    EXPECT_EQ(gradient->band(Band::Top)->frame(), (ui::Rect{0, 0, 320, c.band}));
    // The centre takes what the two outer bands leave of the 400 points: 220 in portrait (400 - 2
    // * 90) and 300 in landscape (400 - 2 * 50).
    EXPECT_EQ(gradient->band(Band::Center)->frame(), (ui::Rect{0, c.band, 320, 400 - 2 * c.band}));
    EXPECT_EQ(gradient->band(Band::Bottom)->frame(), (ui::Rect{0, 400 - c.band, 320, c.band}));
    for (bool left : {true, false}) {
      gradient->setIsLeftAligned(left);
      EXPECT_EQ(gradient->isLeftAligned(), left);
      for (auto [band, part] : {std::pair{Band::Top, "Top"}, {Band::Center, "Center"}, {Band::Bottom, "Bottom"}}) {
        // For the left side, the top band and portrait this builds
        // "leftTopGradientCataloguePortraitIphone.png".
        std::string name =
            std::string(left ? "left" : "right") + part + "GradientCatalogue" + c.orientationName + "Iphone.png";
        EXPECT_EQ(CatalogGradientBackground::bandImageName(band, left, ui::isLandscape(c.orientation)), name);
        ASSERT_TRUE(gradient->band(band)->image()) << name;
      }
    }
    // The favoured side is the more opaque one.
    gradient->setIsLeftAligned(true);
    // The loop above ended on the right side, so the left one had to be set again before this
    // layout and the snapshot.
    gradient->layoutIfNeeded();
    auto shot = gradient->snapshot();
    ASSERT_TRUE(shot);
    int y = 200;
    // Columns 5 and 314 mirror each other in a width of 320, and row 200 falls in the centre band
    // in both orientations.
    EXPECT_GT(shot->pixel(5, y).a, shot->pixel(314, y).a);
  }
}
