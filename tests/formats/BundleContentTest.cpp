// Spot checks of the generated bundle and of the tables generated with it: known
// objects at their catalogue positions and magnitudes, and every index entry
// pointing at the record it names.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "formats/BestObjectRecord.h"
#include "formats/BundleTables.h"
#include "formats/DeepSkyRecords.h"
#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {
namespace {

// Loads the generated catalogue files, decodes them into records and compares them with hard-coded
// sky data and with each other. Binary files are read as bytes and cut into fixed-size records, so
// a record's place in the vector is the number by which index tables and lists refer to it. The
// tests follow those numbers, and byte offsets into the double-star file, and check that the
// record reached is the one meant. The tables from BundleTables.h are checked against the files in
// the same way, since the two have to be generated together.
const std::string kBundle = VELMORA_BUNDLE_DIR;

// A failed read gives an empty vector instead of an error, so a missing file shows up in the size
// assertions of the tests.
std::vector<uint8_t> whole(const char* name) {
  auto b = readWholeFile(kBundle + "/" + name, 1u << 30);
  return b ? *b : std::vector<uint8_t>{};
}

// R has to offer kSize and a static decode that takes a span of kSize bytes. Record i comes from
// byte i * kSize, which keeps vector positions equal to the record numbers stored in the index
// tables.
template <typename R>
std::vector<R> all(const char* name) {
  std::vector<R> out;
  auto bytes = whole(name);
  // The bound admits whole records only: with a record size of 100, a file of 250 bytes gives the
  // records at 0 and 100, and the last 50 bytes are left out.
  for (std::size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize)
    out.push_back(*R::decode(std::span(bytes).subspan(at, R::kSize)));
  return out;
}

// Sky separation in arcseconds of two positions in degrees.
double arcsec(double ra1, double dec1, double ra2, double dec2) {
  // Factor from degrees to radians; dividing by it below turns the angle back into degrees, and
  // 3600 turns those into arcseconds.
  const double k = std::numbers::pi / 180;
  // Cosine rule on the sphere. Two points on the equator one degree apart give c = cos(1 degree),
  // and so 3600 arcseconds.
  double c =
      std::sin(dec1 * k) * std::sin(dec2 * k) + std::cos(dec1 * k) * std::cos(dec2 * k) * std::cos((ra1 - ra2) * k);
  // For nearly equal positions rounding can lift c just above 1, where acos would return NaN and
  // the comparisons made with the result would fail.
  return std::acos(std::min(1.0, c)) / k * 3600;
}

TEST(BundleStars, BrightStarsAtTheirCataloguePositions) {
  // J2000 positions of the Hipparcos catalogue; magnitudes within the catalogue's
  // 0.05-magnitude steps.
  struct Known {
    uint32_t hip;
    const char* name;
    double ra, dec;
    float mag;
    uint32_t hd;
  };
  const Known known[] = {
      {32349, "Sirius", 101.287155, -16.716116, -1.46f, 48915},
      {11767, "Polaris", 37.954561, 89.264109, 1.97f, 8890},
      {27989, "Betelgeuse", 88.792939, 7.407064, 0.45f, 39801},
      {30438, "Canopus", 95.987958, -52.695661, -0.62f, 45348},
  };
  std::vector<StarRecord> stars;
  // The file runs from bright to faint, so these very bright stars are found among the first 3000
  // records without loading the rest.
  for (uint64_t i = 0; i < 3000; ++i) {
    auto bytes = readRecord(kBundle + "/stars_search.bin", i, StarRecord::kSize);
    ASSERT_TRUE(bytes) << "record " << i;
    stars.push_back(*StarRecord::decode(*bytes));
  }
  for (const Known& k : known) {
    // The Hipparcos number is the key of the search; name, position, magnitude and HD number are
    // then independent checks of the record found.
    auto it = std::find_if(stars.begin(), stars.end(), [&](auto& s) { return s.hip == k.hip; });
    ASSERT_NE(it, stars.end()) << k.name;
    EXPECT_EQ(it->name, k.name);
    EXPECT_LT(arcsec(it->rightAscension, it->declination, k.ra, k.dec), 1.0) << k.name;
    EXPECT_NEAR(it->magnitude, k.mag, 0.08) << k.name;
    EXPECT_EQ(it->hd, k.hd) << k.name;
  }
  auto sirius = std::find_if(stars.begin(), stars.end(), [](auto& s) { return s.hip == 32349; });
  // The two escaped bytes are the UTF-8 form of the Greek letter alpha.
  EXPECT_EQ(sirius->designation, "\xCE\xB1 CMa");
  EXPECT_NEAR(sirius->distance, 8.6, 0.1);  // light years
  // The bits above the low 16 hold the letter of the spectral class as a character code, here 0x41
  // for 'A'; the low 16 bits are not compared.
  EXPECT_EQ(sirius->spectrumCode >> 16, 'A');
  // The brightest record is Sirius: the file runs from bright to faint.
  EXPECT_EQ(stars[0].hip, 32349u);
}

TEST(BundleStars, DoubleBlocksAndProgramTablesPointAtRealRecords) {
  auto stars = all<StarRecord>("stars_search.bin");
  ASSERT_GT(stars.size(), 590000u);
  auto additions = whole("doubleStarsAdditions.bin");
  // Relies on record 0 being Sirius, which the test of the bright stars checks by its Hipparcos
  // number.
  const StarRecord* sirius = &stars[0];
  // An offset of -1 marks a star without a block, so it must be ruled out before the offset is
  // used to cut the span.
  ASSERT_NE(sirius->doubleBlockOffset, -1);
  auto block =
      DoubleStarBlock::decode(std::span(additions).subspan(sirius->doubleBlockOffset, sirius->doubleBlockSize));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->wdsId, "06451-1643");
  ASSERT_FALSE(block->pairs.empty());

