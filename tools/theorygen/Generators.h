// The theory encoders: each reads its published files below the theories data
// folder and writes its blobs into the output folder. All return false with a
// message on a missing or malformed input; none writes a partial blob set
// silently (the caller stops at the first failure).
#pragma once

#include <string>

namespace theorygen {

struct Context {
  std::string dataDir;  // .../data/theories
  std::string outDir;   // src/ephemeris/tables or a temporary folder
  std::string error;
};

// VSOP87 main version (elliptic elements of the eight bodies):
// vsop87_stream.bin, vsop87_pairs.bin, vsop87_constants.bin, vsop87_power_index.bin.
bool generateVsop87(Context& c);

// ELP2000-82B (36 files): elp82b_stream.bin, elp82b_pairs.bin, elp82b_start.bin.
bool generateElp82b(Context& c);

// L1.2 Galilean satellites: galilean_l1.bin.
bool generateGalilean(Context& c);

// TASS 1.7 Saturn satellites: saturn_tass17.bin.
bool generateTass17(Context& c);

// GUST86 Uranus satellites: uranus_gust86.bin.
bool generateGust86(Context& c);

// Phobos and Deimos from their published mean elements: mars_satellites.bin.
bool generateMarsSatellites(Context& c);

}  // namespace theorygen
