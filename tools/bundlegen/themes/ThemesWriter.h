#pragma once
// The map themes of the bundle: one 1580-byte file of 395 little-endian floats per
// theme, the catalogue the theme menu lists, and a small preview of each theme by
// day and in night vision, drawn with cairo and written as JPEG.
//
//   mapThemes            the themes, in catalogue order (deterministic values)
//   encodeTheme          the 1580 bytes of a theme file
//   renderThemePreview   RGB pixels of a preview (width x height, row 0 at the top)
//   writeMapThemes       every theme file, the catalogue and the previews into the bundle
#include <cstdint>
#include <string>
#include <vector>

#include "JpegEncoder.h"
#include "skymap/MapAppearanceLayout.h"

namespace velmora::bundlegen {

struct MapTheme {
  std::string fileBaseName;  // "<fileBaseName>.bin", "<fileBaseName>.jpg", "<fileBaseName>_NV.jpg"
  std::string name;          // the text of the theme menu
  bool listed = true;        // shown in the theme menu (the stories' theme is not)
  MapAppearance values{};
};

std::vector<MapTheme> mapThemes();
std::vector<uint8_t> encodeTheme(const MapAppearance& values);

inline constexpr int kPreviewWidth = 192;
inline constexpr int kPreviewHeight = 128;
// width * height * 3 bytes; `nightVision` draws the theme as night vision shows it.
std::vector<uint8_t> renderThemePreview(const MapAppearance& values, bool nightVision, int width, int height);
// Empty on failure.

bool writeMapThemes(const std::string& dir);

}  // namespace velmora::bundlegen
