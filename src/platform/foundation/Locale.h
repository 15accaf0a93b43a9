#pragma once
// The user's locale, as far as the program needs it.
//
// Contents
//   Locale::identifier         "fr_FR" from LC_ALL, then LANG ("C"/"POSIX" -> "en_US_POSIX")
//   Locale::usesMetricSystem   metres and kilometres (else miles), from LC_ALL,
//                              LC_MEASUREMENT, then LANG
//   Locale::decimalSeparator   "." or "," ...
//
// Read from the environment at every call; safe from any thread.
#include <string>

namespace velmora {
namespace Locale {

std::string identifier();
bool usesMetricSystem();
std::string decimalSeparator();

}  // namespace Locale
}  // namespace velmora
