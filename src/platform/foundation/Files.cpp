#include "platform/foundation/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/internal/OutputStreams.h"

namespace velmora {
namespace {
std::string errnoText(int err) { return std::strerror(err); }

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

Result<std::string> readFile(const std::string& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<std::string>::failure(path + ": " + errnoText(errno));
  Result<std::string> bytes = readFile(fd, path, maxBytes);
  ::close(fd);
  return bytes;
}

Result<std::string> readFile(int fd, const std::string& path, std::size_t maxBytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Result<std::string>::failure(path + ": not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Result<std::string>::failure(path + ": file too large");
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result<std::string>::failure(path + ": " + errnoText(errno));
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) return Result<std::string>::failure(path + ": file too large");
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// ------------------------------------------------------------------ the user's own

std::string ownerDescription(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  std::string name;
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) name = std::string(found->pw_name) + " ";
  return "user " + name + "(uid " + std::to_string(uid) + ")";
}

namespace {
constexpr int kMaximumLinks = 40;   // as the kernel's own limit on a path
constexpr int kMostTreeDepth = 64;  // folders below a tree's top that are looked into

bool rootOrSelf(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

// The group's name in the group database; "" when the database does not list it (one
// that cannot be read names it by number).
std::string listedGroupName(gid_t gid) {
  struct group entry {};
  struct group* found = nullptr;
  std::vector<char> buffer(1 << 16);
  int error;
  while ((error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 24))
    buffer.resize(buffer.size() * 2);
  if (error != 0) return "gid " + std::to_string(gid);
  return found ? std::string(found->gr_name) : std::string();
}

std::string groupName(gid_t gid) {
  const std::string name = listedGroupName(gid);
  return name.empty() ? "gid " + std::to_string(gid) : name;
}

// The users other than the effective user and root who may write where the group may:
// its listed members and the users whose primary group it is, by name. Asked once per
// group and user: no call finds users by primary group, so the whole user database is
// read, which is slow where it is remote.
std::vector<std::string> othersInGroup(gid_t gid) {
  static std::mutex& mutex = *new std::mutex;
  static auto& known = *new std::map<std::pair<uid_t, gid_t>, std::vector<std::string>>;
  const uid_t self = ::geteuid();
  std::lock_guard<std::mutex> lock(mutex);
  if (auto found = known.find({self, gid}); found != known.end()) return found->second;
  std::vector<std::string> names;
  auto add = [&names](const char* name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  };
  std::vector<char> buffer(1 << 16);
  struct group group {};
  struct group* listed = nullptr;
  int error;
  while ((error = ::getgrgid_r(gid, &group, buffer.data(), buffer.size(), &listed)) == ERANGE &&
         buffer.size() < (1u << 24))
    buffer.resize(buffer.size() * 2);
  if (error == 0 && listed) {
    for (char** member = listed->gr_mem; member && *member; ++member) {
      struct passwd entry {};
      struct passwd* user = nullptr;
      std::vector<char> userBuffer(16384);
      if (::getpwnam_r(*member, &entry, userBuffer.data(), userBuffer.size(), &user) == 0 && user &&
          (user->pw_uid == self || user->pw_uid == 0))
        continue;
      add(*member);
    }
  }
  std::vector<char> userBuffer(1 << 16);
  ::setpwent();
  for (;;) {
    struct passwd entry {};
    struct passwd* user = nullptr;
    error = ::getpwent_r(&entry, userBuffer.data(), userBuffer.size(), &user);
    if (error == ERANGE && userBuffer.size() < (1u << 24)) {
      userBuffer.resize(userBuffer.size() * 2);
      continue;
    }
    if (error != 0 || !user) break;
    if (user->pw_gid == gid && user->pw_uid != self && user->pw_uid != 0) add(user->pw_name);
  }
  ::endpwent();
  return known[{self, gid}] = names;
}

// A path as a shell reads it back: quoted when it holds anything but plain characters.
std::string shellWord(const std::string& path) {
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@%=", c) != nullptr;
  });
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Whether the group database lists the group. Who holds one it does not list cannot be
// known (a process may have it from elsewhere: a container's, a removed user's, one set
// by a service), so write for it counts as write for others.
bool groupListed(gid_t gid) { return !listedGroupName(gid).empty(); }

// Whether someone besides the user (and root) may be in the group.
bool othersMayBeIn(gid_t gid) { return !groupListed(gid) || !othersInGroup(gid).empty(); }

// POSIX access lists, as the kernel keeps them in a file's system.posix_acl_access and
// system.posix_acl_default attributes: a version word (2), then entries of a tag, its
// permissions and an id, little-endian.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";
struct AccessEntry {
  std::uint16_t tag = 0;
  std::uint16_t permissions = 0;
  std::uint32_t id = 0;
};
constexpr std::uint16_t kListUser = 0x02, kListGroupOwner = 0x04, kListGroup = 0x08, kListWrite = 02;

// The value of a list attribute of the file open at fd; nothing when it has none (its
// mode says all) or its file system keeps none. An O_PATH descriptor (a folder on the
// way, which may be search-only) has its attributes read through its /proc name.
std::optional<std::string> listAttribute(int fd, const char* name) {
  std::string bytes(4 + 8 * 16, '\0');
  for (;;) {
    ssize_t n = ::fgetxattr(fd, name, bytes.data(), bytes.size());
    if (n < 0 && errno == EBADF)
      n = ::getxattr(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, bytes.data(), bytes.size());
    if (n < 0 && errno == ERANGE && bytes.size() < (1u << 20)) {
      bytes.resize(bytes.size() * 4);
      continue;
    }
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(n));
    return bytes;
  }
}

std::vector<AccessEntry> accessListOf(int fd) {
  std::vector<AccessEntry> entries;
  const std::optional<std::string> bytes = listAttribute(fd, kAccessList);
  if (!bytes || bytes->size() < 4) return entries;
  auto word = [&](size_t at, size_t size) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[at + i])) << (8 * i);
    return value;
  };
  for (size_t at = 4; at + 8 <= bytes->size(); at += 8)
    entries.push_back(
        {static_cast<std::uint16_t>(word(at, 2)), static_cast<std::uint16_t>(word(at + 2, 2)), word(at + 4, 4)});
  return entries;
}

