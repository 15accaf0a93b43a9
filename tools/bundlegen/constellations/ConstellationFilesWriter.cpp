#include "constellations/ConstellationFilesWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Constellations.h"
#include "constellations/ConstellationArtworks.h"
#include "constellations/ConstellationSources.h"
#include "fonts/FontsWriter.h"
#include "formats/GlyphTable.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {

namespace {

constexpr int kGeneratedArtSide = 256;
constexpr double kLargeConstellationArea = 400;  // square degrees

struct NameSet {
  std::string usual, latin, abbreviation;
  Vec3 anchor;
};

bool readCatalogueNames(const std::string& bundleDir, std::vector<NameSet>& out) {
  auto root = readPropertyListFile(bundleDir + "/constellation_search.xml");
  if (!root) return false;
  const Value& list = (*root)["constellations"];
  if (list.size() != std::size_t(kConstellationCount)) {
    logLine("bundlegen: constellation_search.xml holds %zu constellations", list.size());
    return false;
  }
  for (const Value& c : list.array())
    out.push_back({c["usualName"].string(), c["name"].string(), c["abreviation"].string(),
                   Vec3{c["cx"].toDouble(), c["cy"].toDouble(), c["cz"].toDouble()}.unit()});
  return true;
}

void appendFloats(std::string& out, const char* name, const std::vector<float>& values) {
  out += "const float " + std::string(name) + "[" + std::to_string(values.size()) + "] = {\n";
  char cell[32];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%.9gf", double(values[i]));
    out += (i % 6 == 0 ? "    " : " ") + std::string(cell) + ",";
    if (i % 6 == 5 || i + 1 == values.size()) out += "\n";
  }
  out += "};\n\n";
}

void appendInts(std::string& out, const char* name, const std::array<int32_t, kEquatorialQuadrants>& values) {
  out += "const int32_t " + std::string(name) + "[" + std::to_string(values.size()) + "] = {";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
  out += "};\n\n";
}

bool writeArtworks(const std::string& cultureDir, const std::string& bundleDir, const std::map<uint32_t, Vec3>& stars,
                   const std::map<std::string, std::vector<uint32_t>>& figures, double& worstFit) {
  std::vector<ArtSource> sources;
  if (!readArtSources(cultureDir + "/constellationsart.fab", sources)) return false;
  const auto& table = constellationTable();
  for (const ConstellationEntry& entry : table) {
    const std::string abbreviation = entry.abbreviation;
    auto source = std::find_if(sources.begin(), sources.end(),
                               [&](const ArtSource& s) { return s.abbreviation == abbreviation; });
    ConstellationArtwork artwork;
    std::vector<uint8_t> picture;  // as seen on the sky, top row first
    int width = kGeneratedArtSide, height = kGeneratedArtSide;
    if (source != sources.end()) {
      auto image = graphics::Image::load(cultureDir + "/" + source->image);
      if (!image) return false;
      width = image->pixelWidth();
      height = image->pixelHeight();
      std::array<Vec3, 3> anchorStars;
      for (int k = 0; k < 3; ++k) {
        auto star = stars.find(source->stars[k]);
        if (star == stars.end()) {
          logLine("bundlegen: artwork of %s: star HIP %u unknown", abbreviation.c_str(), source->stars[k]);
          return false;
        }
        anchorStars[k] = star->second;
      }
      // The picture as it stands, or upside down, whichever lays its anchors on the stars.
      std::array<double, 6> ut, flippedUt;
      for (int k = 0; k < 3; ++k) {
        ut[2 * k] = flippedUt[2 * k] = source->pixels[2 * k] / width;
        ut[2 * k + 1] = source->pixels[2 * k + 1] / height;
        flippedUt[2 * k + 1] = 1.0 - ut[2 * k + 1];
      }
      const double ratio = double(height) / width;
      ArtworkFit fit = fitArtwork(ut, anchorStars, ratio), flipped = fitArtwork(flippedUt, anchorStars, ratio);
      const bool flip = flipped.worstDegrees < fit.worstDegrees;
      if (flip) fit = flipped;
      worstFit = std::max(worstFit, fit.worstDegrees);
      artwork = fit.artwork;
      picture.resize(std::size_t(width) * height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          graphics::RGBA8 p = image->pixel(x, flip ? height - 1 - y : y);
          picture[std::size_t(y) * width + x] = uint8_t(std::max({p.r, p.g, p.b}) * p.a / 255);
        }
      std::string base = source->image.substr(0, source->image.rfind('.'));
      artwork.imageFileName = "artwork-" + base + ".png";
    } else {
      // No picture in the sky culture: the figure itself, drawn.
      auto figure = figures.find(abbreviation);
      if (figure == figures.end()) return false;
      std::vector<Vec3> ends;
      Vec3 sum;
      for (uint32_t hip : figure->second) {
        auto star = stars.find(hip);
        if (star == stars.end()) return false;
        ends.push_back(star->second);
        sum = sum + star->second;
      }
      Vec3 centre = sum.unit();
      double reach = 0;
      for (const Vec3& v : ends) reach = std::max(reach, std::acos(std::clamp(v.dot(centre), -1.0, 1.0)));
      degreesFromVector(centre, artwork.ra, artwork.de);
      artwork.size = std::clamp(2.3 * reach, 0.15, 2.0);
      artwork.angle = 0;
      artwork.ratio = 1;
      artwork.imageFileName = "artwork-figure-" + abbreviation + ".png";
      picture = drawFigureArtwork(artwork, ends, kGeneratedArtSide);
    }
    // The map's image loader takes the last row of the file as the texture's first, so
    // the file holds the picture upside down.
    std::vector<uint8_t> rows(picture.size());
    for (int y = 0; y < height; ++y)
      std::copy_n(picture.begin() + std::ptrdiff_t(y) * width, width,
                  rows.begin() + std::ptrdiff_t(height - 1 - y) * width);
    auto jpeg = encodeGreyJpeg(rows, width, height);
    if (jpeg.empty() || !writeBundleFile(bundleDir, constellationArtworkImageName(artwork), jpeg) ||
        !writeBundleList(bundleDir, constellationArtworkFileName(abbreviation), constellationArtworkValue(artwork)))
      return false;
  }
  return true;
}

}  // namespace

