// The catalogues over the real bundle built with the project: known objects found
// where they are, with altitudes and azimuths checked against ERFA's precession,
// nutation and sidereal time.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CatalogTestSupport.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "formats/BundleTables.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Apparent altitude and azimuth (degrees, azimuth from north through east) of a
// J2000 position at Julian date jd (UT) for the observer, from ERFA alone:
// IAU 1976/1980 precession-nutation and the 1994 apparent sidereal time.
std::pair<double, double> erfaAltAz(double raDeg, double deDeg, double jdUT, ObserverPlace place) {
  // The position is turned from J2000 to the equator of date before the hour angle is formed,
  // because the apparent sidereal time is measured from the equinox of date.
  double rnpb[3][3], p[3], q[3];
  eraS2c(raDeg * kDeg, deDeg * kDeg, p);
  eraPnm80(jdUT, 69.0 / 86400.0, rnpb);  // TT = UT + 69 s
  eraRxp(rnpb, p, q);
  double ra, de;
  eraC2s(q, &ra, &de);
  // Positive west of the meridian. UT1 and UTC are taken as equal, an error of less than a second
  // of turning.
  const double h = eraGst94(jdUT, 0.0) + place.longitude * kDeg - ra;
  const double phi = place.latitude * kDeg;
  const double alt = std::asin(std::sin(phi) * std::sin(de) + std::cos(phi) * std::cos(de) * std::cos(h));
  // The signs put north at 0 and east at +90: with declination 0 and hour angle -90 degrees the
  // arguments are 1 and 0. West comes out negative, since atan2 gives -180 to 180.
  const double az = std::atan2(-std::cos(de) * std::sin(h),
                               std::sin(de) * std::cos(phi) - std::cos(de) * std::sin(phi) * std::cos(h));
  return {alt * (1.0 / kDeg), az * (1.0 / kDeg)};
}

// Meant for differences of azimuths, which may be a full turn apart for the same direction:
// 359.999 becomes -0.001, so a comparison near north does not fail.
double wrapDegrees(double d) { return std::remainder(d, 360.0); }

// The tests read the built bundle. The star file stands for the rest of it, and if it is absent
// the fatal check keeps the test bodies from running.
class BundleCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(bundleFile("stars_search.bin"))) << "no bundle at " << VELMORA_BUNDLE_DIR;
  }
};

