/*
 * Produces the English text of a bundle: two hand-kept tables are read, checked and written out as
 * dictionaries, and a third is composed from the binary catalogues, one sentence for each best
 * object. For that third table, each best-object record leads by its index to a deep-sky or star
 * record, which yields the constellation's abbreviation and so its name. The catalogue files and
 * constellation_search.xml are therefore read from the same folder the tables are written to, and
 * have to be there first. The list of bodies is independent of all this.
 */
#include "StringsWriter.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "Bundle.h"
#include "formats/BestObjectRecord.h"
#include "formats/DeepSkyRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

namespace {

// The 29 bodies in body-index order; their English names are also the display-name keys.
const char* const kBodyNames[29] = {
    "Sun",    "Earth",  "Moon",     "Mercury", "Venus",    "Mars",     "Jupiter", "Saturn",    "Uranus", "Neptune",
    "Phobos", "Deimos", "Io",       "Europa",  "Ganymede", "Callisto", "Mimas",   "Enceladus", "Tethys", "Dione",
    "Rhea",   "Titan",  "Hyperion", "Iapetus", "Miranda",  "Ariel",    "Umbriel", "Titania",   "Oberon"};

// The map hands out its keys in sorted order, so the entries are set in the same order on every
// run, whatever order the source lines had.
Value dictionaryOf(const std::map<std::string, std::string>& table) {
  Value::Dictionary d;
  for (const auto& [key, text] : table) d.set(key, Value(text));
  return Value(std::move(d));
}

// Rounds to one decimal, so 3.44 becomes "3.4". The caller passes only finite values below 30,
// which fit the buffer easily.
std::string magnitudeText(float m) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", m);
  return buffer;
}

// One sentence from the record and, for deep-sky objects, its catalogue record.
std::string describe(const BestObjectRecord& b, const DeepSkyRecord* deep, const std::string& constellation) {
  // The parts follow in a fixed order, and one whose value is absent is left out with its comma. A
  // galaxy with all of them reads like "Galaxy in Andromeda, magnitude 3.4, 178.0' by 63.0', about
  // 2500000 light years away."; one with none is just "Galaxy.". A type not in this table becomes
  // "Object".
  static const std::map<int, const char*> types = {{BestObjectRecord::kPlanetaryNebula, "Planetary nebula"},
                                                   {BestObjectRecord::kNebula, "Nebula"},
                                                   {BestObjectRecord::kGalaxy, "Galaxy"},
                                                   {BestObjectRecord::kOpenCluster, "Open cluster"},
                                                   {BestObjectRecord::kGlobularCluster, "Globular cluster"},
                                                   {BestObjectRecord::kStar, "Star"},
                                                   {BestObjectRecord::kDoubleStar, "Double star"},
                                                   {BestObjectRecord::kMeteorShower, "Meteor shower"}};
  auto t = types.find(b.type);
  std::string out = t != types.end() ? t->second : "Object";
  if (!constellation.empty()) out += " in " + constellation;
  // A magnitude that is not a number, or is 30 or fainter, is treated as unknown and not
  // mentioned.
  if (std::isfinite(b.magnitude) && b.magnitude < 30) out += ", magnitude " + magnitudeText(b.magnitude);
  if (b.type == BestObjectRecord::kDoubleStar && b.separation > 0) {
    char sep[48];
    std::snprintf(sep, sizeof sep, ", separation %.1f\"", b.separation);
    out += sep;
  }
  if (deep && deep->dimAMin > 0) {
    char size[64];
    // Two axes are printed only if they differ by more than 0.05, about what one decimal can show:
    // 10.0 by 10.04 reads "10.0' across".
    if (deep->dimBMin > 0 && std::fabs(deep->dimBMin - deep->dimAMin) > 0.05f)
      std::snprintf(size, sizeof size, ", %.1f' by %.1f'", deep->dimAMin, deep->dimBMin);
    else
      std::snprintf(size, sizeof size, ", %.1f' across", deep->dimAMin);
    out += size;
  }
  if (deep && deep->distance > 0) {
    char distance[64];
    std::snprintf(distance, sizeof distance, ", about %.0f light years away", deep->distance);
    out += distance;
  }
  return out + ".";
}

}  // namespace

// Adds to whatever out already holds, so a key present before the call counts as repeated. On
// failure, out keeps the entries read up to the bad line.
bool readStringsTable(const std::string& path, std::map<std::string, std::string>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: strings table %s missing", path.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    // A tab at position 0 means an empty key, which is refused like a missing tab. An empty text
    // after the tab is accepted.
    if (tab == 0 || tab == std::string::npos) {
      logLine("bundlegen: %s line %d has no key and text", path.c_str(), number);
      return false;
    }
    std::string text;
    // Only the first tab separates, so later tabs stay in the text. The extra step past the 'n'
    // keeps it from being copied as well; a backslash before another character is kept as it is.
    for (std::size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n')
        text += '\n', ++i;
      else
        text += line[i];
    }
    if (!out.emplace(line.substr(0, tab), text).second) {
      logLine("bundlegen: %s line %d repeats a key", path.c_str(), number);
      return false;
    }
  }
  return true;
}

