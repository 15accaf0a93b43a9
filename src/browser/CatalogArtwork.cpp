/*
 * Answers a picture request from a cache, then from a bundle file, then by drawing. The drawing
 * routines take nothing but the name: prefixes and substrings in it pick size, colours and
 * direction, so a change of spelling changes the picture. Whatever comes out, even nothing, is
 * stored under the name and returned to later callers.
 */
#include "browser/CatalogArtwork.h"

#include <map>

#include "platform/foundation/Paths.h"
#include "platform/graphics/Context.h"

namespace velmora {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A round sprite: a bright core fading out; night vision keeps only red.
std::shared_ptr<graphics::Image> drawStar(const std::string& name) {
  bool night = contains(name, "NightVision");
  bool halo = startsWith(name, "starHalo");
  bool flare = startsWith(name, "starFlare");
  // Sides are 64, 32 or 16 pixels at scale 1. A name that is neither halo nor flare falls through
  // to 16.
  const int side = halo ? 64 : flare ? 32 : 16;
  auto context = graphics::Context::create({double(side), double(side)}, 1);
  graphics::Color core = night ? graphics::Color{1, 0, 0, 1} : graphics::Color{1, 1, 1, 1};
  graphics::Color glow =
      night ? graphics::Color{0.8, 0, 0, halo ? 0.35 : 0.6} : graphics::Color{0.75, 0.85, 1, halo ? 0.35 : 0.6};
  // The glow's own colour at zero alpha, so the outer fade changes opacity and not hue.
  graphics::Color clear = {glow.red, glow.green, glow.blue, 0};
  graphics::Point centre = {side / 2.0, side / 2.0};
  double coreRadius = halo ? side * 0.06 : flare ? side * 0.12 : side * 0.2;
  // Stops are fractions of the outer radius, hence the division. A halo has core radius 64 * 0.06
  // = 3.84 and puts the glow stop at 3.84 / 32 = 0.12; a plain star has 3.2 / 8 = 0.4.
  context->drawRadialGradient({{{0, core}, {coreRadius / (side / 2.0), glow}, {1, clear}}}, centre, 0, centre,
                              side / 2.0);
  if (flare || halo) {
    // Thin cross-shaped rays.
    context->setStrokeColor({core.red, core.green, core.blue, 0.5});
    context->setLineWidth(1);
    context->moveTo({0, side / 2.0});
    context->lineTo({double(side), side / 2.0});
    context->moveTo({side / 2.0, 0});
    context->lineTo({side / 2.0, double(side)});
    context->strokePath();
  }
  context->flush();
  return context->image();
}

// A band mask: opaque on the favoured side (and, for the top and bottom bands, towards
// the screen's edge), clear on the other. The menus tint it with the background colour.
std::shared_ptr<graphics::Image> drawGradientBand(const std::string& name) {
  bool left = startsWith(name, "left");
  const double w = 64, h = 64;
  auto context = graphics::Context::create({w, h}, 1);
  graphics::Color opaque = {1, 1, 1, 0.85}, faint = {1, 1, 1, 0.35};
  // A left band runs from x = 0 to 64, a right band from 64 to 0, so the 0.85 end lies on the side
  // in the name.
  graphics::Point from = {left ? 0.0 : w, 0}, to = {left ? w : 0.0, 0};
  context->drawLinearGradient(graphics::Gradient::between(opaque, faint), from, to);
  if (!contains(name, "Center")) {
    bool top = contains(name, "Top");
    context->save();
    // DestinationIn multiplies what is already drawn by the new gradient's alpha: the strong
    // corner stays at 0.85, and straight across in y it falls to 0.85 * 0.4 = 0.34. The save and
    // restore confine the blend mode to this pass.
    context->setBlendMode(graphics::BlendMode::DestinationIn);
    context->drawLinearGradient(graphics::Gradient::between({1, 1, 1, 1}, {1, 1, 1, 0.4}), {0, top ? 0.0 : h},
                                {0, top ? h : 0.0});
    context->restore();
  }
  context->flush();
  return context->image();
}

}  // namespace

std::shared_ptr<graphics::Image> catalogArtwork(const std::string& name) {
  // Allocated once and not deleted, so no destructor runs on it at exit while other static objects
  // may still ask for pictures.
  static std::map<std::string, std::shared_ptr<graphics::Image>>& cache =
      *new std::map<std::string, std::shared_ptr<graphics::Image>>();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<graphics::Image> image;
  std::string path = Paths::bundleResource(name);
  if (!path.empty()) image = graphics::Image::load(path);
  if (!image && startsWith(name, "star")) image = drawStar(name);
  if (!image && contains(name, "GradientCatalogue")) image = drawGradientBand(name);
  // A null result is stored too: an unknown name costs one lookup, and a file that appears later
  // under that name is not picked up.
  cache.emplace(name, image);
  return image;
}

}  // namespace velmora
