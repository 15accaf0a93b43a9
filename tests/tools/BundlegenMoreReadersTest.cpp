// The readers of the second family of sources on small files written here: the
// meteor-shower table, strings tables, place list, satellite element sets, lunar
// nomenclature, the splitting of comet and asteroid names, and the superclusters' galaxies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "LunarWriter.h"
#include "MeteorsWriter.h"
#include "MinorBodiesWriter.h"
#include "PlacesWriter.h"
#include "SatellitesWriter.h"
#include "StringsWriter.h"
#include "space/SpaceTablesWriter.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::bundlegen {
namespace {

using velmora::testing::TemporaryFolder;

// Nine tab-separated column names, put in front of the good rows and of each bad one, so that a
// refusal further down comes from the row and not from its heading.
const char* kHeader = "id\tcode\tname\tra\tdec\tstart\tpeak\tstop\tzhr\n";

TEST(MeteorShowerTable, ReadsRowsAndRefusesBadOnes) {
  TemporaryFolder t("bundlegen");
  std::vector<MeteorRecord> out;
  ASSERT_TRUE(readMeteorShowers(t.write("ok.tsv", std::string("# comment\n") + kHeader +
                                                      "7\tPER\tPerseids\t48\t58\t07-17\t08-12\t08-24\t100\n"
                                                      "170\tJBO\tJune Boötids\t224\t48\t06-22\t06-27\t07-02\tvar\n"),
                                out));
  // The comment line and the heading give no record, which leaves two of the four lines.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].id, 7u);
  EXPECT_EQ(out[0].monthStart, 7);
  EXPECT_EQ(out[0].dayStop, 24);
  EXPECT_EQ(out[0].rating, MeteorRecord::kStrong);
  EXPECT_EQ(out[1].zhr, 0.0f);
  // A rate of "var" is accepted: it is stored as 0 and rated irregular, where a plain number is
  // rated by its size.
  EXPECT_EQ(out[1].rating, MeteorRecord::kIrregular);
  // The medium class begins at exactly 10, so 9.9 is still weak.
  EXPECT_EQ(meteorRating(9.9f), MeteorRecord::kWeak);
  EXPECT_EQ(meteorRating(10), MeteorRecord::kMedium);

  // Each entry is a shower row with one fault, so a refusal points at the check for that fault.
  // The last has an id that is not a number.
  const char* bad[] = {
      "7\tPER\tPerseids\t48\t58\t13-17\t08-12\t08-24\t100\n",  // month 13
      "7\tPER\tPerseids\t48\t95\t07-17\t08-12\t08-24\t100\n",  // declination beyond the pole
      "7\tPER\tA name far too long for its field\t48\t58\t07-17\t08-12\t08-24\t100\n",
      "7\tPER\tPerseids\t48\t58\t07-17\t08-12\t08-24\n",  // a column short
      "x\tPER\tPerseids\t48\t58\t07-17\t08-12\t08-24\t100\n",
  };
  for (const char* line : bad) {
    std::vector<MeteorRecord> none;
    EXPECT_FALSE(readMeteorShowers(t.write("bad.tsv", std::string(kHeader) + line), none)) << line;
  }
  std::vector<MeteorRecord> none;
  // file() only names a path while write() also creates the file, so this reader meets a file that
  // does not exist.
  EXPECT_FALSE(readMeteorShowers(t.file("missing.tsv"), none));
}

TEST(StringsTable, KeysTextsAndRepeatedKeys) {
  TemporaryFolder t("bundlegen");
  std::map<std::string, std::string> out;
  // The doubled backslash puts a backslash and the letter n into the file; the reader must turn
  // the two into a real line break, since a text has to stay on one line of the table.
  ASSERT_TRUE(readStringsTable(t.write("a.tsv", "# c\nSun\tSun\nhelp\tLine one\\nline two\n"), out));
  EXPECT_EQ(out["help"], "Line one\nline two");
  std::map<std::string, std::string> again;
  // A repeated key fails the whole table rather than letting the first or last text win.
  EXPECT_FALSE(readStringsTable(t.write("b.tsv", "Sun\tSun\nSun\tSol\n"), again));
  EXPECT_FALSE(readStringsTable(t.write("c.tsv", "no tab here\n"), again));
  // The first argument chooses the prefix (0 gives M, 3 gives CALDWELL, 5 gives Meteor) and the
  // second is the number written after it.
  EXPECT_EQ(bestObjectDescriptionKey(0, 31), "M31_Desc");
  EXPECT_EQ(bestObjectDescriptionKey(3, 14), "CALDWELL14_Desc");
  EXPECT_EQ(bestObjectDescriptionKey(5, 7), "Meteor7_Desc");
}

TEST(PlaceList, KeepsPlacesWithZoneAndCountryMostPopulousFirst) {
  TemporaryFolder t("bundlegen");
  std::string countries = t.write("countries.txt", "#ISO\tISO3\tNum\tfips\tCountry\nFR\tFRA\t250\tFR\tFrance\n");
  // Builds one line in the GeoNames column layout. The runs of tabs are empty columns and must
  // keep their length: they put the population in the fifteenth column and the zone in the
  // eighteenth.
  auto row = [](const char* name, const char* lat, const char* lon, const char* cc, const char* pop, const char* zone) {
    return std::string("1\t") + name + "\t" + name + "\t\t" + lat + "\t" + lon + "\tP\tPPL\t" + cc + "\t\t\t\t\t\t" +
           pop + "\t\t\t" + zone + "\t2020-01-01\n";
  };
  // Lyon is written before Paris so that the order of the result shows a sort by population. The
  // last three rows each fail one test: a latitude of 95, a country code absent from the country
  // list, and UTC in place of a regional zone.
  std::string cities = t.write("cities.txt", row("Lyon", "45.748", "4.847", "FR", "522969", "Europe/Paris") +
                                                 row("Paris", "48.853", "2.349", "FR", "2138551", "Europe/Paris") +
                                                 row("Nowhere", "95", "2", "FR", "10", "Europe/Paris") +
                                                 row("Atlantis", "10", "2", "XX", "10", "Europe/Paris") +
                                                 row("Zoneless", "10", "2", "FR", "10", "UTC"));
  std::vector<Place> places;
  ASSERT_TRUE(readPlaces(cities, countries, places));
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].city, "Paris");
  EXPECT_EQ(places[0].country, "France");
  EXPECT_EQ(places[1].zone, "Europe/Paris");
  std::vector<Place> none;
  EXPECT_FALSE(readPlaces(t.file("missing.txt"), countries, none));
}

