#include "spaceview/BodyMeshes.h"

#include <cmath>

#include "maths/Angles.h"

namespace velmora {

namespace {

void addVertex(Mesh& m, float x, float y, float z) { m.vertices.insert(m.vertices.end(), {x, y, z}); }

void addTriangle(Mesh& m, int a, int b, int c) {
  m.indices.insert(m.indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
}

// A flat quad a, b, c, d given counter-clockwise in its plane, as two triangles wound
// the other way (the culling convention of the header); the flat markers are drawn
// with culling off, so only the closed bodies depend on it.
void addQuad(Mesh& m, int a, int b, int c, int d) {
  addTriangle(m, a, c, b);
  addTriangle(m, a, d, c);
}

SphereMesh buildSphere() {
  SphereMesh m;
  constexpr int kRings = 9, kPerRing = 10;  // latitudes 0..80 degrees, 10 degrees a step
  for (int octant = 0; octant < 8; ++octant) {
    const int quadrant = octant % 4;
    const float hemisphere = octant < 4 ? 1.0f : -1.0f;
    const int base = m.vertexCount();
    auto put = [&](double latDeg, double lonDeg) {
      double lat = latDeg * kDegToRad, lon = lonDeg * kDegToRad;
      float x = float(std::cos(lat) * std::cos(lon)), y = float(std::cos(lat) * std::sin(lon));
      float z = float(std::sin(lat));
      addVertex(m, x, y, z);
      // The map's left edge (longitude -180) on the body's -x axis; each octant stays
      // within 0..1 so that none straddles the seam.
      m.uvs.push_back(float((lonDeg + 180.0) / 360.0 - (quadrant >= 2 ? 1.0 : 0.0)));
      m.uvs.push_back(float(0.5 + latDeg / 180.0));
      // Kept off the texture's edges: at u = 1 a repeating texture would blend in the
      // dark first column and mark the sunward pole with a spot.
      m.shadowUVs.push_back(0.5f + 0.48f * z);
      m.shadowUVs.push_back(0.5f);
    };
    for (int r = 0; r < kRings; ++r)
      for (int k = 0; k < kPerRing; ++k) put(hemisphere * 10.0 * r, 90.0 * quadrant + 10.0 * k);
    put(hemisphere * 90.0, 90.0 * quadrant + 45.0);  // the pole, in the middle of its quadrant
    const int pole = base + kRings * kPerRing;
    auto at = [&](int r, int k) { return base + r * kPerRing + k; };
    // Seen from outside, east then toward the pole is counter-clockwise in the north
    // and clockwise in the south; each triangle is emitted the other way round.
    auto tri = [&](int a, int b, int c) {
      if (hemisphere > 0)
        addTriangle(m, a, c, b);
      else
        addTriangle(m, a, b, c);
    };
    for (int r = 0; r + 1 < kRings; ++r)
      for (int k = 0; k + 1 < kPerRing; ++k) {
        tri(at(r, k), at(r, k + 1), at(r + 1, k + 1));
        tri(at(r, k), at(r + 1, k + 1), at(r + 1, k));
      }
    for (int k = 0; k + 1 < kPerRing; ++k) tri(at(kRings - 1, k), at(kRings - 1, k + 1), pole);
  }
  return m;
}

Mesh buildMotionArrow() {
  // In body radii along +x; the shaft is interrupted where it would cross the body
  // (a circular gap of radius 1.226), the head ends at x = 3.438, the notched tail at
  // x = -3.438.
  constexpr float z = 0.017f, shaft = 0.12f, gap = 1.226f;
  constexpr float headBase = 2.847f, headHalf = 0.406f, tip = 3.438f;
  constexpr float tailEnd = -3.438f, tailHalf = 0.493f, notch = -2.913f, tailStart = -2.6f;
  const float gapX = std::sqrt(gap * gap - shaft * shaft);
  Mesh m;
  auto v = [&](float x, float y) {
    addVertex(m, x, y, z);
    return m.vertexCount() - 1;
  };
  // Front shaft and head.
  int a = v(gapX, -shaft), b = v(headBase, -shaft), c = v(headBase, shaft), d = v(gapX, shaft);
  addQuad(m, a, b, c, d);
  int h0 = v(headBase, -headHalf), h1 = v(tip, 0), h2 = v(headBase, headHalf);
  addTriangle(m, h0, h2, h1);
  // Rear shaft.
  a = v(tailStart, -shaft), b = v(-gapX, -shaft), c = v(-gapX, shaft), d = v(tailStart, shaft);
  addQuad(m, a, b, c, d);
  // Tail feathers around the notch.
  int t0 = v(tailStart, shaft), t1 = v(tailEnd, tailHalf), t2 = v(notch, 0), t3 = v(tailEnd, -tailHalf),
      t4 = v(tailStart, -shaft);
  addTriangle(m, t0, t1, t2);
  addTriangle(m, t0, t2, t4);
  addTriangle(m, t4, t2, t3);
  return m;
}

Mesh buildRotationArrow() {
  // An arc band of 300 degrees turning with the body (counter-clockwise seen from the
  // north), ending in an arrowhead.
  constexpr float z = -1.99f, inner = 0.37f, outer = 0.45f;
  constexpr int kSegments = 30;
  constexpr double kArc = 300.0 * kDegToRad;
  Mesh m;
  for (int i = 0; i <= kSegments; ++i) {
    double a = kArc * i / kSegments;
    addVertex(m, float(inner * std::cos(a)), float(inner * std::sin(a)), z);
    addVertex(m, float(outer * std::cos(a)), float(outer * std::sin(a)), z);
  }
  for (int i = 0; i < kSegments; ++i) addQuad(m, 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
  const double end = kArc, tipAngle = kArc + 25 * kDegToRad, mid = (inner + outer) / 2;
  int b0 = m.vertexCount();
  addVertex(m, float((inner - 0.06) * std::cos(end)), float((inner - 0.06) * std::sin(end)), z);
  addVertex(m, float((outer + 0.06) * std::cos(end)), float((outer + 0.06) * std::sin(end)), z);
  addVertex(m, float(mid * std::cos(tipAngle)), float(mid * std::sin(tipAngle)), z);
  addTriangle(m, b0, b0 + 2, b0 + 1);
  return m;
}

Mesh buildSaturnRings() {
  constexpr float inner = 1.166f, outer = 2.2f;
  constexpr int kSteps = 48;  // 7.5 degrees
  Mesh m;
  for (int edge = 0; edge < 2; ++edge)
    for (int i = 0; i < kSteps; ++i) {
      double deg = 7.5 * i, a = deg * kDegToRad;
      float r = edge == 0 ? inner : outer;
      addVertex(m, float(r * std::cos(a)), float(r * std::sin(a)), 0);
      m.uvs.push_back(float(edge));
      m.uvs.push_back(float(std::fmod(deg + 180.0, 360.0) / 360.0));
    }
  for (int i = 0; i < kSteps; ++i) {
    int j = (i + 1) % kSteps;
    addQuad(m, i, kSteps + i, kSteps + j, j);
  }
  return m;
}

Mesh buildRingShadow() {
  // The planet's shadow band on the rings: +y of its frame points away from the Sun.
  constexpr float inner = 1.166f, outer = 2.2f, halfWidth = 1.05f;
  constexpr int kColumns = 30;
  Mesh m;
  for (float z : {0.01f, -0.01f}) {
    int base = m.vertexCount();
    for (int i = 0; i < kColumns; ++i) {
      float x = -halfWidth + 2 * halfWidth * float(i) / float(kColumns - 1);
      addVertex(m, x, std::sqrt(inner * inner - x * x), z);
      addVertex(m, x, std::sqrt(outer * outer - x * x), z);
    }
    for (int i = 0; i + 1 < kColumns; ++i) {
      int a = base + 2 * i;
      addQuad(m, a, a + 2, a + 3, a + 1);
    }
  }
  return m;
}

Mesh buildSunFlares() {
  Mesh m;
  m.vertices = {0, -1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1};
  m.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
  m.indices = {0, 3, 1, 1, 3, 2};
  return m;
}

Mesh buildSatelliteModel() {
  // A body (texture's left half) and two solar panels (right half), one tenth of an
  // Earth radius a unit when drawn.
  Mesh m;
  auto quad = [&](const float(&p)[4][3], float u0, float u1) {
    int base = m.vertexCount();
    const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
    for (int i = 0; i < 4; ++i) {
      addVertex(m, p[i][0], p[i][1], p[i][2]);
      m.uvs.insert(m.uvs.end(), {uv[i][0], uv[i][1]});
    }
    addQuad(m, base, base + 1, base + 2, base + 3);
  };
  constexpr float bx = 0.6f, by = 0.6f, bz = 0.7f;
  // The six faces of the body.
  quad({{-bx, -by, bz}, {bx, -by, bz}, {bx, by, bz}, {-bx, by, bz}}, 0, 0.5f);
  quad({{-bx, by, -bz}, {bx, by, -bz}, {bx, -by, -bz}, {-bx, -by, -bz}}, 0, 0.5f);
  quad({{-bx, -by, -bz}, {bx, -by, -bz}, {bx, -by, bz}, {-bx, -by, bz}}, 0, 0.5f);
  quad({{bx, by, -bz}, {-bx, by, -bz}, {-bx, by, bz}, {bx, by, bz}}, 0, 0.5f);
  quad({{bx, -by, -bz}, {bx, by, -bz}, {bx, by, bz}, {bx, -by, bz}}, 0, 0.5f);
  quad({{-bx, by, -bz}, {-bx, -by, -bz}, {-bx, -by, bz}, {-bx, by, bz}}, 0, 0.5f);
  // The panels, in the plane z = 0 (drawn with culling off).
  constexpr float px = 2.45f, py = 0.5f;
  quad({{bx, -py, 0}, {px, -py, 0}, {px, py, 0}, {bx, py, 0}}, 0.5f, 1);
  quad({{-px, -py, 0}, {-bx, -py, 0}, {-bx, py, 0}, {-px, py, 0}}, 0.5f, 1);
  return m;
}

}  // namespace

const SphereMesh& sphereMesh() {
  static const SphereMesh& m = *new SphereMesh(buildSphere());
  return m;
}

const Mesh& motionArrowMesh() {
  static const Mesh& m = *new Mesh(buildMotionArrow());
  return m;
}

const float* axisLineVertices() {
  static const float line[6] = {0, 0, -2.5f, 0, 0, 2.5f};
  return line;
}

const Mesh& rotationArrowMesh() {
  static const Mesh& m = *new Mesh(buildRotationArrow());
  return m;
}

const Mesh& saturnRingsMesh() {
  static const Mesh& m = *new Mesh(buildSaturnRings());
  return m;
}

const Mesh& ringShadowMesh() {
  static const Mesh& m = *new Mesh(buildRingShadow());
  return m;
}

const Mesh& sunFlaresMesh() {
  static const Mesh& m = *new Mesh(buildSunFlares());
  return m;
}

const Mesh& satelliteModelMesh() {
  static const Mesh& m = *new Mesh(buildSatelliteModel());
  return m;
}

}  // namespace velmora
