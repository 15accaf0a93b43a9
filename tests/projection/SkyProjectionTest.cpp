/*
 * Checks the mathematics between sky directions, view pixels and drawing matrices, without a
 * manager. A small subclass sets size, field, direction, roll and attitude, recomputes the
 * transforms and is then queried; helpers supply a realistic attitude for a latitude and sidereal
 * time. Local axes are north, west and zenith, angles are radians, flat coordinates are points
 * from the centre with y up, and pixels count from the top left with y down. Random inputs use
 * fixed seeds, so the draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Radians.h"
#include "projection/SkyProjection.h"

using namespace velmora;

namespace {

// Equatorial to (north, west, zenith) for a latitude and local sidereal time, radians.
matrice4d<double> equatorialToLocal(double latitude, double siderealTime) {
  // The celestial pole (0, 0, 1) comes out as (cos latitude, 0, sin latitude): due north, at an
  // altitude equal to the latitude.
  double sp = std::sin(latitude), cp = std::cos(latitude);
  double st = std::sin(siderealTime), ct = std::cos(siderealTime);
  // Rows N, W, Z of the hour-angle frame, times Rz(-lst).
  double rows[3][3] = {{-sp, 0, cp}, {0, -1, 0}, {cp, 0, sp}};
  // Turns right ascension into right ascension minus sidereal time, the negative hour angle. That
  // is why the west row above carries -1.
  double rz[3][3] = {{ct, st, 0}, {-st, ct, 0}, {0, 0, 1}};
  matrice4d<double> m = identityMatrice4d<double>();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += rows[i][k] * rz[k][j];
      m.at(i, j) = s;
    }
  return m;
}

// Rotation about the x axis from ecliptic to equatorial axes. Its third column, (0, -sin e, cos
// e), is the ecliptic pole in equatorial coordinates.
matrice4d<double> obliquity() {
  double e = 23.4392911 * M_PI / 180;
  matrice4d<double> h = identityMatrice4d<double>();
  h.at(1, 1) = std::cos(e);
  h.at(1, 2) = -std::sin(e);
  h.at(2, 1) = std::sin(e);
  h.at(2, 2) = std::cos(e);
  return h;
}

// Writes the projection's state directly, so none of the manager's limits apply. The derived
// matrices are stale until updateTransforms() runs, hence its place after the assignments, and the
// constellation values are computed last, from the finished view.
class TestProjection : public SkyProjection {
 public:
  void configure(float width, float height, float fov, float alt, float az, float psi = 0,
                 const matrice4d<double>& attitude = identityMatrice4d<double>()) {
    setViewSize(width, height);
    fov_ = fov;
    zoom_ = static_cast<float>((M_PI / 2) / (fov / 2));
    alt_ = alt;
    az_ = az;
    psi_ = psi;
    setAttitudeMatrices(attitude, obliquity());
    updateTransforms();
    computeConstellationsAngularDistance();
  }
  void setFlips(float v, float h) {
    flipVertical_ = v;
    flipHorizontal_ = h;
    updateTransforms();
  }
};

// Right ascension 0 on the equator is the x axis, and declination 90 degrees is the z axis.
vecteur3d<float> unitOf(RaDec r) {
  return {{std::cos(r.de) * std::cos(r.ra), std::cos(r.de) * std::sin(r.ra), std::sin(r.de)}};
}

// Angle between two unit vectors, radians (from the chord: exact for small angles).
double angleBetween(const vecteur3d<float>& a, const vecteur3d<float>& b) {
  double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  // The chord is 2 * sin(angle / 2). For opposite vectors rounding can push its half just above 1,
  // where asin would return NaN, hence the min.
  return 2 * std::asin(std::min(1.0, std::sqrt(dx * dx + dy * dy + dz * dz) / 2));
}

}  // namespace

TEST(SkyProjection, GalacticFunctionsGiveTheReferenceDirections) {
  struct Case {
    float b, l;
    double de, ra;
  } cases[] = {
      {0, 0, -0.506046, 4.648943},
      {0, 1.5707964f, 0.842645, 5.549007},
      {1.5707964f, 0, 0.473478, 3.366041},
  };
  // The functions take latitude before longitude. The second case, longitude 90 degrees on the
  // galactic equator, is declination 48.28 and right ascension 317.93 degrees.
  for (const Case& c : cases) {
    EXPECT_NEAR(declinationFromGalactic(c.b, c.l), c.de, 2e-6);
    EXPECT_NEAR(rightAscensionFromGalactic(c.b, c.l), c.ra, 2e-6);
  }
  TestProjection p;
  p.configure(320, 480, rad(70), 0, 0);
  // Galactic centre direction -> (0, 1, 0) of the frame as used here.
  vecteur3d<float> centre = unitOf({rightAscensionFromGalactic(0, 0), declinationFromGalactic(0, 0)});
  vecteur3d<float> g = transformDirection(p.REquatorialToGalacticRotation(), centre);
  EXPECT_NEAR(g[0], 0, 1e-5);
  EXPECT_NEAR(g[1], 1, 1e-5);
  EXPECT_NEAR(g[2], 0, 1e-5);
}

TEST(SkyProjection, NorthAtTheCentreOfAnUnturnedView) {
  TestProjection p;
  p.configure(400, 400, static_cast<float>(M_PI), 0, 0);  // zoom 1
  matrice4d<float> identity = identityMatrice4d<float>();
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(p.ROpenGLObjectRotation().r[k], identity.r[k], 1e-7);
    EXPECT_NEAR(p.projectionMat().r[k], identity.r[k], 1e-7);
  }
  // The local axis of north lies at the centre of view for altitude 0 and azimuth 0; its depth
  // there is 0.33, falling to 0 at 90 degrees from the centre.
  vecteur3d<float> north = p.flatVectorFromLocalVec({{1, 0, 0}});
  EXPECT_NEAR(north[0], 0, 1e-5);
  EXPECT_NEAR(north[1], 0, 1e-5);
  EXPECT_NEAR(north[2], 0.33, 1e-6);
  // 90 degrees away (east): depth 0, at ndc x = zoom * screenScaleX = 1.
  float east[3] = {0, -1, 0}, out[3];
  p.setFlatLocalCoordinates(east, out, 1);
  // A normalised x of 1 times half the width of 400 gives 200 points.
  EXPECT_NEAR(out[0], 200, 1e-3);
  EXPECT_NEAR(out[2], 0, 1e-6);
  // Count 0 writes nothing.
  float untouched[3] = {5, 5, 5};
  p.setFlatLocalCoordinates(east, untouched, 0);
  EXPECT_EQ(untouched[0], 5);
}

TEST(SkyProjection, PixelToSkyToPixelRoundTrips) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(0, 1);
  const float fovs[] = {rad(0.08), rad(1), rad(6), rad(20), rad(45), rad(70), rad(90), rad(120), rad(179)};
  const float sizes[][2] = {{320, 480}, {1024, 768}};
  for (const auto& size : sizes) {
    for (float fov : fovs) {
      TestProjection p;
      p.configure(size[0], size[1], fov, rad(10 + 70 * unit(rng)), rad(360 * unit(rng)), rad(30),
                  equatorialToLocal(rad(48.85), rad(123.4)));
      int checked = 0;
      for (int i = 0; i < 200; ++i) {
        graphics::Point px{size[0] * unit(rng), size[1] * unit(rng)};
        bool valid = false;
        RaDec r = p.raDecFromPixel(px, &valid);
        // At wide fields some pixels fall outside the sky; they are skipped, and the count after
        // the loop keeps the test from passing on too few points.
        if (!valid) continue;
        ++checked;
        ASSERT_GE(r.ra, -M_PI);
        ASSERT_LE(r.ra, M_PI);
        vecteur3d<float> flat = p.flatVectorFromEquatorialVec(unitOf(r));
        // Back to a pixel: flat is from the centre with y up.
        double tolerance = 0.02 + 2e-3 * (fov > rad(100) ? 10 : 1);
        // The tolerance is per 100 points of view size: 0.022 normally, so about 0.23 points over
        // a width of 1024, and 0.04 for fields above 100 degrees.
        EXPECT_NEAR(flat[0] + size[0] / 2, px.x, tolerance * size[0] / 100) << fov;
        EXPECT_NEAR(size[1] / 2 - flat[1], px.y, tolerance * size[1] / 100) << fov;
        EXPECT_GE(flat[2], -0.01);  // pixels up to r2 = 1.01 reach just behind
        // The other conversions from the same pixel agree.
        AltAz a = p.altAzFromPixel(px, &valid);
        RaDec viaAltAz = p.raDecFromAltaz(a);
        // Compared as an angle on the sky, which has no seam at -pi or pi and no trouble near the
        // poles.
        EXPECT_LT(angleBetween(unitOf(viaAltAz), unitOf(r)), 1e-5);
        AltAz back = p.altAzFromRaDec(r);
        EXPECT_NEAR(std::remainder(back.az - a.az, 2 * M_PI) * std::cos(a.alt), 0, 1e-4);
        EXPECT_NEAR(back.alt, a.alt, 1e-4);
      }
      EXPECT_GT(checked, 50);
    }
  }
}

TEST(SkyProjection, CentrePixelIsTheEyeView) {
  TestProjection p;
  p.configure(320, 480, rad(70), rad(35), rad(250), rad(12), equatorialToLocal(rad(-33), rad(10)));
  bool valid = false;
  RaDec centre = p.raDecFromPixel({160, 240}, &valid);
  ASSERT_TRUE(valid);
  RaDec eye = p.eyeViewEq();
  EXPECT_LT(angleBetween(unitOf(centre), unitOf(eye)), 1e-5);
  AltAz a = p.altAzFromPixel({160, 240}, &valid);
  EXPECT_NEAR(a.alt, rad(35), 1e-5);
  // 250 degrees comes back as -110, and remainder treats the two as equal.
  EXPECT_NEAR(std::remainder(a.az - rad(250), 2 * M_PI), 0, 1e-5);
  // Azimuths and right ascensions come back in -pi..pi.
  EXPECT_LT(a.az, 0);
}

TEST(SkyProjection, PixelsBeyondTheSkyAreInvalid) {
  TestProjection p;
  p.configure(320, 480, rad(179), rad(20), 0);  // zoom about 1: the hemisphere fills the width
  struct Case {
    graphics::Point px;
    bool valid;
  } cases[] = {{{160, 240}, true}, {{0, 0}, false}, {{-50, 240}, false}, {{160, 1000}, false}, {{315, 240}, true}};
  for (const Case& c : cases) {
    // Starts with the wrong answer, so a call that forgets to write the flag fails.
    bool valid = !c.valid;
    vecteur3d<float> v = p.localVectorForPixel(c.px, &valid);
    EXPECT_EQ(valid, c.valid) << c.px.x << "," << c.px.y;
    if (!c.valid) {
      EXPECT_EQ(v[0], 0);
      RaDec r = p.raDecFromPixel(c.px, &valid);
      EXPECT_EQ(r.ra, 0);
      EXPECT_EQ(r.de, 0);
      EXPECT_FALSE(valid);
    }
  }
  // A view without size has no sky at all.
  TestProjection empty;
  empty.configure(0, 0, rad(70), 0, 0);
  bool valid = true;
  empty.raDecFromPixel({0, 0}, &valid);
  EXPECT_FALSE(valid);
}

TEST(SkyProjection, GalacticCoordinatesOfTheEyeView) {
  TestProjection p;
  // At this latitude and sidereal time the point crosses the meridian at 90 - (50 - 48.28) = 88.28
  // degrees altitude.
  matrice4d<double> attitude = equatorialToLocal(rad(50), rad(317.93));  // the point near the zenith
  p.configure(320, 480, rad(70), rad(80), rad(10), 0, attitude);
  // Point the view at ra 317.93, de 48.28: find its alt/az and reconfigure.
  AltAz target = p.altAzFromRaDec({rad(317.935 - 360), rad(48.280)});
  // The first configure() was needed only to have the attitude in place for the conversion; this
  // one turns the view to the point it found.
  p.configure(320, 480, rad(70), target.alt, target.az, 0, attitude);
  LatLon g = p.eyeViewGal();
  EXPECT_NEAR(g.lat, 0, 2e-4);
  EXPECT_NEAR(g.lon, M_PI / 2, 2e-4);
  bool valid = false;
  LatLon fromPixel = p.galLatLonFromPixel({160, 240}, &valid);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(fromPixel.lat, g.lat, 1e-4);
  EXPECT_NEAR(fromPixel.lon, g.lon, 1e-4);
}

TEST(SkyProjection, VisibilityTests) {
  TestProjection p;
  matrice4d<double> attitude = equatorialToLocal(rad(45), rad(100));
  p.configure(320, 480, rad(70), rad(30), rad(90), 0, attitude);
  // Celestial pole at altitude 45: visible to the observer; south pole not.
  EXPECT_TRUE(p.visibleToObserverFromEquatorialX(0, 0, 1));
  EXPECT_FALSE(p.visibleToObserverFromEquatorialX(0, 0, -1));
  // A direction on the horizon is not visible (strict tests).
  RaDec horizon = p.raDecFromAltaz({0, rad(20)});
  EXPECT_FALSE(p.visibleToObserverFromEquatorialRightAscension(horizon.ra, horizon.de - 1e-4f));
  // Which way declination leads upwards depends on the azimuth, so either shift of 0.001 radians
  // may be the one that clears the horizon.
  EXPECT_TRUE(p.visibleToObserverFromEquatorialRightAscension(horizon.ra, horizon.de + 1e-3f) ||
              p.visibleToObserverFromEquatorialRightAscension(horizon.ra, horizon.de - 1e-3f));
  // Eye view on screen, its opposite never.
  RaDec eye = p.eyeViewEq();
  EXPECT_TRUE(p.visibleOnScreenFromRa(eye.ra, eye.de));
  vecteur3d<float> e = unitOf(eye);
  EXPECT_FALSE(p.visibleOnScreenFromEquatorialX(-e[0], -e[1], -e[2]));
  // 90 degrees from the centre: depth 0, on the screen only when inside -1..1.
  TestProjection wide;
  wide.configure(400, 400, static_cast<float>(M_PI), 0, 0);
  // The attitude is the identity, so equatorial axes equal local ones. The point lands at exactly
  // 1, and the edge counts as on the screen.
  EXPECT_TRUE(wide.visibleOnScreenFromEquatorialX(0, -1, 0));  // east, on the right edge
  EXPECT_FALSE(wide.visibleOnScreenFromEquatorialX(-1, 0, 0));
}

TEST(SkyProjection, QuadrantFlagsFollowTheField) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  for (double fovDeg : {50.0, 90.0, 150.0}) {
    TestProjection p;
    p.configure(768, 1024, rad(fovDeg), rad(90 * unit(rng)), rad(360 * unit(rng)), 0,
                equatorialToLocal(rad(30), rad(200)));
    vecteur3d<float> c = unitOf(p.eyeViewEq());
    // Quadrants are marked out to at least 60 degrees from the centre: a field of 50 still uses
    // 60, while 90 and 150 use themselves.
    double limit = std::max(fovDeg, 60.0);
    for (int k = 0; k < 18; ++k) {
      double angle = angleBetween(c, p.quadrantsVectors()[k]) * 180 / M_PI;
      // Directions this close to the limit could fall on either side through float rounding, so
      // they are left out.
      if (std::fabs(angle - limit) < 0.01) continue;
      EXPECT_EQ(p.equatorialQuadrantsVisibility()[k], angle < limit ? 1 : 0) << fovDeg << " " << k;
    }
    // Constellation values are cosines to the centre of view.
    EXPECT_NEAR(
        p.constellationsAngularDistance()[0],
        c[0] * kConstellationCentres[0][0] + c[1] * kConstellationCentres[0][1] + c[2] * kConstellationCentres[0][2],
        1e-6);
  }
}

TEST(SkyProjection, ReticleAnglesTurnWithTheRoll) {
  matrice4d<double> attitude = equatorialToLocal(rad(45), rad(100));
  TestProjection p;
  p.configure(320, 480, rad(40), rad(30), rad(120), 0, attitude);
  float eq0 = p.reticleEquatorialAngle(), loc0 = p.reticleLocalAngle();
  // Only the roll changes between the two views, so any turn of the angles comes from it.
  p.configure(320, 480, rad(40), rad(30), rad(120), rad(25), attitude);
  double turnEq = std::remainder(p.reticleEquatorialAngle() - eq0, 2 * M_PI);
  double turnLocal = std::remainder(p.reticleLocalAngle() - loc0, 2 * M_PI);
  // The sign is left open here, but the next check makes both angles turn the same way.
  EXPECT_NEAR(std::fabs(turnEq), rad(25), 2e-3);
  EXPECT_NEAR(turnEq, turnLocal, 2e-3);
  // On an unturned view, lines of equal altitude are horizontal at the centre.
  EXPECT_NEAR(std::fabs(std::remainder(loc0, M_PI)), 0, 1e-3);
}

TEST(SkyProjection, GLMatricesMapDirectionsAsTheFlatProjection) {
  TestProjection p;
  p.configure(320, 480, rad(60), rad(25), rad(200), rad(10), equatorialToLocal(rad(52), rad(33)));
  matrice4d<float> mv, proj;
  p.drawingMatrices(SkyProjection::DrawingFrame::Equatorial, mv, proj);
  // The model-view matrix acts first on a column vector, the projection second.
  matrice4d<float> full = proj * mv;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  int checked = 0;
  for (int i = 0; i < 200; ++i) {
    bool valid;
    RaDec r = p.raDecFromPixel({320 * unit(rng), 480 * unit(rng)}, &valid);
    if (!valid) continue;
    vecteur3d<float> d = unitOf(r);
    vecteur4d<float> clip = full * vecteur4d<float>{{d[0], d[1], d[2], 1}};
    vecteur3d<float> u = p.flatUnitVectorFromEquatorialVec(d);
    // Clip coordinates must be divided by their fourth component before they compare with the flat
    // unit position.
    EXPECT_NEAR(clip[0] / clip[3], u[0], 1e-4);
    EXPECT_NEAR(clip[1] / clip[3], u[1], 1e-4);
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // Galactic frame: a galactic direction reaches the same place as its equatorial twin.
  p.drawingMatrices(SkyProjection::DrawingFrame::Galactic, mv, proj);
  full = proj * mv;
  RaDec eye = p.eyeViewEq();
  vecteur3d<float> e = unitOf(eye);
  vecteur3d<float> g = transformDirection(p.REquatorialToGalacticRotation(), e);
  vecteur4d<float> clip = full * vecteur4d<float>{{g[0], g[1], g[2], 1}};
  // The direction is the centre of view itself, so it must land at the origin whichever frame it
  // was expressed in.
  EXPECT_NEAR(clip[0] / clip[3], 0, 1e-4);
  EXPECT_NEAR(clip[1] / clip[3], 0, 1e-4);
  // Flat frame: points of the view to -1..1.
  p.drawingMatrices(SkyProjection::DrawingFrame::Flat, mv, proj);
  // Half the view size, (160, 240), is the top right corner in centred coordinates and must map to
  // (1, 1).
  vecteur4d<float> corner = proj * vecteur4d<float>{{160, 240, 0, 1}};
  EXPECT_NEAR(corner[0] / corner[3], 1, 1e-6);
  EXPECT_NEAR(corner[1] / corner[3], 1, 1e-6);
}

TEST(SkyProjection, FlipsMirrorTheScreenAxes) {
  TestProjection p;
  p.configure(320, 480, rad(60), rad(25), rad(200), 0, equatorialToLocal(rad(52), rad(33)));
  // Offset from the centre in both altitude and azimuth, so both coordinates are non-zero; at the
  // centre a missing flip would go unnoticed.
  RaDec r = p.raDecFromAltaz({rad(35), rad(205)});
  vecteur3d<float> a = p.flatVectorFromEquatorialVec(unitOf(r));
  p.setFlips(-1, -1);
  vecteur3d<float> b = p.flatVectorFromEquatorialVec(unitOf(r));
  EXPECT_NEAR(b[0], -a[0], 1e-3);
  EXPECT_NEAR(b[1], -a[1], 1e-3);
  EXPECT_EQ(p.projectionMat().r[0]<0, p.ROpenGLObjectRotation().r[0]> 0);
}

TEST(SkyProjection, SegmentAndTriangleTests) {
  using V = vecteur3d<float>;
  struct Seg {
    V p, q, r, s;
    bool hit;
  } segs[] = {
      {{{0, 0, 0}}, {{2, 2, 0}}, {{0, 2, 0}}, {{2, 0, 0}}, true},
      {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}, true},  // parallel count as crossing
      {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, true},  // touching at an end point
      {{{0, 0, 0}}, {{1, 0, 0}}, {{2, -1, 0}}, {{2, 1, 0}}, false},
      {{{0, 0, 0}}, {{1, 1, 0}}, {{0, 3, 0}}, {{3, 0, 0}}, false},
  };
  // In the fourth pair the crossing line x = 2 lies past the first segment's end at 1. In the
  // fifth the lines meet at (1.5, 1.5), beyond (1, 1).
  for (const Seg& s : segs) EXPECT_EQ(SkyProjection::segmentsIntersects(s.p, s.q, s.r, s.s), s.hit);
  V a{{0, 0, 0}}, b{{4, 0, 0}}, c{{0, 4, 0}};
  EXPECT_TRUE(SkyProjection::pointInFace({{1, 1, 0}}, a, b, c));
  // The triangles the point forms with the corners have areas 4.01, 4.01 and 0.02, in all 8.04
  // against the face's 8. At (2.02, 2.02) the sum is 8.16, which is too much.
  EXPECT_TRUE(SkyProjection::pointInFace({{2.005f, 2.005f, 0}}, a, b, c));  // within the area tolerance
  EXPECT_FALSE(SkyProjection::pointInFace({{2.02f, 2.02f, 0}}, a, b, c));
  EXPECT_FALSE(SkyProjection::pointInFace({{3, 3, 0}}, a, b, c));
}