std::optional<LineTableBuild> buildConstellationLines(const std::map<std::string, std::vector<uint32_t>>& figures,
                                                      const std::map<uint32_t, Vec3>& stars) {
  std::array<std::vector<float>, kEquatorialQuadrants> byQuadrant;
  for (const ConstellationEntry& entry : constellationTable()) {
    auto figure = figures.find(entry.abbreviation);
    if (figure == figures.end()) {
      logLine("bundlegen: no stick figure for %s", entry.abbreviation);
      return std::nullopt;
    }
    const auto& hips = figure->second;
    for (std::size_t i = 0; i + 1 < hips.size(); i += 2) {
      auto a = stars.find(hips[i]), b = stars.find(hips[i + 1]);
      if (a == stars.end() || b == stars.end()) {
        logLine("bundlegen: stick figure of %s: star HIP %u unknown", entry.abbreviation,
                a == stars.end() ? hips[i] : hips[i + 1]);
        return std::nullopt;
      }
      Vec3 middle = a->second + b->second;
      auto& run = byQuadrant[equatorialQuadrantOf(middle.x, middle.y, middle.z)];
      for (const Vec3& v : {a->second, b->second}) {
        run.push_back(float(v.x));
        run.push_back(float(v.y));
        run.push_back(float(v.z));
      }
    }
  }
  LineTableBuild out;
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    out.first[q] = int32_t(out.vertices.size() / 3);
    out.count[q] = int32_t(byQuadrant[q].size() / 3);
    out.vertices.insert(out.vertices.end(), byQuadrant[q].begin(), byQuadrant[q].end());
  }
  return out;
}

