// The directory, the star and the deep-sky catalogues over small record files
// written by the test.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/RootCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "formats/DeepSkyRecords.h"
#include "formats/StarRecords.h"

using namespace velmora;
using namespace velmora::testing;

TEST(RootCatalog, DirectoryOrderAndFixedTexts) {
  Value::Array rows = RootCatalog::catalogContent();
  const char* ids[] = {"Recent",
                       "BestObjects",
                       "Sun",
                       "Moon",
                       "Planets",
                       "Satellites",
                       "Meteors",
                       "Asteroids",
                       "Comets",
                       "DwarfPlanets",
                       "MoonElements",
                       "Constellations",
                       "Stars",
                       "DoubleStars",
                       "Photos",
                       "OpenClusters",
                       "Nebulae",
                       "PlanetaryNebulae",
                       "GlobularClusters",
                       "Galaxies",
                       "GalaxyClusters",
                       "Messier",
                       "NGC",
                       "IC",
                       "Caldwell",
                       "Abell",
                       "VDB",
                       "LBN",
                       "SH-2",
                       "BND",
                       "LDN",
                       "DCLd"};
  ASSERT_EQ(rows.size(), std::size(ids));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["id"].string(), ids[i]) << i;
    EXPECT_FALSE(rows[i]["entryName"].string().empty()) << ids[i];
    // rfind from position 0 can only match at the start, so it is a prefix test: 0 when the text
    // begins with Missing, npos otherwise. The placeholder for an undefined key begins that way,
    // and no row may be one.
    EXPECT_EQ(rows[i]["entryName"].string().rfind("Missing", 0), std::string::npos) << ids[i];
  }
  // Catalogue names that no language translates.
  EXPECT_EQ(rows[21]["entryName"].string(), "Messier");
  EXPECT_EQ(rows[26]["entryName"].string(), "Van den Bergh");
  EXPECT_EQ(rows[31]["entryName"].string(), "Southern Dark Clouds");
}

TEST(RootCatalog, UnknownKeyGivesMissingEntryAndOneWarning) {
  LogCapture log;
  // Planets is a valid key for the solar-system catalogue, so this shows that StarsCatalog doesn't
  // answer for another catalogue's keys.
  Value entry = StarsCatalog::catalogContentForKey("Planets");
  EXPECT_EQ(entry["entryName"].string(), "Missing Planets");
  EXPECT_EQ(entry["id"].string(), "");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Warning catalog key Planets is undefined for StarsCatalog"), std::string::npos);
}

namespace {

StarRecord star(std::string name, std::string designation, uint32_t hd, uint32_t hip, uint32_t sao) {
  StarRecord s;
  s.name = std::move(name);
  s.designation = std::move(designation);
  s.hd = hd;
  s.hip = hip;
  s.sao = sao;
  // Degrees, as the record stores them; the catalogue hands out radians, so 101.287 comes back as
  // about 1.7678.
  s.rightAscension = 101.287f;
  s.declination = -16.716f;
  s.magnitude = 1.5f;
  return s;
}

// It only names the two files; each test writes the ones it needs. The folder must stay the first
// member, since the paths are built from it in declaration order.
struct StarFixture {
  TemporaryFolder folder;
  std::string stars = folder.file("stars_search.bin");
  std::string doubles = folder.file("doubleStarsAdditions.bin");
};

}  // namespace