TEST(SatelliteElements, DerivedFactsAndDamagedLines) {
  // An element set of the space station (checksums valid).
  const std::string l1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
  // The last digit of each line is its checksum: the sum of the digits before it, a minus sign
  // counting as 1, modulo 10.
  const std::string l2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
  SatelliteRecord s;
  ASSERT_TRUE(satelliteFromElements("ISS (ZARYA)", l1, l2, s));
  EXPECT_EQ(s.noradCatalogNumber, "25544");
  // The two-digit launch year 98 is expanded to 1998, and the launch number is set off by a
  // hyphen.
  EXPECT_EQ(s.internationalDesignator, "1998-067A");
  EXPECT_NEAR(s.orbitalPeriod, 1440 / 15.72125391, 1e-3);
  EXPECT_NEAR(s.inclination, 51.6416, 1e-4);
  // This mean motion gives a semi-major axis near 6731 km; the eccentricity of 0.00067 shifts it
  // by about 4.5 km each way. Less an Earth radius of 6378 km, that is roughly 348 and 358 km,
  // well within the tolerance.
  EXPECT_NEAR(s.perigeeAltitude, 350, 15);
  EXPECT_NEAR(s.apogeeAltitude, 360, 15);
  std::string damaged = l2;
  // Replaces a decimal point, which counts nothing in the checksum, by a 9, so the sum no longer
  // ends in the stored digit.
  damaged[20] = '9';  // checksum no longer matches
  EXPECT_FALSE(satelliteFromElements("x", l1, damaged, s));
  EXPECT_FALSE(satelliteFromElements("x", l1, l2.substr(0, 60), s));
  std::string other = l2;
  other.replace(2, 5, "25545");  // lines of two different satellites
  other[68] = static_cast<char>('0' + (other[68] - '0' + 1) % 10);
  EXPECT_FALSE(satelliteFromElements("x", l1, other, s));
}

