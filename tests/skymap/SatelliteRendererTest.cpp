// The followed artificial satellite on the real sky view (Mesa GL ES 1.1) with the
// real satellites computer over an element file written by the test: the icon is
// where the projection puts the computer's present altitude and azimuth, moves with
// the once-a-second updates, the track covers one revolution and goes with its
// setting, a satellite that can't be read leaves the marker where it was.
#include <GLES/gl.h>

#include <cmath>
#include <filesystem>

#include "GridTestSupport.h"
#include "catalogues/SatellitesCatalog.h"
#include "formats/RecordFile.h"
#include "formats/SatelliteRecord.h"
#include "platform/foundation/Paths.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/SatelliteRenderer.h"

namespace velmora::testing {
namespace {

// A line with its checksum (the last column) recomputed.
std::string withChecksum(std::string line) {
  line.resize(68);
  int sum = 0;
  for (char c : line) sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
  return line + char('0' + sum % 10);
}

// The space station's published elements moved to an epoch two hours before the
// map time of the fixture (2026 day 79.81), so that the orbit is fresh.
const std::string kLine1 = withChecksum("1 25544U 98067A   26079.81000000 -.00002182  00000-0 -11606-4 0  292");
const std::string kLine2 = withChecksum("2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");

SatelliteRecord satelliteRecord(const char* name, const std::string& l1, const std::string& l2) {
  SatelliteRecord r;
  r.name = name;
  r.line1 = l1;
  r.line2 = l2;
  r.noradCatalogNumber = "25544";
  r.orbitalPeriod = 91.6f;
  return r;
}

bool isTrack(graphics::RGBA8 p) { return p.r > 30 && p.g < 15 && p.b < 15; }

class SatelliteRendererTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    // Record 0 the station (name padded with blanks), record 1 broken lines.
    std::string broken = kLine2;
    broken[20] = broken[20] == '9' ? '8' : '9';
    std::vector<uint8_t> bytes;
    for (const SatelliteRecord& r :
         {satelliteRecord(" \tISS (ZARYA)  ", kLine1, kLine2), satelliteRecord("BROKEN", kLine1, broken)}) {
      std::vector<uint8_t> b = r.encode();
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    const std::string folder = Paths::caches() + "/FilesRepository/ExtensionsFolder";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(writeWholeFile(folder + "/satellitesElements.bin", bytes));
    // The observer a few degrees north of the point below the satellite: high in the sky.
    setPlace(0, 0);
    Value d = SatellitesCatalog::sharedCatalog().satellitesComputer().satellitesElementsForIndex(0);
    const double lat = d["lat"].toDouble(NAN), lon = d["lon"].toDouble(NAN);
    ASSERT_TRUE(std::isfinite(lat) && std::isfinite(lon));
    setPlace(lat + 3, lon > 180 ? lon - 360 : lon);
  }

  SatelliteRenderer& viewWithOnlyTheSatellite(bool track) {
    makeView(320, 240);
    drawOnly({kSatelliteRenderer});
    // After the view: the map appearance's first start writes the theme's choice of items.
    SettingsManager::sharedManager().setBool("SatellitesTrajectories", track);
    paint(SatelliteRenderer::kIconAlpha, SatelliteRenderer::kIconRed, SatelliteRenderer::kIconGreen,
          SatelliteRenderer::kIconBlue, 0, 1, 0);
    paint(SatelliteRenderer::kTrackAlpha, SatelliteRenderer::kTrackRed, SatelliteRenderer::kTrackGreen,
          SatelliteRenderer::kTrackBlue, 1, 0, 0);
    auto* r = dynamic_cast<SatelliteRenderer*>(view->renderer(kSatelliteRenderer));
    EXPECT_NE(r, nullptr);
    return *r;
  }

  static void setPlace(double latitude, double longitude) {
    Value::Dictionary place{{"Latitude", latitude}, {"Longitude", longitude}};
    SettingsManager::sharedManager().setObject("GeolocationManager_presentLocation", Value(std::move(place)));
  }

  static void search(const char* kind, int64_t index) {
    Value::Dictionary object;
    object.set("kind", kind);
    object.set("index", index);
    Value::Dictionary info;
    info.set("searchedObject", Value(std::move(object)));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  }

