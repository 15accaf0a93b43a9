/*
 * Loads the star catalogues into one StarSource. Binary zone files supply positions, magnitudes
 * and colours; text files add names, designations, cross-identifications, doubles and variables,
 * keyed by Hipparcos number. A zone file stores no absolute coordinates: its level fixes a
 * subdivided icosahedron, and each star is an integer offset in the tangent frame of its triangle.
 * The spectral and component tables must therefore be read before the zones, and triangle order,
 * frames and scale must match the ones the files were made with.
 */
#include "StarSource.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "Sky.h"
#include "formats/ByteIO.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

constexpr uint32_t kZoneMagic = 0x835f040a;

// The icosahedron of the zone grid and its twenty faces, each face's corners in the
// order that fixes how it is split: child k of a triangle (c0, c1, c2) with edge
// midpoints e0 = c1c2, e1 = c2c0, e2 = c0c1 is (c0, e2, e1), (e2, c1, e0), (e1, e0, c2),
// (e0, e1, e2); zone numbers grow as parent * 4 + k.
struct Triangle {
  Vec3 c0, c1, c2;
};

// Returns 20 * 4^level triangles, where a triangle's position in the vector is its zone number.
// Reordering the corners, faces or children would put stars in the wrong part of the sky.
std::vector<Triangle> zoneTriangles(int level) {
  const double g = 0.5 * (1.0 + std::sqrt(5.0));
  const double b = 1.0 / std::sqrt(1.0 + g * g);
  // With b this makes a² + b² = 1, so all twelve corners are unit vectors.
  const double a = b * g;
  const Vec3 v[12] = {{a, -b, 0}, {a, b, 0},   {-a, b, 0}, {-a, -b, 0}, {0, a, -b}, {0, a, b},
                      {0, -a, b}, {0, -a, -b}, {-b, 0, a}, {b, 0, a},   {b, 0, -a}, {-b, 0, -a}};
  static constexpr int kFaces[20][3] = {{1, 0, 10}, {0, 1, 9},  {0, 9, 6},   {9, 8, 6},   {0, 7, 10},
                                        {6, 7, 0},  {7, 6, 3},  {6, 8, 3},   {11, 10, 7}, {7, 3, 11},
                                        {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11},  {5, 4, 2},
                                        {2, 8, 5},  {4, 1, 10}, {4, 5, 1},   {5, 9, 1},   {8, 9, 5}};
  std::vector<Triangle> t;
  for (const auto& f : kFaces) t.push_back({v[f[0]], v[f[1]], v[f[2]]});
  for (int l = 0; l < level; ++l) {
    std::vector<Triangle> next;
    next.reserve(t.size() * 4);
    for (const Triangle& p : t) {
      // Midpoints are pushed out to the unit sphere, since the midpoint of a chord lies inside it.
      Vec3 e0 = (p.c1 + p.c2).unit(), e1 = (p.c2 + p.c0).unit(), e2 = (p.c0 + p.c1).unit();
      next.push_back({p.c0, e2, e1});
      next.push_back({e2, p.c1, e0});
      next.push_back({e1, e0, p.c2});
      next.push_back({e0, e1, e2});
    }
    t = std::move(next);
  }
  return t;
}

// Tangent plane of a zone: the unit vector to its middle and two perpendicular axes, axis0
// pointing east and axis1 north.
struct ZoneFrame {
  Vec3 center, axis0, axis1;
};

ZoneFrame frameOf(const Triangle& t) {
  ZoneFrame f;
  f.center = (t.c0 + t.c1 + t.c2).unit();
  // The cross product would vanish for a zone centred on a pole. That can't happen on this grid:
  // the poles are midpoints of the edges 8-9 and 10-11, and so corners from level 1 on.
  f.axis0 = Vec3{0, 0, 1}.cross(f.center).unit();
  f.axis1 = f.center.cross(f.axis0);
  return f;
}

// Star offsets are gnomonic coordinates in each zone's tangent frame, scaled so the
// largest corner offset of the level fills the record's integer range.
double positionScale(const std::vector<Triangle>& tris, double maxValue) {
  double scale = 0;
  for (const Triangle& t : tris) {
    ZoneFrame f = frameOf(t);
    for (const Vec3& c : {t.c0, t.c1, t.c2}) {
      double mu0 = (c - f.center).dot(f.axis0), mu1 = (c - f.center).dot(f.axis1);
      // For a unit corner the root is its component along the centre, so k projects the offset
      // onto the tangent plane. The returned value is the tangent-plane length of one integer
      // step.
      double k = 1.0 / std::sqrt(1.0 - mu0 * mu0 - mu1 * mu1);
      scale = std::max({scale, std::fabs(mu0) * k, std::fabs(mu1) * k});
    }
  }
  return scale / maxValue;
}

