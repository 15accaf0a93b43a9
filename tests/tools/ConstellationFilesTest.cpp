// The constellation files of the bundle re-read through their readers, the program's
// line and name tables, artwork placement, and damaged files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Constellations.h"
#include "Sky.h"
#include "ToolsTestSupport.h"
#include "constellations/ConstellationArtworks.h"
#include "constellations/ConstellationFilesWriter.h"
#include "constellations/ConstellationSources.h"
#include "fonts/FontsWriter.h"
#include "formats/ConstellationFiles.h"
#include "formats/GlyphTable.h"
#include "formats/PvrTexture.h"
#include "formats/RecordFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

// Radians in one degree: multiply by it to go from degrees to radians, divide by it to go back.
constexpr double kDeg = std::numbers::pi / 180.0;
const std::string kStellarium = "/usr/share/stellarium";

// Neither vector needs to be of unit length, since both are normalised first. The clamp matters
// for nearly equal directions: rounding can push the dot product just past 1, where acos gives
// NaN. Perpendicular vectors give a dot product of 0 and so 90.
double degreesBetween(const Vec3& a, const Vec3& b) {
  return std::acos(std::clamp(a.unit().dot(b.unit()), -1.0, 1.0)) / kDeg;
}

// The index is a position in constellationTable() and is not checked, so callers keep it within 0
// to kConstellationCount - 1.
Vec3 referencePoint(int index) {
  const ConstellationEntry& e = constellationTable()[index];
  return Vec3{e.x, e.y, e.z}.unit();
}

// ---------------------------------------------------------------- boundaries

TEST(ConstellationBoundaries, EveryFileRereadsAndLiesAroundItsConstellation) {
  for (int i = 0; i < kConstellationCount; ++i) {
    const std::string abbreviation = constellationTable()[i].abbreviation;
    auto bytes = readWholeFile(kBundle + "/" + constellationBoundaryFileName(abbreviation));
    ASSERT_TRUE(bytes) << abbreviation;
    auto points = readConstellationBoundary(*bytes);
    ASSERT_TRUE(points) << abbreviation;
    // The file's points come back as one flat run of floats, x, y and z in turn, so 3 * 40 floats
    // ask for at least 40 points.
    ASSERT_GE(points->size(), 3u * 40) << abbreviation;
    double farthest = 0;
    for (std::size_t p = 0; p < points->size(); p += 3)
      farthest =
          std::max(farthest, degreesBetween({(*points)[p], (*points)[p + 1], (*points)[p + 2]}, referencePoint(i)));
    EXPECT_LT(farthest, 100) << abbreviation << " has boundary points far from its own sky";  // Hydra spans 90 degrees
  }
}

