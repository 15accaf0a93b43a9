/*
 * Prepares a band mesh and a star field once, in the constructor, then draws both from client
 * memory with fixed-function OpenGL ES calls. Each draw works out the band's tint again from the
 * camera's mode and distance; positions, texture coordinates, sizes and indices stay as built.
 * Band and stars fail separately: a missing band picture leaves the stars, and a refused star file
 * leaves the band. Drawing needs the modelview matrix to be current, because the code pushes and
 * multiplies the matrix without choosing the mode.
 */
#include "spaceview/MilkywayBackgroundManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/SpaceScene.h"

namespace velmora {

namespace {

constexpr char kBandTexture[] = "MilkyWayBackgroundFinal.png";
constexpr char kStarTexture[] = "SpaceStarsTexture.png";
// These steps must agree with the grid size in the header: 90 / 11.25 + 1 gives 9 rows, and 360 /
// 15 + 1 gives 25 columns.
constexpr double kBandHalfHeight = 45, kRowStep = 11.25, kColumnStep = 15;  // degrees
constexpr float kBlueGrey[3] = {0.42f, 0.49f, 0.67f};
// In the neighbourhood the band reaches white at this camera distance.
constexpr float kNearDistance = 0.002846304f, kWhiteDistance = 140;
// Slack for float rounding in the star file, used for the vector's length and for both size
// limits.
constexpr float kUnitTolerance = 1e-3f;

// Builds the value from the highest byte down, so the host's byte order does not matter. The cast
// to uint8_t keeps a byte above 127 from being sign-extended into the bits above it. The bytes 00
// 00 80 3F give 0x3F800000, which is 1.0.
float littleEndianFloat(const char* p) {
  uint32_t u = 0;
  for (int k = 3; k >= 0; --k) u = (u << 8) | uint8_t(p[k]);
  return std::bit_cast<float>(u);
}

}  // namespace

// The pole is on +y and longitude turns toward -z: latitude 0, longitude 90 gives (0, 0, -1).
// drawBackground's rotation and mirroring are matched to these axes, so a change here needs one
// there.
vecteur3d<float> MilkywayBackgroundManager::bandVertex(double latitude, double longitude) {
  const double b = latitude * kDegToRad, l = longitude * kDegToRad;
  return {{float(std::cos(b) * std::cos(l)), float(std::sin(b)), float(-std::cos(b) * std::sin(l))}};
}

// Blends linearly from blue-grey to white by t. At distance 70 in mode 1, t is about 0.5 and the
// red part is 0.42 + 0.58 * 0.5 = 0.71.
std::array<float, 4> MilkywayBackgroundManager::bandColour(int viewMode, float d, bool nightVision) {
  if (nightVision) return {1, 0, 0, 1};
  float t = 0;
  if (viewMode == 1) t = std::clamp((d - kNearDistance) / (kWhiteDistance - kNearDistance), 0.0f, 1.0f);
  // A NaN distance passes through std::clamp, since both of its comparisons fail; here it becomes
  // plain blue-grey.
  if (std::isnan(t)) t = 0;
  return {kBlueGrey[0] + (1 - kBlueGrey[0]) * t, kBlueGrey[1] + (1 - kBlueGrey[1]) * t,
          kBlueGrey[2] + (1 - kBlueGrey[2]) * t, 1};
}

// Accepts the whole file or nothing. The exact size, 1000 * 16 = 16000 bytes, is checked first,
// which keeps all the record reads below inside the string. The result is interleaved, four floats
// per star, and `problem` is written only on failure.
std::vector<float> MilkywayBackgroundManager::readStars(const std::string& bytes, std::string& problem) {
  constexpr std::size_t kRecord = 16;
  if (bytes.size() != kStarCount * kRecord) {
    problem = "holds " + std::to_string(bytes.size()) + " bytes instead of " + std::to_string(kStarCount * kRecord);
    return {};
  }
  std::vector<float> stars(4 * kStarCount);
  for (int i = 0; i < kStarCount; ++i) {
    float* star = &stars[4 * i];
    for (int k = 0; k < 4; ++k) star[k] = littleEndianFloat(&bytes[i * kRecord + 4 * k]);
    const float length = std::sqrt(star[0] * star[0] + star[1] * star[1] + star[2] * star[2]);
    // The comparisons are written so that a non-number fails them.
    if (!(std::fabs(length - 1) < kUnitTolerance) || !(star[3] >= kSmallestStar - kUnitTolerance) ||
        !(star[3] <= kLargestStar + kUnitTolerance)) {
      problem = "record " + std::to_string(i) + " is not a unit vector with a size of 6.41 to 9.07 pixels";
      return {};
    }
  }
  return stars;
}

// The star file comes last because its failure returns early; by then the textures, matrix and
// band mesh are complete.
MilkywayBackgroundManager::MilkywayBackgroundManager() {
  milkywayTextureName_ = openGLTextureProxy().textureNamed(kBandTexture);
  spriteTextureName_ = openGLTextureProxy().textureNamed(kStarTexture);
  eclToGal_ = spaceProjectionManager().eclToGal();
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);

