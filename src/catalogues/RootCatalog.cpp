/*
 * Builds the rows of the catalogue browser's root page and passes a tap on the sky on to the
 * touched-object search. Each row is an {entryName, id} dictionary: catalogContent asks a
 * catalogue class for it by key, or makes it on the spot through catalogEntry, the naming rule
 * that matches a key against a small table. Nothing is cached, so names are looked up again each
 * time the rows are built.
 */
#include "catalogues/RootCatalog.h"

#include "catalogues/AsteroidCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/MoonCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "catalogues/TouchedObjectSearch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

// Scans the table in order and returns at the first match, so a duplicate id further down has no
// effect. A key that matches nothing still yields a dictionary with both fields, which callers can
// read without a null check.
Value catalogEntry(std::string_view key, std::initializer_list<CatalogEntryName> names, const char* className) {
  Value::Dictionary d;
  for (const CatalogEntryName& n : names) {
    if (key != n.id) continue;
    d.set("entryName", n.localizedText ? localized(n.text) : std::string(n.text));
    d.set("id", std::string(key));
    return Value(std::move(d));
  }
  // The key is a string_view, which need not end in a NUL; the copy gives the %s below a
  // terminated string.
  std::string k(key);
  logLine("Warning catalog key %s is undefined for %s", k.c_str(), className);
  d.set("entryName", "Missing " + k);
  d.set("id", "");
  return Value(std::move(d));
}

Value RootCatalog::touchedObjectForRightAscension(float ra, float de, char* kind) {
  return TouchedObjectSearch::shared().touchedObjectForRightAscension(ra, de, kind);
}

RootCatalog& RootCatalog::sharedCatalog() {
  static std::atomic<RootCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new RootCatalog(); });
}

// The order of the calls is the order of the rows. The count is 15 single rows, 11 deep-sky rows
// and 6 nebula rows, 32 in all; adding or removing one changes the total stated in the header.
Value::Array RootCatalog::catalogContent() {
  // Rows of catalogues whose classes live elsewhere in the system (tonight's
  // objects, satellites, comets) and the photo page: same naming rule, answered here.
  auto local = [](const char* id, const char* text) { return catalogEntry(id, {{id, text, true}}, "RootCatalog"); };
  // The local helper passes the same id as key and as sole table entry, so its rows cannot come
  // out as "Missing".
  Value::Array rows;
  rows.push_back(FavoritesCatalog::catalogContentForKey("Recent"));
  rows.push_back(local("BestObjects", "Tonight"));
  rows.push_back(SolarSystemCatalog::catalogContentForKey("Sun"));
  rows.push_back(SolarSystemCatalog::catalogContentForKey("Moon"));
  rows.push_back(SolarSystemCatalog::catalogContentForKey("Planets"));
  rows.push_back(local("Satellites", "Satellites"));
  rows.push_back(MeteorsCatalog::catalogContentForKey("Meteors"));
  rows.push_back(AsteroidCatalog::catalogContentForKey("Asteroids"));
  rows.push_back(local("Comets", "Comets"));
  rows.push_back(AsteroidCatalog::catalogContentForKey("DwarfPlanets"));
  rows.push_back(MoonCatalog::catalogContentForKey("MoonElements"));
  rows.push_back(ConstellationsCatalog::catalogContentForKey("Constellations"));
  rows.push_back(StarsCatalog::catalogContentForKey("Stars"));
  rows.push_back(StarsCatalog::catalogContentForKey("DoubleStars"));
  rows.push_back(local("Photos", "Photos"));
  for (const char* id : {"OpenClusters", "Nebulae", "PlanetaryNebulae", "GlobularClusters", "Galaxies",
                         "GalaxyClusters", "Messier", "NGC", "IC", "Caldwell", "Abell"})
    rows.push_back(DeepSkyCatalog::catalogContentForKey(id));
  for (const char* id : {"VDB", "LBN", "SH-2", "BND", "LDN", "DCLd"})
    rows.push_back(NebulaCatalog::catalogContentForKey(id));
  return rows;
}

}  // namespace velmora
