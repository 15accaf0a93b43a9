/*
 * Reads and writes constellation boundaries, name geometry and artwork placements, and does the
 * sphere geometry that goes with them. Boundaries are raw float triples, while names and artworks
 * pass through property-list Values whose keys must match between writer and reader. The readers
 * validate before returning and give nothing on the first fault; the writers do not check their
 * input. For names, readConstellationNames runs readForm on each of the three forms and keeps the
 * result only if all of them pass. The quadrant functions share one table of centres, whose
 * indices are also the quadrant numbers of the name tables.
 */
#include "formats/ConstellationFiles.h"

#include <cmath>
#include <cstring>

#include "formats/ByteIO.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

namespace {

bool isUnit(float x, float y, float z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  // The tolerance applies to the squared length, so the length itself may be off by about 0.0005.
  // Products are taken in double to keep float rounding out of the test.
  return std::fabs(double(x) * x + double(y) * y + double(z) * z - 1.0) < 1e-3;
}

template <typename T>
Value dataValue(std::span<const T> values) {
  // The result is a data blob of 4-byte little-endian words, the form dataOf reads back.
  return Value(littleEndianWords(values));
}

template <typename T>
std::optional<std::vector<T>> dataOf(const Value& form, const char* key, std::size_t count) {
  const Value& v = form[key];
  if (!v.isData()) return std::nullopt;
  auto values = fromLittleEndianWords<T>(v.data());
  // The count must match exactly, so callers can index up to it without further checks.
  if (!values || values->size() != count) return std::nullopt;
  return values;
}

// The checks build on each other: counts are bounded before they size the tables, table sizes are
// confirmed before anything is indexed, and the character sums are verified before the quadrant
// runs are compared with them. Keep that order when adding a check.
std::optional<ConstellationNameForm> readForm(const Value& form, const char* key) {
  auto fail = [&](const char* why) -> std::optional<ConstellationNameForm> {
    logLine("constellation names: form %s: %s", key, why);
    return std::nullopt;
  };
  if (!form.isDictionary()) return fail("missing");
  if (!form["nbStrings"].isNumber() || !form["totalNbChars"].isNumber()) return fail("no counts");
  const int64_t nbStrings = form["nbStrings"].toInteger(-1), total = form["totalNbChars"].toInteger(-1);
  // The fallback of -1 fails here too. The upper bounds keep later products small: 1048576
  // characters times 18 floats is 18874368, which fits the uint32 vertex offsets.
  if (nbStrings < 0 || nbStrings > 4096 || total < 0 || total > (1 << 20)) return fail("counts out of range");
  ConstellationNameForm f;
  f.nbStrings = int32_t(nbStrings);
  f.totalNbChars = int32_t(total);
  auto vertices = dataOf<float>(form, "vertices", std::size_t(total) * kNameVertexFloats);
  auto uvs = dataOf<float>(form, "UVs", std::size_t(total) * kNameUVFloats);
  auto anchors = dataOf<float>(form, "insertionPoints", std::size_t(nbStrings) * 3);
  auto nbChars = dataOf<int32_t>(form, "nbChars", std::size_t(nbStrings));
  auto startStrings = dataOf<int32_t>(form, "startIndexStringsForQuadrants", kEquatorialQuadrants);
  auto lengthStrings = dataOf<int32_t>(form, "lengthStringsForQuadrants", kEquatorialQuadrants);
  auto startVertices = dataOf<uint32_t>(form, "startIndexVerticesForQuadrants", kEquatorialQuadrants);
  auto lengthVertices = dataOf<uint32_t>(form, "lengthVerticesForQuadrants", kEquatorialQuadrants);
  if (!vertices || !uvs || !anchors || !nbChars) return fail("glyph tables of the wrong size");
  if (!startStrings || !lengthStrings || !startVertices || !lengthVertices)
    return fail("quadrant tables of the wrong size");
  for (float v : *vertices)
    if (!std::isfinite(v)) return fail("vertex not finite");
  // Written as a negated range so that NaN, for which both comparisons are false, is rejected as
  // well.
  for (float v : *uvs)
    if (!(v >= 0.0f && v <= 1.0f)) return fail("texture coordinate outside 0..1");
  for (int32_t i = 0; i < f.nbStrings; ++i)
    if (!isUnit((*anchors)[3 * i], (*anchors)[3 * i + 1], (*anchors)[3 * i + 2]))
      return fail("anchor not a unit vector");
  // Characters before each name, so the quadrants' vertex runs can be checked.
  std::vector<int64_t> charsBefore(std::size_t(nbStrings) + 1, 0);
  // A running sum with one extra entry: names of 5, 4 and 7 characters give 0, 5, 9, 16, so the
  // characters of names a to b - 1 number charsBefore[b] - charsBefore[a].
  for (int32_t i = 0; i < f.nbStrings; ++i) {
    if ((*nbChars)[i] < 0) return fail("negative character count");
    charsBefore[i + 1] = charsBefore[i] + (*nbChars)[i];
  }
  // The vertex and UV arrays were sized from total, so a different sum would let name runs point
  // outside them or leave glyphs without a name.
  if (charsBefore.back() != total) return fail("character counts do not add up to totalNbChars");
  int64_t nextName = 0;
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    const int64_t first = (*startStrings)[q], count = (*lengthStrings)[q];
    // Each quadrant must start where the previous one ended, even when it is empty; this rules out
    // gaps and overlaps and keeps the charsBefore indices below in range.
    if (count < 0 || first != nextName || first + count > nbStrings) return fail("quadrant names not consecutive");
    const int64_t chars = charsBefore[first + count] - charsBefore[first];
    // The two tables use different units: the start counts floats (18 per character), the length
    // counts vertices (6 per character). A quadrant preceded by 5 characters and holding 4 has
    // start 90 and length 24.
    if ((*startVertices)[q] != uint64_t(charsBefore[first]) * kNameVertexFloats ||
        (*lengthVertices)[q] != uint64_t(chars) * 6)
      return fail("quadrant vertex run does not match its names");
    nextName = first + count;
  }
  // The runs are consecutive from 0, so ending at nbStrings means each name belongs to exactly one
  // quadrant.
  if (nextName != nbStrings) return fail("names outside every quadrant");
  f.vertices = std::move(*vertices);
  f.uvs = std::move(*uvs);
  f.insertionPoints = std::move(*anchors);
  f.nbChars = std::move(*nbChars);
  // dataOf has fixed these vectors at kEquatorialQuadrants elements, so the copies fill the arrays
  // exactly.
  std::copy(startStrings->begin(), startStrings->end(), f.startIndexStrings.begin());
  std::copy(lengthStrings->begin(), lengthStrings->end(), f.lengthStrings.begin());
  std::copy(startVertices->begin(), startVertices->end(), f.startIndexVertices.begin());
  std::copy(lengthVertices->begin(), lengthVertices->end(), f.lengthVertices.begin());
  return f;
}

}  // namespace

