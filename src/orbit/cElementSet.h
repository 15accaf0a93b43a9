#pragma once
// One two-line element set: the name, the two lines and the fields cut from
// them. The lines are checked when the set is built (length, line numbers,
// checksums, numeric fields); a set that fails keeps its error and is logged.
//
//   cElementSet(name, line1, line2[, checksums])   build and check
//   error(), isValid()                              outcome of the checks
//   fieldText(field), fieldValue(field, unit)       the fields

#include <array>
#include <cstdint>
#include <string>

#include "orbit/OrbitError.h"

namespace velmora::OrbitLib {

class cElementSet {
 public:
  // Field indexes, in the order of the fields.
  enum Field {
    FLD_NORADNUM = 0,  // satellite catalogue number (text)
    FLD_INTLDESC,      // international designator (text)
    FLD_SET,           // element set number
    FLD_EPOCHYEAR,     // epoch year, two digits
    FLD_EPOCHDAY,      // epoch day of year with fraction
    FLD_ORBITNUM,      // revolution number at epoch
    FLD_I,             // inclination, degrees
    FLD_RAAN,          // right ascension of the ascending node, degrees
    FLD_E,             // eccentricity
    FLD_ARGPER,        // argument of perigee, degrees
    FLD_M,             // mean anomaly, degrees
    FLD_MMOTION,       // mean motion, revolutions per day
    FLD_MMOTIONDT,     // first derivative of mean motion / 2, revolutions per day²
    FLD_MMOTIONDT2,    // second derivative of mean motion / 6, revolutions per day³
    FLD_BSTAR,         // drag term B*, per Earth radius
    FLD_COUNT
  };
  // Unit of a field value: the angles (inclination, node, argument of perigee,
  // mean anomaly) in radians, or every field as written.
  enum Unit { U_RAD = 0, U_DEG = 1, U_NATIVE = 2 };
  // Whether column 69 of each line must hold the line's checksum.
  enum class Checksums { Verify, Ignore };

  cElementSet(std::string name, std::string line1, std::string line2, Checksums checksums = Checksums::Verify);

  OrbitError error() const { return m_Error; }
  bool isValid() const { return m_Error == OrbitError::None; }

  const std::string& name() const { return m_Name; }
  const std::string& line1() const { return m_Line1; }
  const std::string& line2() const { return m_Line2; }

  // The prepared text of a field (empty when the lines were too short).
  const std::string& fieldText(int field) const;
  // The field as a number: angles in radians for U_RAD, as written otherwise;
  // text that is not a number reads as 0. Parsed once, then cached.
  double fieldValue(int field, int unit) const;

  // Modulo-10 checksum of the first 68 columns: digits count their value, "-" counts 1.
  static int checksum(const std::string& line);

 private:
  void cutFields();
  OrbitError check(Checksums checksums) const;

  std::string m_Name;
  std::string m_Line1;
  std::string m_Line2;
  std::array<std::string, FLD_COUNT> m_Fields;
  // Cache of parsed values: one slot per field and unit kind (radians / as written).
  mutable std::array<double, 2 * FLD_COUNT> m_Cache{};
  mutable std::uint32_t m_Cached = 0;
  OrbitError m_Error = OrbitError::None;
};

}  // namespace velmora::OrbitLib