// Each point of a boundary separates its constellation from another one: of the four
// places 0.05 degrees around it (equinox B1875), at least one is inside and one outside.
TEST(ConstellationBoundaries, PointsSeparateTheConstellationFromItsNeighbours) {
  BoundaryGrid grid;
  ASSERT_TRUE(grid.load(kStellarium + "/data/constellations_spans.dat"));
  // The boundary grid is looked up in B1875 coordinates while boundaryPoints() gives J2000
  // vectors, so each point is turned by this matrix first. Its nine numbers are read row by row.
  const auto& m = precessionJ2000ToB1875();
  for (const char* abbreviation : {"Ori", "Cru", "UMa", "Ser", "Oct", "UMi", "Psc", "Hya"}) {
    std::vector<Vec3> points = grid.boundaryPoints(abbreviation, kBoundaryStepDegrees);
    ASSERT_FALSE(points.empty()) << abbreviation;
    int bad = 0;
    for (const Vec3& v : points) {
      Vec3 w{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
             m[6] * v.x + m[7] * v.y + m[8] * v.z};
      double ra, dec;
      degreesFromVector(w, ra, dec);
      bool in = false, out = false;
      // The offsets are diagonal so that the four places lie on both sides of an edge whether it
      // runs along right ascension or along declination.
      for (auto [dr, dd] : {std::pair{0.05, 0.05}, {-0.05, 0.05}, {0.05, -0.05}, {-0.05, -0.05}}) {
        // Dividing by the cosine keeps the step 0.05 degrees wide on the sky: at declination 60
        // the right ascension moves by 0.1. The floor of 1e-3 avoids a division by almost zero
        // near the poles. Adding 360 before fmod wraps negative values, so 0.02 - 0.05 becomes
        // 359.97.
        double r = std::fmod(ra + dr / std::max(std::cos(dec * kDeg), 1e-3) + 360.0, 360.0);
        // Keeps the place just short of the pole: 89.97 + 0.05 would be 90.02, which is no
        // declination.
        double d = std::clamp(dec + dd, -89.999, 89.999);
        (grid.ownerAt(r / 15.0, d) == abbreviation ? in : out) = true;
      }
      // A point counts as bad when its four places are all inside or all outside, that is, when no
      // edge passes between them.
      bad += !(in && out);
    }
    EXPECT_EQ(bad, 0) << abbreviation << ": points off the boundary";
    // Closely sampled: every point has a neighbour within a step.
    for (std::size_t p = 0; p < points.size(); p += 7) {
      // Starts at the widest angle two directions can have, so a point without any other point
      // keeps 180. The outer loop takes one point in seven, because each is compared with the
      // whole boundary.
      double nearest = 180;
      for (std::size_t q = 0; q < points.size(); ++q)
        if (q != p) nearest = std::min(nearest, degreesBetween(points[p], points[q]));
      ASSERT_LE(nearest, kBoundaryStepDegrees * 1.01) << abbreviation;
    }
  }
}

TEST(ConstellationBoundaries, AreasAreTheIauOnes) {
  BoundaryGrid grid;
  ASSERT_TRUE(grid.load(kStellarium + "/data/constellations_spans.dat"));
  // Square degrees (IAU, Delporte 1930 as tabulated by Ridpath).
  const std::map<std::string, double> areas{{"Hya", 1302.84}, {"UMa", 1279.66}, {"Ori", 594.12},
                                            {"Cru", 68.45},   {"Ser", 636.93},  {"Oct", 291.05}};
  for (const auto& [abbreviation, area] : areas)
    EXPECT_NEAR(grid.areaSquareDegrees(abbreviation), area, 0.5) << abbreviation;
  // The areas of all constellations together must give the whole sphere, 4 pi steradians or about
  // 41253 square degrees. This also covers the constellations left out of the table above: a gap
  // or an overlap between them would shift the sum.
  double sky = 0;
  for (const ConstellationEntry& e : constellationTable()) sky += grid.areaSquareDegrees(e.abbreviation);
  EXPECT_NEAR(sky, 4 * std::numbers::pi / (kDeg * kDeg), 0.5);
}

// ---------------------------------------------------------------- names

