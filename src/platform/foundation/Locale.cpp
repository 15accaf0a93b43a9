/*
 * Turns the POSIX locale variables into an ICU locale name and asks ICU what follows from it. Each
 * query takes the first variable in its list that is set and not empty, and uses en_US_POSIX when
 * there is none. A failure inside ICU is not reported: it gives metric units or ".".
 */
#include "platform/foundation/Locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/ulocdata.h>

#include <cstdlib>

#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {
namespace Locale {
namespace {
// "fr_FR.UTF-8@euro" -> "fr_FR"; "" when unset.
std::string fromEnvironment(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s = v;
    // Without a "." or "@" the search gives npos, and the whole name is kept.
    s = s.substr(0, s.find_first_of(".@"));
    if (s == "C" || s == "POSIX") return "en_US_POSIX";
    return s;
  }
  return {};
}
}  // namespace

std::string identifier() {
  std::string id = fromEnvironment({"LC_ALL", "LANG"});
  return id.empty() ? "en_US_POSIX" : id;
}

bool usesMetricSystem() {
  std::string id = fromEnvironment({"LC_ALL", "LC_MEASUREMENT", "LANG"});
  if (id.empty()) id = "en_US_POSIX";
  UErrorCode status = U_ZERO_ERROR;
  UMeasurementSystem system = ulocdata_getMeasurementSystem(id.c_str(), &status);
  // ICU also has separate US and UK systems; both count as not metric here.
  return U_FAILURE(status) || system == UMS_SI;
}

std::string decimalSeparator() {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icu::Locale(identifier().c_str()), status);
  if (U_FAILURE(status)) return ".";
  return icu_support::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

}  // namespace Locale
}  // namespace velmora