const std::array<std::array<float, 3>, kEquatorialQuadrants>& equatorialQuadrantCentres() {
  // Built once on first use and kept for the rest of the program, so the returned reference stays
  // valid.
  static const auto centres = [] {
    std::array<std::array<float, 3>, kEquatorialQuadrants> c{};
    c[0] = {0, 0, 1};
    c[17] = {0, 0, -1};
    for (int k = 0; k < 8; ++k) {
      // The cosine of 30 degrees scales the horizontal part so that, with z = 0.5, the vector has
      // unit length; k = 0 gives about (0.800, 0.331, 0.5).
      const double ra = (22.5 + 45.0 * k) * kDegToRad, cd = std::cos(30.0 * kDegToRad);
      c[1 + k] = {float(cd * std::cos(ra)), float(cd * std::sin(ra)), 0.5f};
      c[9 + k] = {float(cd * std::cos(ra)), float(cd * std::sin(ra)), -0.5f};
    }
    return c;
  }();
  return centres;
}

int equatorialQuadrantOf(double x, double y, double z) {
  int best = 0;
  double bestDot = -2;
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    const auto& c = equatorialQuadrantCentres()[q];
    // The largest dot product marks the smallest angle. The length of the direction scales all the
    // products alike, so the input need not be normalised.
    const double d = x * c[0] + y * c[1] + z * c[2];
    // The strict comparison gives a tie to the lowest quadrant number.
    if (d > bestDot) {
      bestDot = d;
      best = q;
    }
  }
  return best;
}

