// Spot checks of the second family of bundle files: places with their zones, lunar
// features at their gazetteer positions, a meteor shower active in mid-August, a
// comet and an asteroid read back, the touched-object file against the catalogues
// and its zone tables, satellites against their groups, and the strings tables
// against every key the program's sources look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "formats/BundleTables.h"
#include "formats/CometAsteroidRecords.h"
#include "formats/DeepSkyRecords.h"
#include "formats/LunarRecords.h"
#include "formats/MeteorRecord.h"
#include "formats/RecordFile.h"
#include "formats/SatelliteRecord.h"
#include "formats/StarRecords.h"
#include "formats/TouchedRecord.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {
namespace {

// Checks the bundle's files against known values and against one another, largely along the route
// a lookup takes: an index, a header or a zone table gives a record number, the record is decoded,
// and its name, position or elements are compared. Binary files go through whole and records,
// property lists through list. The last part scans the program's source text for literal localized
// calls and looks for the keys found in the string tables.
const std::string kMoreBundleDir = VELMORA_BUNDLE_DIR;
// Star, deep-sky and meteor records hold degrees, while orbital inclinations and the constellation
// positions are in radians; this factor brings the first kind to the second.
const double kDeg = std::numbers::pi / 180;

std::vector<uint8_t> whole(const std::string& name) {
  auto b = readWholeFile(kMoreBundleDir + "/" + name, 1u << 30);
  return b ? *b : std::vector<uint8_t>{};
}

// A list that cannot be read becomes a default Value, so the tests notice it by its size or by the
// entries they do not find.
Value list(const std::string& name) {
  auto v = readPropertyListFile(kMoreBundleDir + "/" + name);
  return v ? *v : Value();
}

// Size and decoder are passed in, so record types need no common interface. Bytes after the last
// whole record are ignored, and the vector position stays equal to the record number.
template <typename R, typename Decode>
std::vector<R> records(const std::string& name, std::size_t size, Decode decode) {
  std::vector<R> out;
  auto bytes = whole(name);
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    out.push_back(*decode(std::span(bytes).subspan(at, size)));
  return out;
}

TEST(BundlePlaces, ParisAndSydneyWithTheirZones) {
  const Value cities = list("latLon.xml")["cities"];
  ASSERT_GE(cities.size(), 20000u);
  struct Known {
    const char* city;
    const char* country;
    double lat, lon;
    const char* zone;
  };
  for (Known k : {Known{"Paris", "France", 48.853, 2.349, "Europe/Paris"},
                  Known{"Sydney", "Australia", -33.868, 151.207, "Australia/Sydney"}}) {
    bool found = false;
    for (std::size_t i = 0; i < cities.size() && !found; ++i) {
      const Value& c = cities[i];
      // City names repeat between countries, so the country has to match too before the
      // coordinates are compared.
      if (c["city"].string() != k.city || c["crty"].string() != k.country) continue;
      found = true;
      EXPECT_NEAR(c["lat"].toDouble(), k.lat, 0.01) << k.city;
      // East is positive and south is negative: Sydney is at -33.868, 151.207.
      EXPECT_NEAR(c["lon"].toDouble(), k.lon, 0.01) << k.city;
      EXPECT_EQ(c["tzID"].string(), k.zone);
    }
    // Without this flag a missing city would run through the loop without a single check and pass.
    EXPECT_TRUE(found) << k.city;
  }
}

TEST(BundleLunarFeatures, CopernicusAndMareImbriumAtTheirCoordinates) {
  // The header gives, for each kind of feature, the number of its first record and how many follow
  // it, so features of one kind have to be stored together.
  auto header = LunarIndexHeader::decode(whole("moonElementIndexes.bin"));
  ASSERT_TRUE(header);
  auto features = records<LunarFeatureRecord>("moonElementsDescriptions.bin", LunarFeatureRecord::kSize,
                                              LunarFeatureRecord::decode);
  auto origins = whole("moonElementNameOrigins.bin");
  struct Known {
    const char* name;
    int kind;
    double lat, lon, diameter;
  };
  for (Known k : {Known{"Copernicus", LunarFeatureRecord::kCrater, 9.6209, -20.0786, 96.07},
                  Known{"Mare Imbrium", LunarFeatureRecord::kSea, 34.7244, -14.9086, 1145.53}}) {
    // Found through the index header, as the catalogue does.
    bool found = false;
    for (int32_t i = 0; i < header->count[k.kind]; ++i) {
      // With a first record of 100 and a count of 50, i runs over the records 100 to 149; at()
      // throws if the header points beyond the file.
      const LunarFeatureRecord& f = features.at(static_cast<std::size_t>(header->first[k.kind] + i));
      if (f.name != k.name) continue;
      found = true;
      EXPECT_NEAR(f.latitude, k.lat, 1e-3);
      // Western longitudes are negative, as for Copernicus at -20.0786.
      EXPECT_NEAR(f.longitude, k.lon, 1e-3);
      EXPECT_NEAR(f.diameter, k.diameter, 0.01);
      EXPECT_EQ(f.hiddenFace, 0);
      if (std::string(k.name) == "Copernicus") {
        EXPECT_GT(f.nbChildren, 10);  // Copernicus A, B, C ...
        // The origin is an entry number that is scaled to a byte offset below; a negative one must
        // stop the test before it becomes an offset.
        ASSERT_GE(f.nameOrigin, 0);
        auto origin = decodeLunarNameOrigin(std::span(origins).subspan(f.nameOrigin * kLunarNameOriginSize));
        ASSERT_TRUE(origin);
        EXPECT_NE(origin->find("astronomer"), std::string::npos) << *origin;
      }
    }
    EXPECT_TRUE(found) << k.name;
  }
}

// The activity rule of the catalogue: first day 00:00 < date < last day 00:00, in the
// date's own year; here on whole days.
bool active(const MeteorRecord& m, int month, int day) {
  // Month and day are packed into one number that sorts like the calendar: 13 August is 813. Both
  // comparisons are strict, so neither the first nor the last day counts on whole days. A range
  // whose start is greater than its stop, running over the new year, matches no date.
  int start = m.monthStart * 100 + m.dayStart, stop = m.monthStop * 100 + m.dayStop, now = month * 100 + day;
  return start < now && now < stop;
}

TEST(BundleMeteorShowers, PerseidsActiveInMidAugustOnly) {
  auto showers = records<MeteorRecord>("meteors_search.bin", MeteorRecord::kSize, MeteorRecord::decode);
  ASSERT_GE(showers.size(), 40u);
  auto perseids = std::find_if(showers.begin(), showers.end(), [](auto& m) { return m.name == "Perseids"; });
  ASSERT_NE(perseids, showers.end());
  // One date inside the range and one on either side of it, so both limits of the activity rule
  // are tested.
  EXPECT_TRUE(active(*perseids, 8, 13));
  EXPECT_FALSE(active(*perseids, 9, 15));
  EXPECT_FALSE(active(*perseids, 6, 15));
  EXPECT_EQ(perseids->monthPeak, 8);
  EXPECT_EQ(perseids->dayPeak, 12);
  EXPECT_NEAR(perseids->rightAscension, 48, 2);
  EXPECT_NEAR(perseids->declination, 58, 2);
  EXPECT_EQ(perseids->rating, MeteorRecord::kStrong);
  // The shower number has to identify one record; the insert reports false when a number was seen
  // before.
  std::set<uint32_t> ids;
  for (const auto& m : showers) EXPECT_TRUE(ids.insert(m.id).second) << "shower number " << m.id << " twice";
}

TEST(BundleMinorBodies, HalleyAndCeresReadBack) {
  // The number of comets is taken from the update report, not from the file size, so the loop also
  // requires the records it reads to be there.
  uint64_t nbComets = static_cast<uint64_t>(list("cometsUpdateReport.xml")["nbComets"].toInteger());
  ASSERT_GT(nbComets, 1000u);
  bool halley = false;
  for (uint64_t i = 0; i < nbComets && !halley; ++i) {
    auto bytes = readRecord(kMoreBundleDir + "/cometsDataV2.bin", i, CometV2::kSize);
    ASSERT_TRUE(bytes);
    auto c = decodeCometV2(*bytes);
    // A record that does not decode is passed over like any other comet; the flag after the loop
    // fails if Halley was not among the rest.
    if (!c || c->code != "1P") continue;
    halley = true;
    EXPECT_EQ(c->name, "Halley");
    EXPECT_NEAR(c->perihelionDistance, 0.58598, 1e-4);
    EXPECT_NEAR(c->eccentricity, 0.96714, 1e-4);
    EXPECT_NEAR(c->inclination, 162.2627 * kDeg, 1e-5);
    EXPECT_NEAR(c->perihelionDate, 2446467.395, 1e-3);  // 1986 Feb 9
    // The period is stored in days; dividing by 365.25 gives about 75.3 years.
    EXPECT_NEAR(c->period / 365.25, 75.3, 0.1);
    // A derived value stored with the elements. With an eccentricity of 0.96714 it is 0.03286 /
    // 1.96714, about 0.0167.
    EXPECT_NEAR(c->gamma, (1 - c->eccentricity) / (1 + c->eccentricity), 1e-12);
  }
  EXPECT_TRUE(halley);

  // Ceres through the search index: the block of 1000 records that can hold "CERES".
  auto index = whole("asteroidsIndex.bin");
  std::size_t block = 0;
  // Entries are in ascending order and in capitals, and the last one not after "CERES" names the
  // block. If entry 1 were "BERTHA" and entry 2 "CYBELE", block 1 would be searched, records 1000
  // to 1999. The loop ends when no further entry decodes.
  for (std::size_t k = 0; auto entry = decodeAsteroidIndexEntry(index, k); ++k)
    if (*entry <= "CERES") block = k;
  bool ceres = false;
  for (uint64_t i = block * kAsteroidsPerIndexEntry; i < (block + 1) * kAsteroidsPerIndexEntry && !ceres; ++i) {
    auto bytes = readRecord(kMoreBundleDir + "/asteroids.bin", i, Asteroid::kSize);
    // The last block may be shorter than the others, so a failed read ends the search and is not a
    // failure in itself.
    if (!bytes) break;
    auto a = decodeAsteroid(*bytes);
    if (!a || a->name != "Ceres") continue;
    ceres = true;
    EXPECT_NEAR(a->semiMajorAxis, 2.7666, 1e-3);
    EXPECT_NEAR(a->eccentricity, 0.0786, 1e-3);
    EXPECT_NEAR(a->inclination, 10.5868 * kDeg, 1e-5);
    EXPECT_NEAR(a->diameter, 939.4, 0.1);
    EXPECT_NEAR(a->albedo, 0.09, 1e-3);
    const Value dwarves = list("asteroidsInfo.xml")["dwarves"]["indexesSet"];
    bool listed = false;
    // The list of dwarf planets holds record numbers of the asteroid file, so it is compared with
    // i, the number under which Ceres was just read.
    for (std::size_t k = 0; k < dwarves.size(); ++k) listed |= static_cast<uint64_t>(dwarves[k].toInteger()) == i;
    EXPECT_TRUE(listed) << "Ceres is a dwarf planet";
  }
  EXPECT_TRUE(ceres);
}

TEST(BundleTouchedObjects, EveryRecordPointsAtARecordOfItsKindInItsZone) {
  auto touched = records<TouchedRecord>("touched_search.bin", TouchedRecord::kSize, TouchedRecord::decode);
  ASSERT_GT(touched.size(), 20000u);
  auto stars = whole("stars_search.bin");
  auto deep = whole("deepsky_search.bin");
  auto meteors = whole("meteors_search.bin");
  const Value constellations = list("constellation_search.xml")["constellations"];
  // Two parallel tables, one row per sky zone: the first touched record of the zone and the number
  // of its records.
  auto first = bundle::touchedZoneFirst(), count = bundle::touchedZoneCount();
  ASSERT_EQ(first.size(), std::size_t(kTouchedZonesRa * kTouchedZonesDec));
  ASSERT_EQ(count.size(), first.size());
  // The range of the last zone has to end exactly at the end of the file.
  EXPECT_EQ(static_cast<std::size_t>(first.back() + count.back()), touched.size());
  int misplaced = 0;
  for (std::size_t z = 0; z < first.size(); ++z)
    for (int32_t i = first[z]; i < first[z] + count[z]; ++i) {
      const TouchedRecord& t = touched.at(static_cast<std::size_t>(i));
      double ra = 0, dec = 0;
      // The kind decides which catalogue the index refers to. Every valid branch leaves the
      // object's position in radians in ra and dec, which the checks after the switch use.
      switch (t.kind) {
        case 'S': {
          auto s = StarRecord::decode(std::span(stars).subspan(std::size_t(t.index) * StarRecord::kSize));
          ASSERT_TRUE(s) << "star " << t.index;
          // The magnitude is a copy of the star's own, so it is compared exactly and not within a
          // tolerance.
          EXPECT_EQ(s->magnitude, t.magnitude);
          ra = s->rightAscension * kDeg, dec = s->declination * kDeg;
          break;
        }
        case 'D': {
          auto d = DeepSkyRecord::decode(std::span(deep).subspan(std::size_t(t.index) * DeepSkyRecord::kSize));
          ASSERT_TRUE(d) << "deep-sky object " << t.index;
          ra = d->rightAscension * kDeg, dec = d->declination * kDeg;
          break;
        }
        case 'M': {
          auto m = MeteorRecord::decode(std::span(meteors).subspan(std::size_t(t.index) * MeteorRecord::kSize));
          ASSERT_TRUE(m) << "meteor shower " << t.index;
          ra = m->rightAscension * kDeg, dec = m->declination * kDeg;
          break;
        }
        case 'C':
          ASSERT_LT(t.index, constellations.size());
          // Constellation positions are already in radians and take no factor.
          ra = constellations[t.index]["rightAscension"].toDouble();
          dec = constellations[t.index]["declination"].toDouble();
          break;
        // FAIL leaves the test at once, so an unknown kind does not reach the position checks with
        // ra and dec still at 0.
        default: FAIL() << "kind " << t.kind;
      }
      // The record's vector is its object's direction, and lies in the zone the tables give.
      EXPECT_NEAR(std::cos(dec) * std::cos(ra), t.x, 1e-6);
      EXPECT_NEAR(std::sin(dec), t.z, 1e-6);
      // The pair is the zone's column in right ascension and its row in declination. Zones are
      // numbered column by column: with 18 rows, column 2 and row 5 would be zone 2 * 18 + 5 = 41.
      auto [a, d] = touchedZoneOf(ra, dec);
      // Adds 1 for a record outside its zone; the total is checked once at the end, which avoids a
      // message for each misplaced record.
      misplaced += static_cast<std::size_t>(a * kTouchedZonesDec + d) != z;
    }
  EXPECT_EQ(misplaced, 0);
}

TEST(BundleSatellites, GroupsNameTheirRecords) {
  auto bytes = whole("satellitesElements.bin");
  // The file has to hold whole records, or the offsets computed from the record numbers below
  // would not match its layout.
  ASSERT_EQ(bytes.size() % SatelliteRecord::kSize, 0u);
  const Value groups = list("satellitesIndex.xml");
  ASSERT_GT(groups.size(), 3u);
  std::size_t entries = 0;
  for (const auto& [type, members] : groups.dictionary())
    for (std::size_t k = 0; k < members.size(); ++k, ++entries) {
      // A group member stores the record number together with a copy of the name, so a shifted
      // index shows up as a different name.
      auto s = SatelliteRecord::decode(
          std::span(bytes).subspan(std::size_t(members[k]["index"].toInteger()) * SatelliteRecord::kSize));
      ASSERT_TRUE(s) << type;
      EXPECT_EQ(s->name, members[k]["name"].string());
      // Characters 2 to 6, counted from 0, hold the satellite's catalogue number in both lines of
      // a two-line element set; unequal values mean that lines of two satellites were mixed.
      EXPECT_EQ(s->line1.substr(2, 5), s->line2.substr(2, 5));
      EXPECT_GT(s->orbitalPeriod, 80);
    }
  EXPECT_GT(entries, 100u);
}

// The literal lookups of a source text: localized("key") (default table) and
// localized("key", "table"); calls with a computed key or table are not literal.
std::vector<std::pair<std::string, std::string>> literalLookups(const std::string& source) {
  std::vector<std::pair<std::string, std::string>> out;
  auto skipBlanks = [&](std::size_t i) {
    while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
    return i;
  };
  // A string literal starting at i (after blanks): its text and the position after it.
  auto literal = [&](std::size_t i, std::string& text) -> std::size_t {
    i = skipBlanks(i);
    // npos tells the caller that no literal starts here, which is how a call with a variable as
    // its key is recognised.
    if (i >= source.size() || source[i] != '"') return std::string::npos;
    text.clear();
    for (++i; i < source.size() && source[i] != '"'; ++i) {
      // A backslash is dropped and the character after it taken as it is, so \" adds a quotation
      // mark to the text and does not end the literal.
      if (source[i] == '\\' && i + 1 < source.size()) ++i;
      text += source[i];
    }
    // A literal that is still open at the end of the text counts as none.
    return i < source.size() ? i + 1 : std::string::npos;
  };
  const std::string call = "localized(";
  for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
    // The character before the name must not belong to an identifier; otherwise the end of
    // "mylocalized(" would count as a call.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
    std::string key, tableName = "Localizable";
    std::size_t i = literal(at + call.size(), key);
    if (i == std::string::npos) continue;
    i = skipBlanks(i);
    if (i < source.size() && source[i] == ',') {
      std::string named;
      std::size_t j = literal(i + 1, named);
      // The table has to be a literal followed directly by the closing bracket. If the text ends
      // here, indexing a const string at its size gives a null character, which simply does not
      // match.
      if (j == std::string::npos || source[skipBlanks(j)] != ')') continue;
      tableName = named;
    } else if (i >= source.size() || source[i] != ')') {
      continue;
    }
    out.emplace_back(key, tableName);
  }
  return out;
}