TEST(ConstellationNames, FileRereadsInTheProgramsNameOrder) {
  auto names = readConstellationNamesFile(kBundle + "/" + kConstellationNamesFile);
  ASSERT_TRUE(names);
  // Entry i of this table describes string i in the forms of the file, so the table's order is
  // part of the file's meaning. The checks below use table[i] to find which constellation a string
  // belongs to.
  auto table = constellationNameTable();
  ASSERT_EQ(table.size(), std::size_t(kConstellationCount));
  // With as many entries as constellations, indices in range and no index seen twice, the table
  // names each constellation exactly once. The range is asserted before the index is used on this
  // vector.
  std::vector<bool> seen(kConstellationCount, false);
  for (const ConstellationNameEntry& e : table) {
    ASSERT_TRUE(e.constellation >= 0 && e.constellation < kConstellationCount);
    EXPECT_FALSE(seen[e.constellation]);
    seen[e.constellation] = true;
    EXPECT_TRUE(e.sizeFactor == 1.0f || e.sizeFactor == 0.8f);
    EXPECT_LE(std::fabs(e.angle), 45.0f);
  }
  for (int k = 0; k < 3; ++k) {
    const ConstellationNameForm& f = names->forms[k];
    ASSERT_EQ(f.nbStrings, kConstellationCount);
    // Index of the first character of string i. The characters of all strings lie one after
    // another, so the start is found by adding up the counts of the strings before it. This works
    // only while the quadrant runs visit the strings in file order without gaps.
    int32_t firstChar = 0;
    for (int q = 0; q < kEquatorialQuadrants; ++q)
      for (int32_t i = f.startIndexStrings[q]; i < f.startIndexStrings[q] + f.lengthStrings[q]; ++i) {
        Vec3 anchor{f.insertionPoints[3 * i], f.insertionPoints[3 * i + 1], f.insertionPoints[3 * i + 2]};
        EXPECT_EQ(equatorialQuadrantOf(anchor.x, anchor.y, anchor.z), q) << i;
        // The anchor must be the reference point of the constellation the table files under the
        // same number; a shuffled order would fail here. The thousandth of a degree leaves room
        // for float rounding.
        EXPECT_LT(degreesBetween(anchor, referencePoint(table[i].constellation)), 1e-3) << i;
        if (k == 2) {
          EXPECT_EQ(f.nbChars[i], 3) << "abbreviations have three letters";
        }
        // Each name is centred on its anchor and one cell high.
        float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        // A character takes 18 floats: six vertices of x, y and z. The x of vertex 1 of character
        // 2 is therefore at 2 * 18 + 3 * 1 = 39, and its y at 40. The loop widens the box over all
        // characters of the name.
        for (int32_t c = firstChar; c < firstChar + f.nbChars[i]; ++c)
          for (int n = 0; n < 6; ++n) {
            left = std::min(left, f.vertices[c * 18 + 3 * n]);
            right = std::max(right, f.vertices[c * 18 + 3 * n]);
            low = std::min(low, f.vertices[c * 18 + 3 * n + 1]);
            high = std::max(high, f.vertices[c * 18 + 3 * n + 1]);
          }
        // Vertices are relative to the anchor, so a centred name reaches as far to the left as to
        // the right.
        EXPECT_NEAR(left, -right, 1e-6) << i;
        EXPECT_NEAR(low, -0.5f * kNameCellHeight, 1e-6) << i;
        EXPECT_NEAR(high, 0.5f * kNameCellHeight, 1e-6) << i;
        firstChar += f.nbChars[i];
      }
    // After the last quadrant the running sum has passed over every string, so it must equal the
    // stored total.
    EXPECT_EQ(firstChar, f.totalNbChars);
  }
  // The same names in the three forms share their anchors.
  EXPECT_EQ(names->forms[0].insertionPoints, names->forms[2].insertionPoints);

  // The glyphs are those of the bundle's constellation font: the texture is the atlas
  // the names were laid out with, and each character picks its own glyph's cell.
  auto atlas = renderFontAtlas(constellationFontRecipe());
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(readWholeFile(kBundle + "/" + kConstellationFontName + ".pvr") == encodeAlphaPvr(atlas->image));
  const ConstellationNameForm& abbreviations = names->forms[2];
  for (int32_t i = 0; i < abbreviations.nbStrings; ++i) {
    const std::string text = constellationTable()[table[i].constellation].abbreviation;
    for (int c = 0; c < 3; ++c) {
      // Since abbreviations have three characters, letter c of string i is character 3 * i + c:
      // letter 1 of string 5 is character 16. Its texture coordinates must equal those of its
      // glyph in the atlas, float for float.
      const uint8_t glyph = glyphIndicesFor(text.substr(c, 1))[0];
      for (int n = 0; n < kNameUVFloats; ++n)
        ASSERT_EQ(abbreviations.uvs[(3 * i + c) * kNameUVFloats + n], atlas->uvs[glyph * kNameUVFloats + n]) << text;
    }
  }
}

