#include "skymap/ZoneDataBlocks.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <cstring>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/AstroConstants.h"
#include "projection/ProjectionManager.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

namespace {

uint32_t u32At(const uint8_t* base, std::size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, base + offset, sizeof v);
  return v;
}

// Pushes the model-view matrix and multiplies it by `m` (GL column-major).
void pushModelView(const float m[16]) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(m);
}

}  // namespace

uint8_t* zoneSubHeader(uint8_t* blob, int slot) {
  if (!blob || slot < 0 || slot >= ZoneDataLayout::kSlotCount) return nullptr;
  return addressAt<uint8_t>(blob, 8 * static_cast<std::size_t>(slot));
}

LoadedStarGroup loadedStarPoints(uint8_t* starsHeader) {
  namespace L = ZoneDataLayout;
  LoadedStarGroup g;
  if (!starsHeader) return g;
  uint8_t* group = starsHeader + L::kStarPoints;
  g.count = u32At(group, L::kGroupCount);
  g.colours = addressAt<const uint8_t>(group, L::kPointsFields.colours);
  g.magnitudes = addressAt<const uint8_t>(group, L::kPointsFields.magnitudes);
  g.table = addressAt<const uint16_t>(group, L::kPointsFields.table);
  g.directions = addressAt<const float>(group, L::kPointsFields.directions);
  g.drawnColours = addressAt<uint8_t>(group, L::kGroupDrawnColours);
  g.pointSizes = addressAt<float>(group, L::kGroupPointSizes);
  // A group whose buffers are missing is drawn as empty rather than read through null.
  if (g.count && (!g.colours || !g.magnitudes || !g.table || !g.directions || !g.drawnColours || !g.pointSizes))
    g.count = 0;
  return g;
}

uint32_t countForLimit(const uint16_t* table, uint32_t listSize, int limit) {
  if (!table || limit < 1) return 0;
  if (limit > 16) limit = 16;
  uint16_t entry = 0;
  std::memcpy(&entry, table + (limit - 1), sizeof entry);
  return entry < listSize ? entry : listSize;
}

bool zoneDataToDateMatrix(const SolarSystemComputer* attitude, float out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  const matrice4d<double>* m = attitude ? attitude->earthHeliocentricToLocalMat() : nullptr;
  if (!m) return false;
  // Equatorial J2000 -> ecliptic J2000 is a rotation about x by the obliquity; the
  // computer's rotation block then takes the ecliptic of J2000 to the equator of
  // date (its translation does not apply to directions).
  const double c = std::cos(kEclipticObliquityJ2000), s = std::sin(kEclipticObliquityJ2000);
  const double toEcliptic[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += m->r[4 * k + i] * toEcliptic[k][j];
      r[i][j] = sum;
    }
  // Before its first computation the computer's block is no rotation: keep J2000.
  for (int j = 0; j < 3; ++j) {
    const double norm = std::sqrt(r[0][j] * r[0][j] + r[1][j] * r[1][j] + r[2][j] * r[2][j]);
    if (!std::isfinite(norm) || std::fabs(norm - 1.0) > 1e-6) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[4 * j + i] = static_cast<float>(r[i][j]);
  return true;
}

bool currentJ2000ToDateMatrix(float out[16]) {
  return zoneDataToDateMatrix(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer(), out);
}

J2000ToDateScope::J2000ToDateScope() {
  float toDate[16];
  currentJ2000ToDateMatrix(toDate);
  pushModelView(toDate);
}

J2000ToDateScope::J2000ToDateScope(const float toDate[16]) { pushModelView(toDate); }

J2000ToDateScope::~J2000ToDateScope() { glPopMatrix(); }

void drawLoadedStarZones(ProjectionManager& projection, unsigned texture,
                         const std::function<void(uint8_t* starsHeader, int limitMagnitude)>& drawZone) {
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  glEnable(GL_POINT_SPRITE_OES);
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);

  const int limit = projection.maximumDisplayedMagnitude();
  {
    // The zones hold J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    for (uint8_t* blob : projection.loadedZones()) drawZone(zoneSubHeader(blob, ZoneDataLayout::kStars), limit);
  }

  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
