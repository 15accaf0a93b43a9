#pragma once
// Joins the catalogue browser to the program: the root page as every phone page's default
// way back, the catalogue list pages built so far in the root page's table, and the
// catalogue menu of the device (the tablet's three columns or the phone's page stack)
// behind the find icon (tag 0) and behind an object shown from the map.
// It also answers CATALOG_SEARCH_REQUESTED (default centre, userInfo {"text"}): the
// catalogue menu opens (or stays) and searches the text, as if typed in its bar; and it
// takes the letters typed on a computer's keyboard while nothing else does (the map shown,
// no menu open): the catalogue menu opens with its search taking them.
// Main thread only.
namespace velmora {

class MenuManager;

inline constexpr char kCatalogSearchRequested[] = "CATALOG_SEARCH_REQUESTED";

// The pages of the root list's ids (the Sun and the Moon open the object page that the
// object pages register for a planet) and the root page as the phone's way back; part
// of registerCatalogBrowser.
void registerCatalogPages();
void registerCatalogBrowser(MenuManager& menuManager);

}  // namespace velmora
