/*
 * Supplies the configuration that makes the shared marker renderer draw variable-star rings.
 */
#include "skymap/StarsVariableRendenrer.h"

namespace velmora {

const StarMarkersRenderer::Member StarsVariableRendenrer::kMember{
    StarMarker::Ring, "VariableStars", 14, ZoneDataLayout::kStarVariables, ZoneDataLayout::kVariablesFields};

}  // namespace velmora