// Damaged copies of the real names file, each refused.
TEST(ConstellationNames, DamagedFilesAreRefused) {
  auto root = readPropertyListFile(kBundle + "/" + kConstellationNamesFile);
  ASSERT_TRUE(root);
  // The undamaged file has to be accepted first; otherwise the refusals below would prove nothing
  // about the damages.
  ASSERT_TRUE(readConstellationNames(*root));
  // Overwrites one four-byte element of a packed array, lowest byte first, and stores the changed
  // bytes as a new value. The index counts elements, not bytes, and must lie inside the array.
  // Float arrays are damaged through it too, by giving the bit pattern: 0x40000000 is 2.0f and
  // 0x7fc00000 is a NaN.
  auto int32At = [](Value& data, std::size_t index, int32_t value) {
    auto bytes = data.data();
    for (int b = 0; b < 4; ++b) bytes[index * 4 + b] = uint8_t(uint32_t(value) >> (8 * b));
    data = Value(bytes);
  };
  // Each entry pairs a label, shown when the damage goes unnoticed, with a change to the
  // dictionary of one form. A change breaks one rule and leaves the rest as it was, so a new check
  // in the reader can be given an entry of its own.
  const std::vector<std::pair<const char*, std::function<void(Value::Dictionary&)>>> damages{
      {"form missing", [](Value::Dictionary& f) { f.clear(); }},
      {"vertices cut short",
       [](Value::Dictionary& f) {
         auto bytes = f["vertices"].data();
         for (int i = 0; i < 4; ++i) bytes.pop_back();  // one float less
         f["vertices"] = Value(bytes);
       }},
      {"ragged UVs",
       [](Value::Dictionary& f) {
         auto bytes = f["UVs"].data();
         bytes.push_back(0);
         f["UVs"] = Value(bytes);
       }},
      {"negative character count", [&](Value::Dictionary& f) { int32At(f["nbChars"], 0, -3); }},
      {"counts that do not add up",
       [](Value::Dictionary& f) { f["totalNbChars"] = Value(f["totalNbChars"].toInteger() + 1); }},
      {"huge string count", [](Value::Dictionary& f) { f["nbStrings"] = Value(int64_t(1) << 40); }},
      {"quadrant runs overlapping", [&](Value::Dictionary& f) { int32At(f["startIndexStringsForQuadrants"], 1, 0); }},
      {"quadrant vertex start off", [&](Value::Dictionary& f) { int32At(f["startIndexVerticesForQuadrants"], 5, 7); }},
      {"quadrant length past the end", [&](Value::Dictionary& f) { int32At(f["lengthStringsForQuadrants"], 17, 500); }},
      {"anchor not a unit vector", [&](Value::Dictionary& f) { int32At(f["insertionPoints"], 0, 0x40000000); }},
      {"texture coordinate outside the atlas", [&](Value::Dictionary& f) { int32At(f["UVs"], 3, 0x40000000); }},
      {"vertex not a number", [&](Value::Dictionary& f) { int32At(f["vertices"], 2, 0x7fc00000); }},
      {"count not a number", [](Value::Dictionary& f) { f["nbStrings"] = Value("many"); }},
  };
  // Each round damages a copy made from the root, not the root itself. This relies on copies not
  // sharing their dictionaries; if they did, the damages would pile up and a refusal could come
  // from an earlier entry. Only the form "name" is changed.
  for (const auto& [what, damage] : damages) {
    Value copy = *root;
    Value::Dictionary* form = copy.asDictionary()->find("name")->asDictionary();
    damage(*form);
    EXPECT_FALSE(readConstellationNames(copy)) << what;
  }
  // A root of the wrong kind, an array in place of a dictionary, is refused as well.
  EXPECT_FALSE(readConstellationNames(Value(Value::Array{})));
}

// ---------------------------------------------------------------- line table

