/*
 * Sorts the stars, deep-sky objects, galaxy clusters and nebula outlines of the bundle into the
 * triangular faces of the sky, and writes one file per level of detail. readZoneObjects loads and
 * orders the sources, buildLevel distributes them over the faces, and writeZones encodes each face
 * and joins the blobs. The record files and font maps must therefore be in the bundle directory
 * beforehand. verifyZones and printZoneStats both read the finished files back through readLevel,
 * the first to compare them with the source records, the second to print totals.
 */
#include "zones/ZoneWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Bundle.h"
#include "formats/DeepSkyRecords.h"
#include "formats/GlyphTable.h"
#include "formats/RecordFile.h"
#include "formats/SkyZones.h"
#include "formats/StarRecords.h"
#include "formats/ZoneFile.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "zones/ZoneBlobWriter.h"

namespace velmora::bundlegen {

namespace {

// Estimated pen advance of a glyph in font units: labels are drawn 10 units from
// their anchor, about the width of one character.
constexpr float kEstimatedAdvance = 11.0f;

// Seconds the last writeZones of this process took, -1 when none ran.
double gGenerationSeconds = -1;

// Unit vector with x towards right ascension 0 and z towards the north pole: 90 degrees and
// declination 0 give (0, 1, 0). The trigonometry runs in double and is narrowed only at the end.
void directionOf(double raDeg, double decDeg, float out[3]) {
  double ra = raDeg * kDegToRad, dec = decDeg * kDegToRad;
  out[0] = static_cast<float>(std::cos(dec) * std::cos(ra));
  out[1] = static_cast<float>(std::cos(dec) * std::sin(ra));
  out[2] = static_cast<float>(std::sin(dec));
}

// Faces are always looked up at the finest level; faceAt derives the coarser ones, so an object's
// faces on all levels are nested.
int finestFace(const float d[3]) { return SkyZones::faceForDirection(SkyZones::kLevelCount - 1, d[0], d[1], d[2]); }

// The face of `level` holding a direction whose finest face is `finest` (faces
// 4f..4f+3 of a level are the children of face f of the level above).
int faceAt(int finest, int level) { return finest >> (2 * (SkyZones::kLevelCount - 1 - level)); }

// Which zone slot a deep-sky type text belongs to; -1 for records that are not
// objects of their own (duplicate entries, lost objects).
int slotOfType(const std::string& type) {
  // The texts must match exactly, including case and abbreviations.
  static const std::vector<std::pair<const char*, int>> kinds = {
      {"Galaxy", ZoneDataLayout::kGalaxies},
      {"Galaxy pair", ZoneDataLayout::kGalaxies},
      {"Open cluster", ZoneDataLayout::kOpenClusters},
      {"Star cluster", ZoneDataLayout::kOpenClusters},
      {"Association", ZoneDataLayout::kOpenClusters},
      {"Globular cluster", ZoneDataLayout::kGlobularClusters},
      {"Planetary nebula", ZoneDataLayout::kPlanetaryNebulae},
      {"Protoplanetary", ZoneDataLayout::kPlanetaryNebulae},
      {"Nebula", ZoneDataLayout::kNebulae},
      {"Dark nebula", ZoneDataLayout::kNebulae},
      {"Reflection neb.", ZoneDataLayout::kNebulae},
      {"Bipolar nebula", ZoneDataLayout::kNebulae},
      {"Emission nebula", ZoneDataLayout::kNebulae},
      {"Cluster+nebula", ZoneDataLayout::kNebulae},
      {"HII region", ZoneDataLayout::kNebulae},
      {"Supernova rem.", ZoneDataLayout::kNebulae},
      {"Interstellar", ZoneDataLayout::kNebulae},
      {"Molecular cloud", ZoneDataLayout::kNebulae},
      {"Duplicate/none", -1},
  };
  for (const auto& [text, slot] : kinds)
    if (type == text) return slot;
  // An unlisted type is kept under the general kind rather than dropped.
  return ZoneDataLayout::kOtherDeepSky;
}

// The Greek letter (with its number, "π2") of a Bayer designation such as "π² Ori";
// empty for a Flamsteed number or no designation.
std::string bayerLetter(const std::string& designation) {
  // Takes the first word; without a space find returns npos and the whole text is used.
  std::string first = designation.substr(0, designation.find(' '));
  const unsigned char lead = first.empty() ? 0 : static_cast<unsigned char>(first[0]);
  // In UTF-8 a Greek letter is two bytes led by CE or CF, so a number such as "58" is turned away
  // here.
  if (first.size() < 2 || (lead != 0xCE && lead != 0xCF)) return {};
  std::string out = first.substr(0, 2);
  static const std::pair<const char*, char> superscripts[] = {
      {"\u00B9", '1'}, {"\u00B2", '2'}, {"\u00B3", '3'}, {"\u2074", '4'}, {"\u2075", '5'},
      {"\u2076", '6'}, {"\u2077", '7'}, {"\u2078", '8'}, {"\u2079", '9'}, {"\u2070", '0'}};
  for (std::size_t i = 2; i < first.size();) {
    bool matched = false;
    for (const auto& [sup, digit] : superscripts) {
      // The superscripts differ in length: ¹, ² and ³ take two bytes in UTF-8, the others three.
      std::size_t n = std::strlen(sup);
      if (first.compare(i, n, sup) == 0) {
        out += digit;
        i += n;
        matched = true;
        break;
      }
    }
    // Other bytes are copied one by one, which passes multi-byte characters through unchanged.
    if (!matched) out += first[i++];
  }
  return out;
}

// The first catalogue with a nonzero number wins, in the order Messier, NGC, IC; the record's own
// name is the last resort.
std::string deepSkyLabel(const DeepSkyRecord& r) {
  if (r.messier) return "M " + std::to_string(r.messier);
  if (r.ngc) return "NGC " + std::to_string(r.ngc);
  if (r.ic) return "IC " + std::to_string(r.ic);
  return r.name;
}

// R must offer a fixed kSize and a decode whose result tests false for a bad record. Records are
// appended to out, which may hold part of the file when the result is false.
template <class R>
bool readRecords(const std::string& path, std::vector<R>& out) {
  auto bytes = readWholeFile(path, 1u << 30);
  if (!bytes || bytes->size() % R::kSize != 0) {
    logLine("bundlegen: zones: %s is missing or not a whole number of records", path.c_str());
    return false;
  }
  out.reserve(bytes->size() / R::kSize);
  for (std::size_t at = 0; at < bytes->size(); at += R::kSize) {
    auto r = R::decode(std::span(*bytes).subspan(at, R::kSize));
    if (!r) {
      logLine("bundlegen: zones: record %zu of %s is corrupt", at / R::kSize, path.c_str());
      return false;
    }
    out.push_back(std::move(*r));
  }
  return true;
}

// The width is computed here once and stored with the label.
ZoneLabel makeLabel(const std::vector<uint8_t>& glyphs, uint8_t flags, const std::vector<float>& advances) {
  return ZoneLabel{zoneLabelWidth(glyphs, advances), flags, glyphs};
}

void appendDirection(std::vector<float>& out, const float d[3]) { out.insert(out.end(), d, d + 3); }

// Fills the count tables of a face from the magnitudes of its lists.
struct Magnitudes {
  // One magnitude per entry of the matching list in ZoneContents, in the same order. They are kept
  // beside the face because the count tables are computed from these floats once all lists are
  // filled.
  std::vector<float> stars, doubles, variables, starNames;
  std::array<std::vector<float>, ZoneDataLayout::kDeepSkyKinds> objects, names, halos;
};

bool fits(const std::vector<float>& list, int level, int face, const char* what) {
  // The count tables hold 16-bit numbers, whose largest value is 65535.
  if (list.size() <= 65535) return true;
  logLine("bundlegen: zones: face %d of level %d holds %zu %s, more than a count table counts", face, level,
          list.size(), what);
  return false;
}

}  // namespace

// Spaces are trimmed at both ends but kept inside. A text of spaces alone comes out empty, which
// buildLevel takes as having no label.
std::vector<uint8_t> zoneLabelGlyphs(const std::string& text) {
  std::vector<uint8_t> g = glyphIndicesFor(text);
  while (!g.empty() && g.back() == kSpaceGlyph) g.pop_back();
  auto first = std::find_if(g.begin(), g.end(), [](uint8_t c) { return c != kSpaceGlyph; });
  g.erase(g.begin(), first);
  return g;
}

// Falls back on the estimate when the advances are not a full table: four glyphs then measure 44
// units.
float zoneLabelWidth(const std::vector<uint8_t>& glyphs, const std::vector<float>& advances) {
  if (advances.size() < static_cast<std::size_t>(kGlyphCount))
    return kEstimatedAdvance * static_cast<float>(glyphs.size());
  float width = 0;
  // An index beyond the table adds no width instead of reading past its end.
  for (uint8_t g : glyphs) width += g < kGlyphCount ? advances[g] : 0.0f;
  return width;
}

// Returns either a complete table or an empty one, and zoneLabelWidth answers the empty one with
// its estimate.
std::vector<float> readGlyphAdvances(const std::string& path) {
  auto map = readPropertyListFile(path, 16u << 20);
  if (!map) return {};
  const Value* vertices = map->dictionary().find("verticesData");
  constexpr std::size_t kGlyphBytes = 72;  // 6 vertices of 3 floats
  // The length is checked once here, so the reads in the loop stay inside the data.
  if (!vertices || !vertices->isData() || vertices->data().size() < kGlyphBytes * kGlyphCount) return {};
  std::vector<float> advances(kGlyphCount);
  for (int g = 0; g < kGlyphCount; ++g) {
    // A vertex takes 12 bytes, so byte 24 is the first float of the glyph's third vertex. For
    // glyph 2 the read starts at 72 * 2 + 24 = 168.
    std::memcpy(&advances[g], vertices->data().data() + kGlyphBytes * g + 24, 4);
    // One bad value rejects the whole table, so that a label never mixes measured and invalid
    // advances.
    if (!std::isfinite(advances[g]) || advances[g] < 0) return {};
  }
  return advances;
}

// Each line holds right ascension in hours, declination in degrees and the word start, vertex or
// end. Outlines are appended to out; after an error the ones read so far remain there.
bool readNebulaOutlines(const std::string& path, std::vector<ZoneOutline>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: zones: nebula outlines %s cannot be read", path.c_str());
    return false;
  }
  std::string line;
  int lineNumber = 0;
  bool open = false;
  // Finishes the current outline if there is one. Calling it again does nothing, so it can serve a
  // start, an end and the end of the file alike.
  auto close = [&] {
    if (!open) return;
    ZoneOutline& o = out.back();
    // A closed shape: the last vertex joins the first.
    if (o.vertices.size() > 2 && o.vertices.front() != o.vertices.back()) o.vertices.push_back(o.vertices.front());
    // A single vertex makes no segment, so such an outline is removed. Two vertices stay as an
    // open line.
    if (o.vertices.size() < 2) out.pop_back();
    open = false;
  };
  while (std::getline(in, line)) {
    // Skipped lines are counted too, so that the numbers in the messages match the file.
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double raHours, dec;
    std::string what;
    // The ranges are tested as "not inside" rather than "outside", so a NaN, which fails every
    // comparison, is rejected as well.
    if (!(fields >> raHours >> dec >> what) || !(raHours >= 0 && raHours <= 24) || !(dec >= -90 && dec <= 90) ||
        (what != "start" && what != "vertex" && what != "end")) {
      logLine("bundlegen: zones: %s line %d is not an outline vertex", path.c_str(), lineNumber);
      return false;
    }
    if (what == "start") {
      // A new start also ends an outline that had no end line.
      close();
      out.emplace_back();
      open = true;
    } else if (!open) {
      logLine("bundlegen: zones: %s line %d continues no outline", path.c_str(), lineNumber);
      return false;
    }
    std::array<float, 3> v;
    // An hour of right ascension is 15 degrees: 5.5 h becomes 82.5.
    directionOf(raHours * 15.0, dec, v.data());
    out.back().vertices.push_back(v);
    if (what == "end") close();
  }
  // Catches a last outline that the file leaves without an end line.
  close();
  return true;
}

