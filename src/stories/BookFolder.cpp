#include "stories/BookFolder.h"

#include <filesystem>

#include "platform/foundation/Log.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Whether `path` is `folder` or lies below it (both absolute and normalised).
bool isInside(const fs::path& path, const fs::path& folder) {
  auto f = folder.begin(), p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> bookFilePath(const std::string& bookFolder, std::string_view relative, const char* what) {
  const fs::path name{std::string(relative)};
  std::error_code ec;
  const fs::path folder = fs::absolute(fs::path(bookFolder), ec).lexically_normal();
  if (relative.empty() || bookFolder.empty() || ec) {
    logLine("Warning %s \"%.*s\" names no file of the book folder", what, int(relative.size()), relative.data());
    return std::nullopt;
  }
  const fs::path joined = (folder / name).lexically_normal();
  if (name.is_absolute() || !isInside(joined, folder)) {
    logLine("Warning %s \"%.*s\" lies outside the book folder", what, int(relative.size()), relative.data());
    return std::nullopt;
  }
  // A link inside the folder may still point elsewhere: compare the real places.
  if (fs::exists(joined, ec)) {
    const fs::path realFile = fs::weakly_canonical(joined, ec);
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec || !isInside(realFile, realFolder)) {
      logLine("Warning %s \"%.*s\" lies outside the book folder", what, int(relative.size()), relative.data());
      return std::nullopt;
    }
  }
  return joined.string();
}

}  // namespace velmora
