/*
 * Builds a star's header picture in the background and shows it in a view. setColor supplies
 * colour and magnitude, setFrame the size; once both are there, createGraphicsImage copies the
 * state into a StarPictureInput, loads the masks and hands the work to composeStarPicture. That
 * function takes its layout from a generator seeded with the colour value and paints tinted masks
 * from back to front. The finished image returns to the main thread, where a lifetime token and a
 * generation count decide whether it is kept.
 */
#include "detailviews/StarImageView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

struct Hsb {
  double hue = 0, saturation = 0, brightness = 0;
};

// Hue is a fraction of a turn, 0 to 1, with red at 0. When red is largest and blue exceeds green
// the quotient is negative and wraps: {1, 0, 0.5} gives -0.5, then -0.083, then 0.917. Greys
// return early with hue and saturation 0, which avoids a division by zero.
Hsb toHsb(const graphics::Color& c) {
  const double mx = std::max({c.red, c.green, c.blue}), mn = std::min({c.red, c.green, c.blue});
  const double delta = mx - mn;
  Hsb out{0, mx > 0 ? delta / mx : 0, mx};
  if (delta <= 0) return out;
  double h;
  if (mx == c.red)
    h = std::fmod((c.green - c.blue) / delta, 6.0);
  else if (mx == c.green)
    h = (c.blue - c.red) / delta + 2;
  else
    h = (c.red - c.green) / delta + 4;
  h /= 6;
  out.hue = h < 0 ? h + 1 : h;
  return out;
}

// Components above 1 count as 1 (and below 0 as 0).
graphics::Color fromHsb(double hue, double saturation, double brightness) {
  const double h = std::clamp(hue, 0.0, 1.0), s = std::clamp(saturation, 0.0, 1.0),
               v = std::clamp(brightness, 0.0, 1.0);
  // Hue 1 folds back to sector 0, which is red again. A scaled hue can get there: 0.95 * 1.1 =
  // 1.045 is held at 1 above and comes out as red.
  const double sector = std::fmod(h * 6, 6.0);
  const int i = static_cast<int>(std::floor(sector));
  const double f = sector - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

// A picture number 1..5 of a draw; the ends are half as likely as the others.
int pictureNumber(double r) { return static_cast<int>(std::lround(4 * r + 1)); }

// The shape of `mask` stretched over `rect` (turned by `angle` about its centre), filled
// with one colour, as the tinted layers of the interface are drawn.
void tintedLayer(graphics::Context& context, const std::shared_ptr<graphics::Image>& mask, const ui::Rect& rect,
                 graphics::Color colour, double angle = 0, double alpha = 1) {
  if (!mask) return;
  // Turn, alpha and clip end at restore(); without the pair each layer would be cut by the masks
  // of the layers before it.
  context.save();
  if (angle != 0) {
    context.translate(rect.midX(), rect.midY());
    context.rotate(angle);
    context.translate(-rect.midX(), -rect.midY());
  }
  context.setAlpha(alpha);
  context.clipToMask(rect, mask);
  context.setFillColor(colour);
  context.fillRect(rect);
  context.restore();
}

std::shared_ptr<graphics::Image> numberedImage(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return menuImage(name);
}

}  // namespace

// Linear in magnitude, with the clamp before the rounding: W = 320 and magnitude 2 give 320 - 256
// * 2 / 5 = 217.6, so 218, while magnitude -1 would give 371.2 and is held at 320.
double starDiscSize(double W, double magnitude) {
  const double d = W - (W - W / 5) * magnitude / 5;
  return std::round(std::clamp(d, W / 5, W));
}

graphics::Color starColorComponents(std::uint32_t value, bool nightVision) {
  const double r = ((value >> 16) & 0xFF) / 255.0, g = ((value >> 8) & 0xFF) / 255.0, b = (value & 0xFF) / 255.0;
  if (nightVision) return {(r + g + b) / 3, 0, 0, 1};
  return {r, g, b, 1};
}