  // The table holds 16-bit record numbers, so it can reach no further than record 65535, the
  // bright front part of a file of over 590000 stars.
  auto main = bundle::mainStars();
  ASSERT_EQ(main.size(), bundle::kMainStarCount);
  for (uint16_t i : main) {
    ASSERT_LT(i, stars.size());
    EXPECT_FALSE(stars[i].name.empty()) << "main star record " << i;
  }
  // Right ascensions and declinations are parallel tables: the same row in both belongs to one
  // star, hence the equal sizes asked for below.
  auto ra = bundle::brightStarRightAscensions();
  auto dec = bundle::brightStarDeclinations();
  ASSERT_EQ(ra.size(), bundle::kBrightStarCount);
  ASSERT_EQ(dec.size(), bundle::kBrightStarCount);
  // Row 0 is the brightest star, Sirius, in radians.
  EXPECT_NEAR(ra[0], 101.287155 * std::numbers::pi / 180, 1e-5);
  // In radians Sirius lies near 1.76779 and -0.29175; the tolerance of 1e-5 is about 2 arcseconds.
  EXPECT_NEAR(dec[0], -16.716116 * std::numbers::pi / 180, 1e-5);
  for (std::size_t i = 0; i < ra.size(); ++i) {
    // Right ascension has to be normalised to the half-open range from 0 to 2 pi, so a full turn
    // is stored as 0. Declination may reach both poles, so its bound is inclusive.
    EXPECT_GE(ra[i], 0.0f);
    EXPECT_LT(ra[i], 2 * std::numbers::pi);
    EXPECT_LE(std::fabs(dec[i]), std::numbers::pi / 2);
  }
}

