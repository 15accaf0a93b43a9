/*
 * Builds a triangular mesh of the sphere once, on first use, and answers lookups from it. The
 * coarsest faces are laid out by hand and each finer level is split from the one before; then
 * neighbours, corners and edge normals are filled in, and last the grids of start faces. A
 * direction is located by picking the best coarse face and going down through its children, which
 * works because the children of face f are numbered 4f to 4f + 3 everywhere.
 */
#include "formats/SkyZones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace velmora {
namespace SkyZones {
namespace {

constexpr int kFacesCount[kLevelCount] = {20, 80, 320, 1280};
constexpr int kPointingDivision[kLevelCount] = {5, 7, 10, 26};

struct Vec {
  double x, y, z;
};

Vec add(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec crossV(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dotV(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unit(const Vec& a) {
  double n = std::sqrt(dotV(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

Vec fromRaDecDegrees(double raDeg, double decDeg) {
  double ra = raDeg * M_PI / 180.0;
  double de = decDeg * M_PI / 180.0;
  return {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
}

// All four levels as an indexed mesh: corners are shared between faces by number,
// so that neighbours are found by shared edges and midpoints are computed once.
struct Mesh {
  // One list serves all levels. subdivide only appends to it, so the point numbers held by coarser
  // faces stay valid.
  std::vector<Vec> points;
  std::vector<std::array<int, 3>> faces[kLevelCount];
  std::vector<FaceData> data[kLevelCount];
  std::vector<int16_t> pointing[kLevelCount];
  // Unit normals of the three edge planes of each face, oriented inward.
  std::vector<std::array<Vec, 3>> edgeNormals[kLevelCount];
};

void buildLevel0(Mesh& m) {
  m.points.push_back({0, 0, 1});   // 0: north pole
  m.points.push_back({0, 0, -1});  // 1: south pole
  // N(18 + 72k) is point 2 + k, S(54 + 72k) is point 7 + k.
  for (int k = 0; k < 5; ++k) m.points.push_back(fromRaDecDegrees(18.0 + 72.0 * k, 30.0));
  for (int k = 0; k < 5; ++k) m.points.push_back(fromRaDecDegrees(54.0 + 72.0 * k, -30.0));
  // The double remainder wraps negative k as well: S(-1) gives ((-1) + 5) % 5 = 4, hence point 11,
  // at right ascension 342 degrees.
  auto N = [](int k) { return 2 + ((k % 5) + 5) % 5; };
  auto S = [](int k) { return 7 + ((k % 5) + 5) % 5; };
  std::vector<std::array<int, 3>>& f = m.faces[0];
  f.resize(20);
  for (int k = 0; k < 5; ++k) {
    // S(342 + 72k) = S(54 + 72(k - 1)).
    f[k] = {0, N(k), N(k + 1)};
    f[5 + 2 * k] = {N(k), S(k - 1), S(k)};
    f[6 + 2 * k] = {N(k), S(k), N(k + 1)};
    f[15 + k] = {S(k - 1), 1, S(k)};
  }
}

void subdivide(Mesh& m, int level) {
  std::map<std::pair<int, int>, int> midpoints;
  auto mid = [&](int a, int b) {
    // The smaller number goes first, so the two faces sharing an edge, which may run along it in
    // opposite directions, find the same midpoint. Without this the point would be made twice and
    // the faces would no longer count as neighbours.
    std::pair<int, int> key = std::minmax(a, b);
    auto it = midpoints.find(key);
    if (it != midpoints.end()) return it->second;
    m.points.push_back(unit(add(m.points[key.first], m.points[key.second])));
    int id = static_cast<int>(m.points.size()) - 1;
    midpoints.emplace(key, id);
    return id;
  };
  const auto& parents = m.faces[level - 1];
  auto& children = m.faces[level];
  children.reserve(parents.size() * 4);
  for (const auto& p : parents) {
    int a = p[0], b = p[1], c = p[2];
    int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
    // The order of these four pushes, with parents taken in ascending order, gives the child
    // numbers that fillRecords writes and descend computes.
    children.push_back({a, ab, ca});
    children.push_back({b, bc, ab});
    children.push_back({c, ca, bc});
    children.push_back({ab, bc, ca});
  }
}

void fillRecords(Mesh& m, int level) {
  const auto& faces = m.faces[level];
  // Lists the faces at each edge under its sorted pair of corners. The mesh is closed, so every
  // edge has two faces and every face gets three neighbours below.
  std::map<std::pair<int, int>, std::vector<int>> edges;
  for (int f = 0; f < static_cast<int>(faces.size()); ++f)
    for (int e = 0; e < 3; ++e) edges[std::minmax(faces[f][e], faces[f][(e + 1) % 3])].push_back(f);
  auto& out = m.data[level];
  auto& normals = m.edgeNormals[level];
  out.resize(faces.size());
  normals.resize(faces.size());
  for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
    FaceData& d = out[f];
    d.faceIndex = static_cast<int16_t>(f);
    d.neighbourCount = 3;
    std::vector<int> nb;
    for (int e = 0; e < 3; ++e)
      for (int g : edges[std::minmax(faces[f][e], faces[f][(e + 1) % 3])])
        if (g != f) nb.push_back(g);
    std::sort(nb.begin(), nb.end());
    for (int i = 0; i < 3; ++i) d.neighbours[i] = static_cast<int16_t>(i < (int)nb.size() ? nb[i] : -1);
    d.childCount = 4;
    // The largest number is 4 * 1279 + 3 = 5119, which fits in int16_t.
    for (int i = 0; i < 4; ++i) d.children[i] = static_cast<int16_t>(4 * f + i);
    // These pointers reach into m.points, so no point may be added while they are in use.
    const Vec* v[3] = {&m.points[faces[f][0]], &m.points[faces[f][1]], &m.points[faces[f][2]]};
    for (int i = 0; i < 3; ++i) {
      d.vertices[3 * i] = static_cast<float>(v[i]->x);
      d.vertices[3 * i + 1] = static_cast<float>(v[i]->y);
      d.vertices[3 * i + 2] = static_cast<float>(v[i]->z);
    }
    // The sign of the triple product tells which way the corners run around the face. Multiplying
    // the normals by it makes them point inward for either winding, as insideScore needs.
    double orientation = dotV(*v[0], crossV(*v[1], *v[2])) < 0 ? -1.0 : 1.0;
    for (int e = 0; e < 3; ++e) {
      Vec n = unit(crossV(*v[e], *v[(e + 1) % 3]));
      normals[f][e] = {n.x * orientation, n.y * orientation, n.z * orientation};
    }
  }
}

// How far inside face f the unit direction u lies: the smallest signed distance
// (sine of the angle) to its three edge planes; negative outside.
double insideScore(const Mesh& m, int level, int f, const Vec& u) {
  const auto& n = m.edgeNormals[level][f];
  return std::min({dotV(n[0], u), dotV(n[1], u), dotV(n[2], u)});
}

// Scores the 20 coarse faces, then only the four children of the best one at each step: 20 + 3 * 4
// = 32 scores for level 3 instead of 1280. Midpoints lie on the great circles of the parent's
// edges, so the children cover the parent exactly.
int descend(const Mesh& m, int level, const Vec& u) {
  int best = 0;
  // Lower than any product of two unit vectors, so the first face scored is always taken. On a tie
  // the strict comparison keeps the lower-numbered face.
  double bestScore = -2.0;
  for (int f = 0; f < kFacesCount[0]; ++f) {
    double s = insideScore(m, 0, f, u);
    if (s > bestScore) {
      bestScore = s;
      best = f;
    }
  }
  for (int l = 1; l <= level; ++l) {
    int parent = best;
    bestScore = -2.0;
    for (int k = 0; k < 4; ++k) {
      int f = 4 * parent + k;
      double s = insideScore(m, l, f, u);
      if (s > bestScore) {
        bestScore = s;
        best = f;
      }
    }
  }
  return best;
}

// Needs the edge normals of this level and of all coarser ones, since descend starts at level 0.
void fillPointing(Mesh& m, int level) {
  int p = kPointingDivision[level];
  auto& grid = m.pointing[level];
  grid.assign(static_cast<size_t>(2 * p * p), 0);
  for (int sector = 0; sector < 2 * p; ++sector) {
    for (int band = 0; band < p; ++band) {
      // Cell centres, not cell borders: with p = 5 a band is 36 degrees high and band 0 is centred
      // at -72 degrees; a sector is 36 degrees wide and sector 0 is centred at 18.
      double dec = -M_PI / 2 + (band + 0.5) * M_PI / p;
      double ra = (sector + 0.5) * 2.0 * M_PI / (2 * p);
      Vec u = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
      grid[band + p * sector] = static_cast<int16_t>(descend(m, level, u));
    }
  }
}

const Mesh& mesh() {
  // The language runs this initialiser once even when threads race for it. The mesh is never
  // deleted, so the pointers handed out by facesData and pointingFaceData stay valid for the life
  // of the process.
  static const Mesh* built = [] {
    Mesh* m = new Mesh;
    buildLevel0(*m);
    // The steps depend on each other: a level is split from the finished one before it, and the
    // records of all levels must exist before any grid is filled.
    for (int l = 1; l < kLevelCount; ++l) subdivide(*m, l);
    for (int l = 0; l < kLevelCount; ++l) fillRecords(*m, l);
    for (int l = 0; l < kLevelCount; ++l) fillPointing(*m, l);
    return m;
  }();
  return *built;
}

bool validLevel(int level) { return level >= 0 && level < kLevelCount; }

}  // namespace

int facesCount(int level) { return validLevel(level) ? kFacesCount[level] : 0; }

int pointingDivision(int level) { return validLevel(level) ? kPointingDivision[level] : 0; }

const FaceData* facesData(int level) { return validLevel(level) ? mesh().data[level].data() : nullptr; }

const int16_t* pointingFaceData(int level) { return validLevel(level) ? mesh().pointing[level].data() : nullptr; }

int faceForDirection(int level, double x, double y, double z) {
  if (!validLevel(level)) return -1;
  double n = std::sqrt(x * x + y * y + z * z);
  // Written as !(n > 0.0) so that a NaN length is refused too. Squares that overflow make n
  // infinite, and that is also refused.
  if (!(n > 0.0) || !std::isfinite(n)) return -1;
  return descend(mesh(), level, {x / n, y / n, z / n});
}

int faceForRaDec(int level, double ra, double dec) {
  return faceForDirection(level, std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec));
}

}  // namespace SkyZones
}  // namespace velmora
