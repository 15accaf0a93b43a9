// The double-star systems of the star records: which catalogue stars belong to a system
// (those the double-star part lists, and a Hipparcos star it leaves out right beside one of
// them) and how the components are lettered and paired, on a few stars made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StarSource.h"
#include "StarsWriter.h"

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

}  // namespace
}  // namespace velmora::bundlegen
