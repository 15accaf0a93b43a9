/*
 * Renders the Moon's face with its shadow into an image off the main thread, and draws the ring
 * and pointer line over it. A new phase or frame makes createGraphicsImage load the source
 * pictures on the main thread, let renderMoonPicture combine them in the background and store the
 * result for drawRect. No render starts until both a phase and a frame that isn't empty are there,
 * in either order. Until a result arrives the view shows only its black background.
 */
#include "detailviews/MoonImageView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

namespace velmora {

// Maps -pi..pi to 0..30 with 0 at 15. The far side is lit the opposite way, hence the half turn of
// 15: pi/3 gives 20 for the near face, and 35, wrapped to 5, for the far one. 30 is kept and not
// folded to 0.
int moonShadowIndex(double phase, bool hiddenFace) {
  int i = static_cast<int>(std::lround((phase + std::numbers::pi) * 30.0 / (2 * std::numbers::pi)));
  if (hiddenFace) i += 15;
  while (i < 0) i += 30;
  while (i > 30) i -= 30;
  return i;
}

std::string moonShadowImageName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "moonShadow_00%02d.png", index);
  return name;
}

std::shared_ptr<graphics::Image> renderMoonPicture(double c, double scale, bool nightVision,
                                                   const std::shared_ptr<graphics::Image>& face,
                                                   const std::shared_ptr<graphics::Image>& shadow) {
  // Works only on its arguments, since it runs off the main thread. A missing face or shadow is
  // left out; without a context there is no image.
  auto context = graphics::Context::create({c, c}, scale);
  if (!context) return nullptr;
  const ui::Rect square{0, 0, c, c};
  if (face) {
    if (nightVision) {
      // The red has to be down before the face is blended into it; filled afterwards, it would
      // cover the face.
      context->setFillColor(graphics::Color::rgba(1, 0, 0, 1));
      context->fillRect(square);
      context->setBlendMode(graphics::BlendMode::PlusDarker);
    }
    context->drawImage(*face, square);
  }
  if (shadow) {
    context->save();
    // Mirrors the shadow left to right: x becomes c - x, so with c = 100 a point at 10 lands on
    // 90. The rectangle reaches 2 beyond each edge and mirrors onto itself.
    context->translate(c, 0);
    context->scale(-1, 1);
    context->setBlendMode(nightVision ? graphics::BlendMode::PlusDarker : graphics::BlendMode::Normal);
    context->setAlpha(nightVision ? 0.5 : 0.85);
    context->drawImage(*shadow, {-2, -2, c + 4, c + 4});
    context->restore();
  }
  context->flush();
  return context->image();
}

MoonImageView::MoonImageView(ui::Rect frame) : nightVision_(MenuAppearanceProxy::proxy().nightVision()) {
  // Night vision is read once, at construction, so a picture in the other mode needs a new view.
  View::setFrame(frame);
  setBackgroundColor(graphics::Color::black());
  setClipsToBounds(true);
}

MoonImageView::~MoonImageView() = default;

void MoonImageView::setPhase(float phase, float hiddenFace) {
  // Skips only when a finished image exists; the same phase given during a render starts another
  // one.
  if (graphicsImage_ && phase == moonPhase_ && hiddenFace == hiddenFace_) return;
  moonPhase_ = phase;
  hiddenFace_ = hiddenFace;
  phaseHasBeenSet_ = true;
  // With an empty frame the phase is just remembered, and setFrame renders once a real frame
  // comes.
  if (!(frame() == ui::Rect{})) createGraphicsImage();
}

void MoonImageView::setFrame(const ui::Rect& f) {
  // Compared before View::setFrame replaces the old frame. A mere move counts as a change and
  // renders again.
  const bool changed = !(f == frame()) && !(f == ui::Rect{});
  View::setFrame(f);
  if (changed && phaseHasBeenSet_) createGraphicsImage();
}

void MoonImageView::createGraphicsImage() {
  graphicsImage_.reset();
  const double c = std::min(bounds().size.width, bounds().size.height);
  if (c <= 0) return;
  ++rendersStarted_;
  const unsigned generation = ++generation_;
  // The bundle pictures are read here, on the main thread, and only read afterwards.
  auto face = menuImage(hiddenFace_ == 0 ? "MoonVisibleFace.jpg" : "MoonHiddenFace.jpg");
  auto shadow = menuImage(moonShadowImageName(moonShadowIndex(moonPhase_, hiddenFace_ != 0)));
  const double scale = ui::Screen::main().scale();
  // A local copy keeps the background lambda from capturing this through the member.
  const bool night = nightVision_;
  std::weak_ptr<int> alive = alive_;
  Dispatch::backgroundThenMain([=] { return renderMoonPicture(c, scale, night, face, shadow); },
                               [this, alive, generation](std::shared_ptr<graphics::Image> image) {
                                 // alive_ goes away with the view, so it is tested first:
                                 // generation_ may be read only while the view exists. A render
                                 // overtaken by a newer one is dropped.
                                 if (alive.expired() || generation != generation_) return;
                                 graphicsImage_ = std::move(image);
                                 setNeedsDisplay();
                               });
}

void MoonImageView::drawRect(graphics::Context& context, const ui::Rect& rect) {
  if (!graphicsImage_) return;
  const double side = std::min(rect.size.width, rect.size.height);
  context.drawImage(*graphicsImage_, {rect.origin.x + (rect.size.width - side) / 2,
                                      rect.origin.y + (rect.size.height - side) / 2, side, side});
}

MoonElementOverlay::MoonElementOverlay(ui::Rect frame) {
  View::setFrame(frame);
  setBackgroundColor(std::nullopt);
}

void MoonElementOverlay::drawRect(graphics::Context& context, const ui::Rect&) {
  const double w = frame().size.width, h = frame().size.height;
  // The clip keeps the ring inside the Moon's disc. It must be undone by restore before the
  // pointer line is drawn, as that line may run past the disc's edge.
  context.save();
  context.beginPath();
  context.addEllipseInRect(clipFrame_);
  context.clip();
  context.setStrokeColor(MenuAppearanceProxy::proxy().baseColor());
  context.setBlendMode(graphics::BlendMode::Multiply);
  context.strokeEllipseInRect(targetFrame_);
  context.restore();
  context.setStrokeColor(graphics::Color::white(1.0, 1.0));
  context.strokeLineSegments({{w / 2, h / 2}, {w / 2 + 20, h / 2 - 20}});
}

}  // namespace velmora