// Why others may add, remove or rename the entries of a folder (write for others, for a
// group someone else may be in, or for another user or such a group in its access list),
// with who may and what to run; "" when nobody else may. fd is the folder, open.
// stickyCounts: the sticky bit keeps each one's entries their own (a folder on the way);
// in the folder a file is written in, nobody else may add one at all.
std::string openToOthers(const std::string& shown, const struct stat& st, int fd, bool stickyCounts) {
  if (stickyCounts && (st.st_mode & S_ISVTX) != 0) return {};
  const bool everyone = (st.st_mode & S_IWOTH) != 0;
  // With an access list the group bits are its mask, the most its named users and groups
  // and the owning group may have: without write there, the list grants none.
  bool groupWrites = (st.st_mode & S_IWGRP) != 0;
  std::vector<std::string> listed;  // who else the list lets write
  if (groupWrites) {
    const std::vector<AccessEntry> list = accessListOf(fd);
    if (!list.empty()) groupWrites = false;
    for (const AccessEntry& entry : list) {
      if ((entry.permissions & kListWrite) == 0) continue;
      if (entry.tag == kListGroupOwner) groupWrites = true;
      if (entry.tag == kListUser && !rootOrSelf(entry.id)) listed.push_back(ownerDescription(entry.id));
      if (entry.tag == kListGroup && othersMayBeIn(entry.id)) listed.push_back("group " + groupName(entry.id));
    }
  }
  const std::vector<std::string> members = groupWrites ? othersInGroup(st.st_gid) : std::vector<std::string>();
  const bool unlisted = groupWrites && members.empty() && !groupListed(st.st_gid);
  const bool group = !members.empty() || unlisted;
  if (!everyone && !group && listed.empty()) return {};
  std::vector<std::string> who;
  if (everyone) who.push_back("every user of the computer may write in it");
  if (!everyone && !members.empty()) {
    std::string names;
    for (std::size_t i = 0; i < members.size() && i < 5; ++i) names += (i ? ", " : "") + members[i];
    if (members.size() > 5) names += " and " + std::to_string(members.size() - 5) + " more";
    who.push_back("the members of group " + groupName(st.st_gid) + " (" + names + ") may write in it");
  }
  if (!everyone && unlisted)
    who.push_back("group id " + std::to_string(st.st_gid) +
                  ", unknown to the group database (who holds it cannot be known), may write in it");
  if (!listed.empty()) {
    std::string names;
    for (std::size_t i = 0; i < listed.size(); ++i) names += (i ? ", " : "") + listed[i];
    who.push_back("its access list lets " + names + " write in it");
  }
  std::vector<std::string> commands;
  if (everyone || group)
    commands.push_back(std::string("chmod ") + (!everyone ? "g-w" : group ? "go-w" : "o-w") + " " + shellWord(shown));
  if (!listed.empty()) commands.push_back("setfacl -b " + shellWord(shown));
  std::string why, command;
  for (std::size_t i = 0; i < who.size(); ++i) why += (i ? "; " : "") + who[i];
  for (std::size_t i = 0; i < commands.size(); ++i) command += (i ? " and " : "") + commands[i];
  const std::string fix = st.st_uid == ::geteuid()
                              ? "run " + command
                              : "its owner, " + ownerDescription(st.st_uid) + ", can run " + command;
  return shown + " can be changed by other users: " + why + " (" + fix + ")";
}

// Whether the folder open at fd is wider than its owner's alone: a mode wider than 0700,
// an access list (its mask aside, the rights it names stay), or a default list, which
// the entries made in it would take whatever the umask.
bool widerThanOwners(int fd, const struct stat& st) {
  return (st.st_mode & 077) != 0 || listAttribute(fd, kAccessList) || listAttribute(fd, kDefaultList);
}

