#include "spaceview/AsteroidBeltManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

constexpr char kBeltTexture[] = "beltTexture.png";
constexpr char kMainBeltNameTexture[] = "mainAsteroidBeltNameTexture.png";
constexpr char kKuiperBeltNameTexture[] = "kuiperBeltName.png";
constexpr int kRingSegments = 50, kNameSegments = 10;
constexpr double kNameSegmentDegrees = 3;
constexpr float kBeltColour[4] = {0.23f, 0.3f, 0.38f, 0.3f};
constexpr float kNightColour[4] = {1, 0, 0, 0.2f};
constexpr float kNameWhite[4] = {1, 1, 1, 0.3f};

// Six vertices of one quad between two angles and two edges of (radius, z), as two
// triangles: inner(t0), outer(t0), inner(t1); inner(t1), outer(t1), outer(t0).
void putQuad(float* out, double t0, double t1, float rIn, float zIn, float rOut, float zOut) {
  const struct {
    double angle;
    float r, z;
  } corners[6] = {{t0, rIn, zIn}, {t0, rOut, zOut}, {t1, rIn, zIn}, {t1, rIn, zIn}, {t1, rOut, zOut}, {t0, rOut, zOut}};
  for (int k = 0; k < 6; ++k) {
    out[3 * k] = corners[k].r * float(std::cos(corners[k].angle));
    out[3 * k + 1] = corners[k].r * float(std::sin(corners[k].angle));
    out[3 * k + 2] = corners[k].z;
  }
}

// The texture coordinates of the same six vertices, u from u0 to u1, v 0 inside and 1 outside.
void putQuadUVs(float* out, float u0, float u1) {
  const float uv[12] = {u0, 0, u0, 1, u1, 0, u1, 0, u1, 1, u0, 1};
  std::copy(std::begin(uv), std::end(uv), out);
}

// The name's picture along its arc: u from its left end to its right end at the smaller
// angle (0 degrees) or at the larger (30), the picture's top row (v 0) on the outer edge
// or on the inner one.
void putNameUVs(std::array<float, 2 * AsteroidBeltManager::kNameVertices>& out, bool leftAtLargerAngle,
                bool topOutward) {
  const float vOut = topOutward ? 0 : 1, vIn = 1 - vOut;
  for (int i = 0; i < kNameSegments; ++i) {
    const float at0 = float(i) / kNameSegments, at1 = float(i + 1) / kNameSegments;
    const float u0 = leftAtLargerAngle ? 1 - at0 : at0, u1 = leftAtLargerAngle ? 1 - at1 : at1;
    const float uv[12] = {u0, vIn, u0, vOut, u1, vIn, u1, vIn, u1, vOut, u0, vOut};
    std::copy(std::begin(uv), std::end(uv), &out[12 * std::size_t(i)]);
  }
}

template <std::size_t N>
void buildRing(std::array<float, N>& out, float rIn, float rOut) {
  for (int i = 0; i < kRingSegments; ++i)
    putQuad(&out[18 * i], i * 2 * kPi / kRingSegments, (i + 1) * 2 * kPi / kRingSegments, rIn, 0, rOut, 0);
}

// A name lies a hundredth of its radius below the ring's plane.
constexpr float kNameDepth = -0.01f;

// The places a name may start at are as far apart as its segments, so that its arc spans
// kNameSegments places.
constexpr double kPlaceDegrees = kNameSegmentDegrees;
// Where a name may lie on the screen: within these shares of the half view from the centre,
// across clear of the icon bar and the scale along the view's sides.
constexpr float kShownAcross = 0.9f, kShownUp = 0.97f;
// The height between the arc's edges (points) from which the letters read with ease.
constexpr float kReadableHeight = 24;
// Below this height the letters (about half of it) blur into a smear: no name is better.
constexpr float kSmallestHeight = 12;
// The cosine of the steepest slope at which a line of letters still reads as level, and
// the sine of the least angle of their stems to it (both 30 degrees off): steeper, the name
// reads as falling off the ring rather than along it; leaning further, as mirrored.
constexpr float kLevelEnough = 0.866f, kSquareEnough = 0.866f;
// How much better another place must read before the name goes there.
constexpr float kClearlyBetter = 1.25f;

