#pragma once
// What the map overlay and the menus draw over the sky map, for the map's names to keep
// off (Skyview::setCoverings; MainViewController hands it to every sky view it shows).
//
//   addSkyMapCoverings(overlay, menus, map, covers)
//       adds to `covers`, in the map's points, what stands over it now: the compass in the
//       top right corner, the overlay's time and coordinates while they show a text, the
//       icon bar's icons (the room any set of them takes, so that the names do not move
//       as the sets turn) while the bar is in view, the time slider while it is open, the
//       menus' panel while a menu is open in it (an object's page a tap on the map
//       opened, the find menu, ...), an open story's icons and its OK buttons while they
//       show.
//       Either of overlay and menus may be null (nothing of it covers the map).
// Main thread.
#include <vector>

#include "platform/ui/View.h"

namespace velmora {

class MapOverlay;
class MenuManager;

void addSkyMapCoverings(MapOverlay* overlay, MenuManager* menus, const ui::View& map, std::vector<ui::Rect>& covers);

}  // namespace velmora
