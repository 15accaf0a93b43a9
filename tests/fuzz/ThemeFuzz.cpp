// Map themes (skymap/MapAppearanceProxy.h) from untrusted bytes: a theme file is
// taken only whole and finite, and its night-vision form stays finite.
#include <cmath>

#include "FuzzSupport.h"
#include "skymap/MapAppearanceProxy.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = fuzz::writeInput(data, size, "Theme.bin");
  MapAppearance values{};
  if (MapAppearanceProxy::readThemeFile(path, values) != MapAppearanceProxy::ThemeFileStatus::kOk) return 0;
  fuzz::require(size == kThemeFileBytes, "a theme is taken only whole");
  MapAppearanceProxy::makeNightVisionFrom(values);
  for (float v : values) fuzz::require(std::isfinite(v), "a taken theme stays finite in night vision");
  return 0;
}
