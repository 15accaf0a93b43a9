#pragma once
// Angles in the projection tests are written in degrees; the managers take radians.
#include <cmath>

inline float rad(double degrees) { return static_cast<float>(degrees * M_PI / 180.0); }