// How well a name reads on an arc, from the screen points (points, y up) of the middles of
// its ends and of its inner and outer edges half way: 1 for letters standing square on a
// level line, tall enough; less as the line slopes, as the letters lean off square to it (a
// shear that soon makes them look mirrored) or as they shrink; 0 where the line is too
// steep, the letters lean too far or are too small to read at all.
float legibility(float alongX, float alongY, float acrossX, float acrossY) {
  const float along = std::hypot(alongX, alongY), across = std::hypot(acrossX, acrossY);
  const float area = std::fabs(alongX * acrossY - alongY * acrossX);
  if (!(along > 0 && across > 0 && area > 0)) return 0;
  const float height = area / along;              // the letters' height square to the line
  const float square = area / (along * across);   // the sine of the stems' angle to the line
  const float level = std::fabs(alongX) / along;  // the cosine of the line's slope
  if (height < kSmallestHeight || level < kLevelEnough || square < kSquareEnough) return 0;
  return std::min(height / kReadableHeight, 1.0f) * square * square * level;
}

constexpr int kPlaces = AsteroidBeltManager::kNamePlaces;
static_assert(kPlaces * kPlaceDegrees == 360);

int wrapPlace(long place) { return int((place % kPlaces + kPlaces) % kPlaces); }

}  // namespace

AsteroidBeltManager::AsteroidBeltManager() {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  textureName_ = openGLTextureProxy().textureNamed(kBeltTexture);
  mainBeltNameTextureName_ = openGLTextureProxy().textureNamed(kMainBeltNameTexture);
  kuiperBeltNameTextureName_ = openGLTextureProxy().textureNamed(kKuiperBeltNameTexture);
  buildRing(mainBeltVertices_, 2, 3.3f);
  buildRing(kuiperBeltVertices_, 32, 50);
  for (int i = 0; i < kRingSegments; ++i) putQuadUVs(&UVs_[12 * i], 0, 1);
  buildName(mainBelt_, 2.6f, 2.8f);
  buildName(kuiperBelt_, 40, 43);
}

AsteroidBeltManager::~AsteroidBeltManager() {
  openGLTextureProxy().releaseTexture(textureName_);
  openGLTextureProxy().releaseTexture(mainBeltNameTextureName_);
  openGLTextureProxy().releaseTexture(kuiperBeltNameTextureName_);
}

void AsteroidBeltManager::buildName(Name& name, float rIn, float rOut) {
  name.rIn = rIn;
  name.rOut = rOut;
  for (int k = 0; k < kPlaces; ++k) {
    const double angle = k * kPlaceDegrees * kDegToRad;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    const float points[6] = {rIn * c, rIn * s, kNameDepth * rIn, rOut * c, rOut * s, kNameDepth * rOut};
    std::copy(std::begin(points), std::end(points), &name.edges[6 * std::size_t(k)]);
  }
  name.startDegrees = 0;
  layArc(name);
  // Until a frame shows them: read from north of the ecliptic, the arcs beyond the Sun.
  putNameUVs(name.uvs, true, true);
}

void AsteroidBeltManager::layArc(Name& name) {
  for (int i = 0; i < kNameSegments; ++i)
    putQuad(&name.vertices[18 * std::size_t(i)], (name.startDegrees + i * kNameSegmentDegrees) * kDegToRad,
            (name.startDegrees + (i + 1) * kNameSegmentDegrees) * kDegToRad, name.rIn, kNameDepth * name.rIn, name.rOut,
            kNameDepth * name.rOut);
}

