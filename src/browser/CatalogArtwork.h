#pragma once
// The pictures of the catalogue browser's backgrounds, by their bundle names.
//
//   catalogArtwork(name)   the bundle's picture when it has one; else, for the star sprites
//                          ("starStandard.png", "starFlare.png", "starHalo.png" and their
//                          "...NightVision.png" twins) and the gradient bands
//                          ("<left|right><Top|Center|Bottom>GradientCatalogue<Landscape|Portrait>Iphone.png"),
//                          the same picture drawn here; nullptr for any other missing name.
//                          Cached; main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace velmora {

std::shared_ptr<graphics::Image> catalogArtwork(const std::string& name);

}  // namespace velmora
