#pragma once
// Joins the catalogue browser to the program: the root page as every phone page's default
// way back, the catalogue list pages built so far in the root page's table, and the
// catalogue menu behind the find icon (tag 0) and behind an object
// shown from the map. A tablet has no catalogue menu yet: its find icon opens nothing.
// Main thread only.
namespace velmora {

class MenuManager;

void registerCatalogBrowser(MenuManager& menuManager);

}  // namespace velmora