// A double or multiple system: the brightest member is A, the companions lettered outwards
// from it (a close pair Aa-Ab), each pair measured from A. Mizar's companion at 14" is B and
// Alcor, 12' away, C; Albireo's close companion is Ab and its famous companion B. Every
// block letters its components once, and a Hipparcos star split into component records
// carries its name and designation on one record only.
TEST(BundleStars, DoubleSystemsLetterTheirComponentsOutwardsFromTheBrightest) {
  auto stars = all<StarRecord>("stars_search.bin");
  auto additions = whole("doubleStarsAdditions.bin");
  ASSERT_GT(stars.size(), 590000u);
  struct Component {
    const char* letter;
    float mag;
  };
  struct Pair {
    const char *star1, *star2;
    double positionAngle, separation;  // degrees, arcseconds
  };
  // One expected system: the name and Hipparcos number find the star records, the rest describes
  // the block they lead to. Components and pairs are listed in the order in which the block must
  // store them.
  struct System {
    const char* name;
    uint32_t hip;
    const char* wds;
    std::vector<Component> components;
    std::vector<Pair> pairs;
  };
  const System systems[] = {
      {"Mizar",
       65378,
       "13239+5456",
       {{"A", 2.20f}, {"B", 3.85f}, {"C", 3.95f}},
       {{"A", "B", 152.0, 14.4}, {"A", "C", 71.5, 709.0}}},
      {"Albireo",
       95947,
       "19307+2758",
       {{"Aa", 3.35f}, {"Ab", 5.45f}, {"B", 5.10f}},
       {{"Aa", "Ab", 130.0, 0.4}, {"A", "B", 54.3, 34.5}}},
  };
  for (const System& system : systems) {
    SCOPED_TRACE(system.name);
    // Two independent searches over the whole file: records that carry the name, and records that
    // share the Hipparcos number.
    std::vector<std::size_t> named, ofHip;
    for (std::size_t i = 0; i < stars.size(); ++i) {
      if (stars[i].name == system.name) named.push_back(i);
      if (stars[i].hip == system.hip) ofHip.push_back(i);
    }
    ASSERT_EQ(named.size(), 1u);
    ASSERT_GE(ofHip.size(), 2u);  // the Hipparcos star in two component records
    // Of the records that share the Hipparcos number, the first one in the file carries the name.
    EXPECT_EQ(named[0], ofHip[0]);
    const StarRecord& star = stars[named[0]];
    ASSERT_NE(star.doubleBlockOffset, -1);
    auto block = DoubleStarBlock::decode(std::span(additions).subspan(star.doubleBlockOffset, star.doubleBlockSize));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->wdsId, system.wds);
    // Sizes are asserted before the loop because it indexes the block's components by the
    // positions of the expected ones.
    ASSERT_EQ(block->components.size(), system.components.size());
    for (std::size_t k = 0; k < system.components.size(); ++k) {
      EXPECT_EQ(block->components[k].component, system.components[k].letter) << k;
      EXPECT_NEAR(block->components[k].mag, system.components[k].mag, 0.03) << k;
    }
    // The first component is the origin of the block's x and y.
    EXPECT_EQ(block->components[0].x, 0);
    EXPECT_EQ(block->components[0].y, 0);
    ASSERT_EQ(block->pairs.size(), system.pairs.size());
    for (std::size_t k = 0; k < system.pairs.size(); ++k) {
      const Pair& p = system.pairs[k];
      EXPECT_EQ(block->pairs[k].star1, p.star1) << k;
      EXPECT_EQ(block->pairs[k].star2, p.star2) << k;
      // The tolerance grows with the separation: 2 percent plus 0.1 arcseconds allows about 14.3
      // for Alcor at 709 and about 0.11 for Albireo's close pair at 0.4.
      EXPECT_NEAR(block->pairs[k].separation, p.separation, p.separation * 0.02 + 0.1) << k;
      EXPECT_NEAR(block->pairs[k].positionAngle, p.positionAngle, 2.0) << k;
    }
  }

  // Several star records can point at the same block; the set of offsets makes the loop below
  // decode and check a block once.
  std::set<std::size_t> blocksSeen;
  std::map<uint32_t, int> namedOfHip;
  for (const StarRecord& star : stars) {
    // Stars without a Hipparcos number hold 0 and are left out, since they would otherwise all
    // count as one star. A new map entry starts at 0, so the first named record brings the count
    // to 1 and a second one fails.
    if (star.hip != 0 && (!star.name.empty() || !star.designation.empty()))
      EXPECT_EQ(++namedOfHip[star.hip], 1) << "HIP " << star.hip << " named twice: " << star.name;
    // The sign is tested first, so a negative offset is neither converted to an unsigned value nor
    // put into the set. The insert reports false for an offset met before, which skips the block.
    if (star.doubleBlockOffset < 0 || !blocksSeen.insert(std::size_t(star.doubleBlockOffset)).second) continue;
    auto block = DoubleStarBlock::decode(std::span(additions).subspan(star.doubleBlockOffset, star.doubleBlockSize));
    ASSERT_TRUE(block);
    std::set<std::string> letters;
    for (const auto& c : block->components)
      EXPECT_TRUE(letters.insert(c.component).second) << block->wdsId << " letters " << c.component << " twice";
  }
}

