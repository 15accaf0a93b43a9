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

// Whether a server is named (the environment variable or the setting, not empty).
bool contentServerIsNamed();

// For a request to `url` that failed. While no server is named, nothing answers at the
// built-in address, so a failure there is expected and no error: this returns true, and
// the first such failure of the process logs one plain line saying that no content
// server is set (later ones log nothing). Otherwise it returns false and logs nothing:
// the caller reports its failure as usual.
bool isExpectedContentServerFailure(std::string_view url);

// The next expected failure logs its line again (a fresh process's state, for tests).
void resetContentServerNotice();

}  // namespace velmora
