/*
 * Draws a constellation's artwork over a star backdrop and shows it inside an illustration
 * element. The element creates a ConstellationImageView in refreshConstellationView and passes it
 * the object through handObject. The image view then renders on a background thread whenever it
 * has an object and a new frame, and takes the result back on the main thread, where drawRect
 * paints it. Rendering works on copied values and shared images only, and a generation number
 * drops results that a newer render has overtaken.
 */
#include "detailviews/ConstellationIllustrationDetailledView.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

namespace velmora {

// The abbreviation goes into the file name unchanged: Ori gives ArtworkOri.png, or
// ArtworkOriNightvision.png.
std::string constellationArtworkName(const std::string& abbreviation, bool nightVision) {
  return "Artwork" + abbreviation + (nightVision ? "Nightvision.png" : ".png");
}

// Seeding with the id makes the choice repeatable: a constellation gets the same backdrop each
// time, and the same position at the same size. The order of the three draws is part of that
// result.
ConstellationBackdrop constellationBackdrop(double W, double H, int id) {
  std::mt19937 generator(static_cast<std::uint32_t>(id));
  auto draw = [&generator] { return static_cast<double>(generator()) / 4294967296.0; };
  const double r1 = draw(), r2 = draw(), r3 = draw();
  // Each draw is at least 0 and below 1. At W = 320 the left edge lies from -320 to just under 0,
  // so the 640-point backdrop still spans the view. The number runs from 1 to 5, with 1 and 5 half
  // as likely as the others: 0.1 gives 1, 0.3 gives 2.
  return {{(W - 640) * (1 - r1), (H - 400) * (1 - r2)}, static_cast<int>(std::lround(4 * r3 + 1))};
}

// Uses its arguments alone, never a view, which is what lets it run off the main thread. Either
// image may be missing and its layer is then left out; without a context the result is null.
std::shared_ptr<graphics::Image> renderConstellationPicture(double W, double H, double scale, int id, bool nightVision,
                                                            const std::shared_ptr<graphics::Image>& backdrop,
                                                            const std::shared_ptr<graphics::Image>& artwork) {
  auto context = graphics::Context::create({W, H}, scale);
  if (!context) return nullptr;
  context->setFillColor(graphics::Color::black());
  context->fillRect({0, 0, W, H});
  if (backdrop) {
    const ConstellationBackdrop b = constellationBackdrop(W, H, id);
    const ui::Rect r{b.origin, {640, 400}};
    // The mask must be lifted again by restore, or the artwork would be clipped to the backdrop as
    // well.
    context->save();
    // The backdrop serves as a mask for a flat colour, so one image does for both the white and
    // the red night version.
    context->clipToMask(r, backdrop);
    context->setFillColor(nightVision ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::whiteColor());
    context->fillRect(r);
    context->restore();
  }
  if (artwork && artwork->size().width > 0 && artwork->size().height > 0) {
    const graphics::Size s = artwork->size();
    // The smaller ratio fits the whole artwork inside. A 512 by 512 image in 320 by 200 is scaled
    // by 0.39 to 200 by 200 and starts at x = 60.
    const double k = std::min(W / s.width, H / s.height);
    context->drawImage(*artwork, {(W - s.width * k) / 2, (H - s.height * k) / 2, s.width * k, s.height * k});
  }
  context->flush();
  return context->image();
}

ConstellationImageView::ConstellationImageView(ui::Rect frame)
    : nightVision_(MenuAppearanceProxy::proxy().nightVision()) {
  // Calls the base version directly, so constructing the view starts no render. The night setting
  // is also read only here, so a change of mode needs a new view.
  View::setFrame(frame);
}

ConstellationImageView::~ConstellationImageView() = default;

void ConstellationImageView::setObject(const Value& object, bool centered) { setObject(object, centered, {}); }

void ConstellationImageView::setObject(const Value& object, bool centered, const graphics::EdgeInsets& insets) {
  const int id = static_cast<int>(object["id"].toInteger());
  // A finished picture of the same constellation is kept, and the new insets are then ignored too.
  // While a render is still running there is no picture yet, so the same id starts another.
  if (graphicsImage_ && id == objectIndex_) return;
  centered_ = centered;
  edgeInsets_ = insets;
  objectIndex_ = id;
  imageName_ = constellationArtworkName(object["abreviation"].toString(), nightVision_);
  objectHasBeenSet_ = true;
  // Without a frame there is no size to render at; setFrame starts the render once one arrives.
  if (!(frame() == ui::Rect{})) createGraphicsImage();
}

void ConstellationImageView::setFrame(const ui::Rect& f) {
  // Compared before the base call, after which frame() would already equal f.
  const bool changed = !(f == frame()) && !(f == ui::Rect{});
  View::setFrame(f);
  if (changed && objectHasBeenSet_) createGraphicsImage();
  setNeedsDisplay();
}

void ConstellationImageView::createGraphicsImage() {
  // The old picture goes at once, so the view paints none until the new one arrives.
  graphicsImage_.reset();
  setNeedsDisplay();
  const double W = bounds().size.width, H = bounds().size.height;
  if (W <= 0 || H <= 0) return;
  ++rendersStarted_;
  // Two quick resizes give generations 1 and 2; if the first result comes back late, it finds
  // generation_ at 2 and is dropped.
  const unsigned generation = ++generation_;
  const int id = objectIndex_;
  const bool night = nightVision_;
  const double scale = ui::Screen::main().scale();
  char backdropName[48];
  std::snprintf(backdropName, sizeof backdropName, "catalogHeaderBackground%d.png",
                constellationBackdrop(W, H, id).number);
  auto backdrop = menuImage(backdropName);
  auto artwork = menuImage(imageName_);
  // A weak reference lets the completion notice that the view is gone without keeping it alive.
  std::weak_ptr<int> alive = alive_;
  Dispatch::backgroundThenMain([=] { return renderConstellationPicture(W, H, scale, id, night, backdrop, artwork); },
                               [this, alive, generation](std::shared_ptr<graphics::Image> image) {
                                 // The alive test must come first, because reading generation_
                                 // already needs the view.
                                 if (alive.expired() || generation != generation_) return;
                                 graphicsImage_ = std::move(image);
                                 setNeedsDisplay();
                               });
}

void ConstellationImageView::drawRect(graphics::Context& context, const ui::Rect& rect) {
  if (graphicsImage_) context.drawImage(*graphicsImage_, rect);
}

ConstellationIllustrationDetailledView::ConstellationIllustrationDetailledView() {
  setBackgroundColor(graphics::Color::black());
}

ConstellationIllustrationDetailledView::~ConstellationIllustrationDetailledView() = default;

// Requires constellationImageView_, which both callers make sure of. In the short view the elastic
// length goes into the last inset in landscape and into the third otherwise.
void ConstellationIllustrationDetailledView::handObject() {
  if (usedInShortView()) {
    const double e = proxy_.elastiticyLength();
    const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
    constellationImageView_->setObject(object(), false,
                                       landscape ? graphics::EdgeInsets{0, 0, 0, e} : graphics::EdgeInsets{0, 0, e, 0});
  } else {
    constellationImageView_->setObject(object(), false);
  }
}

void ConstellationIllustrationDetailledView::setObject(const Value& object) {
  // The base class must store the object first, because handObject reads it back through object().
  IllustrationDetailedView::setObject(object);
  if (constellationImageView_ && !object.isNull()) handObject();
}

void ConstellationIllustrationDetailledView::setFrame(const ui::Rect& f) {
  IllustrationDetailedView::setFrame(f);
  // The picture fills the whole element, and a changed size makes it render again.
  if (constellationImageView_) constellationImageView_->setFrame(bounds());
}

// Replaces the image view instead of reusing it, so the new one picks up the current night
// setting. With a null object the old view is removed and none takes its place.
void ConstellationIllustrationDetailledView::refreshConstellationView() {
  if (constellationImageView_) constellationImageView_->removeFromSuperview();
  constellationImageView_.reset();
  if (object().isNull()) return;
  constellationImageView_ = std::make_shared<ConstellationImageView>(
      ui::Rect{0, 0, illustration()->bounds().size.width, illustration()->bounds().size.height});
  illustration()->addSubview(constellationImageView_);
  // If the illustration has no size yet, this only stores the object, and the later setFrame
  // starts the render.
  handObject();
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

}  // namespace velmora
