#pragma once
// Localised texts from the strings tables of the application bundle (English).
//
// Contents
//   localized             the text of a key in a table; the key itself when missing
//   clearLocalizedCache   forgets the loaded tables (after the bundle changed)
//
// A table is the XML property list "<bundle>/en/<table>.strings.xml": a dictionary
// from key to string. Tables are loaded once and cached; a table that is missing
// or malformed is logged once and answers every key with the key itself, as does
// an entry whose value is not a string. Safe from any thread.
#include <string>
#include <string_view>

namespace velmora {

std::string localized(std::string_view key, std::string_view table = "Localizable");
void clearLocalizedCache();

}  // namespace velmora
