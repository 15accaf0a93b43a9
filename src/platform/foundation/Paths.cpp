#include "platform/foundation/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
// Folders this process has walked and found (or made) private, by the identity of what
// is at the path (a link of the user's is itself checked, and what it leads to) and of
// the folder found: asked for again, two stats show it is still that entry and that
// folder, still private, and the walk from "/" is spared (the accessors are called for
// every resource file looked up). A folder removed or put back by anyone is walked anew;
// each accessor asks for the folder above first, so every level is looked at.
struct CheckedFolder {
  dev_t entryDevice;
  ino_t entryInode;
  dev_t device;
  ino_t inode;
};
bool stillChecked(const std::string& path, const std::map<std::string, CheckedFolder>& checked) {
  auto found = checked.find(path);
  if (found == checked.end()) return false;
  struct stat entry {};
  struct stat st {};
  return ::lstat(path.c_str(), &entry) == 0 && entry.st_dev == found->second.entryDevice &&
         entry.st_ino == found->second.entryInode && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_dev == found->second.device && st.st_ino == found->second.inode && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}
std::mutex& checkedMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::map<std::string, CheckedFolder>& checkedFolders() {
  static auto& checked = *new std::map<std::string, CheckedFolder>;
  return checked;
}
// The folder at path, made private. A folder found usable earlier in the run that is
// not any more (its home swapped for another user's link, a folder above opened to
// others) is withdrawn: nothing is written there again in this run, and it is said once.
std::string ensured(std::string path) {
  if (path.empty()) return path;
  bool usedBefore = false;
  {
    std::lock_guard<std::mutex> lock(checkedMutex());
    if (stillChecked(path, checkedFolders())) return path;
    usedBefore = checkedFolders().erase(path) > 0;
  }
  Result<OwnFolder> folder = OwnFolder::makePrivate(path);
  struct stat entry {};
  struct stat st {};
  if (folder && ::lstat(path.c_str(), &entry) == 0 && ::fstat(folder->fd(), &st) == 0) {
    std::lock_guard<std::mutex> lock(checkedMutex());
    checkedFolders()[path] = CheckedFolder{entry.st_dev, entry.st_ino, st.st_dev, st.st_ino};
  }
  // In a folder withdrawn already: that was said.
  if (!folder && folder.error().find(kWithdrawnText) == std::string::npos) {
    static std::mutex& saidMutex = *new std::mutex;
    static std::set<std::string>& said = *new std::set<std::string>;
    std::lock_guard<std::mutex> lock(saidMutex);
    if (usedBefore) {
      withdrawFolder(path, folder.error());
      logLine("velmora: %s can no longer be used: %s; nothing more is written there in this run", path.c_str(),
              folder.error().c_str());
    } else if (said.insert(folder.error()).second) {
      logLine("velmora: the home folder cannot be used: %s", folder.error().c_str());
    }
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

namespace {
// Looking through the whole home at every start costs a listing and a stat of each of its
// entries: tens of thousands of product files, and whatever another user left in a home
// an earlier version kept open, set aside once and listed again at every start. It is
// needed only where another user may have added something since the last look:
//  - another user adds an entry to a folder only with write and search rights on it, and
//    reaches it by path only with search on every folder above: the home, 0700 without
//    access lists once the checks before are done, shuts everyone else out of all below;
//  - a descriptor another user opened inside while the home was open gives no more: the
//    rights are checked at each use against the folder's mode then, and a whole look
//    through leaves every folder 0700 (the program makes its folders so and never widens
//    one).
// So once the whole home has been looked through and left private (the record in Library
// names the home folder it was done for), a start looks through only what it finds open
// again: the home or a folder of its own that the checks before narrowed, with all below
// it. No record, one of another folder (a home copied or moved into place), or a look
// that left something undone means the whole home again. Unseen stays only what another
// user adds through a descriptor held since before the last look, in a folder below that
// the user opens by hand and closes again between two starts.
constexpr const char* kLookedThrough = "/Library/home-checked";

std::string recordText(const struct stat& home) {
  return "home folder looked through and private: device " + std::to_string(home.st_dev) + " inode " +
         std::to_string(home.st_ino) + "\n";
}

// The record as it stands, when it is a plain file of the user's alone.
std::string recordOf(const std::string& home) {
  Result<OwnFilePlace> place = locateOwnFile(home + kLookedThrough);
  if (!place) return {};
  const int fd = ::openat(place->folder.fd(), place->name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  Result<std::string> text = Result<std::string>::failure("");
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1)
    text = readFile(fd, place->path(), 4096);
  ::close(fd);
  return text.valueOr("");
}

// The home's own folders left open by an earlier version are narrowed, and what another
// user put in them while they were open is set aside: said in the log, a few by name.
// opened: the home and those of its folders the checks before found open and narrowed.
void repairHome(const std::string& home, const struct stat& homeFolder, const std::vector<std::string>& opened) {
  const bool lookedThrough = recordOf(home) == recordText(homeFolder);
  std::vector<std::string> tops;
  for (const std::string& folder : lookedThrough ? opened : std::vector<std::string>{home}) {
    const bool below =
        std::any_of(tops.begin(), tops.end(), [&](const std::string& top) { return folder.rfind(top + "/", 0) == 0; });
    if (!below) tops.push_back(folder);
  }
  TreeRepair repair;
  bool done = true;
  for (const std::string& top : tops) {
    Result<TreeRepair> part = makeOwnTreePrivate(top);
    if (!part) {  // the checks before said why
      done = false;
      continue;
    }
    repair.narrowed.insert(repair.narrowed.end(), part->narrowed.begin(), part->narrowed.end());
    repair.setAside.insert(repair.setAside.end(), part->setAside.begin(), part->setAside.end());
    repair.problems.insert(repair.problems.end(), part->problems.begin(), part->problems.end());
  }
  constexpr std::size_t kNamed = 5, kSetAsideNamed = 10;
  if (!repair.narrowed.empty()) {
    std::string named;
    for (std::size_t i = 0; i < repair.narrowed.size() && i < kNamed; ++i)
      named += (i ? ", " : "") + repair.narrowed[i];
    if (repair.narrowed.size() > kNamed) named += " and " + std::to_string(repair.narrowed.size() - kNamed) + " more";
    logLine("velmora: %zu folders of the home were open to other users and are now yours alone: %s",
            repair.narrowed.size(), named.c_str());
  }
  for (std::size_t i = 0; i < repair.setAside.size(); ++i) {
    if (i == kSetAsideNamed) {
      logLine("velmora: and %zu more entries of other users in the home were set aside the same way",
              repair.setAside.size() - kSetAsideNamed);
      break;
    }
    logLine("velmora: %s was put in the home by another user: set aside unread as %s", repair.setAside[i].first.c_str(),
            repair.setAside[i].second.c_str());
  }
  for (const std::string& problem : repair.problems) logLine("velmora: the home: %s", problem.c_str());
  // Something left undone is looked for again at the next start.
  if (!done || !repair.problems.empty())
    removeOwnEntry(home + kLookedThrough);
  else if (!lookedThrough)
    writeFileAtomically(home + kLookedThrough, recordText(homeFolder), {.ownerOnly = true, .durable = false});
}

// What to do about a home refused for reason.
std::string advice(const std::string& reason) {
  if (reason.find("chmod ") != std::string::npos) return {};  // the reason says what to run
  if (::geteuid() == 0 && reason.find(" belongs to user ") != std::string::npos)
    return std::string("; as root, give a home of root's own with --home") +
           (env("SUDO_USER").empty() ? "" : " (sudo -E keeps the user's HOME, sudo -H gives root's)");
  return " (give one of your own with --home)";
}
}  // namespace

std::string homeProblem() {
  const std::string home = homeLocation();
  if (home.empty())
    return "HOME is unset and the user database has no home folder for uid " + std::to_string(::geteuid());
  std::vector<std::string> opened;
  struct stat homeFolder {};
  for (const char* folder : {"", "/Library", "/Library/Preferences", "/Documents", "/Caches"}) {
    Result<OwnFolder> checked = OwnFolder::makePrivate(home + folder);
    if (!checked) return checked.error() + advice(checked.error());
    if (checked->narrowed()) opened.push_back(home + folder);
    if (*folder == '\0' && ::fstat(checked->fd(), &homeFolder) != 0) return home + ": " + std::strerror(errno);
  }
  repairHome(home, homeFolder, opened);
  return {};
}

void setHome(std::string path) {
  // A home chosen anew is looked at afresh, even one withdrawn earlier in the run.
  clearWithdrawnFolders();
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