TEST(LunarNomenclature, KindsOriginsChildrenAndFarSide) {
  TemporaryFolder t("bundlegen");
  std::string path = t.file("nomenclature.dat");
  // The nomenclature is read from a gzip file, so the sample is written through zlib.
  gzFile f = gzopen(path.c_str(), "wb");
  const char* text =
      "# header\n"
      "# TRANSLATORS: (Moon); Nicolaus; Polish astronomer (1473-1543).\n"
      "Moon\t1296\t_(\"Copernicus\",\"crater\")\tAA\t9.620900\t339.921400\t96.0699\n"
      "Moon\t8421\t_(\"Copernicus A\",\"satellite feature\")\tSF\t9.5\t341.0\t3.2\n"
      "Moon\t8422\t_(\"Copernicus B\",\"satellite feature\")\tSF\t7.5\t337.6\t7.5\n"
      "Moon\t3678\t_(\"Mare Imbrium\",\"mare\")\tME\t34.724400\t345.091400\t1145.53\n"
      "Moon\t9\t_(\"Reiner Gamma\",\"albedo feature\")\tAL\t7.5\t301.0\t70\n"
      "Mars\t1297\t_(\"Copernicus\",\"crater\")\tAA\t-48.8\t191.2\t301.8\n"
      "Moon\t100\t_(\"Far One\",\"crater\")\tAA\t10\t150\t30\n";
  gzputs(f, text);
  // Closing writes out the rest of the compressed data; the reader would otherwise find an
  // incomplete file.
  gzclose(f);
  std::vector<LunarFeature> out;
  ASSERT_TRUE(readLunarFeatures(path, out));
  ASSERT_EQ(out.size(), 3u);                    // the albedo feature, the satellite features and Mars are not listed
  EXPECT_EQ(out[0].record.name, "Copernicus");  // craters (kind 1) before seas (kind 6), by name
  EXPECT_EQ(out[1].record.name, "Far One");
  EXPECT_EQ(out[2].record.kind, LunarFeatureRecord::kSea);
  // Longitudes above 180 degrees become negative: 339.9214 - 360 = -20.0786.
  EXPECT_NEAR(out[0].record.longitude, -20.0786, 1e-4);
  // Copernicus A and B get no entry of their own but are counted on their parent crater.
  EXPECT_EQ(out[0].record.nbChildren, 2);
  // The origin comes from the translators' comment above the row, without its "(Moon);" part. It
  // belongs to that row alone: Mare Imbrium, further down, has none.
  EXPECT_EQ(out[0].origin, "Nicolaus; Polish astronomer (1473-1543).");
  EXPECT_TRUE(out[2].origin.empty());
  // Longitude 150 is more than 90 degrees from the middle of the near side.
  EXPECT_EQ(out[1].record.hiddenFace, 1);
  EXPECT_EQ(out[2].record.displayedPermanently, 1);
  EXPECT_EQ(lunarKindOfCode("SF"), -1);
  std::vector<LunarFeature> none;
  EXPECT_FALSE(readLunarFeatures(t.file("missing.dat"), none));
}

TEST(MinorBodyNames, DesignationsAndNamesApart) {
  struct CometCase {
    const char* full;
    const char* code;
    const char* name;
  };
  // The slash ends the code only in numbered comets such as 1P; in C/2020 F3 it is part of the
  // code, and the name stands in brackets. A comet without a name gets its code for both.
  for (CometCase c : {CometCase{"    1P/Halley", "1P", "Halley"},
                      {"C/2020 F3 (NEOWISE)", "C/2020 F3", "NEOWISE"},
                      {"  51P/Harrington-A", "51P", "Harrington-A"},
                      {"C/1999 S4", "C/1999 S4", "C/1999 S4"}}) {
    std::string code, name;
    splitCometName(c.full, code, name);
    EXPECT_EQ(code, c.code) << c.full;
    EXPECT_EQ(name, c.name) << c.full;
  }
  struct AsteroidCase {
    const char* full;
    long number;
    const char* name;
  };
  // A numbered asteroid loses the designation in brackets; an unnumbered one has number 0 and
  // takes that designation as its name.
  for (AsteroidCase c : {AsteroidCase{"     1 Ceres (A801 AA)", 1, "Ceres"},
                         {"       (2020 KT11)", 0, "2020 KT11"},
                         {" 90377 Sedna (2003 VB12)", 90377, "Sedna"}}) {
    // Starts at -1 so that the expected 0 must have been written by the call.
    long number = -1;
    std::string name;
    splitAsteroidName(c.full, number, name);
    EXPECT_EQ(number, c.number) << c.full;
    EXPECT_EQ(name, c.name) << c.full;
  }
}