TEST(ConstellationLines, TableIsFiledByQuadrantAndMatchesTheGenerator) {
  const ConstellationLineTable& t = constellationLineTable();
  ASSERT_EQ(t.firstVertex.size(), std::size_t(kEquatorialQuadrants));
  // First vertex expected for the next quadrant. The runs must follow each other without gap or
  // overlap, and at the end this count must account for all the floats.
  int32_t next = 0;
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    EXPECT_EQ(t.firstVertex[q], next) << q;
    EXPECT_EQ(t.vertexCount[q] % 2, 0) << q;
    EXPECT_GT(t.vertexCount[q], 0) << q;
    // Two consecutive vertices make one segment, hence the step of 2 and the even counts asked for
    // above. Vertex v starts at float 3 * v, so the segment at v = 4 takes floats 12 to 17.
    for (int32_t v = t.firstVertex[q]; v < t.firstVertex[q] + t.vertexCount[q]; v += 2) {
      Vec3 a{t.vertices[3 * v], t.vertices[3 * v + 1], t.vertices[3 * v + 2]};
      Vec3 b{t.vertices[3 * v + 3], t.vertices[3 * v + 4], t.vertices[3 * v + 5]};
      EXPECT_NEAR(a.dot(a), 1.0, 1e-6);
      EXPECT_LT(degreesBetween(a, b), 30) << "segment " << v / 2 << " joins far-apart stars";
      // A segment is filed once, by the quadrant of its middle, even if its ends lie in different
      // quadrants. The sum of the ends points to the middle; its length does not matter for the
      // quadrant.
      Vec3 middle = a + b;
      EXPECT_EQ(equatorialQuadrantOf(middle.x, middle.y, middle.z), q);
    }
    next += t.vertexCount[q];
  }
  EXPECT_EQ(std::size_t(next) * 3, t.vertices.size());

  // The program's copy is the generator's output for the installed sources.
  auto committed = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/src/formats/" + kConstellationTablesSource);
  // The table compiled into the program is a checked-in copy of a generated source file. The two
  // are compared byte for byte, so a change in the generator or in its sources fails here until
  // the copy is renewed.
  auto generated = readWholeFile(kBundle + "/generated/" + kConstellationTablesSource);
  ASSERT_TRUE(committed && generated);
  EXPECT_TRUE(*committed == *generated) << "src/formats/" << kConstellationTablesSource << " is stale: copy it from "
                                        << kBundle << "/generated/";
}

TEST(ConstellationLines, UnknownStarOrMissingFigureIsRefused) {
  std::map<std::string, std::vector<uint32_t>> figures;
  std::map<uint32_t, Vec3> stars{{1, {1, 0, 0}}, {2, {0, 1, 0}}};
  // Every constellation gets the same figure, one segment between stars 1 and 2, which gives 88
  // constellations * 2 vertices * 3 floats = 528 floats.
  for (const ConstellationEntry& e : constellationTable()) figures[e.abbreviation] = {1, 2};
  auto built = buildConstellationLines(figures, stars);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->vertices.size(), std::size_t(88 * 2 * 3));
  // Star 3 has no direction in the map, so the whole table is refused, not just this figure.
  // Erasing the entry afterwards tests the other case, a constellation without any figure.
  figures["Ori"] = {1, 3};
  EXPECT_FALSE(buildConstellationLines(figures, stars));
  figures.erase("Ori");
  EXPECT_FALSE(buildConstellationLines(figures, stars));
}

// ---------------------------------------------------------------- artworks

