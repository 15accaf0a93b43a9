#pragma once
// Readers of the SGP4 reference files in tests/data/sgp4.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::OrbitLib::testing {

inline std::string sgp4DataPath(const std::string& name) {
  return std::string(VELMORA_TEST_DATA_DIR) + "/sgp4/" + name;
}

inline std::string stripLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The line with column 69 replaced by its checksum (first 69 columns only).
inline std::string withChecksum(std::string line) {
  line.resize(69, ' ');
  int sum = 0;
  for (int i = 0; i < 68; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  line[68] = static_cast<char>('0' + sum % 10);
  return line;
}

struct State {
  double minutes = 0.0;
  double r[3] = {0, 0, 0};  // km
  double v[3] = {0, 0, 0};  // km/s
};

struct ReferenceCase {
  std::string model;  // "SGP4" or "SDP4" for the report's cases; the catalogue number for the verification set
  std::string line1, line2;
  double start = 0.0, stop = 0.0, step = 0.0;  // verification set: requested span, minutes
  std::vector<State> states;
};

// The report's two cases: "TLE 1 ...", "TLE 2 ...", then "SGP4 t x y z vx vy vz" rows.
inline std::vector<ReferenceCase> readReportCases() {
  std::ifstream in(sgp4DataPath("spacetrack-report-3-test-cases.txt"));
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    line = stripLineEnd(line);
    if (line.rfind("TLE 1 ", 0) == 0) {
      cases.emplace_back();
      cases.back().line1 = line.substr(4);
    } else if (line.rfind("TLE 2 ", 0) == 0) {
      cases.back().line2 = line.substr(4);
    } else if (line.rfind("SGP4 ", 0) == 0 || line.rfind("SDP4 ", 0) == 0) {
      std::istringstream row(line);
      State s;
      row >> cases.back().model >> s.minutes >> s.r[0] >> s.r[1] >> s.r[2] >> s.v[0] >> s.v[1] >> s.v[2];
      cases.back().states.push_back(s);
    }
  }
  return cases;
}

// The verification element sets, in file order, with their requested spans,
// joined with the reference states of tcppver.out (same order).
inline std::vector<ReferenceCase> readVerificationCases() {
  std::vector<ReferenceCase> cases;
  {
    std::ifstream in(sgp4DataPath("SGP4-VER.TLE"));
    std::string line;
    while (std::getline(in, line)) {
      line = stripLineEnd(line);
      if (line.rfind("1 ", 0) == 0) {
        cases.emplace_back();
        cases.back().line1 = line;
        cases.back().model = line.substr(2, 5);
      } else if (line.rfind("2 ", 0) == 0 && !cases.empty()) {
        cases.back().line2 = line.substr(0, 69);
        std::istringstream span(line.substr(69));
        span >> cases.back().start >> cases.back().stop >> cases.back().step;
      }
    }
  }
  std::ifstream in(sgp4DataPath("tcppver.out"));
  std::string line;
  std::size_t index = 0;
  bool started = false;
  while (std::getline(in, line)) {
    if (line.find("xx") != std::string::npos) {
      if (started) ++index;
      started = true;
      continue;
    }
    if (index >= cases.size()) break;
    std::istringstream row(line);
    State s;
    if (row >> s.minutes >> s.r[0] >> s.r[1] >> s.r[2] >> s.v[0] >> s.v[1] >> s.v[2]) {
      cases[index].states.push_back(s);
    }
  }
  return cases;
}

}  // namespace velmora::OrbitLib::testing
