#pragma once
// What the map overlay and the menus draw over the sky map, for the map's names to keep
// off and for what they hide to go unnamed (Skyview::setCoverings; MainViewController
// hands it to every sky view it shows).
//
//   addSkyMapCoverings(overlay, menus, map, covers)
//       adds to `covers`, in the map's points, what stands over it now, each with the room
//       the names keep off and the shape drawn in it: the compass in the top right corner
//       (its ring's disc), the overlay's time and coordinates while they show a text, the
//       icon bar's icons while the bar is in view (the room any set of them takes, so
//       that the names do not move as the sets turn, and each icon on display, its round
//       glow: a star beside the glow, in the room, shows), the time slider while it is
//       open, the menus' panel while a menu is open in it (an object's page a tap on the
//       map opened, the find menu, ...), a first-use help's dark backings while it shows,
//       an open story's icons and its OK buttons while they show.
//       Either of overlay and menus may be null (nothing of it covers the map).
// Main thread.
#include <vector>

#include "platform/ui/View.h"
#include "skymap/Skyview.h"

namespace velmora {

class MapOverlay;
class MenuManager;

void addSkyMapCoverings(MapOverlay* overlay, MenuManager* menus, const ui::View& map,
                        std::vector<Skyview::Covering>& covers);

}  // namespace velmora
