#pragma once
// Indices of the bodies in the solar-system computer's order, as the layer tests name them.

namespace velmora::testing {

inline constexpr int kSun = 0, kMoon = 2, kMercury = 3, kVenus = 4, kJupiter = 6, kSaturn = 7;

}  // namespace velmora::testing
