#pragma once
// Comparing and searching text the way a user reads it: ignoring case, accents and
// character width (through ICU).
//
// Contents
//   TextCompare::fold       the folded form: compatibility-decomposed (full-width
//                           letters become plain), accents removed, case folded
//   TextCompare::equals     folded forms are equal ("Éta Carinae" == "eta carinae")
//   TextCompare::hasPrefix  text starts with prefix, folded
//   TextCompare::contains   text holds needle, folded
//   TextCompare::compare    ordering for sorted lists: -1, 0, 1 (root collation at
//                           primary strength: case, accents and width ignored)
//   TextCompare::capitalized   each word's first letter in upper case, the rest of
//                           the word in lower case ("from dec 28 TO jan 12" ->
//                           "From Dec 28 To Jan 12")
//
// Strings are UTF-8. Safe from any thread.
#include <string>
#include <string_view>

namespace velmora {
namespace TextCompare {

std::string fold(std::string_view text);
bool equals(std::string_view a, std::string_view b);
bool hasPrefix(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view needle);
int compare(std::string_view a, std::string_view b);
std::string capitalized(std::string_view text);

}  // namespace TextCompare
}  // namespace velmora