TEST(ConstellationArtworks, FitRecoversAKnownPlacement) {
  struct Case {
    double ra, de, angle, size, ratio;
  };
  // The cases include a centre close to the pole, a southern one with a ratio other than 1, and a
  // small picture at right ascension 359.5, where the values wrap round to 0.
  for (const Case& c : {Case{83.8, 5.0, 12.0, 0.5, 1.0}, Case{10.0, 86.0, 170.0, 0.3, 1.0},
                        Case{300.0, -60.0, -95.0, 0.9, 0.5}, Case{359.5, 0.0, 0.0, 0.05, 1.0}}) {
    ConstellationArtwork truth;
    truth.ra = c.ra, truth.de = c.de, truth.angle = c.angle, truth.size = c.size, truth.ratio = c.ratio;
    // Three picture points as pairs of fractions of the picture's sides; (0.5, 0.5) is the middle.
    std::array<double, 6> ut{0.2, 0.3, 0.8, 0.25, 0.45, 0.9};
    std::array<Vec3, 3> stars;
    // The star directions are computed from the known placement, so an exact fit exists and any
    // error left over comes from the fitting. Mapping them back to the picture also checks that
    // the two conversions undo each other.
    for (int k = 0; k < 3; ++k) {
      auto d = constellationArtworkDirection(truth, ut[2 * k], ut[2 * k + 1]);
      stars[k] = {d[0], d[1], d[2]};
      auto back = artworkPictureOf(truth, stars[k]);
      EXPECT_NEAR(back[0], ut[2 * k], 1e-9);
      EXPECT_NEAR(back[1], ut[2 * k + 1], 1e-9);
    }
    ArtworkFit fit = fitArtwork(ut, stars, c.ratio);
    EXPECT_LT(fit.worstDegrees, 1e-4) << c.ra << " " << c.de;
    EXPECT_NEAR(fit.artwork.size, c.size, 1e-5);
    // Same centre: the middle of the picture falls on the same place.
    auto a = constellationArtworkDirection(fit.artwork, 0.5, 0.5), b = constellationArtworkDirection(truth, 0.5, 0.5);
    EXPECT_LT(degreesBetween({a[0], a[1], a[2]}, {b[0], b[1], b[2]}), 1e-4);
  }
}

TEST(ConstellationArtworks, EveryArtworkRereadsAndItsAnchorsFallOnTheirStars) {
  std::vector<ArtSource> sources;
  ASSERT_TRUE(readArtSources(kStellarium + "/skycultures/western/constellationsart.fab", sources));
  std::map<uint32_t, Vec3> stars;
  ASSERT_TRUE(readHipparcosDirections(kStellarium + "/stars/default", stars));
  for (int i = 0; i < kConstellationCount; ++i) {
    const std::string abbreviation = constellationTable()[i].abbreviation;
    auto root = readPropertyListFile(kBundle + "/" + constellationArtworkFileName(abbreviation));
    ASSERT_TRUE(root) << abbreviation;
    auto artwork = readConstellationArtwork(*root);
    ASSERT_TRUE(artwork) << abbreviation;
    auto image = graphics::Image::load(kBundle + "/" + constellationArtworkImageName(*artwork));
    ASSERT_TRUE(image) << abbreviation;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // A power of two has a single bit set, and w & (w - 1) clears the lowest one: 512 & 511 is 0,
    // while 500 & 499 leaves 496.
    EXPECT_TRUE((w & (w - 1)) == 0 && (h & (h - 1)) == 0) << abbreviation << ": sides not powers of two";
    auto centre = constellationArtworkDirection(*artwork, 0.5, 0.5);
    EXPECT_LT(degreesBetween({centre[0], centre[1], centre[2]}, referencePoint(i)), 30) << abbreviation;
    // A constellation without an entry in the source list has no anchors to test here; for it the
    // checks above are all there is.
    for (const ArtSource& s : sources)
      if (s.abbreviation == abbreviation)
        for (int k = 0; k < 3; ++k) {
          // Source anchors are given in pixels and become fractions of the sides of the bundle's
          // picture. They meet their stars only if that picture has kept the pixel size the
          // anchors were measured in.
          auto d = constellationArtworkDirection(*artwork, s.pixels[2 * k] / w, s.pixels[2 * k + 1] / h);
          EXPECT_LT(degreesBetween({d[0], d[1], d[2]}, stars.at(s.stars[k])), 3.0) << abbreviation << " anchor " << k;
        }
  }
}

