/*
 * Chooses a bundle picture for a solar-system body, fits it to the view's height and paints it.
 * Setting an object asks the subclass for a picture name and loads that image; a new object or a
 * new frame also recomputes the target rectangle, so drawing only uses what is already worked out.
 * Both name lookups end in a fixed fallback picture and so never give an empty name.
 */
#include "detailviews/PlanetIllustrationDetailledView.h"

#include <array>
#include <utility>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/graphics/Context.h"

namespace velmora {

std::string planetCatalogImageName(long index) {
  switch (index) {
    case 0: return "sunCatalogImage.jpg";
    case 3: return "mercuryCatalogImage.jpg";
    case 4: return "venusCatalogImage.jpg";
    case 5: return "marsCatalogImage.jpg";
    case 6: return "jupiterCatalogImage.jpg";
    case 7: return "saturnCatalogImage.jpg";
    case 8: return "uranusCatalogImage.jpg";
    default: return "neptuneCatalogImage.jpg";
  }
}

namespace {

// Varuna is left out because its picture is the fallback of the lookup below. An entry added here
// serves both functions that walk the table.
constexpr std::array<std::pair<const char*, const char*>, 14> kDwarfPlanetPictures{{
    {"Ceres", "dwarfPlanetCeres.jpg"},
    {"Eris", "dwarfPlanetEris.jpg"},
    {"Haumea", "dwarfPlanetHaumea.jpg"},
    {"Makemake", "dwarfPlanetMakemake.jpg"},
    {"Pluto", "dwarfPlanetPlutoReal.jpg"},
    {"1996 TL66", "dwarfPlanet1996tl66.jpg"},
    {"2002 AW197", "dwarfPlanet2002aw197.jpg"},
    {"2002 TC302", "dwarfPlanet2002tc302.jpg"},
    {"2002 TX300", "dwarfPlanet2002tx300.jpg"},
    {"Huya", "dwarfPlanetHuya.jpg"},
    {"Ixion", "dwarfPlanetIxion.jpg"},
    {"Orcus", "dwarfPlanetOrcus.jpg"},
    {"Quaoar", "dwarfPlanetQuaoar.jpg"},
    {"Sedna", "dwarfPlanetSedna.jpg"},
}};

}  // namespace

std::string dwarfPlanetCatalogImageName(const std::string& name) {
  for (const auto& [body, picture] : kDwarfPlanetPictures)
    if (name == body) return picture;
  return "dwarfPlanetVaruna.jpg";
}

bool hasDwarfPlanetPicture(const std::string& name) {
  // Varuna is not in the table, so without this test it would count as having no picture.
  if (name == "Varuna") return true;
  for (const auto& entry : kDwarfPlanetPictures)
    if (name == entry.first) return true;
  return false;
}

// Only the height is fitted and the width follows the proportions. A 320 x 220 band with a 300 x
// 200 image gives g = 200, w = 300 and a rectangle at (10, 10). An image of zero height gets zero
// width instead of a division by zero.
ui::Rect illustrationTargetFrame(ui::Size band, graphics::Size image) {
  const double g = band.height - 20;
  const double w = image.height > 0 ? image.width * g / image.height : 0;
  return {(band.width - w) / 2, (band.height - g) / 2, w, g};
}

// Night vision is read once here, so a view keeps the mode it was created in.
BodyPhotoIllustrationView::BodyPhotoIllustrationView() : nightVision_(proxy_.nightVision()) {
  setBackgroundColor(graphics::Color::black());
}

void BodyPhotoIllustrationView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // A null object drops the picture, which empties the target frame and makes drawRect return at
  // once.
  image_ = object.isNull() ? nullptr : menuImage(imageNameFor(object));
  computeTargetFrame();
  setNeedsDisplay();
}

void BodyPhotoIllustrationView::setFrame(const ui::Rect& frame) {
  // The base must take the frame first, since computeTargetFrame reads it back through frame().
  IllustrationDetailedView::setFrame(frame);
  computeTargetFrame();
  setNeedsDisplay();
}

void BodyPhotoIllustrationView::computeTargetFrame() {
  targetFrame_ = image_ ? illustrationTargetFrame(frame().size, image_->size()) : ui::Rect{};
}

void BodyPhotoIllustrationView::drawRect(graphics::Context& context, const ui::Rect&) {
  if (!image_) return;
  context.save();
  // The red is laid down before the blend mode changes, so that the photograph is what gets
  // combined with it. Plus-darker gives source + destination - 1, floored at 0: over (1, 0, 0) a
  // pixel (0.8, 0.6, 0.4) becomes (0.8, 0, 0). The restore below keeps the mode from reaching
  // later drawing.
  if (nightVision_) {
    context.setFillColor(graphics::Color::rgba(1, 0, 0, 1));
    context.fillRect(targetFrame_);
    context.setBlendMode(graphics::BlendMode::PlusDarker);
  }
  context.drawImage(*image_, targetFrame_);
  context.restore();
}

std::string PlanetIllustrationDetailledView::imageNameFor(const Value& object) const {
  // The fallback -1 matches no case, so an object without a usable index gets the default picture.
  return planetCatalogImageName(static_cast<long>(object["index"].toInteger(-1)));
}

std::string DwarfPlanetIllustrationDetailledView::imageNameFor(const Value& object) const {
  return dwarfPlanetCatalogImageName(object["name"].toString());
}

}  // namespace velmora