TEST(BundleStrings, LiteralLookupsOfASourceText) {
  // The raw string keeps the backslashes as a source file would have them. Of the five calls, c
  // has a computed key, d a computed table and e belongs to a longer name, which leaves two.
  const std::string source = R"src(
        a = localized("Sun");
        b = localized( "helpMessage11" , "text" );
        c = localized(key);
        d = localized("Say \"hi\"", table);
        e = mylocalized("Not a lookup");
    )src";
  auto found = literalLookups(source);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], std::make_pair(std::string("Sun"), std::string("Localizable")));
  EXPECT_EQ(found[1], std::make_pair(std::string("helpMessage11"), std::string("text")));
}

// Every literal key of localized("key") or localized("key", "table") in src/ is in the
// bundle's table of that name (default "Localizable"), and so is every display-name key
// of the body list.
TEST(BundleStrings, EveryKeyTheSourcesLookUpIsInItsTable) {
  std::map<std::string, Value> tables;
  // Loads a string table on first use and keeps it, since the same few tables are asked for again
  // and again. References into a std::map stay valid when further tables are added.
  auto table = [&](const std::string& name) -> const Value& {
    auto it = tables.find(name);
    if (it == tables.end()) it = tables.emplace(name, list("en/" + name + ".strings.xml")).first;
    return it->second;
  };
  std::size_t keys = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/src")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (const auto& [key, tableName] : literalLookups(source)) {
      // Counts the lookups found, so a wrong source directory or a scanner that finds nothing
      // cannot pass unnoticed.
      ++keys;
      EXPECT_TRUE(table(tableName).dictionary().contains(key))
          << "\"" << key << "\" of " << entry.path().filename() << " missing from " << tableName
          << " (add it to tools/bundlegen/data/strings/" << tableName << ".tsv)";
    }
  }
  EXPECT_GT(keys, 0u);
  const Value bodies = list("planetsEmptyCatalog.xml");
  ASSERT_EQ(bodies.size(), 29u);
  // The display names of the bodies are keys held in data, which the scan of the sources cannot
  // find, so they are checked separately.
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_TRUE(table("Localizable").dictionary().contains(bodies[i]["locName"].string())) << i;
  // The names of the lunar feature kinds are listed by hand and looked up in the default table.
  for (const char* kind :
       {"Crater chains", "Craters", "Ridges", "Ditches", "Lakes", "Landing sites", "Seas", "Mountains", "Oceans",
        "Marshes", "Plains", "Promontory", "Rilles", "Scarps", "Bays", "Valleys"})
    EXPECT_TRUE(table("Localizable").dictionary().contains(kind)) << kind;
  EXPECT_TRUE(table("bestObjects").dictionary().contains("M31_Desc"));
  EXPECT_TRUE(table("text").dictionary().contains("helpMessage13"));
}

}  // namespace
}  // namespace velmora
