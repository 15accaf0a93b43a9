/*
 * Turns the text tables and star zone files of the generator into star directions, stick figures,
 * artwork anchors and a grid of constellation boundaries. The three readers each fill a container
 * of the caller and return false when a file cannot be read. The grid must be loaded before it is
 * queried: loading cuts the sky into cells at the limits of the spans and gives each cell one
 * owner, and both the area and the outline are then read off those cells. Grid limits stay whole
 * seconds of time and arcminutes of B1875; outline points leave as J2000 unit vectors.
 */
#include "constellations/ConstellationSources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>

#include "StarSource.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// "h:m:s" -> seconds of time; "±d:m" -> arcminutes.
bool timeSeconds(const std::string& s, int& out) {
  int h = 0, m = 0, sec = 0;
  if (std::sscanf(s.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return false;
  out = h * 3600 + m * 60 + sec;
  // 24:00:00 has to pass, because a span can end at the last break of the grid, 86400.
  return out >= 0 && out <= 86400;
}

bool arcminutes(const std::string& s, int& out) {
  int d = 0, m = 0;
  // The sign is taken from the text, since "-0:30" parses to d = 0 and would lose it; here it
  // gives -30.
  bool negative = !s.empty() && s[0] == '-';
  const char* p = s.c_str() + (negative || (!s.empty() && s[0] == '+') ? 1 : 0);
  if (std::sscanf(p, "%d:%d", &d, &m) != 2) return false;
  out = (negative ? -1 : 1) * (d * 60 + m);
  return out >= -5400 && out <= 5400;
}

Vec3 b1875ToJ2000(double raHours, double decDegrees) {
  Vec3 v = unitFromDegrees(raHours * 15.0, decDegrees);
  // The indices run down the columns of the matrix, and for a rotation the transpose is the
  // inverse.
  const auto& m = precessionJ2000ToB1875();  // its transpose takes B1875 to J2000
  return Vec3{m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
              m[2] * v.x + m[5] * v.y + m[8] * v.z}
      .unit();
}

}  // namespace

bool readHipparcosDirections(const std::string& starDir, std::map<uint32_t, Vec3>& out) {
  std::vector<SourceStar> stars;
  for (const char* file : {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat", "stars_2_0v0_8.cat"})
    if (!readZoneFile(starDir + "/" + file, {}, {}, stars)) {
      logLine("bundlegen: star zone file %s/%s missing or damaged", starDir.c_str(), file);
      return false;
    }
  // Stars without a Hipparcos number are left out, and emplace keeps the first entry when a number
  // occurs twice.
  for (const SourceStar& s : stars)
    if (s.hip != 0) out.emplace(s.hip, unitFromDegrees(s.ra, s.dec));
  return !out.empty();
}

bool readStickFigures(const std::string& path, std::map<std::string, std::vector<uint32_t>>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: %s could not be read", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string abbreviation;
    int segments = 0;
    if (!(fields >> abbreviation >> segments) || abbreviation[0] == '#') continue;
    std::vector<uint32_t> stars;
    uint32_t hip;
    while (fields >> hip) stars.push_back(hip);
    // A field that is not a number ends the loop above, so it shows up here as a wrong count: 3
    // segments need exactly 6 stars.
    if (segments <= 0 || stars.size() != std::size_t(segments) * 2) {
      logLine("bundlegen: stick figure of %s: %d segments announced, %zu stars", abbreviation.c_str(), segments,
              stars.size());
      return false;
    }
    // Several lines for one abbreviation add up to one figure; the even count checked above keeps
    // the stars paired by segment.
    auto& all = out[abbreviation];
    all.insert(all.end(), stars.begin(), stars.end());
  }
  return !out.empty();
}

bool BoundaryGrid::load(const std::string& spansPath) {
  std::ifstream in(spansPath);
  if (!in) return false;
  std::string line;
  // Sorted and without duplicates; the seeds make the cells reach from 0h to 24h and from pole to
  // pole even where no span ends there.
  std::set<int> ra{0, 86400}, dec{-5400, 5400};
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string from, to, low, abbreviation;
    if (!(fields >> from >> to >> low >> abbreviation)) continue;
    Span s;
    // Malformed lines are skipped, not fatal. The start must lie before the end, so an area across
    // 0h takes two spans.
    if (!timeSeconds(from, s.raFrom) || !timeSeconds(to, s.raTo) || !arcminutes(low, s.decLow) || s.raFrom >= s.raTo)
      continue;
    s.abbreviation = abbreviation;
    // File order is kept, because the owner lookup takes the first match.
    spans_.push_back(s);
    ra.insert(s.raFrom);
    ra.insert(s.raTo);
    dec.insert(s.decLow);
  }
  if (spans_.empty()) return false;
  raBreaks_.assign(ra.begin(), ra.end());
  decBreaks_.assign(dec.begin(), dec.end());
  owner_.assign(raBreaks_.size() - 1, std::vector<int>(decBreaks_.size() - 1, -1));
  for (std::size_t i = 0; i + 1 < raBreaks_.size(); ++i)
    for (std::size_t j = 0; j + 1 < decBreaks_.size(); ++j) {
      // Every span limit is a break, so none crosses the inside of a cell and its midpoint decides
      // for the whole cell. Cells no span covers stay -1.
      std::string name =
          ownerOfUnits(0.5 * (raBreaks_[i] + raBreaks_[i + 1]), 0.5 * (decBreaks_[j] + decBreaks_[j + 1]));
      if (name.empty()) continue;
      auto it = std::find(names_.begin(), names_.end(), name);
      if (it == names_.end()) it = names_.insert(names_.end(), name);
      owner_[i][j] = int(it - names_.begin());
    }
  return true;
}

std::string BoundaryGrid::ownerOfUnits(double raSeconds, double decArcmin) const {
  // The spans run from north to south: the first whose lower limit the point is above wins.
  for (const Span& s : spans_)
    if (decArcmin >= s.decLow && raSeconds >= s.raFrom && raSeconds < s.raTo) return s.abbreviation;
  return {};
}

std::string BoundaryGrid::ownerAt(double raHours, double decDegrees) const {
  return ownerOfUnits(raHours * 3600.0, decDegrees * 60.0);
}

double BoundaryGrid::areaSquareDegrees(const std::string& abbreviation) const {
  auto it = std::find(names_.begin(), names_.end(), abbreviation);
  if (it == names_.end()) return 0;
  const int id = int(it - names_.begin());
  double steradians = 0;
  for (std::size_t i = 0; i < owner_.size(); ++i)
    for (std::size_t j = 0; j < owner_[i].size(); ++j)
      if (owner_[i][j] == id)
        steradians += (raBreaks_[i + 1] - raBreaks_[i]) / 86400.0 * 2 * std::numbers::pi *
                      (std::sin(decBreaks_[j + 1] / 60.0 * kDegToRad) - std::sin(decBreaks_[j] / 60.0 * kDegToRad));
  return steradians / (kDegToRad * kDegToRad);
}

std::vector<Vec3> BoundaryGrid::boundaryPoints(const std::string& abbreviation, double stepDegrees) const {
  std::vector<Vec3> points;
  auto it = std::find(names_.begin(), names_.end(), abbreviation);
  if (it == names_.end()) return points;
  const int id = int(it - names_.begin());
  const int nRa = int(owner_.size()), nDec = int(decBreaks_.size()) - 1;
  // Right ascension wraps, so column -1 is the last one; declinations off the grid count as not
  // owned.
  auto owns = [&](int i, int j) { return j >= 0 && j < nDec && owner_[(i + nRa) % nRa][j] == id; };
  auto emitParallel = [&](int raFrom, int raTo, int decArcmin) {  // seconds of time, arcminutes
    const double dec = decArcmin / 60.0;
    // 240 seconds of time make a degree, and the cosine shrinks it away from the equator. 300 s at
    // declination 60 is 1.25 * 0.5 = 0.625 degrees, so a step of 0.1 gives 7 parts and 8 points.
    const double arc = (raTo - raFrom) / 240.0 * std::cos(dec * kDegToRad);
    const int n = std::max(1, int(std::ceil(arc / stepDegrees)));
    // Both ends are included. The cutting is done in B1875, where the edge follows a parallel;
    // after precession it generally no longer does.
    for (int k = 0; k <= n; ++k)
      points.push_back(b1875ToJ2000((raFrom + (raTo - raFrom) * double(k) / n) / 3600.0, dec));
  };
  auto emitMeridian = [&](int raSeconds, int decFrom, int decTo) {
    const double arc = (decTo - decFrom) / 60.0;
    const int n = std::max(1, int(std::ceil(arc / stepDegrees)));
    for (int k = 0; k <= n; ++k)
      points.push_back(b1875ToJ2000(raSeconds / 3600.0, (decFrom + (decTo - decFrom) * double(k) / n) / 60.0));
  };
  // Runs along parallels: between dec cells j-1 and j, one of them owned; the poles are no edge.
  for (int j = 1; j < nDec; ++j) {
    int start = -1;
    // The extra pass at i == nRa is never an edge and closes a run that reaches 24h. A run across
    // 0h therefore comes out as two.
    for (int i = 0; i <= nRa; ++i) {
      bool edge = i < nRa && owns(i, j - 1) != owns(i, j);
      if (edge && start < 0) start = i;
      if (!edge && start >= 0) {
        emitParallel(raBreaks_[start], raBreaks_[i], decBreaks_[j]);
        start = -1;
      }
    }
  }
  // Runs along meridians: between ra cells i-1 and i (the first column's west side is the last column).
  for (int i = 0; i < nRa; ++i) {
    int start = -1;
    for (int j = 0; j <= nDec; ++j) {
      bool edge = j < nDec && owns(i - 1, j) != owns(i, j);
      if (edge && start < 0) start = j;
      if (!edge && start >= 0) {
        emitMeridian(raBreaks_[i], decBreaks_[start], decBreaks_[j]);
        start = -1;
      }
    }
  }
  // Runs follow each other without a separator, parallels before meridians, so the points are not
  // in order around the outline.
  return points;
}

bool readArtSources(const std::string& path, std::vector<ArtSource>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: %s could not be read", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ArtSource a;
    if (!(fields >> a.abbreviation) || a.abbreviation[0] == '#') continue;
    // Each anchor is two pixel coordinates and then its star, three times over. One incomplete
    // line fails the whole read, unlike in the spans file.
    if (!(fields >> a.image >> a.pixels[0] >> a.pixels[1] >> a.stars[0] >> a.pixels[2] >> a.pixels[3] >> a.stars[1] >>
          a.pixels[4] >> a.pixels[5] >> a.stars[2])) {
      logLine("bundlegen: artwork line of %s is incomplete", a.abbreviation.c_str());
      return false;
    }
    out.push_back(a);
  }
  return !out.empty();
}

}  // namespace velmora::bundlegen
