/*
 * Converts JSON tables of comets and asteroids into binary element records plus the property lists
 * that group them for browsing. Both readers go through loadTable and hasColumns, look cells up by
 * column name, skip and count rows without usable elements, and convert angles to radians and
 * modified Julian dates to Julian dates. The writers refer to a body by its position in the
 * vector, so records, names and group indexes must all come from the same unchanged order. For
 * asteroids that order is the sort by folded name at the end of readAsteroids.
 */
#include "MinorBodiesWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "Bundle.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

using Json = nlohmann::json;

// Strips spaces only, not tabs. Text made of spaces alone gives an empty string, and the test on b
// keeps substr from being called with npos.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A number cell: JSON numbers and numeric strings; null, empty or malformed text gives nothing.
std::optional<double> number(const Json& cell) {
  if (cell.is_number()) return cell.get<double>();
  if (!cell.is_string()) return std::nullopt;
  const std::string& s = cell.get_ref<const std::string&>();
  // strtod would read empty text as 0, and an unknown value would then look like a real one.
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A null or numeric cell reads as empty text, so callers need no separate test for a missing
// string.
std::string text(const Json& cell) { return cell.is_string() ? cell.get<std::string>() : std::string(); }

// Parses the export and maps the column names to their positions.
bool loadTable(const std::string& path, Json& rows, std::map<std::string, std::size_t>& columns) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: %s missing", path.c_str());
    return false;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value. The is_object test must
  // precede the lookups, since a text key on an array throws; a missing key merely adds a null,
  // which fails is_array.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc["fields"].is_array() || !doc["data"].is_array()) {
    logLine("bundlegen: %s is not a small-body table", path.c_str());
    return false;
  }
  for (std::size_t i = 0; i < doc["fields"].size(); ++i)
    if (doc["fields"][i].is_string()) columns[doc["fields"][i].get<std::string>()] = i;
  rows = std::move(doc["data"]);
  return true;
}

// The readers call this before any row lookup, because their at() helper uses map operator[],
// which would silently add an absent name with position 0.
bool hasColumns(const std::map<std::string, std::size_t>& columns, std::initializer_list<const char*> names,
                const std::string& path) {
  for (const char* n : names)
    if (!columns.count(n)) {
      logLine("bundlegen: %s has no column %s", path.c_str(), n);
      return false;
    }
  return true;
}

}  // namespace

// Tries the bracketed form first, then the numbered one. For "C/2020 F3 (NEOWISE)" the bracket is
// found at 9, so the code is the first 9 characters and the name is the 19 - 9 - 3 = 7 characters
// from position 11.
void splitCometName(const std::string& fullName, std::string& code, std::string& name) {
  std::string s = trim(fullName);
  auto open = s.find(" (");
  if (open != std::string::npos && s.back() == ')') {
    code = s.substr(0, open);
    name = s.substr(open + 2, s.size() - open - 3);
    return;
  }
  auto slash = s.find('/');
  // Numbered periodic comets: "1P/Halley".
  if (slash != std::string::npos && slash > 1 && std::isdigit(static_cast<unsigned char>(s[0]))) {
    code = s.substr(0, slash);
    name = s.substr(slash + 1);
    return;
  }
  // With neither form, as in a bare "C/2020 F3", the whole designation serves as both code and
  // name.
  code = s;
  name = s;
}

// Peels off a leading number, then chooses between name and designation. "1 Ceres (A801 AA)"
// leaves "Ceres (A801 AA)", whose bracket is not at the start, so the text before it is the name.
// "(2020 KT11)" starts with the bracket, so its content is the name.
void splitAsteroidName(const std::string& fullName, long& number, std::string& name) {
  std::string s = trim(fullName);
  number = 0;
  std::size_t digits = 0;
  while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
  // The digits must be followed by a space to count as a number, so text made only of digits
  // remains a name.
  if (digits > 0 && digits < s.size() && s[digits] == ' ') {
    number = std::strtol(s.substr(0, digits).c_str(), nullptr, 10);
    s = trim(s.substr(digits + 1));
  }
  auto open = s.find('(');
  if (open == 0 && s.back() == ')')
    name = s.substr(1, s.size() - 2);
  else if (open != std::string::npos)
    name = trim(s.substr(0, open));
  else
    name = s;
}

