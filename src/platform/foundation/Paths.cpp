#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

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
// The home folder the user database gives the effective user ("" when it gives none).
const std::string& userDatabaseHome() {
  static const std::string& home = *new std::string([] {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
      return std::string();
    return std::string(found->pw_dir);
  }());
  return home;
}
// The home and its folders hold the settings (the photo-sharing password among them):
// their owner's alone, made so or narrowed when found wider. One that cannot be (another
// user's, or in a folder others can change) is left as it is and said once; the program
// asks homeProblem() before it writes anything and stops there.
// Folders this process has walked and found (or made) private, by the identity of the
// folder found: asked for again, one stat shows it is still that folder, still private,
// and the walk from "/" is spared (the accessors are called for every resource file
// looked up). A folder removed or put back by anyone is walked anew.
struct CheckedFolder {
  dev_t device;
  ino_t inode;
};
bool stillChecked(const std::string& path, std::map<std::string, CheckedFolder>& checked) {
  auto found = checked.find(path);
  if (found == checked.end()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == found->second.device &&
         st.st_ino == found->second.inode && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
std::string ensured(std::string path) {
  if (path.empty()) return path;
  static std::mutex& checkedMutex = *new std::mutex;
  static auto& checked = *new std::map<std::string, CheckedFolder>;
  {
    std::lock_guard<std::mutex> lock(checkedMutex);
    if (stillChecked(path, checked)) return path;
  }
  Result<OwnFolder> folder = OwnFolder::makePrivate(path);
  struct stat st {};
  if (folder && ::fstat(folder->fd(), &st) == 0) {
    std::lock_guard<std::mutex> lock(checkedMutex);
    checked[path] = CheckedFolder{st.st_dev, st.st_ino};
  }
  if (!folder) {
    static std::mutex& saidMutex = *new std::mutex;
    static std::set<std::string>& said = *new std::set<std::string>;
    std::lock_guard<std::mutex> lock(saidMutex);
    if (said.insert(folder.error()).second)
      logLine("velmora: the home folder cannot be used: %s", folder.error().c_str());
  }
  return path;
}
std::string below(const std::string& home, const char* folder) { return home.empty() ? home : home + folder; }
std::string executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

namespace {
// Where the home is, made or checked by nobody yet.
std::string homeLocation() {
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
    // Without HOME (some service managers, env -i, launchers) the user's own home as
    // the system knows it: never a folder every user shares.
    std::string h = env("HOME");
    if (h.empty()) h = userDatabaseHome();
    if (!h.empty()) path = (h == "/" ? std::string() : h) + "/.local/share/velmora";
  }
  return path;
}
}  // namespace

std::string home() { return ensured(homeLocation()); }

std::string homeProblem() {
  const std::string home = homeLocation();
  if (home.empty())
    return "HOME is unset and the user database has no home folder for uid " + std::to_string(::geteuid());
  for (const char* folder : {"", "/Library", "/Library/Preferences", "/Documents", "/Caches"}) {
    Result<OwnFolder> checked = OwnFolder::makePrivate(home + folder);
    if (!checked) return checked.error();
  }
  return {};
}

void setHome(std::string path) {
  std::lock_guard<std::mutex> lock(pathMutex());
  homeOverride() = std::move(path);
}

std::string documents() { return ensured(below(home(), "/Documents")); }
std::string caches() { return ensured(below(home(), "/Caches")); }
std::string library() { return ensured(below(home(), "/Library")); }
std::string preferences() { return ensured(below(library(), "/Preferences")); }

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