  // The band: rows of constant latitude from -45 to +45 degrees, columns every 15
  // degrees of longitude, the texture's v linear in the sine of the latitude.
  const float sinHalfHeight = float(std::sin(kBandHalfHeight * kDegToRad));
  for (int r = 0; r < kBandRows; ++r)
    for (int c = 0; c < kBandColumns; ++c) {
      // Row by row numbering, which the index loop below repeats. Row 4, column 12 is vertex 112
      // at latitude 0, longitude 180, with texture coordinates (0.5, 0.5). Column 24 lies where
      // column 0 does but has u = 1, so the last strip does not run the picture backward across
      // the seam.
      const int i = r * kBandColumns + c;
      const vecteur3d<float> p = bandVertex(-kBandHalfHeight + r * kRowStep, c * kColumnStep);
      std::copy(p.v, p.v + 3, &bandVertices_[3 * i]);
      bandUVs_[2 * i] = float(c) / (kBandColumns - 1);
      // p[1] is the sine of the latitude, so v goes from 0 at -45 degrees to 1 at +45; at 22.5
      // degrees it is about 0.77.
      bandUVs_[2 * i + 1] = 0.5f + p[1] / (2 * sinHalfHeight);
    }
  // Two triangles per cell: the first cell gives 0, 1, 25 and 25, 1, 26. The 24 * 8 cells write
  // 1152 indices, exactly filling bandIndices_, and the largest, 224, fits 16 bits.
  int k = 0;
  for (int r = 0; r + 1 < kBandRows; ++r)
    for (int c = 0; c + 1 < kBandColumns; ++c) {
      const uint16_t a = uint16_t(r * kBandColumns + c), b = uint16_t(a + 1), up = uint16_t(a + kBandColumns),
                     upb = uint16_t(up + 1);
      for (uint16_t v : {a, b, up, up, b, upb}) bandIndices_[k++] = v;
    }

  const std::string path = Paths::bundleResource(kStarsFile);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that fails to open sets the stream's fail bit, not its bad bit, so it goes on to
  // readStars with no bytes and is refused there for its size.
  std::string problem = path.empty() ? "is missing" : (in.bad() ? "cannot be read" : "");
  std::vector<float> stars = problem.empty() ? readStars(bytes, problem) : std::vector<float>{};
  if (stars.empty()) {
    logLine("MilkywayBackgroundManager: the star file %s %s; the background has no stars", kStarsFile, problem.c_str());
    return;
  }
  starPositions_.reserve(3 * kStarCount);
  starSizes_.reserve(kStarCount);
  for (int i = 0; i < kStarCount; ++i) {
    // Splits each record into place and size, because the two GL pointers are given separate
    // arrays with stride 0. Both arrays must keep the same star order.
    starPositions_.insert(starPositions_.end(), &stars[4 * i], &stars[4 * i + 3]);
    starSizes_.push_back(stars[4 * i + 3]);
  }
}

MilkywayBackgroundManager::~MilkywayBackgroundManager() {
  openGLTextureProxy().releaseTexture(milkywayTextureName_);
  openGLTextureProxy().releaseTexture(spriteTextureName_);
}

void MilkywayBackgroundManager::drawBackground() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const std::array<float, 4> colour = bandColour(camera.viewMode(), camera.cameraDistance(), nightVision_);

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Bound as it is, a picture that could not be loaded would paint the bare colour.
  if (milkywayTextureName_ != kNoTexture) {
    glBindTexture(GL_TEXTURE_2D, milkywayTextureName_);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    // GL applies the last call to the vertices first: mirror x, turn about x, then the matrix.
    // Before the matrix, the vertex at latitude b and longitude l becomes (-cos b cos l, -cos b
    // sin l, -sin b).
    glPushMatrix();
    glMultMatrixf(eclToGal_.r);
    glRotatef(-90, 1, 0, 0);
    glScalef(-1, 1, 1);
    glVertexPointer(3, GL_FLOAT, 0, bandVertices_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, bandUVs_.data());
    glDrawElements(GL_TRIANGLES, GLsizei(bandIndices_.size()), GL_UNSIGNED_SHORT, bandIndices_.data());
    glPopMatrix();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);

  if (starSizes_.empty() || spriteTextureName_ == kNoTexture) return;
  // The stars: point sprites, fixed in the projection's frame (mirrored in x and y).
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  SpaceScene::enterPointSpriteState();
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  if (nightVision_)
    glColor4ub(255, 0, 0, 255);
  else
    glColor4ub(255, 255, 255, 255);
  glPointSizePointerOES(GL_FLOAT, 0, starSizes_.data());
  // Without the depth test the stars write no depth either, so they cannot hide what the scene
  // draws later. The test is switched on afterwards whatever its state was before.
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  glScalef(-1, -1, 1);
  glVertexPointer(3, GL_FLOAT, 0, starPositions_.data());
  glDrawArrays(GL_POINTS, 0, GLsizei(starSizes_.size()));
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  // Left enabled, this array would go on overriding glPointSize in later point draws.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
  glDisable(GL_POINT_SPRITE_OES);
}

}  // namespace velmora