bool readComets(const std::string& path, std::vector<CometEntry>& out) {
  Json rows;
  std::map<std::string, std::size_t> c;
  if (!loadTable(path, rows, c) ||
      !hasColumns(c, {"full_name", "epoch.mjd", "q", "e", "i", "w", "om", "tp", "M1", "M2", "per.y"}, path))
    return false;
  std::size_t skipped = 0;
  for (const Json& row : rows) {
    // Short rows are dropped here because indexing a const JSON array past its end is not checked.
    if (!row.is_array() || row.size() < c.size()) {
      ++skipped;
      continue;
    }
    auto at = [&](const char* k) -> const Json& { return row[c[k]]; };
    auto q = number(at("q")), e = number(at("e")), i = number(at("i")), w = number(at("w")), om = number(at("om"));
    auto tp = number(at("tp")), epoch = number(at("epoch.mjd"));
    // Eccentricities of 1 and more are accepted for comets, unlike in readAsteroids, so the
    // perihelion distance and time are required instead of axis and anomaly.
    if (!q || !e || !i || !w || !om || !tp || *q <= 0 || *e < 0) {
      ++skipped;
      continue;
    }
    CometEntry entry;
    CometV2& r = entry.record;
    splitCometName(text(at("full_name")), r.code, r.name);
    // A missing name ends up here as an empty code. Dropping it also guarantees that code[0]
    // exists further down.
    if (r.code.empty()) {
      ++skipped;
      continue;
    }
    // 2400000.5 turns a modified Julian date into a Julian date: 59000 becomes 2459000.5. Without
    // an epoch the perihelion time, already a Julian date, stands in.
    r.elementsDate = epoch ? *epoch + 2400000.5 : *tp;
    // Total magnitude M1 + 5 log Δ + 10 log r (activity index n = 4); nuclear M2 + 5 log Δ + 5 log r
    // when only that is known; 99 (unknown) when neither is.
    if (auto m1 = number(at("M1"))) {
      r.absoluteMagnitude = *m1, r.distanceFactor = 5, r.heliocentricFactor = 10;
    } else if (auto m2 = number(at("M2"))) {
      r.absoluteMagnitude = *m2, r.distanceFactor = 5, r.heliocentricFactor = 5;
    } else {
      r.absoluteMagnitude = 99, r.distanceFactor = 0, r.heliocentricFactor = 0;
    }
    r.perihelionDate = *tp;
    r.eccentricity = *e;
    r.inclination = *i * kDegToRad;
    r.ascendingNode = *om * kDegToRad;
    r.perihelionArgument = *w * kDegToRad;
    r.perihelionDistance = *q;
    // Only an ellipse has a finite axis and period, so open orbits store 0 here and NaN as the
    // period. With q = 1 and e = 0.75 the axis is 1 / 0.25 = 4 AU; if the table gives no positive
    // period, Kepler's third law yields 4^1.5 = 8 years, or 2922 days.
    r.semiMajorAxis = *e < 1 ? *q / (1 - *e) : 0;
    auto years = number(at("per.y"));
    if (*e < 1)
      r.period = years && *years > 0 ? *years * 365.25 : 365.25 * std::pow(r.semiMajorAxis, 1.5);
    else
      r.period = std::numeric_limits<double>::quiet_NaN();
    // The value is 1 for a circle, 0 for a parabola and negative for a hyperbola; e = 0.75 gives
    // 0.25 / 1.75, about 0.143.
    r.gamma = (1 - *e) / (1 + *e);
    auto slash = r.code.find('/');
    if (std::isdigit(static_cast<unsigned char>(r.code[0]))) {
      // "1P", "3D": numbered periodic comets.
      entry.number = std::atoi(r.code.c_str());
      entry.family = r.code.find_first_not_of("0123456789") != std::string::npos
                         ? r.code[r.code.find_first_not_of("0123456789")]
                         : 'P';
    } else if (slash != std::string::npos && slash > 0) {
      // In "C/2020 F3" the slash is at 1, so the family is the letter before it and the year the
      // four characters after it. A code without a slash keeps the defaults, 'C' and year 0.
      entry.family = r.code[slash - 1];
      if (slash + 5 <= r.code.size()) entry.year = std::atoi(r.code.substr(slash + 1, 4).c_str());
    }
    out.push_back(std::move(entry));
  }
  if (skipped) logLine("bundlegen: %zu comets of %s left out (incomplete elements)", skipped, path.c_str());
  return !out.empty();
}

