/*
 * Supplies the configuration that makes the shared marker renderer draw double-star bars.
 */
#include "skymap/StarsDoubleRendenrer.h"

namespace velmora {

const StarMarkersRenderer::Member StarsDoubleRendenrer::kMember{
    StarMarker::Bar, "DoubleStars", 42, ZoneDataLayout::kStarDoubles, ZoneDataLayout::kDoublesFields};

}  // namespace velmora