void AsteroidBeltManager::drawMainBelt() {
  placeName(mainBelt_);
  if (mainBelt_.shown) faceTheCamera(mainBelt_);
  drawBelt(mainBeltVertices_.data(), mainBelt_.shown ? mainBeltNameTextureName_ : kNoTexture, mainBelt_.vertices.data(),
           mainBelt_.uvs.data(), false);
}

void AsteroidBeltManager::drawKuiperBelt() {
  placeName(kuiperBelt_);
  if (kuiperBelt_.shown) faceTheCamera(kuiperBelt_);
  drawBelt(kuiperBeltVertices_.data(), kuiperBelt_.shown ? kuiperBeltNameTextureName_ : kNoTexture,
           kuiperBelt_.vertices.data(), kuiperBelt_.uvs.data(), true);
}

// Every place round the ring is judged from the camera (a few hundred points projected, no
// drawing). The name climbs from where it stands to the best place near it, so that it
// glides along with a dragged camera, and goes to the best place of all only when that one
// reads clearly better; between two places it settles where the judgement peaks. Where no
// place reads (the ring too small, or wholly in view only where it runs steeply or shears
// the letters) the name is left out.
void AsteroidBeltManager::placeName(Name& name) {
  const SpaceProjectionManager& camera = spaceProjectionManager();
  const float halfWidth = camera.w() / 2, halfHeight = camera.h() / 2;
  const float scaleX = camera.scaleX(), scaleY = camera.scaleY();
  if (!(halfWidth > 0 && halfHeight > 0 && scaleX > 0 && scaleY > 0)) return;
  std::array<float, 3 * 2 * kPlaces> flat;
  camera.setFlatCoordinates(name.edges.data(), flat.data(), 2 * kPlaces);
  // A point of an edge in points from the view's centre, when it is in front of the camera
  // and well inside the view (flat coordinates times the aspect factors span the view from
  // -1 to 1).
  auto at = [&](int place, int outer, float& x, float& y) {
    const float* f = &flat[3 * std::size_t(2 * wrapPlace(place) + outer)];
    const float across = f[0] * scaleX, up = f[1] * scaleY;
    x = across * halfWidth;
    y = up * halfHeight;
    return f[2] < 0 && std::fabs(across) <= kShownAcross && std::fabs(up) <= kShownUp;
  };
  std::array<float, kPlaces> score;
  for (int k = 0; k < kPlaces; ++k) {
    float x[6], y[6];
    bool shown = true;
    for (int c = 0; c < 6; ++c) shown = at(k + c / 2 * kNameSegments / 2, c % 2, x[c], y[c]) && shown;
    // x, y: inner and outer edge at the start, half way and at the end.
    score[k] =
        shown ? legibility((x[4] + x[5] - x[0] - x[1]) / 2, (y[4] + y[5] - y[0] - y[1]) / 2, x[3] - x[2], y[3] - y[2])
              : 0;
  }
  const int best = int(std::max_element(score.begin(), score.end()) - score.begin());
  name.shown = score[best] > 0;
  if (!name.shown) return;
  int here = wrapPlace(std::lround(name.startDegrees / kPlaceDegrees));
  for (int steps = 0; steps < kPlaces; ++steps) {
    const int before = wrapPlace(here - 1), after = wrapPlace(here + 1);
    const int up = score[after] > score[before] ? after : before;
    if (!(score[up] > score[here])) break;
    here = up;
  }
  const int chosen = score[best] > kClearlyBetter * score[here] ? best : here;
  // The peak of the parabola through the chosen place and its neighbours, both in view.
  const float before = score[wrapPlace(chosen - 1)], peak = score[chosen], after = score[wrapPlace(chosen + 1)];
  float offset = 0;
  if (before > 0 && after > 0 && before - 2 * peak + after < 0)
    offset = std::clamp(0.5f * (before - after) / (before - 2 * peak + after), -0.5f, 0.5f);
  const float start = float(std::fmod((chosen + offset) * kPlaceDegrees + 360, 360.0));
  if (start == name.startDegrees) return;
  name.startDegrees = start;
  layArc(name);
}