bool readAsteroids(const std::string& path, std::vector<AsteroidEntry>& out) {
  Json rows;
  std::map<std::string, std::size_t> c;
  if (!loadTable(path, rows, c) || !hasColumns(c,
                                               {"full_name", "neo", "H", "diameter", "extent", "albedo", "rot_per",
                                                "epoch_mjd", "e", "a", "i", "om", "w", "ma", "class"},
                                               path))
    return false;
  std::size_t skipped = 0;
  for (const Json& row : rows) {
    if (!row.is_array() || row.size() < c.size()) {
      ++skipped;
      continue;
    }
    auto at = [&](const char* k) -> const Json& { return row[c[k]]; };
    auto e = number(at("e")), a = number(at("a")), i = number(at("i")), om = number(at("om")), w = number(at("w"));
    auto ma = number(at("ma")), epoch = number(at("epoch_mjd")), h = number(at("H"));
    // The elements must describe an ellipse, and H is required because the albedo may have to be
    // derived from it.
    if (!e || !a || !i || !om || !w || !ma || !epoch || !h || *e < 0 || *e >= 1 || *a <= 0) {
      ++skipped;
      continue;
    }
    AsteroidEntry entry;
    Asteroid& r = entry.record;
    splitAsteroidName(text(at("full_name")), entry.number, r.name);
    // The limit of 31 counts bytes, not characters. A longer name drops the asteroid rather than
    // being cut.
    if (r.name.empty() || r.name.size() > 31) {
      ++skipped;
      continue;
    }
    entry.h = *h;
    entry.neo = text(at("neo")) == "Y";
    entry.orbitClass = text(at("class"));
    r.epoch = *epoch + 2400000.5;
    r.eccentricity = static_cast<float>(*e);
    r.semiMajorAxis = static_cast<float>(*a);
    r.inclination = static_cast<float>(*i * kDegToRad);
    r.ascendingNode = static_cast<float>(*om * kDegToRad);
    r.perihelionArgument = static_cast<float>(*w * kDegToRad);
    r.meanAnomaly = static_cast<float>(*ma * kDegToRad);
    auto diameter = number(at("diameter"));
    r.diameter = diameter && *diameter > 0 ? static_cast<float>(*diameter) : 0.0f;
    // The magnitude model takes a Lambert sphere of the diameter (1.2 km radius when it is 0)
    // and this albedo: the catalogue's when known, otherwise the one that gives the absolute
    // magnitude H at 1 AU from the Sun and the Earth.
    if (auto albedo = number(at("albedo")); albedo && *albedo > 0) {
      r.albedo = static_cast<float>(*albedo);
    } else {
      // Radii are in AU: half the diameter in kilometres over the length of the AU, or 1.2 km
      // converted the same way. At H = 15 with no diameter the albedo comes out near 0.47. It is
      // not clamped, so a brighter H can push it above 1; there it acts as a brightness scale.
      double radiusAu = r.diameter > 0 ? r.diameter / 2 / 149597870.691 : 8.021504547204718e-09;
      r.albedo = static_cast<float>(1.5 * std::pow(10.0, -0.4 * (*h + 26.73)) / (radiusAu * radiusAu));
    }
    std::string info;
    if (auto period = number(at("rot_per"))) info = "Rotation period: " + text(at("rot_per")) + " h.";
    if (std::string extent = text(at("extent")); !extent.empty())
      info += (info.empty() ? "" : " ") + std::string("Dimensions: ") + extent + " km.";
    entry.information = info;
    out.push_back(std::move(entry));
  }
  if (skipped) logLine("bundlegen: %zu asteroids of %s left out (incomplete elements or name)", skipped, path.c_str());
  // The name search relies on this order: folded name, then number for equal folds.
  std::stable_sort(out.begin(), out.end(), [](const AsteroidEntry& x, const AsteroidEntry& y) {
    // Equal folds are ordered by number, so an unnumbered body, holding 0, comes before the
    // numbered ones.
    std::string fx = foldedAsteroidName(x.record.name), fy = foldedAsteroidName(y.record.name);
    return fx != fy ? fx < fy : x.number < y.number;
  });
  return !out.empty();
}

