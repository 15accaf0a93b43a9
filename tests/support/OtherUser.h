#pragma once
// Files, folders and links as another user of the computer would leave them, for the
// cases of what the program must refuse to follow, use or change.
//
//   kOtherUser                    uid and gid 65534 (nobody): the fixtures' owner
//   VELMORA_REQUIRE_ROOT()        in a test body: skips, saying why, when not run as root
//                                 (handing a file to another user takes root)
//   othersFolder(path, mode)      mkdir -p, then path is the other user's with that mode
//   othersLink(target, link)      a symbolic link the other user made
//   othersFile(path, text, mode)  a file of the other user's
//   ownerOf(path) / modeOf(path)  lstat's owner and permission bits (0 when missing)
//   setAccessList(path, list)     a POSIX access list on path (or its default list), written
//                                 as setfacl takes it: "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x"
//   hasAccessLists(path)          whether path has an access list or a default list
//   unlistedGroup()               a gid the group database does not list, nor is any user's
//   runInPrivateMounts(body)      body in a forked child with a private /tmp and a private
//                                 home folder of the user database (tmpfs): "" or a failure;
//                                 what the test runs from is kept there (keptInPrivateMounts)
//   OtherUserChild child(body)    body in a forked child that is another user (uid and gid,
//                                 no other groups), while the test goes on: child.pid() to
//                                 signal it, child.finish() for "" or its failure
//
// The tests run as root (here and in CI), and root may read and write anything: checks
// are on owners and modes, never on access errors.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/PrivateMounts.h"

namespace velmora::testing {

inline constexpr uid_t kOtherUser = 65534;

#define VELMORA_REQUIRE_ROOT()                                                            \
  do {                                                                                    \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to hand fixtures to another user"; \
  } while (0)

inline void othersFolder(const std::string& path, mode_t mode) {
  std::filesystem::create_directories(path);
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path << ": " << std::strerror(errno);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

inline void othersLink(const std::string& target, const std::string& link) {
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0) << link << ": " << std::strerror(errno);
}

inline void othersFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

inline uid_t ownerOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

inline unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

// The list as the kernel keeps it in the file's system.posix_acl_access (or _default)
// attribute: a version word, then a tag, permissions and id per entry, little-endian.
inline void setAccessList(const std::string& path, const std::string& list, bool defaults = false) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(2, 4);
  std::string::size_type at = 0;
  while (at < list.size()) {
    std::string::size_type end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(at, end - at);  // kind:id:rwx
    at = end + 1;
    const std::string::size_type first = entry.find(':'), second = entry.find(':', first + 1);
    ASSERT_NE(second, std::string::npos) << entry;
    const std::string id = entry.substr(first + 1, second - first - 1), rights = entry.substr(second + 1);
    const char kind = entry[0];
    const std::uint16_t tag = kind == 'u'   ? (id.empty() ? 0x01 : 0x02)
                              : kind == 'g' ? (id.empty() ? 0x04 : 0x08)
                              : kind == 'm' ? 0x10
                                            : 0x20;
    std::uint16_t permissions = 0;
    for (char c : rights) permissions |= c == 'r' ? 4 : c == 'w' ? 2 : c == 'x' ? 1 : 0;
    put(tag, 2);
    put(permissions, 2);
    put(id.empty() ? 0xffffffffu : static_cast<std::uint32_t>(std::strtoul(id.c_str(), nullptr, 10)), 4);
  }
  const char* name = defaults ? "system.posix_acl_default" : "system.posix_acl_access";
  ASSERT_EQ(::setxattr(path.c_str(), name, bytes.data(), bytes.size(), 0), 0)
      << path << ": " << list << ": " << std::strerror(errno);
}

inline bool hasAccessLists(const std::string& path) {
  return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 ||
         ::getxattr(path.c_str(), "system.posix_acl_default", nullptr, 0) >= 0;
}

inline gid_t unlistedGroup() {
  for (gid_t gid = 4244;; ++gid) {
    if (::getgrgid(gid)) continue;
    bool primary = false;
    ::setpwent();
    while (const struct passwd* user = ::getpwent()) primary = primary || user->pw_gid == gid;
    ::endpwent();
    if (!primary) return gid;
  }
}

// In the child of runInPrivateMounts: the paths of testRunPaths() that lay under the
// emptied folders and were bound back in (a clone in the user's home or under /tmp).
inline KeptPaths& keptInPrivateMounts() {
  static KeptPaths kept;
  return kept;
}

// In a forked child: hands text to the parent through the pipe's end fd and ends the
// child (status 2 when the text could not all be written).
[[noreturn]] inline void answerParent(int fd, const std::string& text) {
  const ssize_t written = ::write(fd, text.data(), text.size());
  ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 2);
}

