// The star records: which catalogue stars belong to a double-star system (those the
// double-star part lists, and a Hipparcos star it leaves out right beside one of them) and
// how the components are lettered and paired, on a few stars made here; which star each
// proper name of the name list goes to, on small lists and over the generated bundle.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "StarSource.h"
#include "StarsWriter.h"
#include "ToolsTestSupport.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"

namespace velmora::bundlegen {
namespace {

SourceStar sourceStar(uint32_t hip, double ra, double dec, float magnitude) {
  SourceStar s;
  s.hip = hip;
  s.ra = ra;
  s.dec = dec;
  s.magnitude = magnitude;
  return s;
}

TEST(DoubleStarSystems, UnlistedNeighboursJoinAndAreLetteredOutwards) {
  const double arcsecond = 1.0 / 3600;
  StarSource source;
  // A system like alpha Centauri: A and the far C listed, B a Hipparcos star of its own
  // that the list leaves out, 15" from A.
  source.stars = {
      sourceStar(71683, 219.9, -60.8, 0.1f),                                        // A
      sourceStar(71681, 219.9 + 10 * arcsecond * 2, -60.8 - 10 * arcsecond, 1.2f),  // B, about 14"
      sourceStar(70890, 217.4, -62.7, 11.0f),                                       // C, far away
      sourceStar(1000, 219.9, -60.8 + 45 * arcsecond, 6.0f),                        // 45" off: another star
      sourceStar(0, 219.9, -60.8 + 5 * arcsecond, 9.0f),                            // no Hipparcos number
  };
  for (uint32_t hip : {71683u, 70890u}) source.doubles[hip] = DoubleEntry{"14396-6050", 212, 999.9};
  const std::vector<const SourceStar*> order = starRecordOrder(source);
  const auto systemOf = doubleStarMembership(source, order);
  const struct {
    std::size_t star;
    bool member;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
  for (const auto& c : cases) {
    const auto it = systemOf.find(&source.stars[c.star]);
    EXPECT_EQ(it != systemOf.end(), c.member) << c.star;
    if (it != systemOf.end()) EXPECT_EQ(it->second, "14396-6050") << c.star;
  }
  // The members, brightest first, make the block: B the near companion, C the far one,
  // each pair with its own separation.
  std::vector<const SourceStar*> members;
  for (const SourceStar* s : order)
    if (systemOf.count(s)) members.push_back(s);
  const DoubleStarBlock block = doubleStarBlockOf("14396-6050", members, source.doubles.at(71683));
  ASSERT_EQ(block.components.size(), 3u);
  EXPECT_EQ(block.components[0].component, "A");
  EXPECT_EQ(block.components[1].component, "B");
  EXPECT_FLOAT_EQ(block.components[1].mag, 1.2f);
  EXPECT_EQ(block.components[2].component, "C");
  EXPECT_FLOAT_EQ(block.components[2].mag, 11.0f);
  ASSERT_EQ(block.pairs.size(), 2u);
  EXPECT_EQ(block.pairs[0].star2, "B");
  EXPECT_NEAR(block.pairs[0].separation, 14.0, 0.1);
  EXPECT_EQ(block.pairs[1].star2, "C");
  EXPECT_GT(block.pairs[1].separation, 3600);
}

// Lists where two stars share a first name, as the name list has them: the name stays on
// one star, the other takes its own next name that no star shows, or goes unnamed.
TEST(ProperNames, ANameSharedInTheListStaysOnOneStar) {
  struct Case {
    const char* what;
    std::vector<ListedName> list;
    std::map<uint32_t, std::string> names;
  };
  const Case cases[] = {
      {"o and zeta Persei: the IAU's Atik is omicron's; zeta takes its next name",
       {{17448, "Atik", {1, 2, 11, 12, 37}},
        {17448, "Ati", {38}},
        {17448, "Alatik", {}},
        {18246, "Atik", {1, 2, 11, 37, 38}},
        {18246, "Menkhib", {23}}},
       {{17448, "Atik"}, {18246, "Menkhib"}}},
      {"the star citing the IAU keeps the name though listed second",
       {{68002, "Alnair", {1, 11}}, {68002, "Baten Kentaurus", {}}, {109268, "Alnair", {1, 2, 6, 11, 23}}},
       {{68002, "Baten Kentaurus"}, {109268, "Alnair"}}},
      {"neither cites the IAU: the first listed keeps it, the other has no other name",
       {{85819, "Kuma", {1, 23}}, {85829, "Kuma", {23}}},
       {{85819, "Kuma"}}},
      {"another star's later name does not take a star's first name",
       {{26207, "Meissa", {1, 12}}, {26207, "Heka", {23, 37}}, {26176, "Heka", {11}}},
       {{26207, "Meissa"}, {26176, "Heka"}}},
      {"the next name is skipped when a third star shows it",
       {{1, "Shared", {12}}, {2, "Shared", {}}, {2, "Third", {}}, {2, "Own", {}}, {3, "Third", {}}},
       {{1, "Shared"}, {2, "Own"}, {3, "Third"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(properNamesFromList(c.list), c.names) << c.what;
}

// Over the generated bundle: every proper name the records carry is one star's, and Atik
// is omicron Persei's (HIP 17448), not zeta's (18246) beside it.
TEST(ProperNames, EveryNameOfTheBundleIsOnExactlyOneStar) {
  const auto file = readWholeFile(kBundle + "/stars_search.bin", 1u << 30);
  ASSERT_TRUE(file.has_value());
  const std::vector<uint8_t>& bytes = *file;
  ASSERT_GE(bytes.size(), 100000 * StarRecord::kSize);
  std::map<std::string, std::vector<uint32_t>> starsOfName;  // name -> HIP numbers (0: none)
  std::map<uint32_t, std::string> nameOfHip;
  for (std::size_t at = 0; at + StarRecord::kSize <= bytes.size(); at += StarRecord::kSize) {
    const auto r = StarRecord::decode(std::span(bytes).subspan(at, StarRecord::kSize));
    ASSERT_TRUE(r);
    if (r->name.empty()) continue;
    starsOfName[r->name].push_back(r->hip);
    nameOfHip[r->hip] = r->name;
  }
  EXPECT_GT(starsOfName.size(), 400u) << "the list's names reach the records";
  for (const auto& [name, hips] : starsOfName) {
    std::string numbers;
    for (uint32_t hip : hips) numbers += " HIP " + std::to_string(hip);
    EXPECT_EQ(hips.size(), 1u) << "\"" << name << "\" is on" << numbers;
  }
  EXPECT_EQ(nameOfHip[17448], "Atik");
  EXPECT_NE(nameOfHip[18246], "Atik");
}

}  // namespace
}  // namespace velmora::bundlegen