// Reads the low bits as a two's complement number and ignores anything above them, so callers
// needn't mask. With 20 bits, 0xFFFFF has its sign bit flipped to 0x7FFFF, and 524287 - 524288
// gives -1.
int64_t signExtend(uint64_t v, int bits) {
  uint64_t m = uint64_t{1} << (bits - 1);
  v &= (uint64_t{1} << bits) - 1;
  return static_cast<int64_t>(v ^ m) - static_cast<int64_t>(m);
}

// Blank lines are kept because the zone records refer to these tables by line position, counted
// from 0.
std::vector<std::string> splitLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  std::string cur;
  for (uint8_t c : bytes) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(c);
    }
  }
  out.push_back(cur);
  return out;
}

std::string starTrim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

// The file is a 32-byte header, one 32-bit count per zone, then the records of zone 0, zone 1 and
// so on without gaps. Stars are appended as they are decoded, so a failure in a later zone leaves
// the earlier ones in out.
bool readZoneFile(const std::string& path, const std::vector<std::string>& spectra,
                  const std::vector<std::string>& components, std::vector<SourceStar>& out) {
  auto data = readWholeFile(path);
  if (!data) {
    logLine("bundlegen: star catalogue %s could not be read", path.c_str());
    return false;
  }
  ByteReader r(*data);
  if (r.size() < 32 || r.u32(0) != kZoneMagic) {
    logLine("bundlegen: %s is not a star zone file", path.c_str());
    return false;
  }
  int32_t type = r.i32(4), level = r.i32(16), magMin = r.i32(20), magRange = r.i32(24), magSteps = r.i32(28);
  // The type picks the record layout, the level limit caps the grid at 327680 triangles, and
  // magSteps is a divisor later.
  if (type < 0 || type > 2 || level < 0 || level > 7 || magSteps <= 0) {
    logLine("bundlegen: %s has an unknown header", path.c_str());
    return false;
  }
  const std::size_t recordSize = type == 0 ? 28 : type == 1 ? 10 : 6;
  // Largest positive value of the signed position fields: 32, 20 and 18 bits for types 0, 1 and 2.
  // It must agree with the widths decoded below, or every offset is scaled wrongly.
  const double maxPos = type == 0 ? 2147483647.0 : type == 1 ? double((1 << 19) - 1) : double((1 << 17) - 1);
  std::vector<Triangle> tris = zoneTriangles(level);
  const double scale = positionScale(tris, maxPos);
  std::size_t zones = tris.size();
  std::size_t at = 32 + 4 * zones;
  if (!r.has(32, 4 * zones)) {
    logLine("bundlegen: %s is too short for its %zu zone counts", path.c_str(), zones);
    return false;
  }
  for (std::size_t z = 0; z < zones; ++z) {
    int32_t count = r.i32(32 + 4 * z);
    // A zone is checked as a whole, so the record reads below need no bounds tests.
    if (count < 0 || !r.has(at, recordSize * static_cast<std::size_t>(count))) {
      logLine("bundlegen: %s zone %zu runs past the end of the file", path.c_str(), z);
      return false;
    }
    ZoneFrame f = frameOf(tris[z]);
    // The offset carries on from zone to zone, so an empty zone leaves it where it is.
    for (int32_t i = 0; i < count; ++i, at += recordSize) {
      SourceStar s;
      double x0, x1;
      unsigned mag, bvIndex;
      if (type == 0) {
        uint32_t id = r.u32(at);
        // The low 24 bits are the Hipparcos number and the top 8 an index into the component
        // table: 0x01000005 is star 5 with entry 1. An index beyond the table leaves the text
        // empty.
        s.hip = id & 0xFFFFFF;
        unsigned comp = id >> 24;
        if (comp < components.size()) s.component = components[comp];
        x0 = r.i32(at + 4);
        x1 = r.i32(at + 8);
        bvIndex = r.u8(at + 12);
        mag = r.u8(at + 13);
        unsigned sp = r.u16(at + 14);
        if (sp < spectra.size()) s.spectrum = spectra[sp];
        s.parallaxMas = r.i32(at + 24) / 100.0;
      } else {
        // Bit fields packed from the lowest bit of the first byte.
        uint64_t lo = 0, hi = 0;
        // Bytes are taken from the highest down so that the first byte ends up lowest. A 10-byte
        // record puts bytes 0 to 7 in lo and 8 and 9 in hi; a 6-byte record fits in lo and leaves
        // hi 0.
        for (std::size_t k = std::min<std::size_t>(recordSize, 8); k-- > 0;) lo = (lo << 8) | r.u8(at + k);
        for (std::size_t k = recordSize; k-- > 8;) hi = (hi << 8) | r.u8(at + k);
        if (type == 1) {  // x0:20 x1:20 dx0:14 dx1:14 b_v:7 mag:5
          x0 = static_cast<double>(signExtend(lo, 20));
          x1 = static_cast<double>(signExtend(lo >> 20, 20));
          // The fields before this one take 20 + 20 + 14 + 14 = 68 bits, so it starts at bit 4 of
          // hi. The two 14-bit fields are not used.
          bvIndex = static_cast<unsigned>((hi >> 4) & 0x7F);  // bits 68..74
          mag = static_cast<unsigned>((hi >> 11) & 0x1F);     // bits 75..79
        } else {                                              // x0:18 x1:18 b_v:7 mag:5
          x0 = static_cast<double>(signExtend(lo, 18));
          x1 = static_cast<double>(signExtend(lo >> 18, 18));
          bvIndex = static_cast<unsigned>((lo >> 36) & 0x7F);
          mag = static_cast<unsigned>((lo >> 43) & 0x1F);
        }
      }
      // Reverses the projection: a step along both axes in the tangent plane, then back to the
      // unit sphere.
      Vec3 p = (f.center + f.axis0 * (x0 * scale) + f.axis1 * (x1 * scale)).unit();
      degreesFromVector(p, s.ra, s.dec);
      // Header values are thousandths of a magnitude. With minimum -1000, range 8000 and 200
      // steps, a stored 50 gives (-1000 + 2000) / 1000 = 1.0. The cast to double keeps the
      // division from truncating.
      s.magnitude = static_cast<float>((magMin + static_cast<double>(mag) * magRange / magSteps) / 1000.0);
      // Maps 0..127 linearly onto -0.5..3.5.
      s.bv = static_cast<float>(bvIndex * (4.0 / 127.0) - 0.5);
      out.push_back(std::move(s));
    }
  }
  return true;
}