TEST(StarsCatalog, RecordsFlagsAndDoubleBlocks) {
  StarFixture f;
  std::vector<StarRecord> records = {star("Sirius", "α CMa", 48915, 32349, 151881), star("", " ", 0, 0, 0)};
  records[0].doubleStar = 1;
  records[0].variableStar = 2;  // only 1 means yes
  // Star 0 has an empty block, star 1 a block whose offset lies past the file.
  DoubleStarBlock empty;
  empty.wdsId = "06451-1643";
  std::vector<uint8_t> block = empty.encode();
  // Star 0's block is the whole doubles file. Star 1 asks for bytes 4000 to 4059, which that file
  // doesn't have. Both must be set before the records are encoded below.
  records[0].doubleBlockOffset = 0;
  records[0].doubleBlockSize = static_cast<int32_t>(block.size());
  records[1].doubleBlockOffset = 4000;
  records[1].doubleBlockSize = 60;
  writeFixture(f.stars, encodeAll(records));
  writeFixture(f.doubles, block);

  StarsCatalog catalog(f.stars, f.doubles, {}, CatalogPlace());
  Value sirius = catalog.starForIndex(0);
  ASSERT_TRUE(sirius.isDictionary());
  EXPECT_EQ(sirius["kind"].string(), "S");
  EXPECT_NEAR(sirius["rightAscension"].toDouble(), 101.287 * M_PI / 180, 1e-6);
  EXPECT_TRUE(sirius["doubleStar"].toBool());
  EXPECT_FALSE(sirius["variableStar"].toBool());
  EXPECT_EQ(sirius["altitude"].toDouble(), 0.0);  // no projection
  EXPECT_FALSE(sirius["visibleToObserver"].toBool());
  const Value& addition = sirius["doubleStarAddition"];
  EXPECT_EQ(addition["wdsId"].string(), "06451-1643");
  EXPECT_TRUE(addition["individualStars"].isArray());
  EXPECT_EQ(addition["individualStars"].size(), 0u);
  EXPECT_EQ(addition["pairsDescription"].size(), 0u);

  LogCapture log;
  Value second = catalog.starForIndex(1);
  ASSERT_TRUE(second.isDictionary());
  // A bad block costs the star only its addition: the record itself is still returned.
  EXPECT_FALSE(second.dictionary().contains("doubleStarAddition"));
  EXPECT_TRUE(catalog.starForIndex(2).isNull());  // past the end of the file
  // The largest index, times the record size, would wrap round in 32 bits; it must not end up at a
  // record inside the file.
  EXPECT_TRUE(catalog.starForIndex(0xFFFFFFFFu).isNull());

  StarsCatalog missing(f.folder.file("none.bin"), f.doubles, {}, CatalogPlace());
  EXPECT_TRUE(missing.starForIndex(0).isNull());
  // The message names stars_search though the path ends in none.bin, so the name doesn't come from
  // the path.
  EXPECT_TRUE(log.contains("(stars_search) could not be opened"));
}

TEST(StarsCatalog, DisplayedNames) {
  // Each row takes away one more source, which shows the order: name, designation, HD, HIP, SAO,
  // then the plain word Star. A lone blank counts as no text and 0 as no number. Found names end
  // in a line break, the last resort doesn't.
  struct Case {
    StarRecord record;
    std::string expected;
  } cases[] = {
      {star("Sirius", "α CMa", 1, 2, 3), "Sirius\n"}, {star(" ", "α CMa", 1, 2, 3), "α CMa\n"},
      {star("", " ", 48915, 2, 3), "HD48915\n"},      {star("", " ", 0, 32349, 3), "HIP32349\n"},
      {star("", " ", 0, 0, 151881), "SAO151881\n"},   {star("", "", 0, 0, 0), "Star"},
  };
  StarFixture f;
  std::vector<StarRecord> records;
  for (const Case& c : cases) records.push_back(c.record);
  writeFixture(f.stars, encodeAll(records));
  StarsCatalog catalog(f.stars, f.doubles, {}, CatalogPlace());
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(StarsCatalog::displayedName(catalog.starForIndex(static_cast<uint32_t>(i))), cases[i].expected) << i;
}

TEST(StarsCatalog, ClosestBrightStar) {
  SkyAtMapTime sky(k2026Dec12);
  // Rows: two stars at the same distance from the point (the lower row wins), a far one.
  const float ras[] = {0.176743f, 0.5f, -0.5f, 3.0f};
  const float des[] = {0.986764f, 0.0f, 0.0f, -1.3f};
  StarsCatalog::Tables tables{{}, ras, des};
  bool visibleOnly = false;
  StarsCatalog catalog("", "", tables, sky.place(), [&] { return visibleOnly; });
  // Rows 1 and 2 lie 0.5 rad on either side of the point, while row 0 is about 1 rad away, so only
  // the tie rule decides between them.
  RaDec r = catalog.coordinatesOfClosestLuminousStarTo({0.0f, 0.0f});
  EXPECT_FLOAT_EQ(r.ra, 0.5f);
  r = catalog.coordinatesOfClosestLuminousStarTo({3.1f, -1.2f});
  EXPECT_FLOAT_EQ(r.ra, 3.0f);

  // Every star below the horizon with VisibleOnly on: row 0.
  visibleOnly = true;
  const float southRas[] = {0.5f, 1.0f};
  const float southDes[] = {-1.5f, -1.5f};
  // A declination of -1.5 rad is about -86°, which never rises at the latitude of Paris, so no
  // star passes the filter. The point lies exactly on row 1, yet row 0 comes back: the answer is
  // then a fixed one, not the nearest.
  StarsCatalog south("", "", StarsCatalog::Tables{{}, southRas, southDes}, sky.place(), [] { return true; });
  r = south.coordinatesOfClosestLuminousStarTo({1.0f, -1.5f});
  EXPECT_FLOAT_EQ(r.ra, 0.5f);
}