// Pairs the records of the deep-sky file with the index over the generated tables. The file is
// loaded again for each test, and a failed assertion in SetUp keeps the test body from running on
// too few records.
class BundleDeepSky : public ::testing::Test {
 protected:
  void SetUp() override {
    records = all<DeepSkyRecord>("deepsky_search.bin");
    ASSERT_GT(records.size(), 13000u);
  }
  // Goes from a catalogue number through the index to the record. The reference points into
  // records, so two numbers of the same object give the same address.
  const DeepSkyRecord& byNumber(DeepSkyIndexLayout::Catalogue c, uint32_t n) {
    auto i = index.recordForNumber(c, n);
    // The ASSERT macros return without a value and cannot stand in a function with a result, so
    // expectations record the failure here, and at() throws for an index beyond the records.
    EXPECT_TRUE(i);
    EXPECT_LT(*i, records.size());
    return records.at(*i);
  }
  std::vector<DeepSkyRecord> records;
  DeepSkyIndex index{bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout()};
};

TEST_F(BundleDeepSky, KnownObjectsAtTheirCataloguePositions) {
  struct Known {
    DeepSkyIndexLayout::Catalogue cat;
    uint32_t n;
    double ra, dec;
    float mag;
    const char* con;
    const char* type;
  };
  const Known known[] = {
      {DeepSkyIndexLayout::kMessier, 31, 10.6847, 41.2690, 3.4f, "And", "Galaxy"},
      {DeepSkyIndexLayout::kMessier, 42, 83.8221, -5.3911, 4.0f, "Ori", "HII region"},
      {DeepSkyIndexLayout::kNGC, 104, 6.0236, -72.0813, 4.1f, "Tuc", "Globular cluster"},    // 47 Tucanae
      {DeepSkyIndexLayout::kNGC, 5139, 201.6968, -47.4795, NAN, "Cen", "Globular cluster"},  // omega Centauri
  };
  for (const Known& k : known) {
    const DeepSkyRecord& d = byNumber(k.cat, k.n);
    // One arcminute is allowed here, against one arcsecond for stars: these objects are extended
    // and their centres less sharply defined.
    EXPECT_LT(arcsec(d.rightAscension, d.declination, k.ra, k.dec), 60) << k.n;
    // NAN in the table above marks an object whose magnitude is not compared, as for NGC 5139.
    if (!std::isnan(k.mag)) {
      EXPECT_TRUE(d.magOk) << k.n;
      EXPECT_NEAR(d.magnitude, k.mag, 0.5) << k.n;
    }
    EXPECT_EQ(d.constellation, k.con) << k.n;
    EXPECT_EQ(d.type, k.type) << k.n;
  }
  // Addresses are compared, not contents: M31 is NGC 224 and M42 is NGC 1976, and both numbers
  // must lead to one shared record, not to two equal copies.
  EXPECT_EQ(&byNumber(DeepSkyIndexLayout::kMessier, 31), &byNumber(DeepSkyIndexLayout::kNGC, 224));
  EXPECT_EQ(&byNumber(DeepSkyIndexLayout::kMessier, 42), &byNumber(DeepSkyIndexLayout::kNGC, 1976));
  EXPECT_GT(byNumber(DeepSkyIndexLayout::kMessier, 31).dimAMin, 100);
}

// A common name too long for the record's 23 bytes is never stored cut: another of the
// object's names that fits, the same without a leading "The", or a shorter form in common
// use ("Sagittarius Cluster" for M22, which was else named by its number alone).
TEST_F(BundleDeepSky, CommonNamesAreStoredWholeOrNotAtAll) {
  struct Case {
    DeepSkyIndexLayout::Catalogue cat;
    uint32_t n;
    const char* name;
  };
  // "Salt and Pepper Cluster" has exactly 23 characters and just fits. "Great Sagittarius Cluster"
  // has 25, and "The Silver Sliver Galaxy" has 24 but 20 without its article.
  const Case cases[] = {
      {DeepSkyIndexLayout::kMessier, 22, "Sagittarius Cluster"},  // "Great Sagittarius Cluster", its only name
      {DeepSkyIndexLayout::kMessier, 37, "Salt and Pepper Cluster"},
      {DeepSkyIndexLayout::kMessier, 12, "Gumball Globular"},
      {DeepSkyIndexLayout::kMessier, 62, "Flickering Globular"},
      {DeepSkyIndexLayout::kMessier, 78, "Casper Nebula"},
      {DeepSkyIndexLayout::kCaldwell, 15, "Blinking Planetary"},
      {DeepSkyIndexLayout::kCaldwell, 70, "Southern Pinwheel"},
      {DeepSkyIndexLayout::kNGC, 1365, "Great Barred Spiral"},
      {DeepSkyIndexLayout::kMessier, 13, "Great Globular Cluster"},
      {DeepSkyIndexLayout::kMessier, 42, "Great Orion Nebula"},
      {DeepSkyIndexLayout::kNGC, 891, "Silver Sliver Galaxy"},  // "The Silver Sliver Galaxy"
  };
  // The whole string is compared, so a name that was cut short fails as well as a wrong one.
  for (const Case& c : cases) EXPECT_EQ(byNumber(c.cat, c.n).name, c.name) << c.n;
}

