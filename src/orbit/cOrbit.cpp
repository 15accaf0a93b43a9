#include "orbit/cOrbit.h"

#include <cmath>

#include "orbit/OrbitMath.h"
#include "orbit/cNoradSDP4.h"
#include "orbit/cNoradSGP4.h"
#include "platform/foundation/Log.h"

namespace velmora::OrbitLib {
namespace {
// About 190 years: beyond this an element set means nothing, and the
// resonance integration would take unbounded time.
constexpr double kMaxMinutesFromEpoch = 1.0e8;
}  // namespace

cOrbit::cOrbit(const cElementSet& elementSet) : m_ElementSet(elementSet), m_Epoch(2000, 1.0) {
  m_Error = m_ElementSet.error();
  if (m_Error != OrbitError::None) return;  // the element set has logged why

  m_Inclination = m_ElementSet.fieldValue(cElementSet::FLD_I, cElementSet::U_RAD);
  m_Eccentricity = m_ElementSet.fieldValue(cElementSet::FLD_E, cElementSet::U_NATIVE);
  m_Raan = m_ElementSet.fieldValue(cElementSet::FLD_RAAN, cElementSet::U_RAD);
  m_ArgPerigee = m_ElementSet.fieldValue(cElementSet::FLD_ARGPER, cElementSet::U_RAD);
  m_Bstar = m_ElementSet.fieldValue(cElementSet::FLD_BSTAR, cElementSet::U_NATIVE);
  m_MeanMotionRate = m_ElementSet.fieldValue(cElementSet::FLD_MMOTIONDT, cElementSet::U_NATIVE);
  m_MeanMotion = m_ElementSet.fieldValue(cElementSet::FLD_MMOTION, cElementSet::U_NATIVE);
  m_MeanAnomaly = m_ElementSet.fieldValue(cElementSet::FLD_M, cElementSet::U_RAD);

  // Epoch: two-digit years 57 to 99 are 1957 to 1999, 00 to 56 are 2000 to 2056.
  int year = static_cast<int>(m_ElementSet.fieldValue(cElementSet::FLD_EPOCHYEAR, cElementSet::U_NATIVE));
  year += year < 57 ? 2000 : 1900;
  double day = m_ElementSet.fieldValue(cElementSet::FLD_EPOCHDAY, cElementSet::U_NATIVE);
  // The field holds at most 999.99999999; the bound keeps the loops short.
  if (!(day >= 0.0 && day < 1000.0)) day = 1.0;
  while (day < 1.0) day += 366.0;
  while (day >= 367.0) day -= 366.0;
  m_Epoch = cJulian(year, day);

  // Recover the original mean motion and semi-major axis from the elements.
  const double n = m_MeanMotion * kTwoPi / kMinutesPerDay;  // radians per minute
  const double a1 = std::pow(XKE / n, 2.0 / 3.0);
  const double cosio = std::cos(m_Inclination);
  const double betao2 = 1.0 - m_Eccentricity * m_Eccentricity;
  const double k = 1.5 * CK2 * (3.0 * cosio * cosio - 1.0) / std::pow(betao2, 1.5);
  const double delta1 = k / (a1 * a1);
  const double a0 = a1 * (1.0 - delta1 * (1.0 / 3.0 + delta1 * (1.0 + 134.0 / 81.0 * delta1)));
  const double delta0 = k / (a0 * a0);
  m_rmMeanMotionRec = n / (1.0 + delta0);
  m_aeAxisSemiMajorRec = a0 / (1.0 - delta0);
  m_aeAxisSemiMinorRec = m_aeAxisSemiMajorRec * std::sqrt(betao2);
  m_kmPerigeeRec = (m_aeAxisSemiMajorRec * (1.0 - m_Eccentricity) - 1.0) * XKMPER;
  m_kmApogeeRec = (m_aeAxisSemiMajorRec * (1.0 + m_Eccentricity) - 1.0) * XKMPER;

  if (!(m_rmMeanMotionRec > 0.0) || !std::isfinite(m_aeAxisSemiMajorRec) || !(m_aeAxisSemiMajorRec > 0.0)) {
    m_Error = OrbitError::MeanMotionOutOfRange;
    logLine("WARNING: element set \"%s\" (%s) rejected: %s", satName().c_str(),
            m_ElementSet.fieldText(cElementSet::FLD_NORADNUM).c_str(), describe(m_Error));
    return;
  }

  if (period() >= 225.0) {
    m_pNoradModel = std::make_unique<cNoradSDP4>(*this);
  } else {
    m_pNoradModel = std::make_unique<cNoradSGP4>(*this);
  }
}

cOrbit::~cOrbit() = default;

double cOrbit::period() const { return m_rmMeanMotionRec > 0.0 ? kTwoPi / m_rmMeanMotionRec : 0.0; }

bool cOrbit::isDeepSpace() const { return dynamic_cast<const cNoradSDP4*>(m_pNoradModel.get()) != nullptr; }

OrbitError cOrbit::position(double minutes, cEci& eci) {
  OrbitError error = m_Error;
  if (error == OrbitError::None && !(std::fabs(minutes) <= kMaxMinutesFromEpoch)) error = OrbitError::TimeOutOfRange;
  if (error == OrbitError::None) {
    // The model leaves eci as it was when it fails.
    error = m_pNoradModel->position(minutes, eci);
    if (error == OrbitError::None) {
      eci.ae2km();
      return OrbitError::None;
    }
  }
  // One line per orbit: a pass search asks thousands of times.
  if (!m_ErrorLogged && m_Error == OrbitError::None) {
    m_ErrorLogged = true;
    logLine("WARNING: satellite \"%s\" (%s) cannot be propagated to %.3f min from its epoch: %s", satName().c_str(),
            m_ElementSet.fieldText(cElementSet::FLD_NORADNUM).c_str(), minutes, describe(error));
  }
  return error;
}

}  // namespace velmora::OrbitLib