namespace {

DeepSkyRecord deepSky(std::string name, uint16_t messier, uint16_t ngc, uint16_t ic, float ra, float de) {
  DeepSkyRecord r;
  r.name = std::move(name);
  r.messier = messier;
  r.ngc = ngc;
  r.ic = ic;
  r.rightAscension = ra;
  r.declination = de;
  r.type = "Galaxy";
  r.constellation = "And";
  return r;
}

// Three records: 0 = M31/NGC 224 (And, galaxy), 1 = IC 5 (no name), 2 = NGC 1976 = M42.
struct DeepSkyFixture {
  DeepSkyFixture() {
    std::vector<DeepSkyRecord> records = {deepSky("Andromeda Galaxy", 31, 224, 0, 10.6847f, 41.2690f),
                                          deepSky("", 0, 0, 5, 2.0f, -10.0f),
                                          deepSky("Orion Nebula", 42, 1976, 0, 83.8221f, -5.3911f)};
    records[1].magnitude = 7.46f;
    records[1].magOk = 1;
    writeFixture(folder.file("deepsky_search.bin"), encodeAll(records));
    DeepSkyTypeLists lists;
    // The first index is the object type, the second the constellation, and the list holds record
    // indices in the order they are handed out. The lists for 0 and 1 differ in length, so reading
    // the wrong one shows.
    lists[DeepSkyIndexLayout::kGalaxies][0] = {0};
    lists[DeepSkyIndexLayout::kGalaxies][1] = {1, 0};
    lists[DeepSkyIndexLayout::kNebulae][60] = {2};
    DeepSkyNumberMaps numbers;
    for (int c = 0; c < DeepSkyIndexLayout::kCatalogueCount; ++c)
      numbers[c].assign(DeepSkyIndexLayout::kCatalogueSizes[c], 1);  // IC 5, below the horizon
    // Number n is kept at n - 1, so M31 is at 30 and NGC 224 at 223. These lines must follow the
    // fill above, which would overwrite them with record 1.
    numbers[DeepSkyIndexLayout::kMessier][30] = 0;
    numbers[DeepSkyIndexLayout::kMessier][41] = 2;
    numbers[DeepSkyIndexLayout::kNGC][223] = 0;
    numbers[DeepSkyIndexLayout::kNGC][1975] = 2;
    numbers[DeepSkyIndexLayout::kIC][4] = 1;
    table = buildDeepSkyIndex(lists, numbers);
  }
  DeepSkyCatalog catalog(CatalogPlace place = CatalogPlace()) {
    // The files and the index table belong to the fixture, so it has to outlive the catalogue. The
    // galaxy cluster file isn't written here; the test that needs it does so.
    std::string path = folder.file("deepsky_search.bin");
    return DeepSkyCatalog([path] { return path; }, folder.file("galaxiesClustersCatalogue.bin"), table.entries,
                          table.layout, place);
  }
  TemporaryFolder folder;
  DeepSkyIndexTable table;
};

}  // namespace

TEST(DeepSkyCatalog, NumbersListsAndNames) {
  DeepSkyFixture f;
  DeepSkyCatalog catalog = f.catalog();
  Value m31 = catalog.deepSkyForMessiervalue(31);
  ASSERT_TRUE(m31.isDictionary());
  EXPECT_EQ(m31, catalog.deepSkyForNGCvalue(224));
  EXPECT_EQ(m31["kind"].string(), "D");
  EXPECT_EQ(m31["imageName"].string(), "");
  // Without a projection the key is left out, not set to false.
  EXPECT_FALSE(m31.dictionary().contains("visibleToObserver"));

  // Out of the catalogue: no object, and no record index that could be mistaken for record 0.
  for (uint32_t n : {0u, 7841u, 0xFFFFFFFFu}) {
    // 0 lies before the first number and 7841 just after the last; n - 1 for 0 would wrap to a
    // huge index.
    EXPECT_TRUE(catalog.deepSkyForNGCvalue(n).isNull()) << n;
    EXPECT_EQ(catalog.deepSkyIndexForNGCvalue(n), -1) << n;
  }
  EXPECT_EQ(catalog.deepSkyIndexForNGCvalue(224), 0);
  EXPECT_EQ(catalog.deepSkyIndexForMessiervalue(42), 2);
  EXPECT_EQ(catalog.deepSkyIndexForMessiervalue(111), -1);
  EXPECT_TRUE(catalog.deepSkyForCaldwellvalue(110).isNull());

  EXPECT_EQ(catalog.numberOfGalaxiesForConstellation(1), 2u);
  Value::Array galaxies = catalog.galaxiesForConstellation(1);
  ASSERT_EQ(galaxies.size(), 2u);
  EXPECT_EQ(galaxies[0]["index"].toInteger(), 1);
  EXPECT_EQ(galaxies[1]["index"].toInteger(), 0);
  EXPECT_EQ(catalog.numberOfPlanetaryNebulaForConstellation(1), 0u);
  EXPECT_TRUE(catalog.planetaryNebulaForConstellation(1).empty());
  EXPECT_EQ(catalog.numberOfNebulaForConstellation(60), 1u);
  EXPECT_EQ(catalog.numberOfNebulaForConstellation(88), 0u);  // no such constellation

  Value ic5 = catalog.deepSkyForICvalue(5);
  EXPECT_EQ(DeepSkyCatalog::deepSkyNameForObject(ic5, false), "IC5");
  // 7.46 is rounded to one decimal and follows two blanks.
  EXPECT_EQ(DeepSkyCatalog::deepSkyNameForObject(ic5, true), "IC5  (7.5)");
  EXPECT_EQ(DeepSkyCatalog::deepSkyNameForObject(m31, true), "Andromeda Galaxy");  // magnitude unknown
  // With both numbers present the Messier one wins. There is no magnitude in the dictionary, so
  // nothing follows the name though it is asked for.
  Value::Dictionary messierOnly{{"name", ""}, {"messier", 3}, {"NGC", 5272}};
  EXPECT_EQ(DeepSkyCatalog::deepSkyNameForObject(Value(messierOnly), true), "M3");
}