TEST_F(BundleDeepSky, EveryIndexEntryPointsAtTheRecordItNames) {
  for (int cat = 0; cat < DeepSkyIndexLayout::kCatalogueCount; ++cat) {
    auto c = static_cast<DeepSkyIndexLayout::Catalogue>(cat);
    // Catalogue numbers start at 1 and the size itself is the last valid number, so the index may
    // have no gaps.
    for (uint32_t n = 1; n <= DeepSkyIndexLayout::kCatalogueSizes[cat]; ++n) {
      const DeepSkyRecord& d = byNumber(c, n);
      // Picks the record's own number in the catalogue being walked; the last branch takes the one
      // catalogue not named before it, Caldwell.
      uint32_t named = cat == DeepSkyIndexLayout::kNGC       ? d.ngc
                       : cat == DeepSkyIndexLayout::kIC      ? d.ic
                       : cat == DeepSkyIndexLayout::kMessier ? d.messier
                                                             : d.caldwell;
      // An assertion, not an expectation: one shifted table would otherwise report thousands of
      // failures.
      ASSERT_EQ(named, n) << "catalogue " << cat;
    }
  }
  // Two constellations are enough to show that the lists follow the program's order; entries of
  // the others are checked for their range.
  static const char* kAbbreviations[] = {"Cep", "Dra"};  // constellations 0 and 1 of the program's order
  std::size_t listed = 0;
  for (int type = 0; type < DeepSkyIndexLayout::kListTypeCount; ++type) {
    for (uint32_t c = 0; c < DeepSkyIndexLayout::kConstellations; ++c) {
      for (uint16_t i : index.list(static_cast<DeepSkyIndexLayout::ListType>(type), c)) {
        ASSERT_LT(i, records.size());
        if (c < 2) {
          EXPECT_EQ(records[i].constellation, kAbbreviations[c]);
        }
        // Counts the entries visited, because empty lists would pass the loops without a single
        // check.
        ++listed;
      }
    }
  }
  EXPECT_GT(listed, 10000u);
  auto galaxies = index.list(DeepSkyIndexLayout::kGalaxies, 1);
  ASSERT_FALSE(galaxies.empty());
  // Compares the first six characters, so a longer type text that begins with "Galaxy" passes too.
  EXPECT_EQ(records[galaxies[0]].type.substr(0, 6), "Galaxy");
}

