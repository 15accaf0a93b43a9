#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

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
constexpr int kMaximumLinks = 40;  // as the kernel's own limit on a path

bool rootOrSelf(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

// Others may add, remove or rename entries: write for the group or others, without the
// sticky bit that keeps each one's entries their own.
bool othersMayChange(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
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

OwnFolder::OwnFolder(OwnFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

OwnFolder::~OwnFolder() {
  if (fd_ >= 0) ::close(fd_);
}

Result<OwnFolder> OwnFolder::open(const std::string& path) { return walk(path, false, false); }
Result<OwnFolder> OwnFolder::makePrivate(const std::string& path) { return walk(path, true, false); }

Result<OwnFolder> OwnFolder::walk(const std::string& path, bool make, bool pastLink) {
  using Failure = Result<OwnFolder>;
  if (path.empty()) return Failure::failure("no folder named");
  std::string absolute = path;
  if (path[0] != '/') {
    std::error_code ec;
    absolute = std::filesystem::current_path(ec).string() + "/" + path;
    if (ec) return Failure::failure(path + ": " + ec.message());
  }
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
  bool ownersChecked = pastLink;
  int links = 0;
  // Checks a folder on the way, held open.
  auto folderOnTheWay = [&](int fd, const std::string& shown) -> Status {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Status::failure(shown + ": " + errnoText(errno));
    if (!S_ISDIR(st.st_mode)) return Status::failure(shown + " is not a folder");
    if (ownersChecked && !rootOrSelf(st.st_uid))
      return Status::failure(shown + " belongs to " + ownerDescription(st.st_uid));
    if (othersMayChange(st)) return Status::failure(shown + " can be changed by other users");
    return Status::success();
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
      ownersChecked = true;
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
  if (folder.get() < 0) return Failure::failure(herePath + ": " + errnoText(errno));
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0) return Failure::failure(herePath + ": " + errnoText(errno));
  if (st.st_uid != ::geteuid()) return Failure::failure(herePath + " belongs to " + ownerDescription(st.st_uid));
  if (make && (st.st_mode & 077) != 0) {
    if (::fchmod(folder.get(), st.st_mode & 07700) != 0)
      return Failure::failure(herePath + " cannot be made private: " + errnoText(errno));
    if (::fstat(folder.get(), &st) != 0 || (st.st_mode & 077) != 0)
      return Failure::failure(herePath + " cannot be made private (its file system keeps it open to others)");
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Failure::failure(herePath + " can be changed by other users");
  return OwnFolder(folder.release(), path);
}

Result<OwnFilePlace> locateOwnFile(const std::string& path) {
  using Failure = Result<OwnFilePlace>;
  std::string at = path;
  for (int links = 0; links <= kMaximumLinks; ++links) {
    auto [folderPath, name] = splitLast(at);
    if (name.empty() || name == "." || name == "..") return Failure::failure(at + " names no file");
    Result<OwnFolder> folder = OwnFolder::walk(folderPath, false, links > 0);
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

bool makeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

void makeNewFilesPrivate() { ::umask(077); }

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Control characters: a name that breaks the line-by-line lists and logs it is written to.
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace velmora
