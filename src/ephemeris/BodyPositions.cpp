#include "ephemeris/BodyPositions.h"

#include <cmath>

#include "ephemeris/LunarTheory.h"
#include "ephemeris/PlanetSeries.h"
#include "ephemeris/PlanetaryMoons.h"
#include "maths/Angles.h"

namespace velmora {

const int bodyParents[kBodyCount] = {-1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 5, 6, 6, 6,
                                     6,  7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8};

namespace {

void sun(double, vecteur3d<double>& out) { out = {{0, 0, 0}}; }

template <int Index>
void planet(double jd, vecteur3d<double>& out) {
  planetHeliocentricPosition(jd, Index, out);
}
template <int Index>
void mars(double jd, vecteur3d<double>& out) {
  marsSatellitePosition(jd, Index, out);
}
template <int Index>
void jupiter(double jd, vecteur3d<double>& out) {
  galileanSatellitePosition(jd, Index, out);
}
template <int Index>
void saturn(double jd, vecteur3d<double>& out) {
  saturnSatellitePosition(jd, Index, out);
}
template <int Index>
void uranus(double jd, vecteur3d<double>& out) {
  uranusSatellitePosition(jd, Index, out);
}

}  // namespace

const BodyPositionFunction bodyPositionFunctions[kBodyCount] = {sun,        planet<2>,  moonGeocentricPosition,
                                                                planet<0>,  planet<1>,  planet<3>,
                                                                planet<4>,  planet<5>,  planet<6>,
                                                                planet<7>,  mars<0>,    mars<1>,
                                                                jupiter<0>, jupiter<1>, jupiter<2>,
                                                                jupiter<3>, saturn<0>,  saturn<1>,
                                                                saturn<2>,  saturn<3>,  saturn<4>,
                                                                saturn<5>,
                                                                saturn<7>,  // Hyperion is the theory's eighth satellite
                                                                saturn<6>,  // Iapetus its seventh
                                                                uranus<0>,  uranus<1>,  uranus<2>,
                                                                uranus<3>,  uranus<4>};

// Corrections to the inherited table, each with its source:
// - The equators of the synchronous moons (Phobos, Deimos, Io, Europa, Mimas
//   to Titan, Iapetus, Miranda to Oberon) held their orbital period in days as
//   the tilt. They now hold the inclination and node on the ecliptic of J2000
//   of the pole given by the IAU Working Group on Cartographic Coordinates and
//   Rotational Elements (Archinal et al. 2018, Celest. Mech. Dyn. Astr. 130:22),
//   right ascension and declination at J2000 without the small periodic terms:
//   Phobos 317.68°, 52.90°; Deimos 316.65°, 53.52°; Io 268.05°, 64.50°;
//   Europa 268.08°, 64.51°; Mimas, Enceladus, Tethys, Dione 40.66°, 83.52°;
//   Rhea 40.38°, 83.55°; Titan 39.4827°, 83.4279°; Iapetus 318.16°, 75.03°;
//   Miranda 257.43°, -15.08°; Ariel to Oberon 257.43°, -15.10°. The Uranian
//   moons take the opposite pole, as Uranus' own entry does (its rotation
//   counts about the pole of the right-hand rule).
// - Ariel rotates synchronously: 2.520379 days = 60.489 h (the table had the
//   period in days, 2.52, as hours). Hyperion's rotation is chaotic; the table
//   had 1 h. Its mean spin from Voyager images is about 13 days (Klavetter
//   1989, Astron. J. 98, 1855): 13 × 24 = 312 h.
// - Dione, Rhea and Titan had albedo 0, hence an infinite magnitude. Geometric
//   albedos of the NASA NSSDC Saturnian Satellite Fact Sheet: Dione 0.7,
//   Rhea 0.7, Titan 0.22.
const BodyConstants bodyConstants[kBodyCount] = {
    // radius, size, rotation h, prime meridian, tilt, node, orbital period d, epoch, node precession,
    // albedo, a (AU), polar ratio, N0, Nrate, i0, irate, w0, wrate, e0, erate, M0, Mrate
    {696000, 11.9583f, 654.61, 0, 7.25, 196.13, 25.38, 2451545, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {6378.14f,
     7.78723f,
     23.9344694,
     178,
     -23.439280305555556,
     0,
     365.25,
     2451545,
     1.39639,
     0.3,
     1,
     0.996646f,
     0,
     0,
     0,
     0,
     282.9404f,
     4.70935e-05f,
     0.016709f,
     -1.151e-09f,
     356.047f,
     0.98560023f},
    {1737.4f, 6.63124f,  655.7198811,  180,     23.45, 0,         27.321582,   2451543.5, 0, 0.12,      0.00256956,
     1,       125.1228f, -0.05295381f, 5.1454f, 0,     318.0634f, 0.16435732f, 0.0549f,   0, 115.3654f, 13.064993f},
    {2439.7f,   6.933f,    1407.509405, 291.2,     7.01,         0,       87.97,  2451545,  0,
     0.06,      0.387098,  1,           48.3313f,  3.24587e-05f, 7.0047f, 5e-08f, 29.1241f, 1.01444e-05f,
     0.205635f, 5.59e-10f, 168.6562f,   4.0923343f},
    {6051.8f, 7.74054f,     5832.479839, 137.45,      178.78,   0,           224.7,   2451545,
     0,       0.77,         0.72333,     1,           76.6799f, 2.4659e-05f, 3.3946f, 2.75e-08f,
     54.891f, 1.38374e-05f, 0.006773f,   -1.302e-09f, 48.0052f, 1.6021302f},
    {3397,      7.22724f,     24.622962, 136.005,    26.72,    82.91,        686.98,  2451545,
     0,         0.15,         1.523688,  1,          49.5574f, 2.11081e-05f, 1.8497f, -1.78e-08f,
     286.5016f, 2.92961e-05f, 0.093405f, 2.516e-09f, 18.6021f, 0.5240208f},
    {71492,     9.93541f,     9.927953,  250,        2.222461,  -22.203,      4331.87, 2451545,
     0,         0.51,         5.20256,   0.935126f,  100.4542f, 2.76854e-05f, 1.303f,  -1.557e-07f,
     273.8777f, 1.64505e-05f, 0.048498f, 4.469e-09f, 19.895f,   0.0830853f},
    {60268,     9.78361f,     10.65622,  358.922,     28.049,    169.5291,    10760,   2451545,
     0,         0.5,          9.55475,   0.902038f,   113.6634f, 2.3898e-05f, 2.4886f, -1.081e-07f,
     339.3939f, 2.97661e-05f, 0.055546f, -9.499e-09f, 316.967f,  0.03344423f},
    {25559,    9.02111f,    17.24,     331.18,    97.80224992725701, 167.64864985126135, 30685,   2451545,
     0,        0.66,        19.18171,  0.977073f, 74.0005f,          1.3978e-05f,        0.7733f, 1.9e-08f,
     96.6612f, 3.0565e-05f, 0.047318f, 7.45e-09f, 142.5905f,         0.011725806f},
    {24764,     8.99302f,    16.11,     228.65,    28.03,     180,         60189, 2451545,
     0,         0.62,        30.05826,  0.982919f, 131.7806f, 3.0173e-05f, 1.77f, -2.55e-07f,
     272.8461f, -6.027e-06f, 0.008606f, 2.15e-09f, 260.2471f, 0.005995147f},
    {11.1f, 5,        7.653843687, 318.9,  26.7072, 82.9258,  0.3189,    2451545, 0, 0.06,   6.26747e-05,
     1,     207.784f, 0.43579f,    26.04f, 0,       150.057f, 0.871002f, 0.0151f, 0, 35.06f, 1128.8447f},
    {6.2f, 5,       30.29857807, 318.9,  25.8344, 82.8010,  1.2624,     2433282.5, 0, 0.21,     0.000156807,
     1,    24.525f, 0.0180727f,  27.58f, 0,       260.729f, 0.0360108f, 0.0002f,   0, 325.329f, 285.16187f},
    {1821.3f, 6.67316f, 42.45930719, 220.8, 2.2131, 337.7064, 1.769, 2451545, 0, 0.61, 0.00281956,
     1,       0,        0,           0,     0,      0,        0,     0,       0, 0,    0},
    {1565, 6.53835f, 85.2283459, 56.2, 2.1992, 337.9301, 3.551181, 2451545, 0, 0.64, 0.00448603,
     1,    0,        0,          0,    0,      0,        0,        0,       0, 0,    0},
    {2634, 7.00112f, 171.7092749, 262.1, 0.1, 0.2, 7.155, 2451545, 0, 0.42, 0.00715518,
     1,    0,        0,           0,     0,   0,   0,     0,       0, 0,    0},
    {2403, 6.91953f, 400.5364314, 120.1, 0.4, 0.192, 16.69, 2451545, 0, 0.2, 0.0125851,
     1,    0,        0,           0,     0,   0,     0,     0,       0, 0,   0},
    {198.6f, 4.70337f, 22.61812344, 190.7, 28.0703, 169.5174, 0.942, 2451545, 0, 0.5, 0.00124025,
     1,      0,        0,           0,     0,       0,        0,     0,       0, 0,   0},
    {249.4f, 4.90583f, 32.88523401, 322.9, 28.0703, 169.5174, 1.37, 2451545, 0, 0.99, 0.00159118,
     1,      0,        0,           0,     0,       0,        0,    0,       0, 0,    0},
    {529.8f, 5.57556f, 45.30726146, 330.6, 28.0703, 169.5174, 1.887802, 2451545, 0, 0.9, 0.00196976,
     1,      0,        0,           0,     0,       0,        0,        0,       0, 0,   0},
    {560, 5.62483f, 65.68597326, 317.1, 28.0703, 169.5174, 2.736915, 2451545, 0, 0.7, 0.00252286,
     1,   0,        0,           0,     0,       0,        0,        0,       0, 0,   0},
    {764, 5.90095f, 108.420063, 195, 28.0271, 169.5070, 4.518212, 2451545, 0, 0.7, 0.00352323,
     1,   0,        0,          0,   0,       0,        0,        0,       0, 0,   0},
    {2575, 6.98098f, 382.6907418, 318.9, 28.0540, 169.1738, 15.945, 2451545, 0, 0.22, 0.00816766,
     1,    0,        0,           0,     0,       0,        0,      0,       0, 0,    0},
    {141.5f, 4.40204f, 312, 318.9, 61, 0.43, 21.276, 2451545, 0, 0.3, 0.0100331, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {718, 5.84575f, 1903.94039, 14.9, 17.2762, 139.6080, 79.3215, 2451545, 0, 0.2, 0.0238028,
     1,   0,        0,          0,    0,       0,        0,       0,       0, 0,   0},
    {235.8f, 4.85599f, 33.92350158, 195, 97.8265, 167.7538, 1.413479, 2451545, 0, 0.32, 0.000868328,
     1,      0,        0,           0,   0,       0,        0,        0,       0, 0,    0},
    {578.9f, 5.65434f, 60.489096, 195, 97.8066, 167.7555, 2.520379, 2451545, 0, 0.39, 0.00127609,
     1,      0,        0,         0,   0,       0,        0,        0,       0, 0,    0},
    {584.7f, 5.6632f, 99.46022991, 195, 97.8066, 167.7555, 4.144, 2451545, 0, 0.21, 0.0017781,
     1,      0,       0,           0,   0,       0,        0,     0,       0, 0,    0},
    {788.9f, 5.92946f, 208.940771, 195, 97.8066, 167.7555, 8.706234, 2451545, 0, 0.27, 0.00291649,
     1,      0,        0,          0,   0,       0,        0,        0,       0, 0,    0},
    {761.4f, 5.89792f, 323.1175675, 195, 97.8066, 167.7555, 13.463234, 2451545, 0, 0.23, 0.00390046,
     1,      0,        0,           0,   0,       0,        0,         0,       0, 0,    0},
};

void ellipticPositionToParent(int body, double jd, vecteur3d<double>& out) {
  out = {{0, 0, 0}};
  if (body <= 0 || body >= kBodyCount) return;
  const BodyConstants& b = bodyConstants[body];
  if (b.e0 == 0 && b.M0 == 0 && b.Mrate == 0) return;
  const double d = jd - b.elementsEpoch;
  const double N = (double(b.N0) + double(b.Nrate) * d) * kDegToRad;
  const double i = (double(b.i0) + double(b.irate) * d) * kDegToRad;
  const double w = (double(b.w0) + double(b.wrate) * d) * kDegToRad;
  const double e = double(b.e0) + double(b.erate) * d;
  const double M = (double(b.M0) + double(b.Mrate) * d) * kDegToRad;
  const double a = b.semiMajorAxis;
  const double E = M + e * std::sin(M) * (1.0 + e * std::cos(M));
  const double x = a * (std::cos(E) - e), y = a * std::sqrt(1.0 - e * e) * std::sin(E);
  const double r = std::sqrt(x * x + y * y);
  const double v = std::atan2(y, x);
  const double u = w + v;
  const double cu = std::cos(u), su = std::sin(u), cN = std::cos(N), sN = std::sin(N), ci = std::cos(i);
  const double px = r * (cN * cu - sN * su * ci), py = r * (sN * cu + cN * su * ci), pz = r * su * std::sin(i);
  if (body == 1) {
    // The Earth's elements describe the Sun's apparent orbit.
    out = {{-px, -py, pz}};
    return;
  }
  if (body != 2) {
    out = {{px, py, pz}};
    return;
  }
  // The Moon: the largest perturbations in longitude, latitude and distance.
  const double Ms = (356.047 + 0.9856002585 * d) * kDegToRad;
  const double ws = (282.9404 + 4.70935e-5 * d) * kDegToRad;
  const double Lm = N + w + M;
  const double D = Lm - (Ms + ws);
  const double F = Lm - N;
  double lon = std::atan2(py, px);
  double lat = std::atan2(pz, std::sqrt(px * px + py * py));
  lon += (-1.274 * std::sin(M - 2 * D) + 0.658 * std::sin(2 * D) - 0.186 * std::sin(Ms) -
          0.059 * std::sin(2 * M - 2 * D) - 0.057 * std::sin(M - 2 * D + Ms) + 0.053 * std::sin(M + 2 * D) +
          0.046 * std::sin(2 * D - Ms) + 0.041 * std::sin(M - Ms) - 0.035 * std::sin(D) - 0.031 * std::sin(M + Ms) -
          0.015 * std::sin(2 * F - 2 * D) + 0.011 * std::sin(M - 4 * D)) *
         kDegToRad;
  lat += (-0.173 * std::sin(F - 2 * D) - 0.055 * std::sin(M - F - 2 * D) - 0.046 * std::sin(M + F - 2 * D) +
          0.033 * std::sin(F + 2 * D) + 0.017 * std::sin(2 * M + F)) *
         kDegToRad;
  const double dist = r + (-0.58 * std::cos(M - 2 * D) - 0.46 * std::cos(2 * D)) * 6378.14 / 1.49598e8;
  out = {{dist * std::cos(lon) * std::cos(lat), dist * std::sin(lon) * std::cos(lat), dist * std::sin(lat)}};
}

}  // namespace velmora
