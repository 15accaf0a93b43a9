#pragma once
// The photograph heading the page of the Sun, a planet or a dwarf planet: a bundle
// picture chosen by the object's body `index` (planets) or `name` (dwarf planets), drawn
// on black 20 points shorter than the band, centred, proportions kept; red only in night
// vision (a red fill under the photograph in the plus-darker mode).
//
// Contents
//   planetCatalogImageName(index)      Sun 0, Mercury 3 ... Uranus 8; any other index
//                                      (the Moon's 2 included) gives Neptune's picture
//   dwarfPlanetCatalogImageName(name)  exact, case-sensitive names; others give Varuna's
//   hasDwarfPlanetPicture(name)        the body has a photograph of its own (Varuna's included)
//   illustrationTargetFrame(band, image)  the drawn rectangle: height H - 20 at y = 10
//   PlanetIllustrationDetailledView / DwarfPlanetIllustrationDetailledView
//     setObject                        loads the picture of the object (kept until the next)
//     targetFrame / image / nightVision
// Main thread only.
#include <memory>
#include <string>

#include "detailviews/IllustrationDetailedView.h"
#include "platform/graphics/Image.h"

namespace velmora {

std::string planetCatalogImageName(long index);
std::string dwarfPlanetCatalogImageName(const std::string& name);
bool hasDwarfPlanetPicture(const std::string& name);
ui::Rect illustrationTargetFrame(ui::Size band, graphics::Size image);

class BodyPhotoIllustrationView : public IllustrationDetailedView {
 public:
  void setObject(const Value& object) override;
  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  const ui::Rect& targetFrame() const { return targetFrame_; }
  bool nightVision() const { return nightVision_; }

 protected:
  BodyPhotoIllustrationView();
  virtual std::string imageNameFor(const Value& object) const = 0;

 private:
  void computeTargetFrame();

  std::shared_ptr<graphics::Image> image_;
  ui::Rect targetFrame_;
  bool nightVision_;
};

class PlanetIllustrationDetailledView : public BodyPhotoIllustrationView {
 protected:
  std::string imageNameFor(const Value& object) const override;
};

class DwarfPlanetIllustrationDetailledView : public BodyPhotoIllustrationView {
 protected:
  std::string imageNameFor(const Value& object) const override;
};

}  // namespace velmora