StarPictureLayout starPictureLayout(double W, double H, double magnitude, std::uint32_t key, bool centered,
                                    const graphics::EdgeInsets& insets) {
  // The order of the draws is part of the picture: adding, removing or moving one changes each
  // value drawn after it. A picture that is not centred uses two more draws for its centre, so its
  // layers and gas colour differ from those of the centred picture with the same key.
  std::mt19937 generator(key);
  auto draw = [&generator] { return static_cast<double>(generator()) / 4294967296.0; };
  StarPictureLayout l;
  l.discSize = starDiscSize(W, magnitude);
  l.alpha = draw() * 360;
  l.beta = draw() * 360;
  const double r3 = draw(), r4 = draw();
  // For W = 320 the x origin runs from -320 up to just below 0, so a layer 640 wide spans the view
  // wherever it lands.
  l.backgroundOrigin = {(W - 640) * (1 - r3), (H - 400) * (1 - r4)};
  const double r5 = draw(), r6 = draw();
  l.gasOrigin = {(W - 640) * (1 - r5), (H - 400) * (1 - r6)};
  const double D = l.discSize;
  if (centered) {
    l.centre = {insets.left + (W - insets.left - insets.right) / 2, insets.top + (H - insets.top - insets.bottom) / 2};
  } else {
    const double r7 = draw(), r8 = draw();
    // Keeps the disc inside the inset area when it fits. A larger disc makes the span negative: H
    // = 200 and D = 320 without insets put the centre between 160 and 40.
    l.centre = {insets.left + D / 2 + r7 * (W - insets.left - insets.right - D),
                insets.top + D / 2 + r8 * (H - insets.top - insets.bottom - D)};
  }
  l.background = pictureNumber(draw());
  l.gas = pictureNumber(draw());
  l.gasHue = draw();
  l.gasSaturation = draw();
  l.star = pictureNumber(draw());
  l.spots = pictureNumber(draw());
  return l;
}

StarLayerImages StarLayerImages::fromBundle() {
  StarLayerImages images;
  for (int n = 1; n <= 5; ++n) {
    images.background[n - 1] = numberedImage("catalogHeaderBackground%d.png", n);
    images.gas[n - 1] = numberedImage("catalogHeaderGas%d.png", n);
    images.corona[n - 1] = numberedImage("catalogHeaderStar%dCorona.png", n);
    images.chromo[n - 1] = numberedImage("catalogHeaderStar%dChromo.png", n);
    images.spots[n - 1] = numberedImage("catalogHeaderStar%dSpots.png", n);
  }
  images.disk = menuImage("catalogHeaderStarDisk.png");
  return images;
}

std::shared_ptr<graphics::Image> composeStarPicture(const StarPictureInput& in, const StarLayerImages& layers) {
  auto context = graphics::Context::create({in.width, in.height}, in.scale);
  if (!context) return nullptr;
  const StarPictureLayout l = starPictureLayout(in.width, in.height, in.magnitude, in.key, in.centered, in.insets);
  const graphics::Color star = starColorComponents(in.key, in.nightVision);
  const Hsb hsb = toHsb(star);
  // Black goes down first, since the layers are painted through masks and need not cover the whole
  // bitmap.
  context->setFillColor(graphics::Color::black());
  context->fillRect({0, 0, in.width, in.height});
  const ui::Rect starRect = l.starRect();
  tintedLayer(*context, layers.background[l.background - 1], {l.backgroundOrigin, {640, 400}},
              in.nightVision ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::whiteColor());
  tintedLayer(*context, layers.gas[l.gas - 1], {l.gasOrigin, {640, 400}}, fromHsb(l.gasHue, l.gasSaturation, 1), 0,
              0.2);
  tintedLayer(*context, layers.disk, starRect, star);
  // Corona and chromosphere share picture number and turn so that they fit each other; the spots
  // have their own. Brightness times 1.3 may pass 1, which fromHsb holds at 1.
  tintedLayer(*context, layers.corona[l.star - 1], starRect, fromHsb(hsb.hue, hsb.saturation, hsb.brightness * 1.3),
              l.alpha);
  tintedLayer(*context, layers.chromo[l.star - 1], starRect,
              fromHsb(hsb.hue * 0.9, hsb.saturation, hsb.brightness * 0.6), l.alpha);
  tintedLayer(*context, layers.spots[l.spots - 1], starRect,
              fromHsb(hsb.hue * 1.1, hsb.saturation, hsb.brightness * 1.3), l.beta);
  context->flush();
  return context->image();
}

