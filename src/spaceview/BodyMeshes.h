#pragma once
// The constant geometry of the space view's solar-system bodies, built once and
// shared by every body manager (read-only after construction; main thread).
//
//   Mesh              vertices (x, y, z), optional texture coordinates (u, v), 16-bit triangle indices
//   sphereMesh        the unit sphere of every body: 8 octant patches on a 10-degree grid,
//                     728 vertices, 1224 triangles, equirectangular (u, v) and shadow (u, v)
//   motionArrowMesh   flat arrow along +x in the plane z = 0.017, cut around the body (body radii)
//   axisLineVertices  the polar axis, 2.5 radii each side (GL_LINES)
//   rotationArrowMesh curved arrow around the axis below the south pole (z = -1.99)
//   saturnRingsMesh   the annulus 1.166 .. 2.2 Saturn radii, u 0 inside .. 1 outside
//   ringShadowMesh    the part of the annulus with |x| <= 1.05 and y > 0, at z = +-0.01
//   sunFlaresMesh     a unit square in the plane x = 0 with its texture coordinates
//   satelliteModelMesh  a box with two panels, x -2.45..2.45, y -0.6..0.6, z -0.7..0.7
//
// The space view's projection mirrors y (its frustum is followed by an orthographic
// flip): the scene appears reflected through the ecliptic, which the usual views from
// below it (the flights tilt the camera to -45 degrees) show as seen from above. So
// triangles are wound clockwise seen from outside a closed body (the front faces that
// GL_BACK culling keeps once mirrored), and surface maps (north on the picture's first
// row, texture row 0) are laid with v = 0.5 + latitude / 180 degrees, which the
// reflection turns back the right way up; u = (longitude + 180 degrees) / 360, eastward
// from the body's x axis (the map's middle, longitude 0, on +x).
#include <cstdint>
#include <vector>

namespace velmora {

struct Mesh {
  std::vector<float> vertices;  // 3 floats a vertex
  std::vector<float> uvs;       // 2 floats a vertex, or empty
  std::vector<uint16_t> indices;
  int vertexCount() const { return int(vertices.size() / 3); }
  int triangleCount() const { return int(indices.size() / 3); }
};

struct SphereMesh : Mesh {
  // Texture coordinates of the night-side shadow: u = 0.5 + 0.48 z (the sunward pole is
  // +z in the frame the shadow is drawn in), v = 0.5.
  std::vector<float> shadowUVs;
};

const SphereMesh& sphereMesh();
const Mesh& motionArrowMesh();
const float* axisLineVertices();  // 2 vertices
const Mesh& rotationArrowMesh();
const Mesh& saturnRingsMesh();
const Mesh& ringShadowMesh();
const Mesh& sunFlaresMesh();
const Mesh& satelliteModelMesh();

}  // namespace velmora
