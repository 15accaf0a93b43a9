// The matrices of the GL ES 1.1 matrix calls, built in software so that both
// projection managers can compose and test them, and the views load them
// (column-major, Vectors.h).
//   frustumMatrice4d    glFrustumf(left, right, bottom, top, near, far)
//   orthoMatrice4d      glOrthof(left, right, bottom, top, near, far)
//   translateMatrice4d  glTranslatef(x, y, z)
//   scaleMatrice4d      glScalef(x, y, z)
//   rotateMatrice4d     glRotatef(angle in degrees, x, y, z) about a unit axis
#pragma once

#include <cmath>

#include "maths/Angles.h"
#include "maths/Vectors.h"

namespace velmora {

inline matrice4d<float> frustumMatrice4d(float l, float r, float b, float t, float n, float f) {
  matrice4d<float> m{};
  m.at(0, 0) = 2 * n / (r - l);
  m.at(0, 2) = (r + l) / (r - l);
  m.at(1, 1) = 2 * n / (t - b);
  m.at(1, 2) = (t + b) / (t - b);
  m.at(2, 2) = -(f + n) / (f - n);
  m.at(2, 3) = -2 * f * n / (f - n);
  m.at(3, 2) = -1;
  return m;
}

inline matrice4d<float> orthoMatrice4d(float l, float r, float b, float t, float n, float f) {
  matrice4d<float> m = identityMatrice4d<float>();
  m.at(0, 0) = 2 / (r - l);
  m.at(1, 1) = 2 / (t - b);
  m.at(2, 2) = -2 / (f - n);
  m.at(0, 3) = -(r + l) / (r - l);
  m.at(1, 3) = -(t + b) / (t - b);
  m.at(2, 3) = -(f + n) / (f - n);
  return m;
}

inline matrice4d<float> translateMatrice4d(float x, float y, float z) {
  matrice4d<float> m = identityMatrice4d<float>();
  m.r[12] = x;
  m.r[13] = y;
  m.r[14] = z;
  return m;
}

inline matrice4d<float> scaleMatrice4d(float x, float y, float z) {
  matrice4d<float> m = identityMatrice4d<float>();
  m.r[0] = x;
  m.r[5] = y;
  m.r[10] = z;
  return m;
}

// Rotation by `degrees` about the unit axis (x, y, z), right-handed, as glRotatef.
inline matrice4d<float> rotateMatrice4d(float degrees, float x, float y, float z) {
  double a = degrees * kDegToRad;
  float c = static_cast<float>(std::cos(a));
  float s = static_cast<float>(std::sin(a));
  float C = 1 - c;
  matrice4d<float> m = identityMatrice4d<float>();
  m.at(0, 0) = x * x * C + c;
  m.at(0, 1) = x * y * C - z * s;
  m.at(0, 2) = x * z * C + y * s;
  m.at(1, 0) = y * x * C + z * s;
  m.at(1, 1) = y * y * C + c;
  m.at(1, 2) = y * z * C - x * s;
  m.at(2, 0) = x * z * C - y * s;
  m.at(2, 1) = y * z * C + x * s;
  m.at(2, 2) = z * z * C + c;
  return m;
}

}  // namespace velmora
