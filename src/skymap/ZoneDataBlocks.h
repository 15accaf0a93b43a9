#pragma once
// The runtime side of the zone blobs the projection manager has loaded: typed views
// of a relocated blob's blocks for the sky-map layers, and the rotation that carries
// the zones' J2000 directions to the true equator and equinox of date.
//
// Contents
//   zoneSubHeader            address of a sub-header of a loaded (relocated) blob
//   LoadedStarGroup          a star group's arrays and working buffers, in place
//   loadedStarPoints         the star points of a blob's stars sub-header
//   countForLimit            how many leading items of a count table a limit draws
//   zoneDataToDateMatrix     J2000 equatorial -> equatorial of date (GL column-major)
//   currentJ2000ToDateMatrix the same for the shared catalogue's attitude computer
//   rotateToDate             a J2000 direction carried to the date by such a matrix
//   J2000ToDateScope         draws in the frame of date while it lives (GL model-view)
//   drawLoadedStarZones      textured point sprites over every loaded zone's stars part
//
// The blobs were checked by the loader (offsets, counts, alignment, count tables no
// larger than their lists) before their offsets became addresses; these views only
// read what the checks vouch for.
#include <cstdint>
#include <cstring>
#include <functional>

#include "formats/ZoneData.h"

namespace velmora {

class SolarSystemComputer;

// Address of sub-header `slot` (ZoneDataLayout::Slot) of a relocated blob.
uint8_t* zoneSubHeader(uint8_t* blob, int slot);

struct LoadedStarGroup {
  uint32_t count = 0;                   // n
  const uint8_t* colours = nullptr;     // 4n catalogue colours: red, green, blue, unused
  const uint8_t* magnitudes = nullptr;  // n magnitude indexes (16 k / 255 magnitudes)
  const uint16_t* table = nullptr;      // 16 counts, entry m - 1 for limit m
  const float* directions = nullptr;    // 3n unit vectors, J2000 equatorial
  uint8_t* drawnColours = nullptr;      // 4n RGBA bytes, filled by the renderers
  float* pointSizes = nullptr;          // n point sizes, pixels
};

// The star points (at 48) of a relocated stars sub-header; count 0 and null arrays
// for a null header.
LoadedStarGroup loadedStarPoints(uint8_t* starsHeader);

// Items of a list drawn at the integer limit magnitude: entry limit - 1 of its count
// table, never more than the list holds; 0 for a limit below 1, entry 15 above 16.
uint32_t countForLimit(const uint16_t* table, uint32_t listSize, int limit);

// The rotation from the J2000 equatorial frame to the true equator and equinox of
// the attitude computer's last computation (precession and nutation), as a GL
// column-major 4x4 matrix. Identity, and false, while the computer has not computed.
bool zoneDataToDateMatrix(const SolarSystemComputer* attitude, float out[16]);

// zoneDataToDateMatrix of the shared solar-system catalogue's attitude computer: the
// rotation the sky map draws J2000 data with.
bool currentJ2000ToDateMatrix(float out[16]);

// The J2000 direction (x, y, z) carried to the date by a matrix of zoneDataToDateMatrix.
inline void rotateToDate(const float m[16], float x, float y, float z, float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

// Draws J2000 data in the frame of date for as long as it lives: selects the GL
// model-view matrix, pushes it and multiplies it by the J2000-to-date rotation (the
// shared catalogue's current one, or one already computed); pops the model-view
// matrix when it ends. What is drawn meanwhile leaves the matrix mode model-view.
class J2000ToDateScope {
 public:
  J2000ToDateScope();
  explicit J2000ToDateScope(const float toDate[16]);
  ~J2000ToDateScope();
  J2000ToDateScope(const J2000ToDateScope&) = delete;
  J2000ToDateScope& operator=(const J2000ToDateScope&) = delete;
};

class ProjectionManager;

// Draws point sprites of the texture for every loaded zone, in the frame of date:
// sets up the sprite state, carries the J2000 directions to the date, calls
// drawZone with each blob's stars sub-header and the projection's limit magnitude,
// and ends with the common GL state.
void drawLoadedStarZones(ProjectionManager& projection, unsigned texture,
                         const std::function<void(uint8_t* starsHeader, int limitMagnitude)>& drawZone);

// The pointer a relocated block holds at `offset` (stored unaligned).
template <class T>
T* addressAt(uint8_t* base, std::size_t offset) {
  uintptr_t address = 0;
  std::memcpy(&address, base + offset, sizeof address);
  return reinterpret_cast<T*>(address);
}

}  // namespace velmora
