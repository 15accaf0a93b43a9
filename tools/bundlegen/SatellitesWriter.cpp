/*
 * Turns a folder of two-line element sets and group lists into the satellite records file and an
 * index of groups. readSatellites collects NAME, TLE1 and TLE2 values block by block, and
 * satelliteFromElements checks them and derives the orbit figures. writeSatellites then joins the
 * groups to the records by catalogue number. The index stores positions in the record list, so
 * records and index must be written from the same unchanged vector.
 */
#include "SatellitesWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "Bundle.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

constexpr double kEarthRadius = 6378.135;  // km, WGS-72
constexpr double kMu = 398600.8;           // km³/s², WGS-72

std::string satellitesTrim(const std::string& s) {
  auto b = s.find_first_not_of(" \r\t");
  auto e = s.find_last_not_of(" \r\t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Modulo-10 sum over the first 68 characters: a digit counts its value, a minus sign 1, anything
// else 0. Character 69 holds the expected result. The line must have at least 69 characters, so
// callers test the length first.
bool checksumOk(const std::string& line) {
  int sum = 0;
  for (std::size_t i = 0; i < 68; ++i) {
    char c = line[i];
    if (c >= '0' && c <= '9')
      sum += c - '0';
    else if (c == '-')
      sum += 1;
  }
  return line[68] - '0' == sum % 10;
}

// The whole trimmed column must parse as one finite number. A blank column or trailing characters
// such as "12.3x" make it fail.
bool field(const std::string& line, std::size_t at, std::size_t size, double& out) {
  std::string s = satellitesTrim(line.substr(at, size));
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

}  // namespace

bool satelliteFromElements(const std::string& name, const std::string& line1, const std::string& line2,
                           SatelliteRecord& out) {
  std::string l1 = satellitesTrim(line1), l2 = satellitesTrim(line2);
  // The length tests come first because checksumOk and the fixed columns below index without
  // checks of their own. The last test refuses two lines that belong to different catalogue
  // numbers.
  if (l1.size() != 69 || l2.size() != 69 || l1[0] != '1' || l2[0] != '2' || !checksumOk(l1) || !checksumOk(l2) ||
      l1.substr(2, 5) != l2.substr(2, 5))
    return false;
  double inclination = 0, eccentricity = 0, meanMotion = 0;
  // The eccentricity column holds only the decimals: "0006703" is read as 0.0006703. Mean motion,
  // in revolutions per day, must be positive because it is a divisor below.
  if (!field(l2, 8, 8, inclination) || !field("0." + l2.substr(26, 7), 0, 9, eccentricity) ||
      !field(l2, 52, 11, meanMotion) || meanMotion <= 0)
    return false;
  // Assigned only after every check has passed, so a false return leaves out as it was.
  out = SatelliteRecord{};
  out.name = satellitesTrim(name);
  out.line1 = l1;
  out.line2 = l2;
  out.noradCatalogNumber = satellitesTrim(l1.substr(2, 5));
  // "98067A" becomes "1998-067A".
  std::string designator = satellitesTrim(l1.substr(9, 8));
  if (designator.size() >= 5) {
    // Two-digit years 57 to 99 mean 1957 to 1999, and 00 to 56 mean 2000 to 2056.
    int year = std::atoi(designator.substr(0, 2).c_str());
    out.internationalDesignator = std::to_string(year < 57 ? 2000 + year : 1900 + year) + "-" + designator.substr(2);
  }
  double n = meanMotion * 2 * std::numbers::pi / 86400;  // radians per second
  // Kepler's third law gives the semi-major axis. At 15.5 revolutions a day n is about 0.001127, a
  // about 6795 km and the period about 92.9 minutes; a circular orbit then lies about 417 km up.
  double a = std::cbrt(kMu / (n * n));                   // km
  out.orbitalPeriod = static_cast<float>(1440.0 / meanMotion);
  out.inclination = static_cast<float>(inclination);
  out.apogeeAltitude = static_cast<float>(a * (1 + eccentricity) - kEarthRadius);
  out.perigeeAltitude = static_cast<float>(a * (1 - eccentricity) - kEarthRadius);
  return true;
}

bool readSatellites(const std::string& folder, std::vector<SatelliteRecord>& out, std::vector<SatelliteGroup>& groups) {
  std::ifstream in(folder + "/satellites.dat");
  if (!in) {
    logLine("bundlegen: %s/satellites.dat missing", folder.c_str());
    return false;
  }
  std::string line, name, line1, line2;
  std::size_t skipped = 0;
  // Closes the current block. A block with neither element line is dropped without being counted,
  // while one with a single line fails the length test and counts as skipped. Clearing the fields
  // keeps one block's values from leaking into the next.
  auto flush = [&] {
    SatelliteRecord r;
    if (!line1.empty() || !line2.empty()) {
      if (satelliteFromElements(name, line1, line2, r))
        out.push_back(std::move(r));
      else
        ++skipped;
    }
    name.clear(), line1.clear(), line2.clear();
  };
  while (std::getline(in, line)) {
    line = satellitesTrim(line);
    if (!line.empty() && line[0] == '[')
      flush();
    else if (line.rfind("NAME=", 0) == 0)
      name = line.substr(5);
    else if (line.rfind("TLE1=", 0) == 0)
      line1 = line.substr(5);
    else if (line.rfind("TLE2=", 0) == 0)
      line2 = line.substr(5);
  }
  // The last block has no header after it to close it.
  flush();
  if (skipped) logLine("bundlegen: %zu satellites of %s left out (malformed element sets)", skipped, folder.c_str());
  // The sort compares numbers, not text, and is stable, so records with equal numbers keep their
  // file order; writeSatellites relies on that to pick the first.
  std::stable_sort(out.begin(), out.end(), [](const SatelliteRecord& a, const SatelliteRecord& b) {
    return std::atol(a.noradCatalogNumber.c_str()) < std::atol(b.noradCatalogNumber.c_str());
  });
  std::error_code ec;
  std::vector<std::filesystem::path> lists;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".cat") lists.push_back(entry.path());
  // Directory order is unspecified; sorting the paths makes the group order repeatable.
  std::sort(lists.begin(), lists.end());
  for (const auto& path : lists) {
    std::ifstream cat(path);
    SatelliteGroup g;
    if (!std::getline(cat, g.name) || satellitesTrim(g.name).empty()) continue;
    g.name = satellitesTrim(g.name);
    while (std::getline(cat, line)) {
      const std::string field = satellitesTrim(line);  // end points into it: it must outlive the check
      char* end = nullptr;
      long number = std::strtol(field.c_str(), &end, 10);
      // Blank lines give 0 and are dropped, as are lines with text after the number.
      if (number > 0 && *end == '\0') g.numbers.push_back(number);
    }
    groups.push_back(std::move(g));
  }
  // Missing group lists are no failure; only an empty record list is.
  return !out.empty();
}

bool writeSatellites(const std::vector<SatelliteRecord>& satellites, const std::vector<SatelliteGroup>& groups,
                     const std::string& dir) {
  std::vector<uint8_t> bytes;
  std::map<long, std::size_t> recordOf;
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    auto r = satellites[i].encode();
    bytes.insert(bytes.end(), r.begin(), r.end());
    // emplace keeps the first record of a repeated number, so groups point at that one although
    // the later record is still written.
    recordOf.emplace(std::atol(satellites[i].noradCatalogNumber.c_str()), i);
  }
  Value::Dictionary index;
  for (const SatelliteGroup& g : groups) {
    Value::Array entries;
    for (long number : g.numbers) {
      auto it = recordOf.find(number);
      if (it == recordOf.end()) continue;  // a group member without elements
      entries.push_back(Value(Value::Dictionary{{"name", Value(satellites[it->second].name)},
                                                {"index", Value(static_cast<uint64_t>(it->second))}}));
    }
    // A group with no known member gets no entry in the index.
    if (!entries.empty()) index.set(g.name, Value(std::move(entries)));
  }
  return writeBundleFile(dir, "satellitesElements.bin", bytes) &&
         writeBundleList(dir, "satellitesIndex.xml", Value(std::move(index)));
}

}  // namespace velmora::bundlegen
