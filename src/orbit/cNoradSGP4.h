#pragma once
// The near-Earth model SGP4 (periods below 225 minutes).

#include "orbit/cNoradBase.h"

namespace velmora::OrbitLib {

class cNoradSGP4 : public cNoradBase {
 public:
  explicit cNoradSGP4(const cOrbit& orbit);

  OrbitError position(double minutes, cEci& eci) override;
  std::unique_ptr<cNoradBase> createFor(const cOrbit& orbit) const override;

  // True when the perigee is below 220 km and the drag terms are the simple ones.
  bool isSimple() const { return m_isSimple; }
  // Density parameter s actually used (ER; 1 + 78 km / XKMPER unless the perigee is low).
  double densityParameter() const { return m_s4; }

 private:
  double m_c5, m_omgcof, m_xmcof, m_delmo, m_sinmo;
  // Higher drag terms: depend only on the elements, so they are computed once
  // here instead of at every call (the values are the same).
  bool m_isSimple;
  double m_d2 = 0.0, m_d3 = 0.0, m_d4 = 0.0;
  double m_t3cof = 0.0, m_t4cof = 0.0, m_t5cof = 0.0;
};

}  // namespace velmora::OrbitLib