// Works in three passes: decide who owns each first name, give owners their names, then serve the
// stars that lost out. If star 1 lists X and then Y, and star 2 lists X citing reference 6, star 2
// gets X and star 1 gets Y. The maps hold pointers into the list, which must stay unchanged
// meanwhile.
std::map<uint32_t, std::string> properNamesFromList(const std::vector<ListedName>& list) {
  auto citesIau = [](const ListedName& l) {
    return std::any_of(l.references.begin(), l.references.end(), [](int r) {
      return std::find(std::begin(kIauReferences), std::end(kIauReferences), r) != std::end(kIauReferences);
    });
  };
  // Each star's first line, in the list's order.
  std::map<uint32_t, const ListedName*> first;
  std::vector<const ListedName*> firsts;
  for (const ListedName& l : list)
    if (first.emplace(l.hip, &l).second) firsts.push_back(&l);
  // The star a first name belongs to.
  std::map<std::string, const ListedName*> owner;
  for (const ListedName* l : firsts) {
    auto [it, added] = owner.emplace(l->name, l);
    // An earlier line gives way only when the newcomer cites the IAU and it does not, so between
    // two equally backed stars the first listed stays.
    if (!added && citesIau(*l) && !citesIau(*it->second)) it->second = l;
  }
  std::map<uint32_t, std::string> names;
  std::set<std::string> shown;
  for (const ListedName* l : firsts)
    if (owner.at(l->name) == l) {
      names.emplace(l->hip, l->name);
      // Owners' names are all recorded before the last pass, so a star looking for a substitute
      // can't take one of them.
      shown.insert(l->name);
    }
  // A star that gave its first name up takes its next one that no star shows.
  for (const ListedName& l : list)
    if (!names.count(l.hip) && owner.at(first.at(l.hip)->name) != first.at(l.hip) && shown.insert(l.name).second)
      names.emplace(l.hip, l.name);
  return names;
}