ConstellationNameForm layoutNameForm(const std::vector<std::string>& names, const std::vector<Vec3>& anchors,
                                     const FontAtlas& atlas) {
  ConstellationNameForm f;
  const float k = kNameCellHeight / atlas.vertices[4];  // text units per font unit (y of the second vertex)
  std::array<int32_t, kEquatorialQuadrants> namesIn{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<uint8_t> glyphs = glyphIndicesFor(names[i]);
    float width = 0;
    for (uint8_t g : glyphs) width += atlas.vertices[g * kGlyphVertexFloats + 6];
    float pen = -0.5f * width * k;
    const float bottom = -0.5f * kNameCellHeight;
    for (uint8_t g : glyphs) {
      const float* v = atlas.vertices.data() + g * kGlyphVertexFloats;
      for (int n = 0; n < 6; ++n) {
        f.vertices.push_back(pen + v[3 * n] * k);
        f.vertices.push_back(bottom + v[3 * n + 1] * k);
        f.vertices.push_back(0.0f);
      }
      f.uvs.insert(f.uvs.end(), atlas.uvs.begin() + g * kGlyphUVFloats, atlas.uvs.begin() + (g + 1) * kGlyphUVFloats);
      pen += v[6] * k;
    }
    f.nbChars.push_back(int32_t(glyphs.size()));
    f.insertionPoints.insert(f.insertionPoints.end(), {float(anchors[i].x), float(anchors[i].y), float(anchors[i].z)});
    ++namesIn[equatorialQuadrantOf(anchors[i].x, anchors[i].y, anchors[i].z)];
  }
  f.nbStrings = int32_t(names.size());
  int32_t name = 0, chars = 0;
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    f.startIndexStrings[q] = name;
    f.lengthStrings[q] = namesIn[q];
    f.startIndexVertices[q] = uint32_t(chars) * kNameVertexFloats;
    int32_t quadrantChars = 0;
    for (int32_t i = name; i < name + namesIn[q]; ++i) quadrantChars += f.nbChars[i];
    f.lengthVertices[q] = uint32_t(quadrantChars) * 6;
    name += namesIn[q];
    chars += quadrantChars;
  }
  f.totalNbChars = chars;
  return f;
}

float nameAngleOverFigure(const Vec3& anchor, const std::vector<Vec3>& figureStars) {
  double ra, de;
  degreesFromVector(anchor, ra, de);
  const double a = ra * kDegToRad, d = de * kDegToRad;
  const Vec3 west{std::sin(a), -std::cos(a), 0};
  const Vec3 north{-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (const Vec3& s : figureStars) {
    const double x = s.dot(west), y = s.dot(north);
    sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
  }
  const double n = double(figureStars.size());
  if (n < 2) return 0;
  const double cxx = sxx / n - sx * sx / n / n, cyy = syy / n - sy * sy / n / n, cxy = sxy / n - sx * sy / n / n;
  const double mean = 0.5 * (cxx + cyy), spread = std::sqrt(0.25 * (cxx - cyy) * (cxx - cyy) + cxy * cxy);
  const double major = mean + spread, minor = mean - spread;
  if (major < 2.5 * std::max(minor, 0.0) || major <= 0) return 0;   // compact: along the parallel
  double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy) / kDegToRad;  // -90..90
  if (std::fabs(angle) > 45) return 0;                              // a tall figure reads best with its name level
  return float(std::round(angle * 1000.0) / 1000.0);
}

std::string constellationTablesSource(const LineTableBuild& lines, const std::vector<ConstellationNameEntry>& names) {
  std::string out =
      "// Generated by bundlegen from the western stick figures, the Hipparcos positions and the\n"
      "// IAU boundaries. Do not edit: copy build/bundle/generated/ConstellationFilesTables.cpp here\n"
      "// after changing the generator.\n"
      "#include \"formats/ConstellationFiles.h\"\n\nnamespace velmora {\n\nnamespace {\n\n";
  appendFloats(out, "kLineVertices", lines.vertices);
  appendInts(out, "kLineFirst", lines.first);
  appendInts(out, "kLineCount", lines.count);
  out += "const ConstellationNameEntry kConstellationNames[" + std::to_string(names.size()) + "] = {\n";
  char row[96];
  for (const ConstellationNameEntry& e : names) {
    std::snprintf(row, sizeof row, "    {%d, %.3ff, %.1ff},\n", int(e.constellation), double(e.angle),
                  double(e.sizeFactor));
    out += row;
  }
  out +=
      "};\n\n}  // namespace\n\n"
      "const ConstellationLineTable& constellationLineTable() {\n"
      "    static const ConstellationLineTable table{kLineVertices, kLineFirst, kLineCount};\n"
      "    return table;\n}\n\n"
      "std::span<const ConstellationNameEntry> constellationNameTable() { return kConstellationNames; }\n\n"
      "}  // namespace velmora\n";
  return out;
}

