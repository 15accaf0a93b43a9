// Angle constants, in double and in float, the one definition the program uses.
//
//   kPi, kTwoPi, kHalfPi           pi, 2 pi, pi / 2 (radians)
//   kDegToRad, kRadToDeg           radians per degree, degrees per radian
//   kArcsecToRad                   radians per arcsecond
//   kPiF ... kRadToDegF            the same in float, each the double value rounded
//                                  once (float(pi / 180), not float(pi) / 180)
//
// The double values are those of the usual spellings (M_PI, M_PI / 180.0,
// 180.0 / M_PI, M_PI / 648000.0) to the last bit; an expression written as
// `x * M_PI / 180.0` rounds twice and is not always `x * kDegToRad` to the last bit.
#pragma once

#include <numbers>

namespace velmora {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kDegToRad = kPi / 180.0;            // radians per degree
inline constexpr double kRadToDeg = 180.0 / kPi;            // degrees per radian
inline constexpr double kArcsecToRad = kDegToRad / 3600.0;  // radians per arcsecond

inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr float kHalfPiF = static_cast<float>(kHalfPi);
inline constexpr float kDegToRadF = static_cast<float>(kDegToRad);  // radians per degree
inline constexpr float kRadToDegF = static_cast<float>(kRadToDeg);  // degrees per radian

}  // namespace velmora