// In a forked child: runs body and answers the parent with what it returned ("" or what
// went wrong), or with an exception's text.
[[noreturn]] inline void answerParentWithBody(int fd, const std::function<std::string()>& body) {
  std::string failure;
  try {
    failure = body();
  } catch (const std::exception& e) {
    failure = std::string("exception: ") + e.what();
  }
  answerParent(fd, failure);
}

// Runs body in a forked child that has its own mount namespace, in which /tmp and the
// home folder the user database gives the user are empty tmpfs: what the body makes and
// what the code under test writes there reaches neither the machine's shared /tmp nor
// the user's real home. What the test program runs from stays reachable at its own name
// (testRunPaths); a check of what was made there skips it (keptInPrivateMounts). The body
// returns "" or what went wrong; a child that cannot have the namespace returns "no
// private mounts: ..." (the caller skips, saying so).
inline std::string runInPrivateMounts(const std::function<std::string()>& body) {
  int answer[2];
  if (::pipe(answer) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  if (child == 0) {
    ::close(answer[0]);
    auto reply = [&](const std::string& text) { answerParent(answer[1], text); };
    const struct passwd* user = ::getpwuid(::geteuid());
    const std::string userHome = user && user->pw_dir ? user->pw_dir : "";
    if (::unshare(CLONE_NEWNS) != 0) reply(std::string("no private mounts: ") + std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      reply(std::string("no private mounts: ") + std::strerror(errno));
    if (userHome.empty() || userHome == "/") reply("no private mounts: the user database gives no home");
    const std::vector<std::string> keep = testRunPaths();
    if (std::string e = emptyFolderKeeping("/tmp", "1777", keep, &keptInPrivateMounts()); !e.empty())
      reply("no private mounts: " + e);
    if (std::string e = emptyFolderKeeping(userHome, "700", keep, &keptInPrivateMounts()); !e.empty())
      reply("no private mounts: the user's home: " + e);
    answerParentWithBody(answer[1], body);
  }
  ::close(answer[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(answer[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended abnormally (status " + std::to_string(status) + "): " + text;
  return text;
}

// Runs body in a forked child that has become another user (uid and gid `uid`, no
// supplementary groups) as a process of that user started afresh would be: its /proc
// folder is its own (dumpable), and it may not open what only root may. The test goes on
// meanwhile: pid() to signal it. finish() gives what body returned ("" or what went
// wrong), waiting for the child's end; a child that has not ended within a minute is
// killed, and finish() says so (the fault it shows is a wait that never ends).
class OtherUserChild {
 public:
  explicit OtherUserChild(const std::function<std::string()>& body, uid_t uid = kOtherUser) {
    int answer[2];
    if (::pipe2(answer, O_CLOEXEC) != 0) {
      failure_ = std::string("pipe: ") + std::strerror(errno);
      return;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
      failure_ = std::string("fork: ") + std::strerror(errno);
      ::close(answer[0]);
      ::close(answer[1]);
      return;
    }
    if (pid_ == 0) {
      ::close(answer[0]);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
        answerParent(answer[1], "cannot become uid " + std::to_string(uid) + ": " + std::strerror(errno));
      ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
      answerParentWithBody(answer[1], body);
    }
    ::close(answer[1]);
    answer_ = answer[0];
  }
  ~OtherUserChild() { finish(); }
  OtherUserChild(const OtherUserChild&) = delete;
  OtherUserChild& operator=(const OtherUserChild&) = delete;

  pid_t pid() const { return pid_; }

  std::string finish() {
    if (answer_ < 0) return failure_;
    std::string text;
    bool ended = false;
    char buffer[4096];
    for (int waited = 0; waited < 600;) {
      struct pollfd readable = {answer_, POLLIN, 0};
      const int ready = ::poll(&readable, 1, 100);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        ++waited;
        continue;
      }
      const ssize_t n = ::read(answer_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended = true;
        break;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
    ::close(answer_);
    answer_ = -1;
    if (!ended) ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    if (!ended)
      failure_ = "the child did not end within a minute (killed): " + text;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      failure_ = "the child ended abnormally (status " + std::to_string(status) + "): " + text;
    else
      failure_ = text;
    return failure_;
  }

 private:
  pid_t pid_ = -1;
  int answer_ = -1;
  std::string failure_;
};

}  // namespace velmora::testing