std::string constellationBoundaryFileName(std::string_view abbreviation) {
  return "boundary" + std::string(abbreviation) + ".bin";
}

std::vector<uint8_t> encodeConstellationBoundary(std::span<const float> points) { return littleEndianWords(points); }

std::optional<std::vector<float>> readConstellationBoundary(std::span<const uint8_t> bytes) {
  // An empty file needs its own test because 0 is a multiple of 12.
  if (bytes.empty() || bytes.size() % 12 != 0) {
    logLine("constellation boundary: %zu bytes is not a whole number of points", bytes.size());
    return std::nullopt;
  }
  // A multiple of 12 is also a multiple of 4, so the conversion cannot come back empty and is
  // dereferenced unchecked.
  auto points = fromLittleEndianWords<float>(bytes);
  for (std::size_t i = 0; i < points->size(); i += 3)
    if (!isUnit((*points)[i], (*points)[i + 1], (*points)[i + 2])) {
      logLine("constellation boundary: point %zu is not a unit vector", i / 3);
      return std::nullopt;
    }
  return points;
}

Value constellationNamesValue(const ConstellationNames& names) {
  Value::Dictionary root;
  for (int k = 0; k < 3; ++k) {
    const ConstellationNameForm& f = names.forms[k];
    // Key names and element types here have to agree with the dataOf calls in readForm, which
    // drops the whole form on a mismatch.
    root.set(kConstellationNameFormKeys[k],
             Value(Value::Dictionary{
                 {"vertices", dataValue(std::span<const float>(f.vertices))},
                 {"UVs", dataValue(std::span<const float>(f.uvs))},
                 {"insertionPoints", dataValue(std::span<const float>(f.insertionPoints))},
                 {"nbChars", dataValue(std::span<const int32_t>(f.nbChars))},
                 {"startIndexStringsForQuadrants", dataValue(std::span<const int32_t>(f.startIndexStrings))},
                 {"lengthStringsForQuadrants", dataValue(std::span<const int32_t>(f.lengthStrings))},
                 {"startIndexVerticesForQuadrants", dataValue(std::span<const uint32_t>(f.startIndexVertices))},
                 {"lengthVerticesForQuadrants", dataValue(std::span<const uint32_t>(f.lengthVertices))},
                 {"nbStrings", Value(f.nbStrings)},
                 {"totalNbChars", Value(f.totalNbChars)},
             }));
  }
  return Value(std::move(root));
}

std::optional<ConstellationNames> readConstellationNames(const Value& root) {
  if (!root.isDictionary()) {
    logLine("constellation names: the root is not a dictionary");
    return std::nullopt;
  }
  ConstellationNames names;
  for (int k = 0; k < 3; ++k) {
    auto form = readForm(root[kConstellationNameFormKeys[k]], kConstellationNameFormKeys[k]);
    // One bad form discards all three, so a caller never gets a partly filled set.
    if (!form) return std::nullopt;
    names.forms[k] = std::move(*form);
  }
  return names;
}

std::optional<ConstellationNames> readConstellationNamesFile(const std::string& path) {
  auto root = readPropertyListFile(path, 64u << 20);
  if (!root) return std::nullopt;
  return readConstellationNames(*root);
}

std::string constellationArtworkFileName(std::string_view abbreviation) {
  return "artwork" + std::string(abbreviation) + ".xml";
}

