#pragma once
// Every image file the sky-map layers ask the texture cache for by name, with the way
// the cache loads it and the pixel size the bundle gives it.
#include <string>
#include <vector>

namespace velmora::bundlegen {

enum class ArtLoader {
  Picture,        // PNG loaded as RGBA and drawn in its own colours
  TintedPicture,  // PNG loaded as RGBA and modulated by the layer's colour: white with alpha
  Mask,           // PNG loaded as an alpha texture (its red byte): white with alpha
  MaskPvr,        // 8-bit alpha PVR, first file row = texture row 0
};

struct ArtEntry {
  std::string name;
  ArtLoader loader;
  int width, height;  // pixels
};

// In a fixed order; names are unique.
const std::vector<ArtEntry>& artTable();
// The entry of a name, or nullptr.
const ArtEntry* artEntryNamed(const std::string& name);
// Whether the layers colour the image themselves (every loader but Picture).
inline bool isTinted(ArtLoader l) { return l != ArtLoader::Picture; }

// The panoramas of the horizon, in the order of the horizon setting's values 1 to 5.
const std::vector<std::string>& horizonPanoramaNames();
// Saturn's pictures: n = 0..29 covers ring tilts of +28 (n = 0) down to -30 degrees, 2 degrees a step.
std::string saturnPictureName(int n);
inline double saturnPictureTiltDegrees(int n) { return -2.0 * (n - 14); }

}  // namespace velmora::bundlegen
