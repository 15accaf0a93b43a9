#pragma once
// The draggable cursor of the full-screen night and year graphs: a disc on the curve, its
// lower end rising from the disc (fading out as the disc nears the top line) and its upper
// end hanging from the top line. The pieces are bundle pictures, day or night; without
// them the cursor is drawn in the mark colour.
#include <memory>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace velmora {

namespace graphics {
class Context;
}

struct GraphCursorPictures {
  std::shared_ptr<graphics::Image> disc, lowerEnd, upperEnd;
  bool complete() const { return disc && lowerEnd && upperEnd; }
};

// The pieces for the idiom and the night-vision setting; logs once when some are missing.
GraphCursorPictures graphCursorPictures(bool nightVision);

// The cursor at (x, y) in a graph whose top line lies at `topLine`: disc side s, lower end
// length e, the disc kept 15 points above the graph's `bottom`.
struct GraphCursorPlace {
  double x, y, topLine, bottom, s, e;
};
void drawGraphCursor(graphics::Context& g, const GraphCursorPictures& pictures, const GraphCursorPlace& place,
                     graphics::Color fallback);

}  // namespace velmora
