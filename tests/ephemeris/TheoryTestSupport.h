// Small helpers of the theory tests: reading reference files, frames.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "maths/Vectors.h"

namespace velmora::theorytest {

// Provides the steps from a text reference file to a comparison of positions: path, lines,
// blank-separated words, doubles, then rotation between the equatorial and ecliptic frames and the
// distance between two points. The helpers keep no state, so they can be chained freely in that
// order.
inline std::string dataPath(const std::string& name) {
  return std::string(VELMORA_TEST_DATA_DIR) + "/theories/" + name;
}

// A file that cannot be opened gives an empty vector, the same result as an empty file.
inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

inline std::vector<std::string> split(const std::string& line) {
  std::istringstream s(line);
  std::vector<std::string> t;
  std::string w;
  while (s >> w) t.push_back(w);
  return t;
}

// Fortran numbers ("0.12D+03", ".5").
inline double number(std::string t) {
  // std::stod does not know the Fortran exponent letter D; it would stop there and read 0.12D+03
  // as 0.12 instead of 120.
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  return std::stod(t);
}

using Rows = double[3][3];

// Equatorial (J2000) to ecliptic (J2000), as the Mars-satellite theory uses it.
constexpr Rows kEquatorToEcliptic = {{0.9999999999998848, -4.799655442984222e-07, 0},
                                     {4.403598133110236e-07, 0.9174821370868568, 0.3977769829016507},
                                     {-1.90919246107775e-07, -0.3977769829016049, 0.9174821370869625}};

inline vecteur3d<double> apply(const Rows& m, const vecteur3d<double>& v) {
  return {{m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
           m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]}};
}

// For a rotation matrix such as kEquatorToEcliptic the transpose is the inverse, so this undoes
// apply up to rounding.
inline vecteur3d<double> applyTransposed(const Rows& m, const vecteur3d<double>& v) {
  return {{m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
           m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]}};
}

inline double distance(const vecteur3d<double>& a, const vecteur3d<double>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace velmora::theorytest