Value constellationArtworkValue(const ConstellationArtwork& a) {
  return Value(Value::Dictionary{
      {"imageFileName", Value(a.imageFileName)},
      {"ra", Value(a.ra)},
      {"de", Value(a.de)},
      {"size", Value(a.size)},
      {"angle", Value(a.angle)},
      {"ratio", Value(a.ratio)},
  });
}

std::optional<ConstellationArtwork> readConstellationArtwork(const Value& root) {
  auto fail = [](const char* why) -> std::optional<ConstellationArtwork> {
    logLine("constellation artwork: %s", why);
    return std::nullopt;
  };
  if (!root.isDictionary()) return fail("not a dictionary");
  if (!root["imageFileName"].isString() || root["imageFileName"].string().empty()) return fail("no image name");
  // The ratio is left out of this list because it may be absent. The right ascension is tested
  // only for being finite, not for a range.
  for (const char* key : {"ra", "de", "size", "angle"})
    if (!root[key].isNumber() || !std::isfinite(root[key].toDouble())) return fail("missing or non-finite number");
  ConstellationArtwork a;
  a.imageFileName = root["imageFileName"].string();
  a.ra = root["ra"].toDouble();
  a.de = root["de"].toDouble();
  a.size = root["size"].toDouble();
  a.angle = root["angle"].toDouble();
  a.ratio = root["ratio"].toDouble(0);
  // This runs before 0 is replaced by 1, so the 0 that stands for a missing ratio has to pass.
  if (!std::isfinite(a.ratio) || a.ratio < 0 || a.ratio > 16) return fail("ratio out of range");
  if (a.ratio == 0) a.ratio = 1;  // absent or 0 counts as square
  // A size of 0 is refused, and pi is the largest width accepted.
  if (std::fabs(a.de) > 90 || !(a.size > 0 && a.size <= kPi)) return fail("position or size out of range");
  return a;
}

std::string constellationArtworkImageName(const ConstellationArtwork& artwork) {
  std::string name = artwork.imageFileName;
  // The length test keeps size() - 4 from wrapping on short names. The match is case-sensitive,
  // and a name with another ending is returned as it is.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.replace(name.size() - 4, 4, ".jpg");
  return name;
}

std::array<double, 3> constellationArtworkDirection(const ConstellationArtwork& a, double u, double t) {
  // The picture's point on the mesh around (1, 0, 0): east (u = 0) at +size/2, north
  // (t = 0) at +height/2; then turned by the angle about -x, the declination about -y
  // and the right ascension about z, as the map turns the mesh.
  const double h = a.size * a.ratio;
  // Offsets from the centre in radians: size 0.2 and ratio 0.5 give a height of 0.1, so the top
  // left corner (u = 0, t = 0) has A = 0.1 and B = 0.05.
  const double A = a.size * (0.5 - u), B = h * (0.5 - t);
  // A serves as longitude and B as latitude, which gives a unit vector; the three rotations below
  // preserve its length. Their order matters: the angle has to turn the picture while its centre
  // is still on the x axis.
  double x = std::cos(B) * std::cos(A), y = std::cos(B) * std::sin(A), z = std::sin(B);
  const double g = a.angle * kDegToRad, d = a.de * kDegToRad, r = a.ra * kDegToRad;
  // About -x by g: y' = y cos g + z sin g, z' = -y sin g + z cos g.
  double y1 = y * std::cos(g) + z * std::sin(g), z1 = -y * std::sin(g) + z * std::cos(g);
  // About -y by d: x' = x cos d - z sin d, z' = x sin d + z cos d.
  double x2 = x * std::cos(d) - z1 * std::sin(d), z2 = x * std::sin(d) + z1 * std::cos(d);
  // About z by r.
  double x3 = x2 * std::cos(r) - y1 * std::sin(r), y3 = x2 * std::sin(r) + y1 * std::cos(r);
  // At u = t = 0.5 the start is (1, 0, 0), which the angle leaves alone; declination 30 and right
  // ascension 90 then give about (0, 0.866, 0.5), the centre of the artwork.
  return {x3, y3, z2};
}

}  // namespace velmora