bool writeConstellationFiles(const Inputs& in, const std::string& bundleDir) {
  const auto start = std::chrono::steady_clock::now();
  std::map<uint32_t, Vec3> stars;
  std::map<std::string, std::vector<uint32_t>> figures;
  BoundaryGrid grid;
  std::vector<NameSet> names;
  if (!readHipparcosDirections(in.starDir, stars) ||
      !readStickFigures(in.cultureDir + "/constellationship.fab", figures))
    return false;
  if (!grid.load(in.dataDir + "/constellations_spans.dat")) {
    logLine("bundlegen: constellation boundaries missing in %s", in.dataDir.c_str());
    return false;
  }
  if (!readCatalogueNames(bundleDir, names)) return false;

  auto lines = buildConstellationLines(figures, stars);
  if (!lines) return false;

  // Boundaries.
  std::size_t boundaryPoints = 0;
  for (const NameSet& n : names) {
    std::vector<Vec3> points = grid.boundaryPoints(n.abbreviation, kBoundaryStepDegrees);
    if (points.empty()) {
      logLine("bundlegen: no boundary for %s", n.abbreviation.c_str());
      return false;
    }
    std::vector<float> floats;
    for (const Vec3& p : points) floats.insert(floats.end(), {float(p.x), float(p.y), float(p.z)});
    boundaryPoints += points.size();
    if (!writeBundleFile(bundleDir, constellationBoundaryFileName(n.abbreviation), encodeConstellationBoundary(floats)))
      return false;
  }

  // Names, grouped by the quadrant of their anchor, in catalogue order within one.
  std::vector<int> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Vec3 &p = names[a].anchor, &q = names[b].anchor;
    return equatorialQuadrantOf(p.x, p.y, p.z) < equatorialQuadrantOf(q.x, q.y, q.z);
  });
  auto atlas = renderFontAtlas(constellationFontRecipe());
  if (!atlas) return false;
  std::vector<Vec3> anchors;
  std::array<std::vector<std::string>, 3> texts;
  std::vector<ConstellationNameEntry> entries;
  for (int i : order) {
    const NameSet& n = names[i];
    anchors.push_back(n.anchor);
    texts[0].push_back(n.usual);
    texts[1].push_back(n.latin);
    texts[2].push_back(n.abbreviation);
    std::vector<Vec3> figureStars;
    for (uint32_t hip : figures[n.abbreviation]) figureStars.push_back(stars.at(hip));
    const float size = grid.areaSquareDegrees(n.abbreviation) >= kLargeConstellationArea ? 1.0f : 0.8f;
    entries.push_back({int16_t(i), nameAngleOverFigure(n.anchor, figureStars), size});
  }
  ConstellationNames compact;
  for (int k = 0; k < 3; ++k) compact.forms[k] = layoutNameForm(texts[k], anchors, *atlas);
  auto binary = writeBinaryPropertyList(constellationNamesValue(compact));
  if (!binary) {
    logLine("bundlegen: constellation names: %s", binary.error().c_str());
    return false;
  }
  if (!writeBundleFile(bundleDir, kConstellationNamesFile, std::vector<uint8_t>(binary->begin(), binary->end())))
    return false;

  double worstFit = 0;
  if (!writeArtworks(in.cultureDir, bundleDir, stars, figures, worstFit)) return false;

  std::string source = constellationTablesSource(*lines, entries);
  ::mkdir((bundleDir + "/generated").c_str(), 0755);
  if (!writeBundleFile(bundleDir + "/generated", kConstellationTablesSource,
                       std::vector<uint8_t>(source.begin(), source.end())))
    return false;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("constellations: %zu line segments, %zu boundary points, artworks placed within %.2f degrees\n",
              lines->vertices.size() / 6, boundaryPoints, worstFit);
  logLine("bundlegen: constellations made in %.0f ms", ms);
  return true;
}

}  // namespace velmora::bundlegen
