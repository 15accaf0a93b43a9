/*
 * Shades a catalogue page with three tinted image views stacked from top to bottom. The
 * constructor makes them and loads their first pictures. A change of side reloads the pictures at
 * once, but layout only moves the bands, so after a rotation the owner has to call
 * setGradientImages to get pictures that fit the new orientation.
 */
#include "browser/CatalogGradientBackground.h"

#include "browser/CatalogArtwork.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

constexpr double kLandscapeBandHeight = 50;  // points
constexpr double kPortraitBandHeight = 90;

}  // namespace

CatalogGradientBackground::CatalogGradientBackground(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  graphics::Color tint = MenuAppearanceProxy::proxy().backgroundColor();
  // The loop goes over pointers to the members so that each is filled in place; all three must
  // exist before setGradientImages uses them.
  for (auto* band : {&top_, &center_, &bottom_}) {
    *band = std::make_shared<ColoredImageView>(bounds());
    (*band)->setColor(tint);
    addSubview(*band);
  }
  setGradientImages();
}

// For example, Top, left and portrait give "leftTopGradientCataloguePortraitIphone.png".
std::string CatalogGradientBackground::bandImageName(Band band, bool left, bool landscape) {
  const char* part = band == Band::Top ? "Top" : band == Band::Center ? "Center" : "Bottom";
  return std::string(left ? "left" : "right") + part + "GradientCatalogue" + (landscape ? "Landscape" : "Portrait") +
         "Iphone.png";
}

void CatalogGradientBackground::setGradientImages() {
  bool landscape = ui::mainScreenIsLandscape();
  top_->setImage(catalogArtwork(bandImageName(Band::Top, isLeftAligned_, landscape)));
  center_->setImage(catalogArtwork(bandImageName(Band::Center, isLeftAligned_, landscape)));
  bottom_->setImage(catalogArtwork(bandImageName(Band::Bottom, isLeftAligned_, landscape)));
  for (auto* band : {&top_, &center_, &bottom_}) (*band)->setNeedsDisplay();
  setNeedsLayout();
}

void CatalogGradientBackground::setIsLeftAligned(bool left) {
  isLeftAligned_ = left;
  setGradientImages();
  setNeedsDisplay();
}

void CatalogGradientBackground::layoutSubviews() {
  double w = frame().size.width, h = frame().size.height;
  double b = ui::mainScreenIsLandscape() ? kLandscapeBandHeight : kPortraitBandHeight;
  top_->setFrame({0, 0, w, b});
  // In portrait a view 480 points high has its centre from 90 to 390, 300 high.
  center_->setFrame({0, b, w, h - 2 * b});
  bottom_->setFrame({0, h - b, w, b});
}

const std::shared_ptr<ColoredImageView>& CatalogGradientBackground::band(Band band) const {
  return band == Band::Top ? top_ : band == Band::Center ? center_ : bottom_;
}

}  // namespace velmora