// A name written on a plane reads mirrored from its other side: the camera sees the
// ecliptic from the south as well as from the north (the space view's first look is from
// below). So the picture is laid along the arc as the camera sees it: its left end at the
// arc's end that is further left on the screen, and turned so that it is not mirrored,
// its top outward where the arc lies beyond the Sun and inward where it lies before it.
void AsteroidBeltManager::faceTheCamera(Name& name) {
  const auto& v = name.vertices;
  // The middle of the arc's ends and its inner and outer edges half way.
  auto midpoint = [&](int a, int b) {
    return std::array<float, 3>{(v[3 * a] + v[3 * b]) / 2, (v[3 * a + 1] + v[3 * b + 1]) / 2,
                                (v[3 * a + 2] + v[3 * b + 2]) / 2};
  };
  constexpr int kLast = 6 * (kNameSegments - 1), kHalf = 6 * (kNameSegments / 2);
  const std::array<float, 3> points[4] = {midpoint(0, 1), midpoint(kLast + 2, kLast + 4), midpoint(kHalf, kHalf),
                                          midpoint(kHalf + 1, kHalf + 1)};
  float flat[12];
  spaceProjectionManager().setFlatCoordinates(points[0].data(), flat, 4);
  // Behind the camera a point projects mirrored: the name keeps the way it last read.
  for (int k = 0; k < 4; ++k)
    if (!(flat[3 * k + 2] < 0)) return;
  const float alongX = flat[3] - flat[0], alongY = flat[4] - flat[1];  // from the start to the end
  const float outX = flat[9] - flat[6], outY = flat[10] - flat[7];     // from the inner edge out
  if (!std::isfinite(alongX) || !std::isfinite(outX) || !std::isfinite(alongY) || !std::isfinite(outY)) return;
  const bool leftAtLargerAngle = alongX < 0;
  // The picture's rightward direction on the screen; its top then lies a quarter turn
  // counter-clockwise of it (x to the right, y up), on the outer edge's side or the inner's.
  const float rightX = leftAtLargerAngle ? -alongX : alongX, rightY = leftAtLargerAngle ? -alongY : alongY;
  const bool topOutward = rightX * outY - rightY * outX > 0;
  putNameUVs(name.uvs, leftAtLargerAngle, topOutward);
}

void AsteroidBeltManager::drawBelt(const float* ring, unsigned nameTexture, const float* name, const float* nameUVs,
                                   bool nameInBeltColour) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisableClientState(GL_COLOR_ARRAY);

  // A picture that could not be loaded leaves its part out: bound as it is, GL would
  // draw the bare colour instead.
  const float* beltColour = nightVision_ ? kNightColour : kBeltColour;
  if (textureName_ != kNoTexture) {
    glBindTexture(GL_TEXTURE_2D, textureName_);
    glColor4f(beltColour[0], beltColour[1], beltColour[2], beltColour[3]);
    glTexCoordPointer(2, GL_FLOAT, 0, UVs_.data());
    glVertexPointer(3, GL_FLOAT, 0, ring);
    glDrawArrays(GL_TRIANGLES, 0, kRingVertices);
  }
  const float* nameColour = nightVision_ ? kNightColour : nameInBeltColour ? kBeltColour : kNameWhite;
  if (nameTexture != kNoTexture) {
    glBindTexture(GL_TEXTURE_2D, nameTexture);
    glColor4f(nameColour[0], nameColour[1], nameColour[2], nameColour[3]);
    glTexCoordPointer(2, GL_FLOAT, 0, nameUVs);
    glVertexPointer(3, GL_FLOAT, 0, name);
    glDrawArrays(GL_TRIANGLES, 0, kNameVertices);
  }

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace velmora