// All three record files are read before out is touched, so a failure there leaves it unchanged; a
// failure in the outlines comes after the rest has been replaced.
bool readZoneObjects(const std::string& dir, const std::string& outlinesPath, ZoneObjects& out) {
  std::vector<StarRecord> stars;
  std::vector<DeepSkyRecord> deepSky;
  std::vector<AbellRecord> clusters;
  if (!readRecords(dir + "/stars_search.bin", stars) || !readRecords(dir + "/deepsky_search.bin", deepSky) ||
      !readRecords(dir + "/galaxiesClustersCatalogue.bin", clusters))
    return false;

  out.stars.clear();
  out.stars.reserve(stars.size());
  for (const StarRecord& r : stars) {
    ZoneStar s;
    directionOf(r.rightAscension, r.declination, s.direction);
    s.magnitude = r.magnitude;
    // The colour is packed as 0xRRGGBB: 0xFFCC80 gives 255, 204, 128.
    s.rgb[0] = static_cast<uint8_t>((r.starColor >> 16) & 0xFF);
    s.rgb[1] = static_cast<uint8_t>((r.starColor >> 8) & 0xFF);
    s.rgb[2] = static_cast<uint8_t>(r.starColor & 0xFF);
    s.isDouble = r.doubleStar != 0;
    s.isVariable = r.variableStar != 0;
    // A proper name comes before the Bayer letter; a star with neither stays without a label.
    std::string name = !r.name.empty() ? r.name : bayerLetter(r.designation);
    if (!name.empty()) s.label = zoneLabelGlyphs(name);
    out.stars.push_back(std::move(s));
  }
  // The star file is sorted brightest first; a stable sort keeps that for equal
  // magnitudes whatever the file's order.
  std::stable_sort(out.stars.begin(), out.stars.end(),
                   [](const ZoneStar& a, const ZoneStar& b) { return a.magnitude < b.magnitude; });

  out.deepSky.clear();
  for (const DeepSkyRecord& r : deepSky) {
    int slot = slotOfType(r.type);
    if (slot < 0) continue;
    ZoneDeepSkyObject o;
    o.slot = slot;
    directionOf(r.rightAscension, r.declination, o.direction);
    o.magnitude = r.magOk ? r.magnitude : kZoneUnknownMagnitude;
    // Without a positive first dimension the sizes keep their defaults, and buildLevel makes a
    // halo only for a positive major size.
    if (r.dimAMin > 0) {
      // Arcminutes to radians: 30 arcminutes are 0.5 degree, about 0.0087.
      o.majorRad = static_cast<float>(r.dimAMin / 60.0 * kDegToRad);
      // A missing second dimension repeats the first, which gives a circle.
      o.minorRad = static_cast<float>((r.dimBMin > 0 ? r.dimBMin : r.dimAMin) / 60.0 * kDegToRad);
      // A negative position angle is replaced by 0.
      o.positionAngle = r.positionAngle >= 0 ? r.positionAngle : 0.0f;
    }
    o.raDeg = r.rightAscension;
    o.decDeg = r.declination;
    o.label = zoneLabelGlyphs(deepSkyLabel(r));
    out.deepSky.push_back(std::move(o));
  }
  std::stable_sort(out.deepSky.begin(), out.deepSky.end(),
                   [](const ZoneDeepSkyObject& a, const ZoneDeepSkyObject& b) { return a.magnitude < b.magnitude; });

  out.clusters.clear();
  for (const AbellRecord& a : clusters) {
    ZoneCluster c;
    directionOf(a.rightAscension, a.declination, c.direction);
    // The radius is in arcminutes and the result in degrees: 45 becomes a diameter of 1.5.
    c.diameterDeg = 2.0f * a.radius / 60.0f;
    c.raDeg = a.rightAscension;
    c.decDeg = a.declination;
    c.label = zoneLabelGlyphs(a.abellId);
    out.clusters.push_back(std::move(c));
  }

  // The fonts are written before the zones; their advances give the label widths.
  out.fonts.sans = readGlyphAdvances(dir + "/fontArialCharactersMap_dynamic.plist");
  out.fonts.mono = readGlyphAdvances(dir + "/fontAndaleMonoCharactersMap_dynamic.plist");
  // Missing font maps are logged but do not fail the run. Each font falls back by itself, so one
  // can be measured while the other is estimated.
  if (out.fonts.sans.empty() || out.fonts.mono.empty())
    logLine("bundlegen: zones: no font character maps in %s, label widths estimated", dir.c_str());

  out.outlines.clear();
  // An empty path means that no outlines are wanted and counts as success.
  return outlinesPath.empty() || readNebulaOutlines(outlinesPath, out.outlines);
}