// The image loader of the map turns files upside down: a drawn figure's stars must be
// bright where the placement puts them once the file's rows are reversed.
TEST(ConstellationArtworks, DrawnFigureFileIsStoredUpsideDown) {
  std::map<std::string, std::vector<uint32_t>> figures;
  ASSERT_TRUE(readStickFigures(kStellarium + "/skycultures/western/constellationship.fab", figures));
  std::map<uint32_t, Vec3> stars;
  ASSERT_TRUE(readHipparcosDirections(kStellarium + "/stars/default", stars));
  auto root = readPropertyListFile(kBundle + "/" + constellationArtworkFileName("Pup"));
  ASSERT_TRUE(root);
  auto artwork = readConstellationArtwork(*root);
  ASSERT_TRUE(artwork);
  auto image = graphics::Image::load(kBundle + "/" + constellationArtworkImageName(*artwork));
  ASSERT_TRUE(image);
  const int w = image->pixelWidth(), h = image->pixelHeight();
  for (uint32_t hip : figures.at("Pup")) {
    auto ut = artworkPictureOf(*artwork, stars.at(hip));
    // Counts the row from the bottom of the file. With h = 512 and a fraction of 0.25 the star is
    // expected in row 511 - 128 = 383; in a file stored upright it would be in row 128.
    const int x = int(ut[0] * w), row = h - 1 - int(ut[1] * h);
    EXPECT_GT(image->pixel(x, row).r, 200) << "HIP " << hip;
  }
}

TEST(ConstellationArtworks, DescriptionsOutOfRangeAreRefused) {
  // A complete description except for the ratio, which is left out on purpose to test its default.
  // The damages below start from it and set one key each; for the ratio this adds the key.
  const Value good(Value::Dictionary{{"imageFileName", Value("a.png")},
                                     {"ra", Value(10.0)},
                                     {"de", Value(20.0)},
                                     {"size", Value(0.5)},
                                     {"angle", Value(0.0)}});
  auto ok = readConstellationArtwork(good);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->ratio, 1.0) << "a missing ratio counts as 1";
  EXPECT_EQ(constellationArtworkImageName(*ok), "a.jpg");
  const std::vector<std::pair<const char*, Value>> damages{
      {"imageFileName", Value(3)}, {"imageFileName", Value("")}, {"ra", Value(std::nan(""))}, {"de", Value(95.0)},
      {"size", Value(0.0)},        {"size", Value(4.0)},         {"ratio", Value(-1.0)},      {"angle", Value("left")},
  };
  for (const auto& [key, value] : damages) {
    Value copy = good;
    copy.asDictionary()->set(key, value);
    EXPECT_FALSE(readConstellationArtwork(copy)) << key << " = " << describe(value);
  }
  // A ratio of zero is read like a missing one and counts as 1, whereas the negative ratio above
  // is refused.
  Value ratioZero = good;
  ratioZero.asDictionary()->set("ratio", Value(0.0));
  EXPECT_EQ(readConstellationArtwork(ratioZero)->ratio, 1.0);
}

TEST(ConstellationBoundaryFile, DamagedBytesAreRefused) {
  // Two valid points; the second has length 1 because 0.36 + 0.64 = 1. Accepting them first shows
  // that the refusals below come from the damage.
  std::vector<float> good{1, 0, 0, 0, 0.6f, 0.8f};
  EXPECT_TRUE(readConstellationBoundary(encodeConstellationBoundary(good)));
  // A point takes 3 floats of 4 bytes, so 13 bytes are one point and a stray byte. The last two
  // entries have a valid size and fail by their values.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> damages{
      {"empty", {}},
      {"partial point", std::vector<uint8_t>(13, 0)},
      {"not a unit vector", encodeConstellationBoundary(std::vector<float>{2, 0, 0})},
      {"not a number", encodeConstellationBoundary(std::vector<float>{std::nanf(""), 0, 1})},
  };
  for (const auto& [what, bytes] : damages) EXPECT_FALSE(readConstellationBoundary(bytes)) << what;
}

}  // namespace
}  // namespace velmora::bundlegen
