#include "skymap/GalaxiesClustersManager.h"

#include <GLES/gl.h>

#include <array>
#include <cmath>
#include <cstring>

#include "formats/ZoneData.h"
#include "maths/Angles.h"
#include "projection/ProjectionManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

struct RingShape {
  int dashes;
  double firstDeg;  // centre of the first dash, degrees from +y toward +z
  double centre;    // distance of the dash centres from the axis (scaled radius 1)
  double length;    // along the ring
  double width;     // across the ring
};
// Fewer, longer dashes for rings that are small on screen.
constexpr RingShape kRings[] = {
    {35, 180, 0.9773, 0.0757, 0.0379},
    {25, 180, 0.9769, 0.1376, 0.0688},
    {17, 180, 0.9763, 0.2503, 0.1251},
    {10, 0, 0.975, 0.455, 0.2275},
};

GalaxiesClustersManager::DashMesh buildRing(const RingShape& s) {
  GalaxiesClustersManager::DashMesh m;
  m.dashes = s.dashes;
  const double step = kTwoPi / s.dashes;
  for (int i = 0; i < s.dashes; ++i) {
    // The dashes follow each other in the direction of decreasing angle.
    const double a = s.firstDeg * M_PI / 180 - i * step;
    const double ry = std::cos(a), rz = std::sin(a);   // outward
    const double ty = -std::sin(a), tz = std::cos(a);  // along the ring
    const double cy = s.centre * ry, cz = s.centre * rz;
    const double w = s.width / 2, l = s.length / 2;
    // Corners in turn round the dash: inner start, outer start, outer end, inner end.
    const double corners[4][2] = {{-w, -l}, {w, -l}, {w, l}, {-w, l}};
    const auto base = static_cast<uint16_t>(4 * i);
    for (const auto& c : corners) {
      m.vertices.push_back(1);
      m.vertices.push_back(float(cy + c[0] * ry + c[1] * ty));
      m.vertices.push_back(float(cz + c[0] * rz + c[1] * tz));
    }
    for (float uv : {0, 0, 1, 0, 1, 1, 0, 1}) m.uv.push_back(uv);
    for (int k : {1, 0, 3, 1, 3, 2}) m.indices.push_back(static_cast<uint16_t>(base + k));
  }
  return m;
}

}  // namespace

LoadedGalaxiesClusters loadedGalaxiesClusters(uint8_t* header) {
  namespace L = ZoneDataLayout;
  LoadedGalaxiesClusters c;
  if (!header) return c;
  std::memcpy(&c.count, header + L::kClusterCount, sizeof c.count);
  c.diameter = addressAt<const float>(header, L::kClusterDiameter);
  c.ra = addressAt<const float>(header, L::kClusterRa);
  c.dec = addressAt<const float>(header, L::kClusterDec);
  if (c.count && (!c.diameter || !c.ra || !c.dec)) c.count = 0;
  return c;
}

GalaxiesClustersManager::GalaxiesClustersManager() {
  GridLineFade::Setup setup{"GalaxyClusters", kAlphaSlot, 238 + kColour, 146 + kColour, 54 + kColour};
  // Nothing at 100 deg and wider, full from 20 deg in.
  setup.curve = GridLineFade::FovCurve{100, 20, 10, 10, 0, 1};
  fade_ = std::make_unique<GridLineFade>(*this, setup);
}

GalaxiesClustersManager::~GalaxiesClustersManager() = default;

GalaxiesClustersManager::Mesh GalaxiesClustersManager::meshForRatio(float ratio) {
  if (ratio > 0.04f) return kMeshA;
  if (ratio > 0.02f) return kMeshB;
  if (ratio > 0.01f) return kMeshC;
  return kMeshD;
}

const GalaxiesClustersManager::DashMesh& GalaxiesClustersManager::dashMesh(Mesh mesh) {
  static const auto& meshes = *new std::array<DashMesh, 4>{buildRing(kRings[0]), buildRing(kRings[1]),
                                                           buildRing(kRings[2]), buildRing(kRings[3])};
  return meshes[mesh];
}

float GalaxiesClustersManager::drawnAlpha() const { return fade_->alpha() * fade_->animatedValue().value(); }

void GalaxiesClustersManager::drawGalaxiesClusters() {
  const float opacity = drawnAlpha();
  if (!(opacity > 0)) return;
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  fade_->setColor(opacity);
  {
    // The zones hold J2000 places; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    for (uint8_t* blob : projectionManager().loadedZones())
      drawZone(zoneSubHeader(blob, ZoneDataLayout::kGalaxiesClusters));
  }
  glColor4f(1, 1, 1, 1);
  restoreOpenGLFlags();
}

void GalaxiesClustersManager::drawZone(uint8_t* header) {
  const LoadedGalaxiesClusters c = loadedGalaxiesClusters(header);
  if (!c.count) return;
  const float fov = projectionManager().fov();
  for (uint32_t i = 0; i < c.count; ++i) {
    const float diameter = c.diameter[i], ra = c.ra[i], dec = c.dec[i];
    // A record with a broken number would put a stray ring across the sky.
    if (!(diameter > 0) || !std::isfinite(diameter) || !std::isfinite(ra) || !std::isfinite(dec)) continue;
    const auto radius = float(double(diameter) * M_PI / 180 * 0.5);
    const DashMesh& mesh = dashMesh(meshForRatio(radius / fov));
    glPushMatrix();
    glRotatef(ra, 0, 0, 1);
    glRotatef(dec, 0, -1, 0);
    glScalef(1, radius, radius);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.uv.data());
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_SHORT, mesh.indices.data());
    glPopMatrix();
  }
}

}  // namespace velmora