// Fills one ZoneContents per face, with the face number as index. The objects arrive sorted by
// magnitude and are only ever appended, so each list of a face is in that order too. The count
// tables come last, when the lists are complete.
bool buildLevel(const ZoneObjects& objects, int level, std::vector<ZoneContents>& faces) {
  const int count = SkyZones::facesCount(level);
  if (count == 0) return false;
  faces.assign(static_cast<std::size_t>(count), ZoneContents{});
  std::vector<Magnitudes> mags(static_cast<std::size_t>(count));

  for (const ZoneStar& s : objects.stars) {
    // The limit is inclusive, and verifyZones must count its expected stars by the same test.
    if (s.magnitude > kZoneStarLimit[level]) continue;
    // Each level up drops two bits of the face number. With four levels, finest face 37 lies in
    // face 37 >> 4 = 2 of level 1.
    int f = faceAt(finestFace(s.direction), level);
    // A negative face, meaning that none was found, stays negative through the shift and is
    // skipped.
    if (f < 0) continue;
    ZoneContents& z = faces[f];
    Magnitudes& m = mags[f];
    // Anything fainter than 16 is counted as 16 in the tables, while the stored magnitude index is
    // made from the uncapped value.
    const float mag = std::min(s.magnitude, 16.0f);
    const uint8_t colour[4] = {s.rgb[0], s.rgb[1], s.rgb[2], 255};
    // Extends a group and its magnitude list together, as they must stay parallel.
    auto add = [&](ZoneStarGroup& g, std::vector<float>& list) {
      g.colours.insert(g.colours.end(), colour, colour + 4);
      g.magnitudes.push_back(magnitudeIndex(s.magnitude));
      appendDirection(g.directions, s.direction);
      list.push_back(mag);
    };
    // Every star goes into the main list; doubles and variables are repeated in their own lists,
    // so one star can appear three times.
    add(z.stars, m.stars);
    if (s.isDouble) add(z.doubles, m.doubles);
    if (s.isVariable) add(z.variables, m.variables);
    // Only named stars enter the label lists, which therefore need their own anchors and their own
    // count table.
    if (!s.label.empty()) {
      appendDirection(z.starNames.anchors, s.direction);
      z.starNames.labels.push_back(makeLabel(s.label, 0, objects.fonts.sans));
      m.starNames.push_back(mag);
    }
  }

  for (const ZoneDeepSkyObject& o : objects.deepSky) {
    int f = faceAt(finestFace(o.direction), level);
    if (f < 0) continue;
    // Turns the slot into an index from 0, the reverse of the kGalaxies + k in encodeZoneBlob.
    const int k = o.slot - ZoneDataLayout::kGalaxies;
    ZoneDeepSkyGroup& g = faces[f].deepSky[k];
    Magnitudes& m = mags[f];
    const float mag = std::min(o.magnitude, 16.0f);
    appendDirection(g.directions, o.direction);
    m.objects[k].push_back(mag);
    if (!o.label.empty()) {
      appendDirection(g.names.anchors, o.direction);
      g.names.labels.push_back(makeLabel(o.label, 0, objects.fonts.mono));
      m.names[k].push_back(mag);
    }
    // Halo entries exist only for objects with a size, so their positions in the list differ from
    // those of the objects.
    if (o.majorRad > 0) {
      g.halos.major.push_back(o.majorRad);
      g.halos.minor.push_back(o.minorRad);
      g.halos.positionAngle.push_back(o.positionAngle);
      g.halos.ra.push_back(o.raDeg);
      g.halos.dec.push_back(o.decDeg);
      m.halos[k].push_back(mag);
    }
  }

  for (const ZoneCluster& c : objects.clusters) {
    int f = faceAt(finestFace(c.direction), level);
    if (f < 0) continue;
    ZoneClusters& z = faces[f].clusters;
    z.diameter.push_back(c.diameterDeg);
    z.ra.push_back(c.raDeg);
    z.dec.push_back(c.decDeg);
    if (!c.label.empty()) {
      appendDirection(z.names.anchors, c.direction);
      // Clusters collect no magnitudes, since their name table is filled with one constant below.
      z.names.labels.push_back(makeLabel(c.label, ZoneDataLayout::kLabelCentred, objects.fonts.mono));
    }
  }

  // An outline crossing several faces is cut into runs: the segment from a vertex
  // to the next belongs to the face of its first vertex, so every segment is drawn
  // once, whichever faces are loaded.
  for (const ZoneOutline& o : objects.outlines) {
    const std::size_t n = o.vertices.size();
    std::vector<int> face(n);
    for (std::size_t i = 0; i < n; ++i) face[i] = faceAt(finestFace(o.vertices[i].data()), level);
    // Take four vertices on faces A, A, B, B. The first run starts at 0 and ends with j = 1,
    // giving A the vertices 0, 1 and 2; the second gives B the vertices 2 and 3. The three
    // segments are each stored once, and the shared vertex 2 appears in both runs.
    for (std::size_t i = 0; i + 1 < n;) {
      std::size_t j = i;
      while (j + 1 < n - 1 && face[j + 1] == face[i]) ++j;
      if (face[i] >= 0) {
        ZoneTrace t;
        t.kind = o.kind;
        // Goes one vertex past the run, since its last segment ends there.
        for (std::size_t v = i; v <= j + 1; ++v)
          t.vertices.insert(t.vertices.end(), o.vertices[v].begin(), o.vertices[v].end());
        faces[face[i]].traces.push_back(std::move(t));
      }
      i = j + 1;
    }
  }

  const FaceData* data = SkyZones::facesData(level);
  for (int f = 0; f < count; ++f) {
    ZoneContents& z = faces[f];
    Magnitudes& m = mags[f];
    // Doubles, variables and star names are drawn from this same list and cannot be longer, so
    // checking the stars covers them. The object check below does the same for names and halos.
    if (!fits(m.stars, level, f, "stars")) return false;
    z.stars.counts = zoneCountTable(m.stars);
    z.doubles.counts = zoneCountTable(m.doubles);
    z.variables.counts = zoneCountTable(m.variables);
    z.starNames.counts = zoneCountTable(m.starNames);
    for (int k = 0; k < ZoneDataLayout::kDeepSkyKinds; ++k) {
      if (!fits(m.objects[k], level, f, "deep-sky objects")) return false;
      z.deepSky[k].counts = zoneCountTable(m.objects[k]);
      z.deepSky[k].names.counts = zoneCountTable(m.names[k]);
      z.deepSky[k].halos.counts = zoneCountTable(m.halos[k]);
    }
    // Every cluster name is drawn: the cluster layer ignores the magnitude limit.
    z.clusters.names.counts.fill(static_cast<uint16_t>(z.clusters.names.labels.size()));
    z.tile.picture = f;
    // Nine floats are the three corners of the face; the texture coordinates below belong to them
    // in the same order.
    z.tile.vertices.assign(data[f].vertices, data[f].vertices + 9);
    z.tile.uv = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f};
  }
  return true;
}

