#pragma once
// Checks and counts of the second family of bundle files (places, comets, asteroids,
// satellites, meteor showers, lunar features, strings, body list, touched objects),
// called by verifyBundle and printStats.
#include <string>

namespace velmora::bundlegen {

bool verifyMoreFiles(const std::string& dir);
// Prints the record counts and fails below the minimums.
bool printMoreStats(const std::string& dir);

}  // namespace velmora::bundlegen