TEST(BundleNebulae, LinksAndIndexFilesResolve) {
  auto bright = all<BrightNebulaRecord>("brightNebula.bin");
  auto dark = all<DarkNebulaRecord>("darkNebula.bin");
  ASSERT_GT(bright.size(), 300u);
  ASSERT_GT(dark.size(), 300u);
  // The fixture's index is not available in a plain TEST, so the same tables are wrapped again
  // here.
  DeepSkyIndex index{bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout()};
  int links = 0;
  for (const auto& b : bright) {
    // A link record refers to an object in the deep-sky catalogue by number; the other records
    // have nothing to resolve.
    if (!b.isLink()) continue;
    ++links;
    // Link kinds other than Messier are looked up as NGC numbers.
    auto cat = b.linkKind == BrightNebulaRecord::kMessier ? DeepSkyIndexLayout::kMessier : DeepSkyIndexLayout::kNGC;
    EXPECT_TRUE(index.recordForNumber(cat, b.linkNumber)) << b.linkNumber;
  }
  EXPECT_GT(links, 0);
  auto sh2 = decodeIndexList(whole("sh2Index.bin"));
  ASSERT_FALSE(sh2.empty());
  // The index lists record numbers in ascending order of the sh2 number. Equal neighbours are
  // allowed, so several records may share one number; starting at 0 also rules out a negative
  // first value.
  int previous = 0;
  for (int16_t e : sh2) {
    // The entries are signed, so the sign is checked before the cast to an unsigned size.
    ASSERT_GE(e, 0);
    ASSERT_LT(static_cast<std::size_t>(e), bright.size());
    EXPECT_GE(bright[e].sh2, previous);
    previous = bright[e].sh2;
  }
  for (int16_t e : decodeIndexList(whole("barnardIndex.bin"))) {
    ASSERT_LT(static_cast<std::size_t>(e), dark.size());
    // An entry must lead to a record that really has a Barnard number, which is greater than 0.
    EXPECT_GT(dark[e].barnard, 0);
  }
  // Barnard 33, the Horsehead, sits in Orion at about 85.25, -2.46 degrees.
  auto horsehead = std::find_if(dark.begin(), dark.end(), [](auto& d) { return d.barnard == 33; });
  ASSERT_NE(horsehead, dark.end());
  EXPECT_NEAR(nebulaFieldToDegrees(horsehead->rightAscension), 85.25, 0.3);
  EXPECT_NEAR(nebulaFieldToDegrees(horsehead->declination), -2.46, 0.3);
}

TEST(BundleClustersAndBestObjects, RecordsAgreeWithTheirLists) {
  auto clusters = all<AbellRecord>("galaxiesClustersCatalogue.bin");
  auto names = decodeClusterNames(whole("galaxiesClustersList.bin"));
  // The catalogue and the name list are parallel files: entry i of one describes entry i of the
  // other, so equal sizes come before the comparison by position.
  ASSERT_EQ(clusters.size(), AbellRecord::kCount);
  ASSERT_EQ(names.size(), clusters.size());
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    EXPECT_EQ(clusters[i].abellId, names[i]);
    // The second part of the split name is the number: "A1656" has to give 1656, the value stored
    // in the record.
    EXPECT_EQ(splitClusterName(names[i]).second, clusters[i].number);
  }
  // The Coma cluster, Abell 1656, with the catalogue's tenth-brightest magnitude.
  auto coma = std::find_if(clusters.begin(), clusters.end(), [](auto& c) { return c.abellId == "A1656"; });
  ASSERT_NE(coma, clusters.end());
  EXPECT_EQ(coma->number, 1656);
  EXPECT_NEAR(coma->magnitude10, 13.5, 0.01);
  // 1800 arcseconds are half a degree, a wide margin suited to a cluster that covers a large patch
  // of sky.
  EXPECT_LT(arcsec(coma->rightAscension, coma->declination, 194.95, 27.98), 1800);
  auto best = all<BestObjectRecord>("bestObjects_search.bin");
  auto deep = all<DeepSkyRecord>("deepsky_search.bin");
  ASSERT_GT(best.size(), 200u);
  for (const auto& b : best) {
    // Records with mainType 1 refer to the deep-sky file by index; the others are passed over, as
    // their index is not meant for that file.
    if (b.mainType != 1) continue;
    ASSERT_LT(static_cast<std::size_t>(b.index), deep.size());
    const auto& d = deep[b.index];
    // The id type tells which of the object's numbers the record quotes: Messier for kMessier,
    // Caldwell otherwise.
    EXPECT_EQ(b.idType == BestObjectRecord::kMessier ? d.messier : d.caldwell, b.catalogueNumber) << b.name;
  }
}

