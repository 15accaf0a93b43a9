#pragma once
// Moves the calling process into a new, empty network namespace (owned by a new user
// namespace, so no privilege is needed where unprivileged user namespaces are
// allowed) and changes its links, addresses and routes with ip(8). Call it before
// starting any thread. Tests skip when the kernel refuses.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::testing {

inline bool writeProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// True when the process now has a private network namespace holding only a
// (down) loopback interface.
inline bool enterPrivateNetwork() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  writeProcFile("/proc/self/setgroups", "deny");
  return writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// Runs "ip <arguments>" quietly; true on success.
inline bool ipCommand(const std::string& arguments) {
  std::string command = "ip " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace velmora::testing