  static std::pair<float, float> altAzNow() {
    Value d = SatellitesCatalog::sharedCatalog().satellitesComputer().satellitesElementsForIndex(0);
    return {float(d["alt"].toDouble(NAN)), float(d["az"].toDouble(NAN))};
  }
};

TEST_F(SatelliteRendererTest, FollowedSatelliteIsDrawnWhereItIsNow) {
  SatelliteRenderer& satellite = viewWithOnlyTheSatellite(true);
  search("Sat", 0);
  ASSERT_EQ(satellite.selectedIndex(), 0);
  EXPECT_EQ(satellite.label()->nbChars(), std::string("ISS (ZARYA)").size());  // blanks trimmed
  EXPECT_TRUE(SatellitesCatalog::sharedCatalog().satellitesComputer().isUpdating());

  auto [alt, az] = altAzNow();
  ASSERT_TRUE(std::isfinite(alt) && std::isfinite(az));
  graphics::Image& shown = look(alt, az, 30);
  auto at = pixelOfAltAz(alt, az);
  ASSERT_TRUE(inside(at));
  EXPECT_TRUE(near(shown, at, 3, isGreen));

  // One revolution of 360 points from now, the first at the satellite's place.
  ASSERT_EQ(satellite.nbPointsInTrajectory(), 360);
  const float* v = satellite.trajectoryVertices();
  const float trackAlt = float(std::asin(v[1]) / kDeg), trackAz = float(std::atan2(v[0], -v[2]) / kDeg);
  EXPECT_NEAR(trackAlt, alt, 0.05);
  EXPECT_NEAR(std::remainder(trackAz - az, 360.0f), 0, 0.1);
  // A point of the track a few minutes on is drawn where the projection puts it.
  const float* w = v + 3 * 20;
  const float laterAlt = float(std::asin(w[1]) / kDeg), laterAz = float(std::atan2(w[0], -w[2]) / kDeg);
  graphics::Image& withTrack = look(laterAlt, laterAz, 60);
  auto later = pixelOfAltAz(laterAlt, laterAz);
  EXPECT_TRUE(near(withTrack, later, 2, isTrack));

  // Switched off, the track goes and the icon stays.
  SettingsManager::sharedManager().setBool("SatellitesTrajectories", false);
  EXPECT_FALSE(near(look(laterAlt, laterAz, 60), later, 6, isTrack));
  EXPECT_TRUE(near(look(alt, az, 30), at, 3, isGreen));

  // A second later the computer moves the marker and the view draws at once.
  const vecteur3d<float> before = satellite.altAzimuthalVec();
  advance(1.0, 0.25);
  const vecteur3d<float> after = satellite.altAzimuthalVec();
  auto [alt1, az1] = altAzNow();
  EXPECT_NEAR(after[2], std::sin(alt1 * kDeg), 1e-4);
  EXPECT_GT(std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) + std::fabs(after[2] - before[2]), 1e-5);
}

TEST_F(SatelliteRendererTest, UnreadableSatelliteLeavesTheMarkerFrozen) {
  SatelliteRenderer& satellite = viewWithOnlyTheSatellite(false);
  SatellitesComputer& computer = SatellitesCatalog::sharedCatalog().satellitesComputer();
  search("Sat", 0);
  DynamicImageRenderer* icon = satellite.icon();
  ASSERT_NE(icon, nullptr);
  const vecteur3d<float> place = satellite.altAzimuthalVec();
  // Another kind changes nothing; broken lines and a record past the file stop the
  // updates and keep the marker where it was.
  search("K", 0);
  EXPECT_TRUE(computer.isUpdating());
  for (int64_t index : {int64_t(-1), int64_t(1), int64_t(7)}) {
    search("Sat", 0);
    search("Sat", index);
    EXPECT_EQ(satellite.selectedIndex(), 0) << index;
    EXPECT_NE(satellite.icon(), nullptr) << index;
    if (index >= 0) {
      EXPECT_FALSE(computer.isUpdating()) << index;
    }
  }
  advance(2.0, 0.5);
  EXPECT_EQ(satellite.altAzimuthalVec()[0], place[0]);
  // The view's teardown ends the updates.
  search("Sat", 0);
  EXPECT_TRUE(computer.isUpdating());
  view.reset();
  EXPECT_FALSE(computer.isUpdating());
}

}  // namespace
}  // namespace velmora::testing