bool writeComets(const std::vector<CometEntry>& comets, const std::string& dir) {
  std::vector<uint8_t> bytes;
  // Records are written in vector order, and the group indexes below are positions in this same
  // sequence.
  for (const CometEntry& c : comets) {
    auto r = encodeCometV2(c.record);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  Value report(Value::Dictionary{{"nbComets", Value(static_cast<uint64_t>(comets.size()))},
                                 {"source", Value("JPL Small-Body Database export of the kstars-data package")}});
  // Browser groups: numbered periodic comets by hundreds, other periodic and non-periodic
  // comets by decade of their designation, and the defunct, uncertain and interstellar ones.
  std::map<int, Value::Array> numbered, periodic, nonPeriodic;
  std::map<char, Value::Array> others;
  for (std::size_t i = 0; i < comets.size(); ++i) {
    const CometEntry& c = comets[i];
    Value index(static_cast<uint64_t>(i));
    // A number takes precedence over the family, so "3D" is listed with the hundreds and not with
    // the defunct comets. Subtracting 1 keeps round numbers in their block: 100 gives block 0, "1P
    // - 100P", and 101 gives block 1.
    if (c.number > 0)
      numbered[(c.number - 1) / 100].push_back(index);
    else if (c.family == 'P')
      periodic[c.year / 10].push_back(index);
    else if (c.family == 'C')
      nonPeriodic[c.year / 10].push_back(index);
    else
      others[c.family].push_back(index);
  }
  auto group = [](const char* title, Value::Array rows) {
    return Value(Value::Dictionary{{"title", Value(title)}, {"subsections", Value(std::move(rows))}});
  };
  auto row = [](std::string legend, Value::Array indexes) {
    return Value(Value::Dictionary{{"legend", Value(std::move(legend))}, {"indexes", Value(std::move(indexes))}});
  };
  Value::Array groups, rows;
  for (auto& [block, list] : numbered)
    rows.push_back(
        row(std::to_string(block * 100 + 1) + "P - " + std::to_string(block * 100 + 100) + "P", std::move(list)));
  groups.push_back(group("Numbered periodic comets", std::move(rows)));
  for (auto* families : {&periodic, &nonPeriodic}) {
    const char* prefix = families == &periodic ? "P/" : "C/";
    // The vector was moved from when the previous group was built; clear() brings it back to a
    // known empty state.
    rows.clear();
    // The key is year / 10, so 1997 falls under 199 and is labelled 1990 - 1999. Year 0 gives key
    // 0, which sorts first and is labelled undated.
    for (auto& [decade, list] : *families)
      rows.push_back(row(decade > 0 ? prefix + std::to_string(decade * 10) + " - " + std::to_string(decade * 10 + 9)
                                    : std::string(prefix) + " undated",
                         std::move(list)));
    groups.push_back(group(families == &periodic ? "Periodic comets" : "Non-periodic comets", std::move(rows)));
  }
  rows.clear();
  const std::map<char, const char*> names = {{'D', "Defunct comets (D/)"},
                                             {'X', "Uncertain orbits (X/)"},
                                             {'I', "Interstellar objects (I/)"},
                                             {'A', "Asteroidal orbits (A/)"}};
  for (auto& [family, list] : others) {
    // A family letter without a title here is still listed, with the letter and a slash as its
    // legend.
    auto n = names.find(family);
    rows.push_back(row(n != names.end() ? n->second : std::string(1, family) + "/", std::move(list)));
  }
  // This group is left out when empty, whereas the three before it are present even without rows.
  if (!rows.empty()) groups.push_back(group("Other comets", std::move(rows)));
  // The writes are chained, so a failure stops the ones after it and the caller gets false.
  return writeBundleFile(dir, "cometsDataV2.bin", bytes) && writeBundleList(dir, "cometsUpdateReport.xml", report) &&
         writeBundleList(dir, "cometsIndexes.xml", Value(std::move(groups)));
}

bool writeAsteroids(const std::vector<AsteroidEntry>& asteroids, const std::string& dir) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> names;
  Value::Dictionary information;
  Value::Array dwarves, candidates, main, neo;
  // The dwarf planets recognised by the IAU; candidates: other trans-Neptunian objects of
  // absolute magnitude 4 or brighter (about 400 km and more at usual albedos).
  const std::set<std::string> dwarfNames = {"Ceres", "Pluto", "Eris", "Haumea", "Makemake"};
  for (std::size_t i = 0; i < asteroids.size(); ++i) {
    const AsteroidEntry& a = asteroids[i];
    auto r = encodeAsteroid(a.record);
    bytes.insert(bytes.end(), r.begin(), r.end());
    // Names are collected in record order, because the search index built from them has to lead
    // back to positions in asteroids.bin.
    names.push_back(a.record.name);
    Value index(static_cast<uint64_t>(i));
    if (!a.information.empty()) information.set(a.record.name, Value(a.information));
    // The number is required as well, so an unnumbered body that shares one of these names is not
    // taken for a dwarf planet.
    bool dwarf = a.number > 0 && dwarfNames.count(a.record.name);
    if (dwarf)
      dwarves.push_back(index);
    else if (a.orbitClass == "TNO" && a.h <= 4.0)
      candidates.push_back(index);
    // Tested apart from the lists above, but without the dwarf planets: Ceres, number 1, appears
    // only among those. The near-Earth test is independent too, so one body can be in several
    // lists.
    if (a.number >= 1 && a.number <= 100 && !dwarf) main.push_back(index);
    if (a.neo) neo.push_back(index);
  }
  std::vector<uint8_t> index = encodeAsteroidIndex(names);
  auto set = [](Value::Array list) { return Value(Value::Dictionary{{"indexesSet", Value(std::move(list))}}); };
  Value info(Value::Dictionary{
      {"nbAsteroids", Value(static_cast<uint64_t>(asteroids.size()))},
      {"nbSearchIndexes", Value(static_cast<uint64_t>(index.size() / kAsteroidIndexEntrySize))},
      {"additionalInformation", Value(std::move(information))},
      {"dwarves", set(std::move(dwarves))},
      {"dwarvesCandidate", set(std::move(candidates))},
      {"mainAsteroids", set(std::move(main))},
      {"neoAsteroidsInfo", set(std::move(neo))},
  });
  return writeBundleFile(dir, "asteroids.bin", bytes) && writeBundleFile(dir, "asteroidsIndex.bin", index) &&
         writeBundleList(dir, "asteroidsInfo.xml", info);
}

}  // namespace velmora::bundlegen
