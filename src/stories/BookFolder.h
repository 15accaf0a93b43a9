#pragma once
// Files of a story's book folder. A story names its files relative to its folder
// ("fileRef", "ImageName"); a name that would leave the folder (an absolute path,
// "..", a link pointing outside) is refused, so that a downloaded story reads only
// its own files.
//
//   bookFilePath    the absolute path of a file named relative to the folder, or nothing
// Safe from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// <bookFolder>/<relative> as an absolute, normalised path; nothing (with a log line
// naming `what` and the name) when the name is empty, absolute, leads out of the
// folder, or is a link whose target lies outside it. The file need not exist.
std::optional<std::string> bookFilePath(const std::string& bookFolder, std::string_view relative, const char* what);

}  // namespace velmora
