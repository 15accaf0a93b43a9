// Small value types shared across the sky map, catalogues and menus.
#pragma once

namespace velmora {

// Right ascension and declination, radians.
struct RaDec {
  float ra;
  float de;
};

// Altitude and azimuth, radians.
struct AltAz {
  float alt;
  float az;
};

// A latitude and longitude pair, radians; galactic or geographic by use.
struct LatLon {
  float lat;
  float lon;
};

// Speed of a touch: x and y in points per second and their magnitude.
struct TouchSpeed {
  float x;
  float y;
  float magnitude;
};

}  // namespace velmora
