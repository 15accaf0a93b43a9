// Two-line element sets (orbit/cElementSet.h) from untrusted text: a name line and
// two element lines, checked with or without their checksums (the first byte picks);
// a set that passes is propagated as the satellites computer does, at the epoch,
// a day later and a year before.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "orbit/SatellitesComputer.h"
#include "orbit/cEci.h"
#include "orbit/cElementSet.h"
#include "orbit/cOrbit.h"

using namespace velmora;
using namespace velmora::OrbitLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool verify = data[0] & 1;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string lines[3];
  for (std::string& line : lines) {
    std::size_t end = text.find('\n');
    line = std::string(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  cElementSet set(lines[0], lines[1], lines[2],
                  verify ? cElementSet::Checksums::Verify : cElementSet::Checksums::Ignore);
  if (!set.isValid()) return 0;
  for (int field = 0; field < cElementSet::FLD_COUNT; ++field)
    for (int unit : {cElementSet::U_RAD, cElementSet::U_DEG, cElementSet::U_NATIVE}) (void)set.fieldValue(field, unit);
  cOrbit orbit(set);
  if (orbit.error() != OrbitError::None) return 0;
  for (double minutes : {0.0, 1440.0, -525960.0}) {
    cEci eci;
    (void)orbit.position(minutes, eci);
  }
  const double epoch = set.fieldValue(cElementSet::FLD_EPOCHYEAR, cElementSet::U_NATIVE) * 1000 +
                       set.fieldValue(cElementSet::FLD_EPOCHDAY, cElementSet::U_NATIVE);
  (void)SatellitesComputer::dateForEpoch(epoch);
  return 0;
}