TEST(BundleConstellations, EightyEightInTheProgramsOrderAtItsReferencePoints) {
  auto plist = readPropertyListFile(kBundle + "/constellation_search.xml");
  ASSERT_TRUE(plist) << plist.error();
  const Value& list = (*plist)["constellations"];
  ASSERT_EQ(list.size(), 88u);
  // Reference points of the sky map's constellation table (index, x, y, z).
  struct Centre {
    int index;
    const char* abbreviation;
    double x, y, z;
  };
  for (Centre c : {Centre{0, "Cep", 0.316826, -0.047297, 0.947304},
                   {1, "Dra", -0.164927, -0.457933, 0.873554},
                   {10, "Ori", 0.026488, 0.998990, 0.036291},
                   {80, "Oct", 0.043688, -0.125218, -0.991167},
                   {87, "TrA", -0.166702, -0.288826, -0.942757}}) {
    const Value& e = list[static_cast<std::size_t>(c.index)];
    // The stored id has to equal the entry's place in the list, because other tables refer to
    // constellations by that place.
    EXPECT_EQ(e["id"].toInteger(-1), c.index);
    EXPECT_EQ(e["abreviation"].string(), c.abbreviation);
    EXPECT_NEAR(e["cx"].toDouble(), c.x, 1e-5);
    EXPECT_NEAR(e["cy"].toDouble(), c.y, 1e-5);
    EXPECT_NEAR(e["cz"].toDouble(), c.z, 1e-5);
    // These angles are in radians, unlike the degrees of the star and deep-sky records, and go
    // into cos and sin unconverted.
    double ra = e["rightAscension"].toDouble(), dec = e["declination"].toDouble();
    // The stored direction must be the unit vector of the stored angles. The tolerance is far
    // tighter than above because both values come from the same file, while the reference points
    // have six decimals.
    EXPECT_NEAR(std::cos(dec) * std::cos(ra), e["cx"].toDouble(), 1e-9);
    // For Cepheus a z of 0.947304 means a declination of about 71.3 degrees.
    EXPECT_NEAR(std::sin(dec), e["cz"].toDouble(), 1e-9);
  }
  // A set drops repeats, so 88 distinct abbreviations from 88 entries prove that none occurs
  // twice.
  std::set<std::string> abbreviations;
  for (std::size_t i = 0; i < list.size(); ++i) {
    abbreviations.insert(list[i]["abreviation"].string());
    EXPECT_FALSE(list[i]["name"].string().empty());
    EXPECT_FALSE(list[i]["usualName"].string().empty());
  }
  EXPECT_EQ(abbreviations.size(), 88u);
  // The deep-sky lists use the same order: Cepheus holds few galaxies, Draco many.
  DeepSkyIndex index{bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout()};
  // Indices 0 and 1 are the positions of Cepheus and Draco in the property list; a different order
  // in the index tables would show up in these counts.
  EXPECT_LT(index.count(DeepSkyIndexLayout::kGalaxies, 0), 30u);
  EXPECT_GT(index.count(DeepSkyIndexLayout::kGalaxies, 1), 200u);
}
}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The double-star lists by constellation: each count is its list's length, and every entry
// names a double star of the star file bright enough to be listed.
TEST(BundleDoubleStarLists, CountsAgreeWithTheListsAndNameDoubleStars) {
  auto counts = readPropertyListFile(kBundle + "/numberOfDoubleStarsPerConstellations.xml");
  auto lists = readPropertyListFile(kBundle + "/doubleStarIndexByConstellation.xml");
  ASSERT_TRUE(counts && lists);
  auto stars = all<StarRecord>("stars_search.bin");
  ASSERT_GT(counts->size(), 60u);  // most constellations hold a bright double
  // Summed over the constellations, so that empty lists with counts of zero cannot make the test
  // pass.
  std::size_t listed = 0;
  for (const auto& [abbreviation, count] : counts->dictionary()) {
    // The abbreviation is the key in both files, so the count and the list of one constellation
    // are found with the same string.
    const Value& list = (*lists)[abbreviation];
    EXPECT_EQ(count.toInteger(), static_cast<std::int64_t>(list.size())) << abbreviation;
    for (const Value& entry : list.array()) {
      const std::int64_t index = entry["index"].toInteger(-1);
      ASSERT_GE(index, 0);
      // The index is a record number in the star file and must be in range before it is used on
      // the vector below.
      ASSERT_LT(index, static_cast<std::int64_t>(stars.size()));
      EXPECT_EQ(stars[std::size_t(index)].doubleStar, 1) << entry["displayedName"].toString();
      // Magnitudes grow towards fainter stars, so 7.0 is the faintest a listed star may be.
      EXPECT_LE(stars[std::size_t(index)].magnitude, 7.0f);
      EXPECT_FALSE(entry["displayedName"].toString().empty());
      ++listed;
    }
  }
  EXPECT_GT(listed, 500u);
  // Albireo (beta Cyg) is the textbook double of the Swan.
  bool albireo = false;
  for (const Value& entry : (*lists)["Cyg"].array())
    albireo = albireo || entry["displayedName"].toString() == "Albireo";
  EXPECT_TRUE(albireo);
}
}  // namespace
}  // namespace velmora
