#pragma once
// The speed of a moving finger for the main views' drag rules: its displacement in the
// view since its previous location, over the time since the last touch used for a
// speed (points per second). No speed (all zero) for the first touch ever measured and
// for events at the same instant (under a millisecond apart: handed over together) or
// out of order; the touch's time then becomes the time base of the next measure.
#include "maths/SkyTypes.h"
#include "platform/ui/Responder.h"

namespace velmora {

TouchSpeed touchSpeed(const ui::Touch& touch, const ui::View* view, double& lastTouchedTimestamp);

}  // namespace velmora