bool StarSource::load(const std::string& starDir, const std::string& cultureDir) {
  auto spectraBytes = readWholeFile(starDir + "/stars_hip_sp_0v0_4.cat");
  auto compBytes = readWholeFile(starDir + "/stars_hip_cids_0v0_0.cat");
  if (!spectraBytes || !compBytes) {
    logLine("bundlegen: spectral or component table missing in %s", starDir.c_str());
    return false;
  }
  std::vector<std::string> spectra = splitLines(*spectraBytes), components = splitLines(*compBytes);
  // Zone files in a fixed order: by name, which is by brightness level.
  std::vector<std::string> files;
  if (DIR* d = opendir(starDir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // The digit after the prefix tells zone files from the "stars_hip_" tables, which share the
      // prefix and extension.
      if (n.rfind("stars_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".cat" &&
          std::isdigit(static_cast<unsigned char>(n[6])))
        files.push_back(n);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    logLine("bundlegen: no star zone files in %s", starDir.c_str());
    return false;
  }
  // A bad zone file ends the load before any text file is read.
  for (const std::string& f : files)
    if (!readZoneFile(starDir + "/" + f, spectra, components, stars)) return false;

  auto eachLine = [](const std::string& path, auto&& fn) {
    std::ifstream in(path);
    if (!in) {
      logLine("bundlegen: %s could not be read", path.c_str());
      return false;
    }
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') fn(line);
    return true;
  };
  // Text files are handled differently: a missing one clears ok, but reading goes on, so one run
  // logs every missing file and the rest of the data is still loaded.
  bool ok = true;
  std::vector<ListedName> listedNames;
  ok &= eachLine(cultureDir + "/star_names.fab", [&](const std::string& line) {
    auto bar = line.find('|');
    // A line looks like 677|_("Alpheratz") 1,2,6. The name starts three characters after the
    // underscore, and the closing mark is searched from there on. Lines without all three marks
    // are passed over.
    auto open = line.find("_(\"");
    auto close = line.find("\")", open == std::string::npos ? 0 : open);
    if (bar == std::string::npos || open == std::string::npos || close == std::string::npos) return;
    ListedName listed;
    listed.hip = static_cast<uint32_t>(std::strtoul(line.substr(0, bar).c_str(), nullptr, 10));
    listed.name = line.substr(open + 3, close - open - 3);
    // The references follow the name, separated by commas.
    std::stringstream references(line.substr(close + 2));
    std::string reference;
    while (std::getline(references, reference, ','))
      if (int r = std::atoi(reference.c_str()); r > 0) listed.references.push_back(r);
    if (listed.hip && !listed.name.empty()) listedNames.push_back(std::move(listed));
  });
  // Run only after the whole list is read, since a later line can still take a name from an
  // earlier star.
  properNames = properNamesFromList(listedNames);
  ok &= eachLine(starDir + "/name.fab", [&](const std::string& line) {
    auto bar = line.find('|');
    if (bar == std::string::npos) return;
    uint32_t hip = static_cast<uint32_t>(std::strtoul(line.substr(0, bar).c_str(), nullptr, 10));
    std::string d = starTrim(line.substr(bar + 1));
    std::replace(d.begin(), d.end(), '_', ' ');
    // A first byte of 0x80 or more means a non-ASCII UTF-8 character, taken here as a Greek
    // letter. It replaces an ASCII designation, but a second Greek one doesn't replace the first.
    bool greek = !d.empty() && static_cast<unsigned char>(d[0]) >= 0x80;
    auto it = designations.find(hip);
    // Prefer a Bayer (Greek-letter) designation to a Flamsteed number.
    if (hip && (it == designations.end() || (greek && static_cast<unsigned char>(it->second[0]) < 0x80)))
      designations[hip] = d;
  });
  ok &= eachLine(starDir + "/cross-id.dat", [&](const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    // Empty cells between tabs keep their place, so the columns don't shift, and an empty number
    // reads as 0.
    if (f.size() < 4) return;
    uint32_t hip = static_cast<uint32_t>(std::strtoul(f[0].c_str(), nullptr, 10));
    // Columns: HIP, component, SAO, HD, HR.
    uint32_t sao = static_cast<uint32_t>(std::strtoul(f[2].c_str(), nullptr, 10));
    uint32_t hd = static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10));
    // The first line for a star and component pair wins; later repeats are ignored.
    if (hip) crossIds.emplace(std::pair(hip, starTrim(f[1])), std::pair(sao, hd));
  });
  ok &= eachLine(starDir + "/wds_hip_part.dat", [&](const std::string& line) {
    std::istringstream ss(line);
    uint32_t hip;
    DoubleEntry e;
    double year;
    // The year is read only to get past its column. A line with a missing or malformed field is
    // dropped, and a star keeps its first entry.
    if (ss >> hip >> e.wds >> year >> e.positionAngle >> e.separation) doubles.emplace(hip, e);
  });
  ok &= eachLine(starDir + "/gcvs_hip_part.dat", [&](const std::string& line) {
    // Only the leading number matters; parsing stops at the first character that isn't a digit.
    uint32_t hip = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
    if (hip) variables[hip] = true;
  });
  return ok;
}

}  // namespace velmora::bundlegen