// Makes the folder open at fd (shown) its owner's alone: its lists removed, its mode
// 0700 (the set-id and sticky bits kept). "" when done, otherwise why not.
std::string narrowFolder(int fd, const struct stat& st, const std::string& shown) {
  for (const char* list : {kAccessList, kDefaultList})
    if (::fremovexattr(fd, list) != 0 && errno != ENODATA && errno != EOPNOTSUPP)
      return shown + " cannot be made private: " + errnoText(errno);
  if (::fchmod(fd, st.st_mode & 07700) != 0) return shown + " cannot be made private: " + errnoText(errno);
  struct stat now {};
  if (::fstat(fd, &now) != 0 || widerThanOwners(fd, now))
    return shown + " cannot be made private (its file system keeps it open to others)";
  return {};
}

// Folders withdrawn from use in this run, and why (absolute, normalised).
std::mutex& withdrawnMutex() {
  static std::mutex& m = *new std::mutex;
  return m;
}
std::vector<std::pair<std::string, std::string>>& withdrawnFolders() {
  static auto& folders = *new std::vector<std::pair<std::string, std::string>>;
  return folders;
}
std::atomic<bool> anyWithdrawn{false};

std::string absoluteNormal(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    p = std::filesystem::current_path(ec) / p;
  }
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

bool atOrBelow(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Fails when path (absolute and normalised) lies in a withdrawn folder.
Status notWithdrawn(const std::string& path) {
  if (!anyWithdrawn.load()) return Status::success();
  std::lock_guard<std::mutex> lock(withdrawnMutex());
  for (const auto& [folder, reason] : withdrawnFolders())
    if (atOrBelow(path, folder)) return Status::failure(folder + kWithdrawnText + reason);
  return Status::success();
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
  std::string::size_type slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// The folder part of path and its last component ("" when path ends with a slash).
std::pair<std::string, std::string> splitLast(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

Result<std::string> linkTarget(int folder, const std::string& name, const std::string& shownPath) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0) return Result<std::string>::failure(shownPath + ": " + errnoText(errno));
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};
}  // namespace

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), narrowed_(other.narrowed_) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    narrowed_ = other.narrowed_;
  }
  return *this;
}

OwnFolder::~OwnFolder() {
  if (fd_ >= 0) ::close(fd_);
}

Result<OwnFolder> OwnFolder::open(const std::string& path) { return walk(path, false); }
Result<OwnFolder> OwnFolder::makePrivate(const std::string& path) { return walk(path, true); }