TEST(MinorBodyTables, IncompleteRowsAreLeftOutAndMalformedFilesFail) {
  TemporaryFolder t("bundlegen");
  std::vector<AsteroidEntry> asteroids;
  // The rows hold bare values in the order of this list, so a column added here needs a value in
  // each row below.
  std::string fields =
      R"js("fields":["full_name","neo","H","diameter","extent","albedo","rot_per","epoch_mjd","e","a","i","om","w","ma","class"])js";
  std::string path = t.write("a.json", "{" + fields + R"js(,"data":[
        ["  2 Pallas (A802 FA)","N","4.13","513","","0.155","7.8","59800","0.23","2.77","34.8","172.9","310.9","211.5","MBA"],
        ["  3 Juno","N","5.3",null,null,null,null,"59800","0.26","2.67","12.99","169.8","247.7","217.6","MBA"],
        ["  4 Broken","N","5.3",null,null,null,null,"59800","1.2","2.67","12.99","169.8","247.7","217.6","MBA"]]})js");
  ASSERT_TRUE(readAsteroids(path, asteroids));
  // An eccentricity of 1.2 drops its row only; the file is still accepted.
  ASSERT_EQ(asteroids.size(), 2u);              // the hyperbolic row is left out
  EXPECT_EQ(asteroids[0].record.name, "Juno");  // folded-name order
  EXPECT_EQ(asteroids[1].record.albedo, 0.155f);
  EXPECT_EQ(asteroids[1].information, "Rotation period: 7.8 h.");
  // Without an albedo, the one giving H at 1 AU: -2.5 log10(2/3 p ρ²) - 26.73 = H.
  const Asteroid& juno = asteroids[0].record;
  double rho = 8.021504547204718e-09;
  // Juno's row has neither albedo nor diameter. Putting the stored albedo back into the formula
  // must return the row's H of 5.3.
  EXPECT_NEAR(-2.5 * std::log10(2.0 / 3 * juno.albedo * rho * rho) - 26.73, 5.3, 1e-4);
  std::vector<AsteroidEntry> none;
  EXPECT_FALSE(readAsteroids(t.write("bad.json", "{\"fields\": 3}"), none));
  // The text breaks off inside the first row, which fails the whole file, unlike a complete row
  // with unusable values.
  EXPECT_FALSE(readAsteroids(t.write("trunc.json", "{" + fields + ",\"data\":[[\"1 Ceres\""), none));
}

}  // namespace
}  // namespace velmora::bundlegen

namespace velmora::bundlegen {
namespace {

// The galaxies of the superclusters: a distance from the catalogue or from the redshift
// (H0 = 70 km/s/Mpc), kept only between 100,000 and 730 million light-years, the
// brightest kept, nearest first; a short catalogue gives what it has.
TEST(SuperClusterGalaxies, DistancesLimitsAndOrder) {
  // A distance of 0 stands for none in the catalogue, and a redshift of 99 for none measured.
  auto galaxy = [](int32_t type, double ra, double dec, float v, double ly, double z) {
    DsoObject o;
    o.type = type, o.ra = ra, o.dec = dec, o.vMag = v, o.distanceLy = ly, o.redshift = z;
    return o;
  };
  const std::vector<DsoObject> dso = {
      galaxy(kGalaxy, 0, 0, 12, 5e7, 99),                 // catalogue distance
      galaxy(kGalaxy, 90, 0, 10, 0, 0.01),                // redshift only: 42.8 Mpc, 139.6 million ly
      galaxy(kInteractingGalaxies, 0, 90, 11, 2e6, 0.5),  // the catalogue distance wins over the redshift
      galaxy(kGalaxy, 0, 0, 9, 391, 99),                  // inside the Milky Way: a catalogue error
      galaxy(kGalaxy, 0, 0, 9, 8e8, 99),                  // beyond 730 million ly
      galaxy(kGalaxy, 0, 0, 9, 0, 99),                    // no distance at all
      galaxy(kGlobularCluster, 0, 0, 5, 3e4, 99),         // no galaxy
  };
  // Must exist before the table is made, so that it catches the message about the short count.
  velmora::testing::LogCapture log;
  GalaxyTable t = makeSuperClusterGalaxies(dso);
  ASSERT_EQ(t.count(), 3u);
  EXPECT_TRUE(log.contains("holds 3 galaxies with a distance, not 5642"));
  // Nearest first, in units of 2e7 ly.
  EXPECT_NEAR(t.positions[2], 2e6 / 2e7, 1e-6);  // toward the pole
  // Positions are x, y, z triples in one flat array, so index 3 is the x of the second galaxy: 5e7
  // / 2e7 = 2.5.
  EXPECT_NEAR(t.positions[3], 5e7 / 2e7, 1e-5);
  // The y of the third galaxy, which lies at right ascension 90 degrees: 139.6 million / 20
  // million, about 6.98. Its x, checked next, is therefore 0.
  EXPECT_NEAR(t.positions[7], 299792.458 * 0.01 / 70 * 3.26156e6 / 2e7, 1e-4);
  EXPECT_NEAR(t.positions[6], 0, 1e-6);
  // Four bytes per galaxy in the order of the positions, so these belong to the nearest one.
  EXPECT_EQ((std::vector<uint8_t>(t.colors.begin(), t.colors.begin() + 4)), (std::vector<uint8_t>{153, 192, 243, 127}));
  // The table survives its own encoding.
  auto back = GalaxyTable::decode(t.encode());
  ASSERT_TRUE(back);
  // Compared exactly, not within a tolerance: encoding may not round the coordinates.
  EXPECT_EQ(back->positions, t.positions);
}

}  // namespace
}  // namespace velmora::bundlegen
