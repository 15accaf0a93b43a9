/*
 * Exercises the projection manager from its settings through to its zones and notifications. A
 * fixture builds a manager over temporary settings, its own notification centre and generated zone
 * files; a test then calls the setters and reads back the clamped field, the view direction, the
 * level of detail, the loaded faces and the posts sent. The setters store the view in the
 * settings, so a second manager built on the same fixture resumes where the first stopped. Calling
 * make() again destroys the previous manager, and references to it must not be used afterwards.
 * The last test uses the process-wide instance instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Radians.h"
#include "ephemeris/SolarSystemComputer.h"
#include "formats/ZoneFile.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "telescope/OpticsManager.h"

using namespace velmora;

namespace {

namespace fs = std::filesystem;

// Zone files for the four levels, every face with a small well-formed blob; built
// once per process.
const std::string& zoneFolder() {
  // Initialised before the flag below, whose lambda writes into this folder. Both are function
  // statics, so later calls only return the path.
  static const velmora::testing::TemporaryFolder folder("projection-zones");
  static const bool written = [] {
    for (int level = 0; level < 4; ++level) {
      std::vector<std::vector<uint8_t>> blobs(SkyZones::facesCount(level), emptyZoneBlob());
      writeZoneFile(folder.file("zoneData" + std::to_string(level) + ".bin"), blobs);
    }
    return true;
  }();
  (void)written;
  return folder.path();
}

// Holds the services a manager needs and at most one manager at a time. Tests reach the manager
// through make(), which can be called repeatedly to imitate a restart on the same settings, a
// different device or another view size.
class ProjectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_ = std::make_unique<UserDefaults>(home_.file("defaults.plist"));
    settings_ = std::make_unique<SettingsManager>(*defaults_);
  }
  // The manager goes first, because its texture callback appends to releasedTextures_, which is
  // declared after manager_ and would otherwise be destroyed before it. The defaults are
  // synchronised while their temporary folder still exists.
  void TearDown() override {
    manager_.reset();
    defaults_->synchronize();
  }

  // Builds a manager over the fixture's services and returns a reference that holds until the next
  // make() or the end of the test. Settings, optics and the notification centre carry over from
  // one call to the next; with withZones false no zone file lookup is supplied at all.
  ProjectionManager& make(bool isIPad, double width, double height, bool withZones = true) {
    ProjectionManager::Services s;
    s.settings = settings_.get();
    s.fovComputer = &fovComputer_;
    s.isIPad = isIPad;
    s.frame = graphics::Rect(0, 0, width, height);
    if (withZones)
      s.zoneFilePath = [](int level) {
        return std::optional<std::string>(zoneFolder() + "/zoneData" + std::to_string(level) + ".bin");
      };
    s.releaseTexture = [this](int32_t name) { releasedTextures_.push_back(name); };
    s.defaultCenter = &defaultCenter_;
    // Created once per test, so an optic element selected earlier stays selected when another
    // manager is built.
    if (!optics_) optics_ = std::make_unique<OpticsManager>(*settings_);
    s.optics = &optics_->eyepieceOptics();
    // Drops the old manager before the new one is constructed. The assignment alone would build
    // the new one first, leaving two managers on the same services for a moment.
    manager_.reset();
    manager_ = std::make_unique<ProjectionManager>(s);
    return *manager_;
  }

  // Counts the posts of one notification while the action runs. The observer is added just before
  // the action, so earlier posts are not counted, and its token goes out of scope before the
  // counter it refers to.
  int countPosts(const std::function<void()>& action, const char* name = SKYMAP_PROJECTION_HAS_CHANGED) {
    int posts = 0;
    ObserverToken t = manager_->addObserver(name, nullptr, [&posts](const Notification&) { ++posts; });
    action();
    return posts;
  }

  // Members are destroyed in reverse order, so settings_ goes before the defaults_ it was built
  // on, and the folder with the defaults file goes last.
  velmora::testing::TemporaryFolder home_{"projection"};
  velmora::testing::LogCapture log_;
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsManager> settings_;
  FOVComputer fovComputer_;
  NotificationCenter defaultCenter_;
  std::unique_ptr<OpticsManager> optics_;
  std::unique_ptr<ProjectionManager> manager_;
  std::vector<int32_t> releasedTextures_;
};

}  // namespace

TEST_F(ProjectionManagerTest, FirstLaunchOnAPhone) {
  settings_->setBool(kVisibleOnly, true);
  // Portrait: the stored altitude 0 is raised to 0.65 * 70 degrees.
  ProjectionManager& portrait = make(false, 320, 480);
  EXPECT_NEAR(portrait.fov(), rad(70), 1e-6);
  // 0.65 * 70 is 45.5 degrees, which is the lowest centre allowed in portrait when only the
  // visible sky is shown.
  EXPECT_NEAR(portrait.eyeView().alt, 0.65 * rad(70), 1e-5);
  EXPECT_EQ(portrait.eyeView().az, 0);
  EXPECT_EQ(portrait.leveOfDetail(), 0);
  // The sine of the half field is scaled by the aspect ratio: 0.5736 * 320 / 480 = 0.382, whose
  // arcsine doubled is about 45 degrees.
  EXPECT_NEAR(portrait.fovh(), 2 * std::asin(std::sin(rad(35)) * 320 / 480), 1e-5);
  EXPECT_NEAR(portrait.telradRadiusInPixels(), 4.0 / 70 * 320, 0.01);  // about 18.3 points
  // The altitude and field were stored: start again in landscape on the same settings.
  EXPECT_NEAR(settings_->floatForKey(kLastEyeViewAltitude), 0.65 * rad(70), 1e-5);
  EXPECT_NEAR(settings_->floatForKey(kLastFov), rad(70), 1e-6);
  ProjectionManager& landscape = make(false, 480, 320);
  landscape.setEyeView({0, 1});
  EXPECT_NEAR(landscape.eyeView().alt, 0.45 * rad(70), 1e-5);
  // 3 radians is 171.9 degrees, past the zenith and low on the other side. The landscape limit of
  // 0.45 * 70 = 31.5 degrees is mirrored there, giving 148.5.
  landscape.setEyeView({3.0f, 1});
  EXPECT_NEAR(landscape.eyeView().alt, M_PI - 0.45 * rad(70), 1e-5);
  // An iPad starts at 90 degrees.
  settings_->removeObjectForKey(kLastFov);
  // The stored 70 degrees had to be removed first, since a stored field takes precedence over the
  // device's own starting value.
  EXPECT_NEAR(make(true, 768, 1024).fov(), rad(90), 1e-6);
}

TEST_F(ProjectionManagerTest, VisibleOnlyLimitsApplyFromTheNextChange) {
  ProjectionManager& m = make(true, 1024, 768);
  m.setEyeView({rad(-30), rad(10)});
  EXPECT_NEAR(m.eyeView().alt, rad(-30), 1e-6);  // any altitude without the setting
  settings_->setBool(kVisibleOnly, true);
  EXPECT_TRUE(m.visibleOnly());
  EXPECT_NEAR(m.eyeView().alt, rad(-30), 1e-6);  // not moved yet
  m.setEyeView({rad(-30), rad(10)});
  // The width exceeds the height here, so the landscape factor applies: 0.45 * 90 = 40.5 degrees.
  EXPECT_NEAR(m.eyeView().alt, 0.45f * m.fov(), 1e-5);
  // A very wide field keeps the centre within pi - fov of the zenith.
  m.setFov(rad(170));
  // Two lower limits compete: 0.45 * 170 = 76.5 degrees and 90 - (180 - 170) = 80. The higher one
  // wins, and by symmetry the centre may go no further than 100.
  m.setEyeView({rad(20), 0});
  EXPECT_NEAR(m.eyeView().alt, rad(80), 1e-5);
  m.setEyeView({rad(150), 0});
  EXPECT_NEAR(m.eyeView().alt, rad(100), 1e-5);
}

TEST_F(ProjectionManagerTest, FieldOfViewClamps) {
  // The widest field depends on the device, 180 degrees on an iPad and 90 on a phone. The smallest
  // is 0.08 degrees, or 20 while the book reader is shown.
  struct Case {
    bool iPad;
    bool story;
    double asked, expected;
  } cases[] = {
      {true, false, 200, 180},    {false, false, 120, 90}, {true, false, 0.01, 0.08},
      {false, false, 0.01, 0.08}, {true, true, 0.01, 20},  {true, true, 45, 45},
  };
  for (const Case& c : cases) {
    ProjectionManager& m = make(c.iPad, 768, 1024);
    // Posted only after the manager exists, since it learns of the reader through this centre.
    if (c.story) defaultCenter_.post(SHOW_BOOK_READER);
    EXPECT_EQ(m.bookReaderIsDisplayed(), c.story);
    m.setFov(rad(c.asked));
    EXPECT_NEAR(m.fov(), rad(c.expected), 1e-6) << c.asked;
    // Zoom is 180 degrees divided by the field, so 180 gives 1, 90 gives 2 and 45 gives 4.
    EXPECT_NEAR(m.zoom(), (M_PI / 2) / (m.fov() / 2), 1e-4);
    defaultCenter_.post(HIDE_BOOK_READER);
    EXPECT_FALSE(m.bookReaderIsDisplayed());
  }
  ProjectionManager& m = make(true, 768, 1024);
  m.setFov(rad(50));
  // NaN compares false with either bound, so clamping by comparison would not catch it; the
  // previous field has to stay.
  m.setFov(NAN);
  EXPECT_NEAR(m.fov(), rad(50), 1e-6);
}

TEST_F(ProjectionManagerTest, LevelOfDetailThresholds) {
  ProjectionManager& m = make(true, 768, 1024);
  struct Case {
    // A limit belongs to the coarser level: exactly 30, 20 and 6 degrees still give 0, 1 and 2.
    // The final 45 checks that the level also comes back down after the finest one.
    double fov;
    int level;
  } cases[] = {{90, 0}, {30, 0}, {29.9, 1}, {20, 1}, {19.9, 2}, {6, 2}, {5.9, 3}, {0.08, 3}, {45, 0}};
  for (const Case& c : cases) {
    m.setFov(rad(c.fov));
    EXPECT_EQ(m.leveOfDetail(), c.level) << c.fov;
    EXPECT_EQ(m.zones().levelOfDetails(), c.level);
    EXPECT_EQ(m.zones().facesCount(), SkyZones::facesCount(c.level));
  }
}

TEST_F(ProjectionManagerTest, NotificationsOfTheSetters) {
  ProjectionManager& m = make(true, 768, 1024);
  // One change of field posts twice, so observers must tolerate being called more than once for a
  // single setter call.
  EXPECT_EQ(countPosts([&] { m.setFov(rad(40)); }), 2);
  EXPECT_EQ(countPosts([&] { m.setEyeView({rad(20), rad(30)}); }), 1);
  EXPECT_EQ(countPosts([&] { m.setPsi(rad(10)); }), 1);
  EXPECT_EQ(countPosts([&] { m.refreshAfterTimeChange(); }), 1);
  // One NaN rejects the whole pair: the valid altitude of 50 is not taken either, and nothing is
  // posted.
  EXPECT_EQ(countPosts([&] { m.setEyeView({rad(50), NAN}); }), 0);
  EXPECT_NEAR(m.eyeView().alt, rad(20), 1e-6);
  EXPECT_NEAR(m.eyeView().az, rad(30), 1e-6);
  EXPECT_NEAR(m.psi(), rad(10), 1e-6);
  EXPECT_EQ(countPosts([&] { m.applyOpticsConfiguration(); }, PROJECTION_MANAGER_PROJECTION_HAS_CHANGED), 1);
  EXPECT_EQ(countPosts([&] { m.removeOpticsConfiguration(); }, PROJECTION_MANAGER_PROJECTION_HAS_CHANGED), 1);
}

TEST_F(ProjectionManagerTest, HorizontalFieldRoundTrips) {
  ProjectionManager& m = make(true, 1024, 768);
  for (double g : {10.0, 40.0, 80.0}) {
    // fovh() must return what setFovH() was given, so both have to use the same aspect relation in
    // opposite directions.
    m.setFovH(rad(g));
    EXPECT_NEAR(m.fovh(), rad(g), 1e-5) << g;
  }
}

TEST_F(ProjectionManagerTest, DragFollowsTheFinger) {
  ProjectionManager& m = make(true, 768, 1024);
  m.setFov(rad(60));
  m.setEyeView({rad(20), rad(100)});
  graphics::Point start{300, 600};
  bool valid = false;
  AltAz before = m.altAzFromPixel(start, &valid);
  ASSERT_TRUE(valid);
  // The sky under the finger should travel with it, so the azimuth first read at x 300 must be
  // found again at x 340, within half a degree.
  m.moveEyeViewByPixelsDX(40, 0, start);
  AltAz after = m.altAzFromPixel({340, 600}, &valid);
  ASSERT_TRUE(valid);
  // remainder folds the difference into -pi to pi, so a pair on either side of the azimuth seam
  // does not look a full turn apart.
  EXPECT_NEAR(std::remainder(after.az - before.az, 2 * M_PI), 0, rad(0.5));
  // A vertical drag raises the view in proportion to the offset.
  float alt = m.eyeView().alt;
  float F = m.fovForZoom(m.zoom());
  // The view is 1024 points high, so 100 points raise the centre by 100 / 1024, about 9.8 percent,
  // of F.
  m.moveEyeViewByPixelsDX(0, 100, {384, 512});
  EXPECT_NEAR(m.eyeView().alt - alt, F * 100 / 1024, 1e-5);
  // A drag from an invalid pixel changes nothing.
  m.setFov(rad(170));
  AltAz eye = m.eyeView();
  // At 170 degrees the corner pixel lies outside the disc of the sky, so there is no direction to
  // hold on to and the drag is dropped without a post.
  int posts = countPosts([&] { m.moveEyeViewByPixelsDX(10, 10, {0, 0}); });
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(m.eyeView().alt, eye.alt);
  EXPECT_EQ(m.eyeView().az, eye.az);
  EXPECT_LE(m.fovForZoom(1), M_PI);
}

TEST_F(ProjectionManagerTest, ZonesFollowTheView) {
  ProjectionManager& m = make(true, 768, 1024);
  m.setFov(rad(50));
  m.setEyeView({rad(30), 0});
  // Reads the face count on each call because it changes with the level of detail, which this test
  // switches at the end.
  auto visibleFaces = [&] {
    std::set<int> faces;
    for (int f = 0; f < m.zones().facesCount(); ++f)
      if (m.faceVisibility(f)) faces.insert(f);
    return faces;
  };
  auto loadedFaces = [&] {
    std::set<int> faces;
    for (int f = 0; f < m.zones().facesCount(); ++f)
      if (m.zones().zoneOfFace(f)) faces.insert(f);
    return faces;
  };
  std::set<int> first = visibleFaces();
  EXPECT_FALSE(first.empty());
  EXPECT_LT(first.size(), 20u);
  EXPECT_EQ(loadedFaces(), first);
  // Equal sizes show that the list holds one entry per visible face, with no duplicates and
  // nothing left over.
  EXPECT_EQ(m.loadedZones().size(), first.size());

  // Unchanged view: nothing new.
  m.setEyeView({rad(30), 0});
  EXPECT_TRUE(m.newlyLoadedZones().empty());
  EXPECT_EQ(loadedFaces(), first);

  // Turned view: the new faces are exactly the newly loaded zones.
  m.setEyeView({rad(30), rad(180)});
  std::set<int> second = visibleFaces();
  EXPECT_EQ(loadedFaces(), second);
  std::vector<uint8_t*> newly = m.newlyLoadedZones();
  std::set<uint8_t*> fresh(newly.begin(), newly.end());
  std::set<uint8_t*> expected;
  // A face seen in both views keeps its zone, so only faces absent from the first view may be
  // reported as new.
  for (int f : second)
    if (!first.count(f)) expected.insert(m.zones().zoneOfFace(f)->data());
  EXPECT_EQ(fresh, expected);
  EXPECT_FALSE(fresh.empty());

  // A face tile's texture goes back to the cache when its zone is released.
  int face = -1;
  // Picks a face seen only in the turned view, so that turning back is certain to release its
  // zone.
  for (int f : second)
    if (!first.count(f)) face = f;
  ASSERT_NE(face, -1);
  m.zones().zoneOfFace(face)->setFaceTileTextureName(77);
  m.setEyeView({rad(30), 0});
  EXPECT_EQ(visibleFaces(), first);
  // Exactly one name arrives: zones released without a texture name must not reach the callback.
  EXPECT_EQ(releasedTextures_, std::vector<int32_t>{77});

  // A change of level leaves only zones of the new level.
  m.setFov(rad(10));
  EXPECT_EQ(m.leveOfDetail(), 2);
  EXPECT_EQ(loadedFaces(), visibleFaces());
  EXPECT_EQ(m.loadedZones().size(), visibleFaces().size());
  // The generated files are well formed, so loading and releasing them at two levels must log
  // nothing.
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
}

TEST_F(ProjectionManagerTest, MissingZoneFilesLeaveEmptyZones) {
  ProjectionManager& m = make(true, 768, 1024, false);
  EXPECT_EQ(m.leveOfDetail(), 0);
  // Face visibility is computed from the view alone, so it works without zone files; only the zone
  // list stays empty, and the failure is logged.
  EXPECT_TRUE(m.zones().faceVisibilityLoaded());
  EXPECT_TRUE(m.loadedZones().empty());
  bool anyVisible = false;
  for (int f = 0; f < 20; ++f) anyVisible = anyVisible || m.faceVisibility(f);
  EXPECT_TRUE(anyVisible);
  EXPECT_FALSE(log_.lines().empty());
}

TEST_F(ProjectionManagerTest, EyepieceViewComesAndGoes) {
  ProjectionManager& m = make(true, 768, 1024);
  m.setFov(rad(60));
  m.setEyeView({rad(25), rad(140)});
  // The default 9 mm eyepiece (0.55 degrees) seen upside down and mirrored.
  for (const OpticElementPtr& e : optics_->opticElements())
    if (e->kind() == kOpticsElementImageFlipping && e->integer("flipKind") == 3) optics_->selectOpticElement(e);

  // With an object selected the eyepiece view centres on it.
  RaDec target = m.raDecFromAltaz({rad(40), rad(150)});
  // The object stands at altitude 40 and azimuth 150, away from the map's centre at 25 and 140, so
  // a view left in place would fail the checks below.
  m.objectHasBeenSelectedAt(target);
  m.applyOpticsConfiguration();
  EXPECT_TRUE(m.eyePieceIsDisplayed());
  EXPECT_NEAR(m.fov(), rad(0.55), 1e-6);
  EXPECT_EQ(m.flipVertical(), -1);
  EXPECT_EQ(m.flipHorizontal(), -1);
  // The horizontal mirroring shows as opposite signs in the first elements of the projection and
  // rotation matrices.
  EXPECT_LT(m.projectionMat().r[0] * m.ROpenGLObjectRotation().r[0], 0);
  RaDec centre = m.eyeViewEq();
  EXPECT_NEAR(centre.ra, target.ra, 1e-4);
  EXPECT_NEAR(centre.de, target.de, 1e-4);
  // Another eyepiece applied while this one shows (a new choice, a pinch).
  m.applyOpticsConfiguration();

  // Leaving restores the map's view exactly.
  m.removeOpticsConfiguration();
  EXPECT_FALSE(m.eyePieceIsDisplayed());
  // The second apply must not save the eyepiece's own view over the map's, or the field would come
  // back as 0.55 degrees instead of 60. The comparisons are exact because the saved values are put
  // back, not recomputed.
  EXPECT_EQ(m.eyeView().alt, rad(25));
  EXPECT_EQ(m.eyeView().az, rad(140));
  EXPECT_EQ(m.fov(), rad(60));
  EXPECT_EQ(m.flipVertical(), 1);
  EXPECT_EQ(m.flipHorizontal(), 1);

  // Without a selected object it opens on the map's present centre.
  m.objectHasBeenDeselected();
  m.setEyeView({rad(35), rad(200)});
  RaDec mapCentre = m.eyeViewEq();
  m.applyOpticsConfiguration();
  EXPECT_NEAR(m.eyeViewEq().ra, mapCentre.ra, 1e-4);
  EXPECT_NEAR(m.eyeViewEq().de, mapCentre.de, 1e-4);
  m.removeOpticsConfiguration();

  // No element: flips cleared and the smallest field. Without its telescope the
  // eyepiece defines no field (the finder keeps the deletion allowed).
  for (const OpticElementPtr& e : optics_->elementsOfKind(kOpticsElementTelescope)) optics_->deleteOpticElement(e);
  ASSERT_FALSE(optics_->selectedOpticsElement());
  m.applyOpticsConfiguration();
  // 0.0013962634 radians is 0.08 degrees, the lower clamp of the field.
  EXPECT_NEAR(m.fov(), 0.0013962634f, 1e-9);
  EXPECT_EQ(m.flipVertical(), 1);
  m.removeOpticsConfiguration();
  EXPECT_EQ(m.fov(), rad(60));
}

TEST_F(ProjectionManagerTest, StoredViewIsResumedAndBadValuesIgnored) {
  ProjectionManager& m = make(true, 768, 1024);
  m.setFov(rad(33));
  m.setEyeView({rad(12), rad(-70)});
  ProjectionManager& again = make(true, 768, 1024);
  EXPECT_NEAR(again.fov(), rad(33), 1e-6);
  EXPECT_NEAR(again.eyeView().alt, rad(12), 1e-6);
  EXPECT_NEAR(again.eyeView().az, rad(-70), 1e-6);
  // Two kinds of damage: a number that is not finite and a value of the wrong type. The field must
  // fall back to the phone's 70 degrees and the altitude must at least be finite.
  settings_->setObject(kLastFov, Value(std::nan("")));
  settings_->setObject(kLastEyeViewAltitude, Value("high"));
  ProjectionManager& damaged = make(false, 320, 480);
  EXPECT_NEAR(damaged.fov(), rad(70), 1e-6);
  EXPECT_TRUE(std::isfinite(damaged.eyeView().alt));
}

TEST_F(ProjectionManagerTest, ViewWithoutSizeStaysUsable) {
  ProjectionManager& m = make(true, 0, 0);
  m.setFov(rad(40));
  m.setEyeView({rad(10), rad(10)});
  EXPECT_EQ(m.leveOfDetail(), 0);
  m.setFrame(graphics::Rect(0, 0, 768, 1024));
  // The same direction is set again once the view has a size, and the zones have to load from this
  // call.
  m.setEyeView({rad(10), rad(10)});
  EXPECT_FALSE(m.loadedZones().empty());
}

// The map shares its frame with the computed bodies: the Sun's computed right
// ascension and declination land at its computed altitude and azimuth.
TEST_F(ProjectionManagerTest, FramesComeFromTheAttitudeComputer) {
  SolarSystemComputer attitude(1);
  attitude.computesAll();
  attitude.setObserverPlace(ObserverPlace{2.35, 48.85});
  attitude.setSolarSystemBody(0, true);
  attitude.setSolarSystemBody(2, true);
  attitude.updateCalculationMemory();
  attitude.computeFromJDStart(2461021.25, 2461021.25, false);  // 2026-01-01 18:00 UT
  ASSERT_NE(attitude.earthLocalToAltAzimutalMat(), nullptr);

  // Filled in by hand because make() does not pass on an attitude computer. It supplies the
  // rotation from equatorial to local axes that the manager uses.
  ProjectionManager::Services s;
  s.settings = settings_.get();
  s.fovComputer = &fovComputer_;
  s.attitudeSolarSystemComputer = &attitude;
  s.frame = graphics::Rect(0, 0, 768, 1024);
  s.defaultCenter = &defaultCenter_;
  manager_ = std::make_unique<ProjectionManager>(s);
  ProjectionManager& m = *manager_;
  m.refreshAfterTimeChange();
  for (int body : {0, 2}) {
    RaDec where{static_cast<float>(*attitude.raOfBody(body)), static_cast<float>(*attitude.deOfBody(body))};
    AltAz seen = m.altAzFromRaDec(where);
    EXPECT_NEAR(seen.alt, *attitude.altOfBody(body), 2e-5) << body;
    // An azimuth error shrinks on the sky with the cosine of the altitude, so the factor keeps one
    // tolerance meaningful at any height.
    EXPECT_NEAR(std::remainder(seen.az - *attitude.azOfBody(body), 2 * M_PI) * std::cos(seen.alt), 0, 2e-5);
    // The visible-only setting is off, so a body below the horizon can be centred too. The pixel
    // (384, 512) is the middle of the frame.
    m.setEyeViewEq(where);
    bool valid = false;
    RaDec centre = m.raDecFromPixel({384, 512}, &valid);
    EXPECT_TRUE(valid);
    EXPECT_NEAR(centre.de, where.de, 5e-5);
    EXPECT_NEAR(std::remainder(centre.ra - where.ra, 2 * M_PI) * std::cos(where.de), 0, 5e-5);
  }
  // The ecliptic frame as used here: its second axis is the ecliptic pole.
  const double eps = 23.44 * M_PI / 180;
  vecteur3d<float> pole{{0, static_cast<float>(-std::sin(eps)), static_cast<float>(std::cos(eps))}};
  vecteur3d<float> c = transformDirection(m.REquatorialToEclipticRotation(), pole);
  // A tilt d of the axis changes this component by only d * d / 2 but the other two by d. A tilt
  // of 0.01 gives 0.00005 here, hence the two tolerances.
  EXPECT_NEAR(c[1], 1, 1e-4);
  EXPECT_NEAR(std::hypot(c[0], c[2]), 0, 1e-2);
}

// The process's manager over the real services: the first-launch view of the
// default device, the same instance every time.
TEST(ProjectionManagerShared, CreatedOnceOverTheSharedServices) {
  // Set up before the first use of the shared services, so that what they store lands in a
  // temporary home.
  velmora::testing::TemporaryHome home("projection-shared");
  velmora::testing::LogCapture quiet;
  // A phone held upright: the first field is 70 degrees over the screen's bounds.
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 2);
  // The screen is configured before this call because the instance is created only once, and it
  // takes its device kind and 375 by 667 frame from there.
  ProjectionManager& m = ProjectionManager::sharedManager();
  EXPECT_EQ(&m, &ProjectionManager::sharedManager());
  EXPECT_FALSE(m.isIPad());
  EXPECT_NEAR(m.fov(), rad(70), 1e-6);
  EXPECT_EQ(m.viewWidth(), 375);
  EXPECT_EQ(m.viewHeight(), 667);
  EXPECT_EQ(m.leveOfDetail(), 0);
  m.setFrame(graphics::Rect(0, 0, 1024, 768));
  m.setEyeView({rad(20), rad(45)});
  EXPECT_NEAR(SettingsManager::sharedManager().floatForKey(kLastEyeViewAzimuth), rad(45), 1e-6);
  // Written out while the temporary home still exists.
  UserDefaults::standard().synchronize();
}