// Writes the levels one after another and stops at the first failure, leaving the files of earlier
// levels in place.
bool writeZones(const std::string& dir, const std::string& outlinesPath) {
  auto start = std::chrono::steady_clock::now();
  ZoneObjects objects;
  if (!readZoneObjects(dir, outlinesPath, objects)) return false;
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    std::vector<ZoneContents> faces;
    if (!buildLevel(objects, level, faces)) return false;
    std::vector<uint8_t> file;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      std::vector<uint8_t> blob = encodeZoneBlob(faces[f]);
      // Each blob follows an 8-byte prefix with its length and face number, so a blob of 1000
      // bytes takes 1008 in the file.
      const uint32_t prefix[2] = {static_cast<uint32_t>(blob.size()), static_cast<uint32_t>(f)};
      const uint8_t* p = reinterpret_cast<const uint8_t*>(prefix);
      file.insert(file.end(), p, p + 8);
      file.insert(file.end(), blob.begin(), blob.end());
    }
    // Positions within the file are 32-bit numbers, so a level beyond that size is refused before
    // anything of it is written.
    if (file.size() > UINT32_MAX) {
      logLine("bundlegen: zones: level %d needs %zu bytes, more than 32-bit offsets reach", level, file.size());
      return false;
    }
    if (!writeBundleFile(dir, "zoneData" + std::to_string(level) + ".bin", file)) return false;
  }
  // Reached only when all levels are written; a failed run leaves the earlier value.
  gGenerationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

