#pragma once
// Writes every image of the art table into the bundle: symbols and masks drawn here,
// the solar-system pictures from the planetary surface maps of the star-atlas data.
#include <string>

namespace velmora::bundlegen {

struct ArtInputs {
  std::string texturesDir;  // planetary surface maps (sun.png, mars.png, saturn_rings_radial.png ...)
  std::string fontPath;     // a font with the planet and zodiac glyphs and Latin capitals
};

// False (and a log line) when an input is missing or a picture cannot be made; files
// whose bytes did not change are left untouched.
bool writeArt(const ArtInputs& in, const std::string& bundle);
// Re-reads every file of the table and checks its size and decoding; prints a summary.
bool verifyArt(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