TEST(DeepSkyCatalog, VisibilityWritesEveryByte) {
  DeepSkyFixture f;
  SkyAtMapTime sky(k2026Dec12);  // 03:00 UTC at Paris: M31 and M42 are up, IC 5 is down
  DeepSkyCatalog catalog = f.catalog(sky.place());
  // The fill value is neither 0 nor 1, so a byte that the call skips fails the check.
  std::vector<uint8_t> bytes(110, 0xAA);
  catalog.messierVisibilityFrom(1, 110, bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Byte i belongs to M i + 1. The other 108 numbers point to IC 5, which is down, so they must
    // be written as 0.
    const uint8_t expected = (i == 30 || i == 41) ? 1 : 0;
    EXPECT_EQ(bytes[i], expected) << "M" << i + 1;
  }
  EXPECT_GT(catalog.deepSkyForMessiervalue(42)["altitude"].toDouble(), 0.0);
  EXPECT_LT(catalog.deepSkyForICvalue(5)["altitude"].toDouble(), 0.0);

  // A file that can't be read still leaves a buffer of zeros, not the caller's bytes.
  DeepSkyCatalog missing([] { return std::string("/nonexistent/deepsky_search.bin"); }, "", f.table.entries,
                         f.table.layout, sky.place());
  // Refilled because the first call left mostly zeros, which would hide a call that writes
  // nothing.
  std::fill(bytes.begin(), bytes.end(), 0xAA);
  missing.messierVisibilityFrom(1, 110, bytes);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 110);
  // A range longer than the buffer writes only the buffer.
  std::vector<uint8_t> small(3, 0xAA);
  catalog.ngcVisibilityFrom(1974, 7840, small);
  EXPECT_EQ(small, (std::vector<uint8_t>{0, 0, 1}));  // NGC 1974, 1975: IC 5; NGC 1976: M42
}

TEST(DeepSkyCatalog, GalaxyClusters) {
  DeepSkyFixture f;
  AbellRecord a;
  a.number = 426;
  a.abellId = "ACO 426";
  a.rightAscension = 49.95f;
  a.declination = 41.52f;
  a.radius = 60.0f;
  a.richness = 2;
  // The file holds a single record, so index 0 can be read and index 1 already lies past the end
  // of the data.
  writeFixture(f.folder.file("galaxiesClustersCatalogue.bin"), encodeAll(std::vector<AbellRecord>{a}));
  DeepSkyCatalog catalog = f.catalog();
  Value cluster = catalog.galaxyClusterForIndex(0);
  EXPECT_EQ(cluster["abellId"].string(), "ACO 426");
  EXPECT_EQ(cluster["richness"].toInteger(), 2);
  EXPECT_FALSE(cluster.dictionary().contains("kind"));
  EXPECT_TRUE(catalog.galaxyClusterForIndex(1).isNull());  // short file
  // Capture starts after the short-file lookup, so a message from that one wouldn't count here.
  LogCapture log;
  EXPECT_TRUE(catalog.galaxyClusterForIndex(300).isNull());
  EXPECT_TRUE(log.lines().empty());  // refused before any file is opened
}