namespace {

// Signed angular distance (radians) of a direction inside face f: negative outside.
double insideFace(const FaceData& face, const float d[3]) {
  const float* v = face.vertices;
  double a[3] = {v[0], v[1], v[2]}, b[3] = {v[3], v[4], v[5]}, c[3] = {v[6], v[7], v[8]};
  auto cross = [](const double* p, const double* q, double* r) {
    r[0] = p[1] * q[2] - p[2] * q[1];
    r[1] = p[2] * q[0] - p[0] * q[2];
    r[2] = p[0] * q[1] - p[1] * q[0];
  };
  double n[3], centroid[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
  const double* edges[3][2] = {{a, b}, {b, c}, {c, a}};
  double len = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
  // Larger than any sine, so the first edge always replaces it.
  double worst = 1e9;
  for (auto& e : edges) {
    // The cross product of two corners is normal to the plane through the sphere's centre and that
    // edge.
    cross(e[0], e[1], n);
    double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Turns the normal towards the middle of the face, so the result does not depend on the order
    // of the corners.
    double side = n[0] * centroid[0] + n[1] * centroid[1] + n[2] * centroid[2] < 0 ? -1.0 : 1.0;
    // Dividing by both lengths leaves the sine of the distance from the edge's great circle, which
    // for tiny distances equals the angle in radians.
    double s = side * (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / (nl * len);
    // The smallest of the three decides: being outside one edge is enough to be outside the face.
    worst = std::min(worst, s);
  }
  return worst;
}

// Float directions may stray this far (radians, about 0.4 arcsecond) across an edge.
constexpr double kEdgeTolerance = 2e-6;

struct LevelCounts {
  // Totals over the faces of one level. outside counts failed position checks rather than distinct
  // objects, so a misplaced named star adds at least two.
  std::size_t faces = 0, stars = 0, doubles = 0, variables = 0, starNames = 0, objects = 0, halos = 0, clusters = 0,
              traces = 0, bytes = 0, largestBlob = 0, outside = 0, unreadable = 0;
  std::array<std::size_t, ZoneDataLayout::kDeepSkyKinds> kinds{};
};

// Re-reads a level with the program's loader and the validating decoder.
bool readLevel(const std::string& dir, int level, LevelCounts& c, bool checkPlaces) {
  const std::string path = dir + "/zoneData" + std::to_string(level) + ".bin";
  const int count = SkyZones::facesCount(level);
  ZoneFile file;
  if (!file.open(path, count)) {
    logLine("verify: %s cannot be opened", path.c_str());
    return false;
  }
  // The file is read a second time as plain bytes, so that the decoder works independently of the
  // loader's copy.
  auto bytes = readWholeFile(path, 1u << 30);
  if (!bytes) return false;
  c.bytes = bytes->size();
  const FaceData* faces = SkyZones::facesData(level);
  bool ok = true;
  for (int f = 0; f < count; ++f) {
    const uint32_t at = file.catalogueDataPointer(f), length = file.catalogueDataLength(f);
    auto blob = file.loadZone(f);
    std::string error;
    std::optional<ZoneContents> z;
    // The sum is widened to 64 bits because two 32-bit values could wrap and pass the test.
    if (blob && at + uint64_t(length) <= bytes->size())
      z = decodeZoneBlob(std::span(*bytes).subspan(at, length), &error);
    if (!blob || !z) {
      logLine("verify: %s face %d: %s", path.c_str(), f, blob ? error.c_str() : "not loadable");
      ++c.unreadable;
      // Goes on with the next face, so one run reports every bad face.
      ok = false;
      continue;
    }
    // The loaded blob and the decoded contents agree on the star count.
    uint32_t loadedStars;
    // Copied bytewise, which needs no alignment of the address.
    std::memcpy(&loadedStars,
                blob->subHeader(ZoneDataLayout::kStars) + ZoneDataLayout::kStarPoints + ZoneDataLayout::kGroupCount, 4);
    if (loadedStars != z->stars.size()) {
      logLine("verify: %s face %d: loader and decoder disagree on the stars", path.c_str(), f);
      ok = false;
    }
    ++c.faces;
    c.largestBlob = std::max<std::size_t>(c.largestBlob, length);
    c.stars += z->stars.size();
    c.doubles += z->doubles.size();
    c.variables += z->variables.size();
    c.starNames += z->starNames.labels.size();
    for (int k = 0; k < ZoneDataLayout::kDeepSkyKinds; ++k) {
      c.kinds[k] += z->deepSky[k].size();
      c.objects += z->deepSky[k].size();
      c.halos += z->deepSky[k].halos.major.size();
    }
    c.clusters += z->clusters.diameter.size();
    c.traces += z->traces.size();
    if (!checkPlaces) continue;
    // Steps through the directions three floats at a time and leaves out the last skipLast of
    // them. With 12 floats and skipLast 1 it tests the vertices at 0, 3 and 6 but not 9.
    auto check = [&](const std::vector<float>& dirs, std::size_t skipLast) {
      for (std::size_t i = 0; i + 3 * skipLast < dirs.size(); i += 3)
        if (insideFace(faces[f], &dirs[i]) < -kEdgeTolerance) ++c.outside;
    };
    check(z->stars.directions, 0);
    check(z->doubles.directions, 0);
    check(z->variables.directions, 0);
    check(z->starNames.anchors, 0);
    for (const ZoneDeepSkyGroup& g : z->deepSky) {
      check(g.directions, 0);
      check(g.names.anchors, 0);
    }
    check(z->clusters.names.anchors, 0);
    // The last vertex of an outline run may lie in the next face.
    for (const ZoneTrace& t : z->traces) check(t.vertices, 1);
  }
  if (c.outside) {
    logLine("verify: %s: %zu objects outside the face that holds them", path.c_str(), c.outside);
    ok = false;
  }
  return ok;
}

}  // namespace

// The expected numbers come from the source records, not from anything writeZones kept, so this
// also works on a bundle written by an earlier run.
bool verifyZones(const std::string& dir) {
  std::vector<StarRecord> stars;
  std::vector<DeepSkyRecord> deepSky;
  if (!readRecords(dir + "/stars_search.bin", stars) || !readRecords(dir + "/deepsky_search.bin", deepSky))
    return false;
  // Deep-sky objects have no magnitude limit, so every level must hold all of them.
  std::size_t objects =
      std::count_if(deepSky.begin(), deepSky.end(), [](const DeepSkyRecord& r) { return slotOfType(r.type) >= 0; });
  bool ok = true;
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    LevelCounts c;
    // readLevel stands first so that it still runs after an earlier level has failed.
    ok = readLevel(dir, level, c, true) && ok;
    std::size_t expectedStars = std::count_if(
        stars.begin(), stars.end(), [&](const StarRecord& s) { return s.magnitude <= kZoneStarLimit[level]; });
    if (c.stars != expectedStars || c.objects != objects) {
      logLine("verify: zoneData%d.bin holds %zu stars and %zu deep-sky objects, expected %zu and %zu", level, c.stars,
              c.objects, expectedStars, objects);
      ok = false;
    }
  }
  if (ok) std::printf("verify: zone files of 4 levels: every face loads, every object lies in its face\n");
  return ok;
}

// Skips the position checks. A level that cannot be read still gets its row, with the counts
// gathered up to that point.
bool printZoneStats(const std::string& dir) {
  std::printf("zone files:\n");
  std::printf("  %-14s %6s %8s %7s %7s %6s %7s %6s %5s %6s %10s %9s\n", "file", "faces", "stars", "doubles", "variab",
              "names", "deepsky", "halos", "clust", "traces", "bytes", "max blob");
  bool ok = true;
  for (int level = 0; level < SkyZones::kLevelCount; ++level) {
    LevelCounts c;
    ok = readLevel(dir, level, c, false) && ok;
    std::printf("  zoneData%d.bin  %6zu %8zu %7zu %7zu %6zu %7zu %6zu %5zu %6zu %10zu %9zu\n", level, c.faces, c.stars,
                c.doubles, c.variables, c.starNames, c.objects, c.halos, c.clusters, c.traces, c.bytes, c.largestBlob);
    // The kinds are printed for the finest level only; their order is that of the deep-sky slots
    // from kGalaxies on.
    if (level == SkyZones::kLevelCount - 1)
      std::printf(
          "    per kind: galaxies %zu, open clusters %zu, globular clusters %zu, nebulae %zu, "
          "planetary nebulae %zu, other %zu\n",
          c.kinds[0], c.kinds[1], c.kinds[2], c.kinds[3], c.kinds[4], c.kinds[5]);
  }
  // The time is known only if writeZones finished in this same process; otherwise the value is
  // still -1 and the line is left out.
  if (gGenerationSeconds >= 0) logLine("bundlegen: zone files written in %.2f s", gGenerationSeconds);
  return ok;
}

}  // namespace velmora::bundlegen
