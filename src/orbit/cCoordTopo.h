#pragma once
// A satellite as an observer sees it.

namespace velmora::OrbitLib {

class cCoordTopo {
 public:
  cCoordTopo() = default;
  cCoordTopo(double azimuth, double elevation, double range, double rangeRate)
      : m_Az(azimuth), m_El(elevation), m_Range(range), m_RangeRate(rangeRate) {}

  double m_Az = 0.0;         // azimuth, radians from north through east, 0 to 2π
  double m_El = 0.0;         // elevation above the horizon plane, radians
  double m_Range = 0.0;      // distance, km
  double m_RangeRate = 0.0;  // rate of the distance, km/s, positive when receding
};

}  // namespace velmora::OrbitLib
