// The hologram: its picture in the corner and its four ways of changing.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogHologramView.h"
#include "menus/MenuImages.h"

using namespace velmora;

namespace {

constexpr char kHoloFirst[] = "DefocusMore.png";
constexpr char kHoloSecond[] = "equatorDash.png";

}  // namespace

TEST(CatalogHologramView, FadesInSwapsStaysAndFadesOut) {
  velmora::testing::BrowserEnvironment env;
  auto first = menuImage(kHoloFirst), second = menuImage(kHoloSecond);
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->size().width, second->size().width);
  auto holo = std::make_shared<CatalogHologramView>(ui::Rect{0, 0, 600, 500});
  auto corner = [&](const std::shared_ptr<graphics::Image>& image) {
    graphics::Size s = image->size();
    return ui::Rect{600 - s.width, 500 - s.height, s.width, s.height};
  };
  const auto& picture = holo->hologram();

  // None shown: fades in over 0.5 s in the corner.
  holo->setDisplayedImageName(std::string(kHoloFirst));
  EXPECT_EQ(picture->image(), first);
  EXPECT_EQ(picture->frame(), corner(first));
  env.advance(0.25);
  EXPECT_GT(picture->presentationAlpha(), 0.1);
  EXPECT_LT(picture->presentationAlpha(), 0.9);
  env.advance(0.3);
  EXPECT_EQ(picture->presentationAlpha(), 1);

  // The same name again: nothing moves.
  holo->setDisplayedImageName(std::string(kHoloFirst));
  EXPECT_FALSE(picture->hasAnimations());

  // Another name, then a third change during the fade out: the last one shows.
  holo->setDisplayedImageName(std::string("noSuchHologram.png"));
  EXPECT_EQ(holo->displayedImageName(), "noSuchHologram.png");
  env.advance(0.1);
  holo->setDisplayedImageName(std::string(kHoloSecond));
  EXPECT_EQ(picture->image(), first);
  env.advance(0.2);
  EXPECT_EQ(picture->image(), second);
  EXPECT_EQ(picture->frame(), corner(second));
  env.advance(0.6, 6);
  EXPECT_EQ(picture->presentationAlpha(), 1);

  // Gone: fades out over 0.4 s and the name is forgotten; the same picture then fades in anew.
  holo->setDisplayedImageName(std::nullopt);
  EXPECT_FALSE(holo->displayedImageName());
  env.advance(0.2);
  EXPECT_GT(picture->presentationAlpha(), 0.1);
  env.advance(0.25);
  EXPECT_EQ(picture->presentationAlpha(), 0);
  holo->setDisplayedImageName(std::string(kHoloSecond));
  env.advance(0.25);
  EXPECT_LT(picture->presentationAlpha(), 0.9);
  env.advance(0.3);
  EXPECT_EQ(picture->presentationAlpha(), 1);

  // The picture follows the corner when the view is resized.
  holo->setFrame({0, 0, 300, 200});
  holo->layoutIfNeeded();
  graphics::Size s = second->size();
  EXPECT_EQ(picture->frame(), (ui::Rect{300 - s.width, 200 - s.height, s.width, s.height}));
}

TEST(CatalogHologramView, ANameWithoutPictureLeavesAnEmptyCorner) {
  velmora::testing::BrowserEnvironment env;
  auto holo = std::make_shared<CatalogHologramView>(ui::Rect{0, 0, 200, 100});
  holo->setDisplayedImageName(std::string("noSuchHologram.png"));
  EXPECT_FALSE(holo->hologram()->image());
  EXPECT_EQ(holo->hologram()->frame(), (ui::Rect{200, 100, 0, 0}));
  EXPECT_FALSE(holo->isUserInteractionEnabled());
}
