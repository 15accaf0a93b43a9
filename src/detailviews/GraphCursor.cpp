/*
 * Draws the cursor from three pictures, or as plain shapes when one of them is missing. Both ways
 * share the same disc position and fade, worked out once from the place.
 */
#include "detailviews/GraphCursor.h"

#include <algorithm>

#include "menus/MenuImages.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"

namespace velmora {

GraphCursorPictures graphCursorPictures(bool nightVision) {
  const std::string night = nightVision ? "Nightvision" : "";
  GraphCursorPictures p{menuImage(idiomImageName("graphicTarget" + night)),
                        menuImage(idiomImageName("graphicTargetLowerEnd" + night)),
                        menuImage(idiomImageName("graphicTargetUpperEnd" + night))};
  static bool logged = false;
  if (!p.complete() && !logged) {
    logged = true;
    logLine("graph cursor: pieces missing from the bundle, the cursor is drawn");
  }
  return p;
}

// e must not be 0, as the fade divides by it. With s 30, e 40 and topLine 20, the lower end is
// invisible at y 75, half visible at y 95 and full from y 115.
void drawGraphCursor(graphics::Context& g, const GraphCursorPictures& pictures, const GraphCursorPlace& place,
                     graphics::Color fallback) {
  const double s = place.s, e = place.e;
  // With bottom 200 and s 30, a y of 195 is held at 185, so the disc starts at 170.
  const double top = std::min(place.y, place.bottom - 15) - s / 2;
  // The lower end fades out over its own length as the disc climbs to the top line.
  const double fade = std::clamp((place.y - s / 2 - place.topLine - e) / e, 0.0, 1.0);
  if (pictures.complete()) {
    g.drawImage(*pictures.disc, {place.x - s / 2, top, s, s});
    const graphics::Size lower = pictures.lowerEnd->size(), upper = pictures.upperEnd->size();
    g.save();
    g.setAlpha(fade);
    g.drawImage(*pictures.lowerEnd, {place.x, top - e, lower.width, lower.height});
    g.restore();
    g.drawImage(*pictures.upperEnd, {place.x, place.topLine, upper.width, upper.height});
    return;
  }
  g.setStrokeColor(fallback);
  g.setLineWidth(2);
  // One point in on each side, so that the outer edge of the 2-point line still measures s.
  g.strokeEllipseInRect({place.x - s / 2 + 1, top + 1, s - 2, s - 2});
  g.setFillColor(graphics::Color::rgba(fallback.red, fallback.green, fallback.blue, fallback.alpha * fade));
  g.fillRect({place.x - 0.5, top - e, 1, e});
  g.setFillColor(fallback);
  g.fillRect({place.x - 0.5, place.topLine, 1, 6});
}

}  // namespace velmora