// Night vision is read once, here, and holds for the life of the view.
StarImageView::StarImageView(ui::Rect frame) : nightVision_(MenuAppearanceProxy::proxy().nightVision()) {
  View::setFrame(frame);
}

// Destroying alive_ expires the weak pointers held by pending completions, which then leave the
// dead view alone.
StarImageView::~StarImageView() = default;

void StarImageView::setColor(std::uint32_t color, float magnitude, bool centered) {
  setColor(color, magnitude, centered, {}, {});
}

void StarImageView::setColor(std::uint32_t color, float magnitude, bool centered, const graphics::EdgeInsets& portrait,
                             const graphics::EdgeInsets& landscape) {
  // graphicsImage_ is null while a composition runs, so repeating the call before it finishes
  // starts a new one.
  if (graphicsImage_ && color == randomKey_ && magnitude == magnitude_) return;
  randomKey_ = color;
  magnitude_ = magnitude;
  centered_ = centered;
  edgeInsetsPortrait_ = portrait;
  edgeInsetsLandscape_ = landscape;
  const graphics::Color c = starColorComponents(color, nightVision_);
  red_ = c.red;
  green_ = c.green;
  blue_ = c.blue;
  const Hsb hsb = toHsb(c);
  hue_ = hsb.hue;
  saturation_ = hsb.saturation;
  brightness_ = hsb.brightness;
  colorHasBeenSet_ = true;
  // Without a size there is nothing to compose; setFrame does it when a frame arrives.
  if (!(frame() == ui::Rect{})) createGraphicsImage();
}

void StarImageView::setFrame(const ui::Rect& f) {
  // An empty frame is ignored and the view keeps its last size and picture; an unchanged frame
  // only redraws.
  if (!(f == frame()) && !(f == ui::Rect{})) {
    View::setFrame(f);
    if (colorHasBeenSet_) createGraphicsImage();
  }
  setNeedsDisplay();
}

void StarImageView::createGraphicsImage() {
  // The old picture goes at once, so the view draws nothing until the new one is ready.
  graphicsImage_.reset();
  setNeedsDisplay();
  StarPictureInput input;
  input.width = bounds().size.width;
  input.height = bounds().size.height;
  if (input.width <= 0 || input.height <= 0) return;
  input.scale = ui::Screen::main().scale();
  input.key = randomKey_;
  input.magnitude = magnitude_;
  input.centered = centered_;
  input.nightVision = nightVision_;
  input.insets = ui::isLandscape(ui::Screen::main().orientation()) ? edgeInsetsLandscape_ : edgeInsetsPortrait_;
  ++rendersStarted_;
  const unsigned generation = ++generation_;
  auto layers = std::make_shared<StarLayerImages>(StarLayerImages::fromBundle());
  std::weak_ptr<int> alive = alive_;
  // The worker gets copies of the input and shares the masks, so it never touches the view.
  Dispatch::backgroundThenMain([input, layers] { return composeStarPicture(input, *layers); },
                               [this, alive, generation](std::shared_ptr<graphics::Image> image) {
                                 // The token must be tested first: generation_ is read through
                                 // `this`, which is only valid while the view lives.
                                 if (alive.expired() || generation != generation_) return;
                                 graphicsImage_ = std::move(image);
                                 setNeedsDisplay();
                               });
}

void StarImageView::drawRect(graphics::Context& context, const ui::Rect& rect) {
  if (graphicsImage_) context.drawImage(*graphicsImage_, rect);
}

}  // namespace velmora
