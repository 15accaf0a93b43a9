/*
 * Turns a tab-separated table of meteor showers into the fixed records of meteors_search.bin.
 * readMeteorShowers checks a line completely before it appends a record, derives the rating from
 * the hourly rate, and gives up on the whole table at the first bad line. writeMeteorShowers then
 * encodes the records in table order and joins them with no header or count of its own.
 */
#include "MeteorsWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Bundle.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// The trailing %c catches leftovers: "07-17" converts two fields and passes, while "07-17x"
// converts three and is refused.
bool parseDate(const std::string& text, uint8_t& month, uint8_t& day) {
  unsigned m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2u-%2u%c", &m, &d, &tail) != 2 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  month = static_cast<uint8_t>(m);
  day = static_cast<uint8_t>(d);
  return true;
}

bool parseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The empty test is needed because strtod stops at once on empty text, which would otherwise
  // pass as 0.
  if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

// Each upper bound belongs to the next class: 9.9 is weak, 10 is medium and 50 is strong.
int8_t meteorRating(float zhr) {
  if (zhr <= 0) return MeteorRecord::kIrregular;
  if (zhr < 10) return MeteorRecord::kWeak;
  if (zhr < 50) return MeteorRecord::kMedium;
  return MeteorRecord::kStrong;
}

bool readMeteorShowers(const std::string& path, std::vector<MeteorRecord>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: meteor-shower table %s missing", path.c_str());
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#' || line.rfind("id\t", 0) == 0) continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, '\t');) f.push_back(cell);
    MeteorRecord m;
    char* end = nullptr;
    unsigned long id = f.empty() ? 0 : std::strtoul(f[0].c_str(), &end, 10);
    // The size test comes first because the later terms index up to f[8].
    bool ok = f.size() == 9 && end && *end == '\0' && id > 0 && !f[2].empty() && f[2].size() <= 22 &&
              parseFloat(f[3], m.rightAscension) && parseFloat(f[4], m.declination) && m.rightAscension >= 0 &&
              m.rightAscension < 360 && std::fabs(m.declination) <= 90 && parseDate(f[5], m.monthStart, m.dayStart) &&
              parseDate(f[6], m.monthPeak, m.dayPeak) && parseDate(f[7], m.monthStop, m.dayStop) &&
              (f[8] == "var" || (parseFloat(f[8], m.zhr) && m.zhr > 0));
    if (!ok) {
      logLine("bundlegen: %s line %d is not a meteor shower", path.c_str(), lineNumber);
      return false;
    }
    m.id = static_cast<uint32_t>(id);
    m.name = f[2];
    // A variable rate is stored as 0, which meteorRating turns into kIrregular, so this must
    // precede the rating.
    if (f[8] == "var") m.zhr = 0;
    m.rating = meteorRating(m.zhr);
    out.push_back(std::move(m));
  }
  if (out.empty()) logLine("bundlegen: no meteor shower in %s", path.c_str());
  return !out.empty();
}

bool writeMeteorShowers(const std::vector<MeteorRecord>& showers, const std::string& dir) {
  std::vector<uint8_t> bytes;
  for (const MeteorRecord& m : showers) {
    auto r = m.encode();
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return writeBundleFile(dir, "meteors_search.bin", bytes);
}

}  // namespace velmora::bundlegen
