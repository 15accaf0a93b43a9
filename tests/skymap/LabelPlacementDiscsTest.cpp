// How a name's place reads against the star discs round its star (LabelPlacement, flat
// points, y up): another disc nearer the name than its own star takes the name from it,
// unless, where asked, it is a faint dot overlapping the star's disc, drawn as a bump on
// its rim.
#include <gtest/gtest.h>

#include <string>

#include "skymap/LabelPlacement.h"

namespace velmora::testing {
namespace {

TEST(LabelPlacementDiscsTest, AFaintDotOverlappingTheStarsDiscReadsWithItOnlyWhereAsked) {
  // A bright star's disc of 6 points at the origin; the point of a name 8 points right of
  // its centre, 2 from its rim.
  constexpr float kDisc = 6;
  const LabelPlacement::Box nameEnd{8, 0, 8, 0};
  struct Case {
    const char* what;
    float x, y, radius;
    bool opaque;
    bool readsAsTheStarsAlone, readsAsTheStarsWhereAsked;
  };
  const Case cases[] = {
      {"no other body", 0, 0, 0, false, true, true},
      // Rigel's neighbour at the whole sky's rim: 7.1 points from its centre, into its disc.
      {"a faint dot overlapping the disc, nearer the name", 4.3f, -5.6f, 2.3f, false, false, true},
      {"a faint dot clear of the disc, nearer the name", 9, -7, 2.3f, false, false, false},
      {"a disc nearly as wide overlapping it", 4.3f, -5.6f, 5.8f, false, false, false},
      {"a planet's picture overlapping it", 4.3f, -5.6f, 2.3f, true, false, false},
      {"a faint dot overlapping the disc on the far side", -4.3f, 5.6f, 2.3f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabelPlacement placement;
    placement.reset(100, 100);
    placement.markBody(0, 0, kDisc, true);
    if (c.radius > 0) {
      if (c.opaque)
        placement.markOpaqueBody(c.x, c.y, c.radius);
      else
        placement.markBody(c.x, c.y, c.radius);
    }
    EXPECT_EQ(placement.leadOverDiscs(nameEnd, 0, 0) > 0, c.readsAsTheStarsAlone);
    EXPECT_EQ(placement.leadOverDiscs(nameEnd, 0, 0, true) > 0, c.readsAsTheStarsWhereAsked);
  }
}

}  // namespace
}  // namespace velmora::testing