Result<OwnFolder> OwnFolder::walk(const std::string& path, bool make, bool forOutput) {
  using Failure = Result<OwnFolder>;
  if (path.empty()) return Failure::failure("no folder named");
  std::string absolute = path;
  if (path[0] != '/') {
    std::error_code ec;
    absolute = std::filesystem::current_path(ec).string() + "/" + path;
    if (ec) return Failure::failure(path + ": " + ec.message());
  }
  if (Status used = notWithdrawn(absoluteNormal(absolute)); !used) return Failure::failure(used.error());
  // Components still to walk, the next one last.
  std::vector<std::string> ahead;
  auto push = [&ahead](const std::string& more) {
    std::vector<std::string> parts;
    std::string::size_type at = 0;
    while (at <= more.size()) {
      std::string::size_type slash = more.find('/', at);
      if (slash == std::string::npos) slash = more.size();
      std::string part = more.substr(at, slash - at);
      if (!part.empty() && part != ".") parts.push_back(std::move(part));
      at = slash + 1;
    }
    ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
  };
  push(absolute);

  Descriptor here(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (here.get() < 0) return Failure::failure("/: " + errnoText(errno));
  std::string herePath = "/";
  int links = 0;
  // Checks a folder on the way, held open: its owner could rename what it holds, and so
  // swap the rest of the way, as could those who may write in it.
  auto folderOnTheWay = [&](int fd, const std::string& shown) -> Status {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Status::failure(shown + ": " + errnoText(errno));
    if (!S_ISDIR(st.st_mode)) return Status::failure(shown + " is not a folder");
    // An output goes wherever the user may write, as a redirect does: what it makes is a
    // new file in the folder held open, whoever renames what is on the way.
    if (forOutput) return notWithdrawn(shown);
    if (std::string open = openToOthers(shown, st, fd, true); !open.empty()) return Status::failure(open);
    if (!rootOrSelf(st.st_uid))
      return Status::failure(shown + " belongs to " + ownerDescription(st.st_uid) + ", who can rename what it holds");
    return notWithdrawn(shown);
  };
  if (Status root = folderOnTheWay(here.get(), "/"); !root) return Failure::failure(root.error());

  while (!ahead.empty()) {
    std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name == "..") {
      Descriptor up(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (up.get() < 0) return Failure::failure(herePath + "/..: " + errnoText(errno));
      herePath = parentOf(herePath);
      if (Status parent = folderOnTheWay(up.get(), herePath); !parent) return Failure::failure(parent.error());
      here = std::move(up);
      continue;
    }
    const std::string shown = joined(herePath, name);
    struct stat st {};
    if (::fstatat(here.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !make) return Failure::failure(shown + ": " + errnoText(errno));
      // Made here, it is ours and 0700 (before the umask): checked as any other below.
      if (::mkdirat(here.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return Failure::failure(shown + ": " + errnoText(errno));
      if (::fstatat(here.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Failure::failure(shown + ": " + errnoText(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      if (!rootOrSelf(st.st_uid))
        return Failure::failure(shown + " is a link another user made (" + ownerDescription(st.st_uid) + ")");
      if (++links > kMaximumLinks) return Failure::failure(path + ": " + errnoText(ELOOP));
      Result<std::string> target = linkTarget(here.get(), name, shown);
      if (!target) return Failure::failure(target.error());
      if (target->empty()) return Failure::failure(shown + ": " + errnoText(ENOENT));
      if ((*target)[0] == '/') {
        here = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (here.get() < 0) return Failure::failure("/: " + errnoText(errno));
        herePath = "/";
      }
      push(*target);
      continue;
    }
    // O_NOFOLLOW: a link put in its place since it was looked at is refused, not followed.
    Descriptor next(::openat(here.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      if (errno == ENOTDIR || errno == ELOOP) return Failure::failure(shown + " is not a folder");
      return Failure::failure(shown + ": " + errnoText(errno));
    }
    if (!ahead.empty()) {
      if (Status onTheWay = folderOnTheWay(next.get(), shown); !onTheWay) return Failure::failure(onTheWay.error());
    }
    here = std::move(next);
    herePath = shown;
  }

  // The folder itself, opened for real (an O_PATH descriptor can neither be synced nor
  // have its mode changed).
  Descriptor folder(::openat(here.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder the user may write in but not list (a drop box) takes an output all the same.
  if (folder.get() < 0 && forOutput && errno == EACCES) folder = std::move(here);
  if (folder.get() < 0) return Failure::failure(herePath + ": " + errnoText(errno));
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0) return Failure::failure(herePath + ": " + errnoText(errno));
  if (forOutput) {
    if (!S_ISDIR(st.st_mode)) return Failure::failure(herePath + " is not a folder");
    if (Status used = notWithdrawn(herePath); !used) return Failure::failure(used.error());
    return OwnFolder(folder.release(), path);
  }
  if (st.st_uid != ::geteuid()) return Failure::failure(herePath + " belongs to " + ownerDescription(st.st_uid));
  bool narrowed = false;
  if (make && widerThanOwners(folder.get(), st)) {
    if (std::string failed = narrowFolder(folder.get(), st, herePath); !failed.empty()) return Failure::failure(failed);
    if (::fstat(folder.get(), &st) != 0) return Failure::failure(herePath + ": " + errnoText(errno));
    narrowed = true;
  }
  if (std::string open = openToOthers(herePath, st, folder.get(), false); !open.empty()) return Failure::failure(open);
  if (Status used = notWithdrawn(herePath); !used) return Failure::failure(used.error());
  OwnFolder found(folder.release(), path);
  found.narrowed_ = narrowed;
  return found;
}

Result<OwnFilePlace> locateOwnFile(const std::string& path) {
  using Failure = Result<OwnFilePlace>;
  std::string at = path;
  for (int links = 0; links <= kMaximumLinks; ++links) {
    auto [folderPath, name] = splitLast(at);
    if (name.empty() || name == "." || name == "..") return Failure::failure(at + " names no file");
    Result<OwnFolder> folder = OwnFolder::walk(folderPath, false);
    if (!folder) return Failure::failure(folder.error());
    struct stat st {};
    if (::fstatat(folder->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Failure::failure(at + ": " + errnoText(errno));
      return OwnFilePlace{std::move(*folder), name};
    }
    if (!S_ISLNK(st.st_mode)) return OwnFilePlace{std::move(*folder), name};
    if (!rootOrSelf(st.st_uid))
      return Failure::failure(at + " is a link another user made (" + ownerDescription(st.st_uid) + ")");
    Result<std::string> target = linkTarget(folder->fd(), name, at);
    if (!target) return Failure::failure(target.error());
    if (target->empty()) return Failure::failure(at + ": " + errnoText(ENOENT));
    at = (*target)[0] == '/' ? *target : joined(folderPath, *target);
  }
  return Failure::failure(path + ": " + errnoText(ELOOP));
}

Status writeFileAtomically(const std::string& linkOrPath, std::string_view bytes, WriteOptions options) {
  static std::atomic<unsigned> counter{0};
  // Through a link the write replaces its target: renaming over the link would leave the
  // target stale.
  Result<OwnFilePlace> place = locateOwnFile(linkOrPath);
  if (!place) return Status::failure(place.error());
  const int folder = place->folder.fd();
  const std::string tmp = place->name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const std::string shownTmp = place->folder.file(tmp);
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const mode_t mode = options.ownerOnly ? 0600 : 0644;
  int fd = ::openat(folder, tmp.c_str(), flags, mode);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crashed process that had this one's number; the folder is the user's.
    ::unlinkat(folder, tmp.c_str(), 0);
    fd = ::openat(folder, tmp.c_str(), flags, mode);
  }
  if (fd < 0) return Status::failure(shownTmp + ": " + errnoText(errno));
  // Exactly 0600 before a byte is written, whatever the umask gave.
  if ((options.ownerOnly && ::fchmod(fd, 0600) != 0) || !writeAll(fd, bytes) || (options.durable && ::fsync(fd) != 0)) {
    int err = errno;
    ::close(fd);
    ::unlinkat(folder, tmp.c_str(), 0);
    return Status::failure(shownTmp + ": " + errnoText(err));
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlinkat(folder, tmp.c_str(), 0);
    return Status::failure(shownTmp + ": " + errnoText(err));
  }
  if (::renameat(folder, tmp.c_str(), folder, place->name.c_str()) != 0) {
    int err = errno;
    ::unlinkat(folder, tmp.c_str(), 0);
    return Status::failure(place->path() + ": " + errnoText(err));
  }
  // Make the rename itself durable.
  if (options.durable) ::fsync(folder);
  return Status::success();
}

Status appendToOwnFile(const std::string& path, std::string_view bytes) {
  Result<OwnFilePlace> place = locateOwnFile(path);
  if (!place) return Status::failure(place.error());
  Descriptor fd(
      ::openat(place->folder.fd(), place->name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Status::failure(place->path() + ": " + errnoText(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Status::failure(place->path() + ": " + errnoText(errno));
  if (!S_ISREG(st.st_mode)) return Status::failure(place->path() + ": not a regular file");
  if (st.st_uid != ::geteuid()) return Status::failure(place->path() + " belongs to " + ownerDescription(st.st_uid));
  // Appended to, a file another name also leads to would change there too.
  if (st.st_nlink > 1)
    return Status::failure(place->path() + " has another name too (a hard link to a file elsewhere); not written");
  if (!writeAll(fd.get(), bytes)) return Status::failure(place->path() + ": " + errnoText(errno));
  return Status::success();
}

Result<int> createOwnFile(const std::string& path) {
  Result<OwnFilePlace> place = locateOwnFile(path);
  if (!place) return Result<int>::failure(place.error());
  // Whatever was there (another user's file kept its own mode) goes: the new one is made.
  if (::unlinkat(place->folder.fd(), place->name.c_str(), 0) != 0 && errno != ENOENT)
    return Result<int>::failure(place->path() + ": " + errnoText(errno));
  int fd =
      ::openat(place->folder.fd(), place->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result<int>::failure(place->path() + ": " + errnoText(errno));
  return fd;
}

Status removeOwnFile(const std::string& path) {
  Result<OwnFilePlace> place = locateOwnFile(path);
  if (!place) return Status::failure(place.error());
  if (::unlinkat(place->folder.fd(), place->name.c_str(), 0) != 0 && errno != ENOENT)
    return Status::failure(place->path() + ": " + errnoText(errno));
  return Status::success();
}

namespace {
// The checked folder holding the entry at path, and the entry's name there.
Result<std::pair<OwnFolder, std::string>> entryPlace(const std::string& path) {
  using Failure = Result<std::pair<OwnFolder, std::string>>;
  auto [folderPath, name] = splitLast(path);
  if (name.empty() || name == "." || name == "..") return Failure::failure(path + " names no entry of a folder");
  Result<OwnFolder> folder = OwnFolder::open(folderPath);
  if (!folder) return Failure::failure(folder.error());
  return std::make_pair(std::move(folder.value()), std::move(name));
}
}  // namespace

Status moveOwnEntry(const std::string& from, const std::string& to) {
  auto source = entryPlace(from);
  if (!source) return Status::failure(source.error());
  auto destination = entryPlace(to);
  if (!destination) return Status::failure(destination.error());
  if (::renameat(source->first.fd(), source->second.c_str(), destination->first.fd(), destination->second.c_str()) != 0)
    return Status::failure(from + " -> " + to + ": " + errnoText(errno));
  return Status::success();
}

Status removeOwnEntry(const std::string& path) {
  auto place = entryPlace(path);
  if (!place) return Status::failure(place.error());
  if (::unlinkat(place->first.fd(), place->second.c_str(), 0) != 0 && errno != ENOENT)
    return Status::failure(path + ": " + errnoText(errno));
  return Status::success();
}

bool makeDirectories(const std::string& path) { return OwnFolder::makePrivate(path).ok(); }

namespace {
// The entries of the folder open at fd, by name; shown names it in failures.
Result<std::vector<FolderEntry>> entriesOf(int fd, const std::string& shown) {
  using Failure = Result<std::vector<FolderEntry>>;
  // The copy shares the position of fd: rewound before it is read.
  int copy = ::dup(fd);
  DIR* folder = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!folder) {
    const int err = errno;
    if (copy >= 0) ::close(copy);
    return Failure::failure(shown + ": " + errnoText(err));
  }
  ::rewinddir(folder);
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (!entry) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    FolderEntry::Kind kind = S_ISREG(st.st_mode)   ? FolderEntry::Kind::File
                             : S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder
                             : S_ISLNK(st.st_mode) ? FolderEntry::Kind::Link
                                                   : FolderEntry::Kind::Other;
    entries.push_back({name, kind, st.st_uid});
  }
  const int err = errno;
  ::closedir(folder);
  if (err != 0) return Failure::failure(shown + ": " + errnoText(err));
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

void collectOwnFiles(int fd, const std::string& prefix, int depth, std::vector<std::string>& files) {
  Result<std::vector<FolderEntry>> entries = entriesOf(fd, prefix);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (entry.owner != ::geteuid()) continue;
    const std::string relative = prefix.empty() ? entry.name : prefix + "/" + entry.name;
    if (entry.kind == FolderEntry::Kind::File) files.push_back(relative);
    if (entry.kind != FolderEntry::Kind::Folder || depth >= kMostTreeDepth) continue;
    Descriptor folder(::openat(fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    collectOwnFiles(folder.get(), relative, depth + 1, files);
  }
}

// Removes the entry name of the folder open at fd and, when it is a folder of the
// user's, everything in it first; no link is followed.
Status removeEntry(int fd, const std::string& name, const std::string& shown, int depth) {
  struct stat st {};
  if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Status::success() : Status::failure(shown + ": " + errnoText(errno));
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
      return Status::failure(shown + ": " + errnoText(errno));
    return Status::success();
  }
  if (st.st_uid != ::geteuid()) return Status::failure(shown + " belongs to " + ownerDescription(st.st_uid) + "; left");
  if (depth > kMostTreeDepth) return Status::failure(shown + ": more than 64 folders deep; left");
  // O_NOFOLLOW: a link put in its place since is not followed; what is opened is checked.
  Descriptor folder(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) return Status::failure(shown + ": " + errnoText(errno));
  struct stat opened {};
  if (::fstat(folder.get(), &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
    return Status::failure(shown + " changed while it was removed; left");
  // Nobody else adds to it while it is emptied.
  if ((opened.st_mode & 077) != 0) ::fchmod(folder.get(), opened.st_mode & 07700);
  Result<std::vector<FolderEntry>> entries = entriesOf(folder.get(), shown);
  if (!entries) return Status::failure(entries.error());
  Status first = Status::success();
  for (const FolderEntry& entry : *entries) {
    Status removed = removeEntry(folder.get(), entry.name, joined(shown, entry.name), depth + 1);
    if (!removed && first) first = removed;
  }
  if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT && first)
    first = Status::failure(shown + ": " + errnoText(errno));
  return first;
}

// Renames another user's entry name of the folder open at fd to "<name> (another user's)"
// (or "... 2)" and on), beside it; "" when it cannot be.
std::string setAside(int fd, const std::string& name) {
  // A name the program never takes: no identifier, hash or file of its has a space.
  std::string base = name.substr(0, 200);
  for (int n = 1; n <= 100; ++n) {
    const std::string kept = base + kSetAsideSuffix + (n == 1 ? std::string() : " " + std::to_string(n)) + ")";
    if (::renameat2(fd, name.c_str(), fd, kept.c_str(), RENAME_NOREPLACE) == 0) return kept;
    if (errno != EEXIST) return {};
  }
  return {};
}

void repairTree(int fd, const std::string& shown, int depth, TreeRepair& repair) {
  Result<std::vector<FolderEntry>> entries = entriesOf(fd, shown);
  if (!entries) {
    repair.problems.push_back(entries.error());
    return;
  }
  for (const FolderEntry& entry : *entries) {
    const std::string at = joined(shown, entry.name);
    if (!rootOrSelf(entry.owner)) {
      if (entry.name.find(kSetAsideSuffix) != std::string::npos) continue;  // set aside at an earlier start
      if (std::string kept = setAside(fd, entry.name); !kept.empty())
        repair.setAside.emplace_back(at, joined(shown, kept));
      else
        repair.problems.push_back(at + ", another user's, could not be set aside: " + errnoText(errno));
      continue;
    }
    if (entry.kind != FolderEntry::Kind::Folder || entry.owner != ::geteuid()) continue;
    if (depth >= kMostTreeDepth) {
      repair.problems.push_back(at + ": more than 64 folders deep; not looked into");
      continue;
    }
    Descriptor folder(::openat(fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0) {
      repair.problems.push_back(at + ": " + errnoText(errno));
      continue;
    }
    if (st.st_uid != ::geteuid()) continue;  // swapped since it was listed: seen at the next start
    // Narrowed before it is read: nothing is added to it afterwards.
    if (widerThanOwners(folder.get(), st)) {
      if (std::string failed = narrowFolder(folder.get(), st, at); failed.empty())
        repair.narrowed.push_back(at);
      else
        repair.problems.push_back(failed);
    }
    repairTree(folder.get(), at, depth + 1, repair);
  }
}
}  // namespace

Result<std::vector<FolderEntry>> listOwnFolder(const std::string& path) {
  Result<OwnFolder> folder = OwnFolder::open(path);
  if (!folder) return Result<std::vector<FolderEntry>>::failure(folder.error());
  return entriesOf(folder->fd(), path);
}

std::vector<std::string> listOwnFilesBelow(const std::string& path) {
  std::vector<std::string> files;
  if (Result<OwnFolder> folder = OwnFolder::open(path)) collectOwnFiles(folder->fd(), "", 0, files);
  std::sort(files.begin(), files.end());
  return files;
}

Status removeOwnTree(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto [folderPath, name] = splitLast(trimmed);
  if (name.empty() || name == "." || name == "..") return Status::failure(path + " names no entry of a folder");
  Result<OwnFolder> folder = OwnFolder::open(folderPath);
  if (!folder) {
    // A folder that is not there holds nothing to remove.
    struct stat st {};
    if (::lstat(folderPath.c_str(), &st) != 0 && errno == ENOENT) return Status::success();
    return Status::failure(folder.error());
  }
  return removeEntry(folder->fd(), name, trimmed, 0);
}

Result<std::string> setAsideEntry(const OwnFolder& folder, const std::string& name) {
  if (std::string kept = setAside(folder.fd(), name); !kept.empty()) return kept;
  return Result<std::string>::failure(folder.file(name) + " could not be set aside: " + errnoText(errno));
}

Result<TreeRepair> makeOwnTreePrivate(const std::string& path) {
  Result<OwnFolder> top = OwnFolder::makePrivate(path);
  if (!top) return Result<TreeRepair>::failure(top.error());
  TreeRepair repair;
  repairTree(top->fd(), path, 0, repair);
  return repair;
}

void withdrawFolder(const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> lock(withdrawnMutex());
  withdrawnFolders().emplace_back(absoluteNormal(path), reason);
  anyWithdrawn = true;
}

void clearWithdrawnFolders() {
  std::lock_guard<std::mutex> lock(withdrawnMutex());
  withdrawnFolders().clear();
  anyWithdrawn = false;
}

Result<UniqueFile> createUniqueFile(int folderFd, std::string_view stem, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  // Room for ".tmp-<pid>-<16 hex digits>" within a name's 255 bytes.
  const std::string base = std::string(stem.substr(0, 200)) + ".tmp-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) random = 0;
    random ^= counter++;
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random));
    std::string name = base + suffix;
    int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return UniqueFile{fd, std::move(name)};
    // Someone else's entry under that name stays as it is: another name is drawn.
    const int err = errno;
    if (err != EEXIST) return Result<UniqueFile>::failure(std::string(stem) + ": " + errnoText(err));
  }
  return Result<UniqueFile>::failure(std::string(stem) + ": no free name for a new file beside it");
}

Result<int> createFreshFile(const OwnFolder& folder, const std::string& name) {
  // The folder is the user's alone: nothing can stand under the name again between the
  // removal and the exclusive creation.
  if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT)
    return Result<int>::failure(folder.file(name) + ": " + errnoText(errno));
  int fd = ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result<int>::failure(folder.file(name) + ": " + errnoText(errno));
  return fd;
}

namespace {
// Hands an open output to write(), then closes it; the first failure is the result.
Status writeInto(int fd, const std::string& shown, const std::function<Status(std::FILE*)>& write) {
  std::FILE* file = internal::openOutputStream(fd, shown);
  if (!file) return Status::failure(shown + ": " + errnoText(errno));
  Status written = write(file);
  const bool flushed = std::fflush(file) == 0;
  const int err = errno;
  const bool closed = std::fclose(file) == 0;
  if (internal::lastWaitAbandoned()) return Status::failure(shown + internal::kAbandonedText);
  if (!written) return written;
  if (!flushed || !closed) return Status::failure(shown + ": " + errnoText(flushed ? errno : err));
  return Status::success();
}

// The umask makeNewFilesPrivate found, the user's (-1: not called).
std::atomic<int> userUmask{-1};
}  // namespace

Status writeOutputFile(const std::string& path, const std::function<Status(std::FILE*)>& write) {
  // What a shell opened for the program (>, >>, |) is written into as it stands: the
  // link /proc/self/fd/N leads to a name that is not the file's (a pipe's "pipe:[874368]")
  // or to a file that replacing would empty of what it held.
  if (std::optional<int> own = internal::ownDescriptorNamed(path)) {
    Result<int> fd = internal::openOwnDescriptor(*own, path);
    if (!fd) return Status::failure(fd.error());
    return writeInto(*fd, path, write);
  }
  std::string at = path;
  for (int links = 0; links <= kMaximumLinks; ++links) {
    auto [folderPath, name] = splitLast(at);
    if (name.empty() || name == "." || name == "..") return Status::failure(at + " names no file");
    Result<OwnFolder> folder = OwnFolder::walk(folderPath, false, true);
    if (!folder) return Status::failure(folder.error());
    const std::string shown = folder->file(name);
    struct stat st {};
    const bool missing = ::fstatat(folder->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    // Another process's descriptor (/proc/<pid>/fd/N): its link's text is no path to
    // follow. A pipe's "pipe:[...]" names no file, and a file replaced at its path would
    // leave the process writing into the old one, nameless.
    if ((missing || S_ISLNK(st.st_mode)) && internal::isProcessFileSystem(folder->fd())) {
      Result<int> held = internal::openProcessLink(folder->fd(), name, shown);
      if (!held) return Status::failure(held.error());
      return writeInto(*held, shown, write);
    }
    if (missing && errno != ENOENT) return Status::failure(shown + ": " + errnoText(errno));
    if (!missing && S_ISLNK(st.st_mode)) {
      if (!rootOrSelf(st.st_uid))
        return Status::failure(shown + " is a link another user made (" + ownerDescription(st.st_uid) + ")");
      Result<std::string> target = linkTarget(folder->fd(), name, shown);
      if (!target) return Status::failure(target.error());
      if (target->empty()) return Status::failure(shown + ": " + errnoText(ENOENT));
      at = (*target)[0] == '/' ? *target : joined(folderPath, *target);
      continue;
    }
    if (!missing && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
      // A device or a pipe takes the bytes as they come; what stands there stays. Another
      // user's (a pipe left where the user's picture was to go, a terminal) gets nothing.
      if (!rootOrSelf(st.st_uid)) return Status::failure(shown + " belongs to " + ownerDescription(st.st_uid));
      Result<int> device = internal::openDeviceForOutput(folder->fd(), name, shown, S_ISFIFO(st.st_mode));
      if (!device) return Status::failure(device.error());
      Descriptor fd(*device);
      struct stat opened {};
      if (::fstat(fd.get(), &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
        return Status::failure(shown + " changed while it was opened; not written");
      return writeInto(fd.release(), shown, write);
    }
    if (!missing) {
      if (S_ISDIR(st.st_mode)) return Status::failure(shown + " is a folder");
      if (S_ISBLK(st.st_mode)) return Status::failure(shown + " is a disk; not written");
      if (!S_ISREG(st.st_mode)) return Status::failure(shown + " is not a file");
      if (st.st_uid != ::geteuid()) return Status::failure(shown + " belongs to " + ownerDescription(st.st_uid));
    }
    // Made as a new file would be by any program (0666 less the umask). What fails is
    // said of the file the user named: the temporary one is the program's affair.
    Result<UniqueFile> fresh = createUniqueFile(folder->fd(), name, 0666);
    if (!fresh) return Status::failure(folder->file(fresh.error()));
    const std::string temporary = fresh->name;
    auto discard = [&](Status failure) {
      ::unlinkat(folder->fd(), temporary.c_str(), 0);
      return failure;
    };
    // The mode a redirect's file would have: the user's umask, not the one that keeps the
    // home private; over a file of the user's, its mode and group, which a redirect
    // writing into it keeps (a file made private stays private, one shared stays shared).
    const int umaskFound = userUmask.load();
    if (!missing || umaskFound >= 0) {
      const mode_t mode = !missing ? (st.st_mode & 0777) : (0666 & ~static_cast<mode_t>(umaskFound));
      if (!missing)
        (void)!::fchown(fresh->fd, static_cast<uid_t>(-1), st.st_gid);  // a group the user is not in stays as made
      if (::fchmod(fresh->fd, mode) != 0) {
        const int err = errno;
        ::close(fresh->fd);
        return discard(Status::failure(shown + ": " + errnoText(err)));
      }
    }
    if (Status written = writeInto(fresh->fd, shown, write); !written) return discard(written);
    // Over a missing name, only while it is still missing: a file someone made there
    // meanwhile is not replaced.
    int renamed = missing ? ::renameat2(folder->fd(), temporary.c_str(), folder->fd(), name.c_str(), RENAME_NOREPLACE)
                          : ::renameat(folder->fd(), temporary.c_str(), folder->fd(), name.c_str());
    if (renamed != 0 && missing && errno == EINVAL)  // a file system that cannot say so
      renamed = ::renameat(folder->fd(), temporary.c_str(), folder->fd(), name.c_str());
    if (renamed != 0) {
      const int err = errno;
      return discard(Status::failure(err == EEXIST ? shown + " was made by someone else meanwhile; not replaced"
                                                   : shown + ": " + errnoText(err)));
    }
    return Status::success();
  }
  return Status::failure(path + ": " + errnoText(ELOOP));
}

void makeNewFilesPrivate() { userUmask.store(static_cast<int>(::umask(077))); }

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Control characters: a name that breaks the line-by-line lists and logs it is written to.
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace velmora
