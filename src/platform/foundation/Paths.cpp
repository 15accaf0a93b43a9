#include "platform/foundation/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Files.h"

namespace velmora {
namespace Paths {
namespace {
std::mutex& pathMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::string& homeOverride() {
  static std::string& s = *new std::string;
  return s;
}
std::string& bundleOverride() {
  static std::string& s = *new std::string;
  return s;
}
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
// The home and its folders hold the settings (the photo-sharing password among them):
// their owner's alone, narrowed when found wider; another user's is left as it is.
std::string ensured(std::string path) {
  (void)OwnFolder::makePrivate(path);
  return path;
}
std::string executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

std::string home() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(pathMutex());
    path = homeOverride();
  }
  if (path.empty()) path = env("VELMORA_HOME");
  if (path.empty()) {
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty()) path = xdg + "/velmora";
  }
  if (path.empty()) {
    std::string h = env("HOME");
    path = (h.empty() ? std::string("/tmp") : h) + "/.local/share/velmora";
  }
  return ensured(path);
}

void setHome(std::string path) {
  std::lock_guard<std::mutex> lock(pathMutex());
  homeOverride() = std::move(path);
}

std::string documents() { return ensured(home() + "/Documents"); }
std::string caches() { return ensured(home() + "/Caches"); }
std::string library() { return ensured(home() + "/Library"); }
std::string preferences() { return ensured(library() + "/Preferences"); }

std::string bundle() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(pathMutex());
    path = bundleOverride();
  }
  if (path.empty()) path = env("VELMORA_BUNDLE");
  if (path.empty()) path = executableFolder() + "/bundle";
  return path;
}

void setBundle(std::string path) {
  std::lock_guard<std::mutex> lock(pathMutex());
  bundleOverride() = std::move(path);
}

std::string bundleResource(std::string_view name) {
  if (name.empty()) return {};
  std::string path = bundle() + "/" + std::string(name);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

std::string bundleProblem() {
  const std::string path = bundle();
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return path + " does not exist";
  if (!std::filesystem::is_directory(status)) return path + " is not a folder";
  std::filesystem::directory_iterator entries(path, ec);
  if (ec) return path + " cannot be read (" + ec.message() + ")";
  if (entries == std::filesystem::directory_iterator()) return path + " is empty";
  return {};
}

const std::string& bundleIdentifier() {
  static const std::string& id = *new std::string("org.velmora.Velmora");
  return id;
}

bool applyArguments(std::vector<std::string>& args) {
  bool ok = true;
  std::vector<std::string> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool matched = false;
    for (const char* opt : {"--home", "--bundle"}) {
      std::string o = opt;
      std::string value;
      bool has = false;
      if (a == o) {
        matched = true;
        if (i + 1 < args.size()) {
          value = args[++i];
          has = true;
        } else {
          ok = false;
        }
      } else if (a.rfind(o + "=", 0) == 0) {
        matched = true;
        value = a.substr(o.size() + 1);
        has = true;
      }
      // An empty folder would silently mean the default one.
      if (has && value.empty()) ok = false;
      if (has && !value.empty()) (o == "--home" ? setHome(value) : setBundle(value));
      if (matched) break;
    }
    if (!matched) kept.push_back(a);
  }
  args = std::move(kept);
  return ok;
}

}  // namespace Paths
}  // namespace velmora