// idType is the position in prefixes, so the table's order and the bound of 5 belong together:
// type 1 with number 869 gives "NGC869_Desc". Meteors are tested first because they have their own
// form, and a type outside the table leaves just the number, as in "12_Desc".
std::string bestObjectDescriptionKey(int idType, int number) {
  static const char* const prefixes[] = {"M", "NGC", "IC", "CALDWELL", "SAO"};
  if (idType == BestObjectRecord::kMeteor) return "Meteor" + std::to_string(number) + "_Desc";
  std::string prefix = idType >= 0 && idType < 5 ? prefixes[idType] : "";
  return prefix + std::to_string(number) + "_Desc";
}

bool writeStringsTables(const std::string& tablesDir, const std::string& dir) {
  // The result of mkdir is not read, so a folder that already exists is no obstacle.
  std::string en = dir + "/en";
  ::mkdir(en.c_str(), 0755);
  for (const char* table : {"Localizable", "text"}) {
    // A fresh map for each table, so the same key may occur in both files.
    std::map<std::string, std::string> strings;
    if (!readStringsTable(tablesDir + "/strings/" + table + ".tsv", strings) ||
        !writeBundleList(en, std::string(table) + ".strings.xml", dictionaryOf(strings)))
      return false;
  }
  // Constellation names by abbreviation, for the deep-sky descriptions.
  std::map<std::string, std::string> constellations;
  // This list is optional here: without it the names stay empty, and the descriptions simply lack
  // their "in ..." part. The best-object file below is required.
  if (auto list = readPropertyListFile(dir + "/constellation_search.xml")) {
    const Value& all = (*list)["constellations"];
    for (std::size_t i = 0; i < all.size(); ++i)
      constellations[all[i]["abreviation"].string()] = all[i]["name"].string();
  }
  auto best = readWholeFile(dir + "/bestObjects_search.bin");
  if (!best) {
    logLine("bundlegen: bestObjects_search.bin missing for its descriptions");
    return false;
  }
  std::map<std::string, std::string> descriptions;
  for (std::size_t at = 0; at + BestObjectRecord::kSize <= best->size(); at += BestObjectRecord::kSize) {
    auto b = BestObjectRecord::decode(std::span(*best).subspan(at, BestObjectRecord::kSize));
    if (!b) continue;
    std::optional<DeepSkyRecord> deep;
    std::string constellation;
    // mainType 1 means that the index counts records of the deep-sky file; otherwise it counts
    // records of the star file. If the record cannot be read, the sentence is made from the
    // best-object record alone.
    if (b->mainType == 1) {
      if (auto bytes = readRecord(dir + "/deepsky_search.bin", static_cast<uint64_t>(b->index), DeepSkyRecord::kSize))
        deep = DeepSkyRecord::decode(*bytes);
      // Looking up an unknown abbreviation adds an empty name to the map, which describe then
      // leaves out.
      if (deep) constellation = constellations[deep->constellation];
    } else if (auto bytes = readRecord(dir + "/stars_search.bin", static_cast<uint64_t>(b->index), StarRecord::kSize)) {
      // The constellation of a star is the last word of its designation ("α CMa").
      if (auto s = StarRecord::decode(*bytes); s && !s->designation.empty()) {
        // "α CMa" gives "CMa"; a designation without a space is looked up whole.
        auto space = s->designation.rfind(' ');
        constellation = constellations[s->designation.substr(space == std::string::npos ? 0 : space + 1)];
      }
    }
    // emplace keeps the first description when two records have the same key.
    descriptions.emplace(bestObjectDescriptionKey(b->idType, b->catalogueNumber),
                         describe(*b, deep ? &*deep : nullptr, constellation));
  }
  return writeBundleList(en, "bestObjects.strings.xml", dictionaryOf(descriptions));
}

bool writePlanetsList(const std::string& dir) {
  Value::Array bodies;
  // The index written equals the position in kBodyNames, so reordering the names would renumber
  // the bodies.
  for (int i = 0; i < 29; ++i)
    bodies.push_back(Value(Value::Dictionary{{"index", Value(i)}, {"locName", Value(kBodyNames[i])}}));
  return writeBundleList(dir, "planetsEmptyCatalog.xml", Value(std::move(bodies)));
}

}  // namespace velmora::bundlegen
