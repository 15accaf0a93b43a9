// The nomenclature and physical parameters of a lunar feature, with a real catalogue record.
#include <gtest/gtest.h>

#include <numbers>

#include "DetailViewsTestSupport.h"
#include "catalogues/MoonCatalog.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/MoonElementsDetailedViews.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;

namespace {

// Builds a record with the same keys the sections read from the catalogue. It leaves out
// "nameOrigin", so the case without an origin is the default and a test adds the key when it needs
// one.
Value lunarFeature(int kind, double diameter, bool approved, int year) {
  Value::Dictionary d;
  d.set("name", "Copernicus");
  d.set("kind", "MoonEl");
  d.set("elementKind", kind);
  d.set("longitude", -20.0761);
  d.set("latitude", 9.6208);
  d.set("diameter", diameter);
  d.set("approved", approved);
  d.set("approvalDate", year);
  return Value(std::move(d));
}

// The Moon's apparent radius in radians, about 0.00436. It makes the whole Moon exactly 30' wide,
// so the expected angular sizes can be worked out by hand.
constexpr double kFifteenArcminutes = 15.0 / 60.0 * std::numbers::pi / 180.0;

}  // namespace

TEST(LunarFeatureSections, NomenclatureLines) {
  DetailEnvironment env;
  MoonElementsInfoDetailedView info(lunarFeature(1, 96, true, 1935));
  EXPECT_EQ(info.nameLine().value(), "Copernicus");
  EXPECT_EQ(info.approbationLine().value(), "1935");
  EXPECT_TRUE(info.nameOriginLine().isHidden());
  EXPECT_FALSE(info.detailedViewSectionHeader()->headerHasPlusButton());
  // Header and two lines: the origin line takes no room.
  EXPECT_FLOAT_EQ(info.neededHeight(), 20 + 2 * 30);

  // Approval needs both the flag and a year: this record is approved with year 0, and a later one
  // has the year 1935 without the flag. Both must read "Not approved".
  Value withOrigin = lunarFeature(1, 96, true, 0);
  // The spaces in front and the line break at the end must be trimmed before the text is shown.
  withOrigin.asDictionary()->set("nameOrigin", "  Nicolaus Copernicus, Polish astronomer.\n");
  info.setObject(withOrigin);
  EXPECT_EQ(info.approbationLine().value(), "Not approved");
  EXPECT_FALSE(info.nameOriginLine().isHidden());
  EXPECT_EQ(info.nameOriginLine().value(), "Nicolaus Copernicus, Polish astronomer.");
  // The same section is reused for a record without an origin. The line has to hide again, or the
  // previous feature's origin would remain on show.
  info.setObject(lunarFeature(1, 96, false, 1935));
  EXPECT_EQ(info.approbationLine().value(), "Not approved");
  EXPECT_TRUE(info.nameOriginLine().isHidden());
}

TEST(LunarFeatureSections, PhysicalParameters) {
  DetailEnvironment env;
  // The Moon's radius comes in as a function, which lets the test fix it without computing an
  // ephemeris.
  MoonElementsPhysicsDetailedView physics(lunarFeature(1, 34.76, true, 0), [] { return kFifteenArcminutes; });
  EXPECT_EQ(physics.kindLine().value(), "Crater");
  EXPECT_EQ(physics.longitudeLine().value(), "-20.08\u00b0");
  EXPECT_EQ(physics.latitudeLine().value(), "9.62\u00b0");
  EXPECT_EQ(physics.diameterLine().value(), "34.76 Km");
  // 2 x 15' x 34.76 / 3476 = 18".
  EXPECT_EQ(physics.angularSizeLine().value(), "00' 18\"");

  struct Case {
    int kind;
    // Kinds 0 and 15 are accepted, while their neighbours -1 and 16 read "Unknown", so a kind out
    // of range must not index the table of names.
    const char* name;
  } kinds[] = {{0, "Crater chain"}, {6, "Sea"}, {15, "Valley"}, {16, "Unknown"}, {-1, "Unknown"}};
  for (const Case& c : kinds) {
    physics.setObject(lunarFeature(c.kind, 1000, true, 0));
    EXPECT_EQ(physics.kindLine().value(), c.name) << c.kind;
  }
  // From one degree on the degrees lead.
  physics.setObject(lunarFeature(6, 3476, true, 0));
  // A feature as wide as the Moon, 3476 km, gives 2 x 15' = 30', still below one degree, so no
  // degrees are written.
  EXPECT_EQ(physics.angularSizeLine().value(), "30' 00\"");
  physics.setObject(lunarFeature(8, 2 * 3476, true, 0));
  EXPECT_EQ(physics.angularSizeLine().value(), "01\u00b0 00' 00\"");
  // The sign goes in front of the padded degrees and the rest is taken from the absolute value:
  // 1.5 degrees is 1 degree and 30'.
  EXPECT_EQ(angleDMSText(-1.5), "-01\u00b0 30' 00\"");
  // Rounding must happen before the split into minutes and seconds: 59.9999" rounds to 60" and
  // carries into 01' 00", where rounding last would print 00' 60".
  EXPECT_EQ(angleDMSText(59.9999 / 3600.0), "01' 00\"");
}

// The hand-made records above would not notice a key renamed in the catalogue. This runs a real
// record through both sections and compares the name with the record itself.
TEST(LunarFeatureSections, CatalogueRecordReadsThrough) {
  DetailEnvironment env;
  const Value feature = MoonCatalog::sharedCatalog().moonElementDescription(0u, 1);
  ASSERT_TRUE(feature.isDictionary());
  MoonElementsPhysicsDetailedView physics(feature, [] { return kFifteenArcminutes; });
  EXPECT_EQ(physics.kindLine().value(), "Crater");
  MoonElementsInfoDetailedView info(feature);
  EXPECT_EQ(info.nameLine().value(), feature["name"].string());
}