// Record index of the star of that proper name, by a scan of the file.
std::optional<uint32_t> starNamed(const std::string& name) {
  // An unreadable file and an unknown name both give nullopt, which the caller has to check before
  // using the index.
  auto file = readWholeFile(bundleFile("stars_search.bin"));
  if (!file) return std::nullopt;
  // The counter also advances over records that do not decode, so the result is the position in
  // the file that starForIndex expects. The first match wins, and a cut-off record at the end is
  // not read.
  for (std::size_t i = 0; (i + 1) * StarRecord::kSize <= file->size(); ++i) {
    auto s = StarRecord::decode(std::span<const uint8_t>(*file).subspan(i * StarRecord::kSize, StarRecord::kSize));
    if (s && s->name == name) return static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

}  // namespace

TEST_F(BundleCatalogues, SiriusAtTheMapTimeAgreesWithErfa) {
  SkyAtMapTime sky(k2026Dec12, kParis);
  StarsCatalog stars(bundleFile("stars_search.bin"), bundleFile("doubleStarsAdditions.bin"),
                     {bundle::mainStars(), bundle::brightStarRightAscensions(), bundle::brightStarDeclinations()},
                     sky.place());
  // Looked up by name so that the test does not depend on where the star stands in the file.
  std::optional<uint32_t> index = starNamed("Sirius");
  ASSERT_TRUE(index);
  Value sirius = stars.starForIndex(*index);
  EXPECT_EQ(sirius["HIP"].toInteger(), 32349);
  EXPECT_EQ(sirius["HD"].toInteger(), 48915);
  EXPECT_NEAR(sirius["magnitude"].toDouble(), -1.46, 0.05);
  EXPECT_NEAR(sirius["rightAscension"].toDouble() * 180 / M_PI, 101.287, 0.01);
  EXPECT_NEAR(sirius["declination"].toDouble() * 180 / M_PI, -16.716, 0.01);
  // The displayed name ends with a line break, which is part of the expected text.
  EXPECT_EQ(StarsCatalog::displayedName(sirius), "Sirius\n");
  EXPECT_TRUE(sirius.dictionary().contains("doubleStarAddition"));  // Sirius A and B

  // The reference starts from coordinates written here, not from the record, so an error in the
  // stored position would show up as well as one in the conversion.
  auto [alt, az] = erfaAltAz(101.28715533, -16.71611586, sky.julianDate(), kParis);
  EXPECT_NEAR(sirius["altitude"].toDouble() * 180 / M_PI, alt, 0.005);
  // The difference is wrapped because the two azimuths may use different ranges, such as 0 to 360
  // against -180 to 180.
  EXPECT_NEAR(wrapDegrees(sirius["azimuth"].toDouble() * 180 / M_PI - az), 0.0, 0.005);
  EXPECT_EQ(sirius["visibleToObserver"].toBool(), alt > 0);
  // Read as of date without precession the star would stand a third of a degree away.
  AltAz unprecessed = sky.placeWithoutPrecession().altAzOfJ2000(101.28715533 * M_PI / 180, -16.71611586 * M_PI / 180);
  // The bound is twenty times the 0.005 degree tolerance above, which shows that those checks can
  // tell a position with precession from one without.
  EXPECT_GT(separationDegrees(unprecessed.az, unprecessed.alt, az * M_PI / 180, alt * M_PI / 180), 0.1);

  Value main = stars.mainStars();
  EXPECT_EQ(main["allStars"].size(), 180u);
  EXPECT_GT(main["visibleStars"].size(), 0u);
  // Some of the 180 main stars are up and some are not, so the visible list is a real selection
  // and not a copy of the whole.
  EXPECT_LT(main["visibleStars"].size(), 180u);
}

TEST_F(BundleCatalogues, MessierObjectsAndTheOrionNebula) {
  SkyAtMapTime sky(k2026Dec12, kParis);
  std::string path = bundleFile("deepsky_search.bin");
  DeepSkyCatalog deepSky([path] { return path; }, bundleFile("galaxiesClustersCatalogue.bin"),
                         bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout(), sky.place());
  Value m31 = deepSky.deepSkyForMessiervalue(31);
  EXPECT_EQ(m31["NGC"].toInteger(), 224);
  // The two lookups go by different catalogue numbers and must arrive at the same record with the
  // same computed position.
  EXPECT_EQ(m31, deepSky.deepSkyForNGCvalue(224));
  EXPECT_EQ(m31["constellationAbb"].string(), "And");
  EXPECT_NEAR(m31["rightAscension"].toDouble() * 180 / M_PI, 10.685, 0.02);
  EXPECT_NEAR(m31["declination"].toDouble() * 180 / M_PI, 41.269, 0.02);
  EXPECT_GT(m31["distance"].toDouble(), 2.0e6);  // light years
  EXPECT_LT(m31["distance"].toDouble(), 3.0e6);

  Value m42 = deepSky.deepSkyForMessiervalue(42);
  EXPECT_EQ(m42["NGC"].toInteger(), 1976);
  EXPECT_EQ(m42["constellationAbb"].string(), "Ori");
  // The reference uses the record's own coordinates, so this checks the conversion to altitude and
  // azimuth, not the stored position.
  auto [alt, az] = erfaAltAz(m42["rightAscension"].toDouble() * 180 / M_PI, m42["declination"].toDouble() * 180 / M_PI,
                             sky.julianDate(), kParis);
  EXPECT_NEAR(m42["altitude"].toDouble() * 180 / M_PI, alt, 0.005);
  EXPECT_NEAR(wrapDegrees(m42["azimuth"].toDouble() * 180 / M_PI - az), 0.0, 0.005);

  // Filled with 0xAA, which is neither 0 nor 1, so that a slot the call leaves untouched can be
  // told from a result.
  std::vector<uint8_t> visible(110, 0xAA);
  deepSky.messierVisibilityFrom(1, 110, visible);
  // The range starts at Messier 1, so object n is in slot n - 1 and M42 in slot 41.
  EXPECT_EQ(visible[41], alt > 0 ? 1 : 0);
  EXPECT_EQ(std::count(visible.begin(), visible.end(), 0xAA), 0);

  // The Orion Nebula among the bright nebulae: Sharpless 281, linked to M42.
  NebulaCatalog nebulae(bundleFile("brightNebula.bin"), bundleFile("darkNebula.bin"), sky.place(), &deepSky);
  std::optional<uint32_t> orion;
  // A null value marks the end of the catalogue; the limit of 2000 keeps the loop finite should it
  // not come.
  for (uint32_t i = 0; i < 2000 && !orion; ++i) {
    Value n = nebulae.brightNebulaForIndex(i);
    if (n.isNull()) break;
    if (n["sh2"].toInteger() == 281) orion = i;
  }
  ASSERT_TRUE(orion);
  EXPECT_EQ(nebulae.brightNebulaNameForIndex(*orion), "SH 2-281");
  Value record = nebulae.brightNebulaForIndex(*orion);
  EXPECT_EQ(record["kind"].string(), "Dbrg");
  EXPECT_EQ(record["linkedObject"]["messier"].toInteger(), 42);
  // Compared exactly, without a tolerance: the linked object comes from the deep-sky catalogue
  // passed in above, with the same place and time.
  EXPECT_EQ(record["linkedObject"]["altitude"], m42["altitude"]);
}

TEST_F(BundleCatalogues, OrionAndCrux) {
  SkyAtMapTime sky(k2026Dec12, kParis);
  ConstellationsCatalog catalog(bundleFile("constellation_search.xml"), sky.place());
  Value lists = catalog.constellations();
  ASSERT_EQ(lists["allConstellations"].size(), 88u);
  std::optional<uint32_t> orion, crux;
  // The ids come from the list itself and then serve as indices for constellationForIndex, so the
  // test does not assume an order.
  for (const Value& c : lists["allConstellations"].array()) {
    if (c["abreviation"].string() == "Ori") orion = static_cast<uint32_t>(c["id"].toInteger());
    if (c["abreviation"].string() == "Cru") crux = static_cast<uint32_t>(c["id"].toInteger());
  }
  // Both must be found before they are dereferenced below.
  ASSERT_TRUE(orion && crux);
  Value ori = catalog.constellationForIndex(*orion);
  EXPECT_EQ(ori["name"].string(), "Orion");
  EXPECT_TRUE(ori["visibleToObserver"].toBool());  // high in the south-west before dawn
  Value cru = catalog.constellationForIndex(*crux);
  EXPECT_EQ(cru["name"].string(), "Crux");
  // At a declination near -60 degrees and a latitude near 49, Crux gets no higher than 90 - 49 -
  // 60 = -19 degrees, so this holds at any hour.
  EXPECT_FALSE(cru["visibleToObserver"].toBool());  // never rises at Paris
  EXPECT_LT(cru["altitude"].toDouble(), 0.0);
  auto [alt, az] = erfaAltAz(ori["rightAscension"].toDouble() * 180 / M_PI, ori["declination"].toDouble() * 180 / M_PI,
                             sky.julianDate(), kParis);
  // As with M42, the catalogue's own coordinates go into the reference, so this tests the
  // conversion alone.
  EXPECT_NEAR(ori["altitude"].toDouble() * 180 / M_PI, alt, 0.005);
  EXPECT_NEAR(wrapDegrees(ori["azimuth"].toDouble() * 180 / M_PI - az), 0.0, 0.005);
}
