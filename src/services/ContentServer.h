#pragma once
// The maker's content server: one base address for every page and file the program
// fetches from it (nearby towns, observing conditions, extension content, uploads).
//
//   contentServerBaseURL()    "http://host[:port]/path/" (always ends with "/")
//   contentServerURL(page)    base + page
//   kContentServerSettingsKey the setting that overrides the built-in address
//
// Order: the environment variable VELMORA_CONTENT_SERVER, then the setting, then
// kDefaultContentServer. A value without a scheme gets "http://". The built-in
// address is on this machine, so that nothing leaves it unless a server is named.
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* kContentServerSettingsKey = "ContentServer";
inline constexpr const char* kDefaultContentServer = "http://127.0.0.1:8700/";

std::string contentServerBaseURL();
std::string contentServerURL(std::string_view page);

// The normalised form of an address as the two functions above use it ("" stays "").
std::string normalizedContentServer(std::string_view address);

}  // namespace velmora
