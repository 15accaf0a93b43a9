#pragma once
// Moves the calling process into a new, empty network namespace (owned by a new user
// namespace, so no privilege is needed where unprivileged user namespaces are
// allowed) and changes its links, addresses and routes with ip(8).
//
//   enterPrivateNetwork          true once the process has its own namespace holding
//                                only a (down) loopback interface
//   kernelAllowsPrivateNetwork   whether the kernel lets a process have one at all,
//                                asked of a child forked for the purpose
//   VELMORA_ENTER_PRIVATE_NETWORK()   in a fixture's SetUp: enters the namespace; skips
//                                where the kernel refuses one; fails where the kernel
//                                allows one and only this process was refused
//   ipCommand                    "ip <arguments>", quietly; true on success
//   waitUntilLinkRuns            true once the named link is up and running (10 s at most)
//
// The kernel refuses a new user namespace to a process that has started a thread, so a
// suite that enters one runs each case in a process of its own: name it in the
// OWN_PROCESS list of its program's velmora_test (the test programs' main then runs
// each of its cases in a fresh copy of the program, and CTest has an entry per suite).
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace velmora::testing {

inline bool writeProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

inline bool enterPrivateNetwork() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  writeProcFile("/proc/self/setgroups", "deny");
  return writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// A forked child has one thread whatever its parent runs, so its answer is the
// kernel's own.
inline bool kernelAllowsPrivateNetwork() {
  const pid_t pid = fork();
  if (pid == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
  if (pid < 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs "ip <arguments>" quietly; true on success.
inline bool ipCommand(const std::string& arguments) {
  std::string command = "ip " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// ip(8) returns once a link is up, but the kernel's link watcher marks it running
// (IFF_RUNNING, what the program reads as "connected") later, from a work queue that
// holds such events back up to a second when others came just before, from any
// namespace of the machine. A case that means "the network is there" waits for it; the
// bound is only reached by a link that never runs.
inline bool linkIsRunning(const std::string& name) {
  int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  const bool running =
      ::ioctl(probe, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) && (request.ifr_flags & IFF_RUNNING);
  ::close(probe);
  return running;
}

inline bool waitUntilLinkRuns(const std::string& name, double seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!linkIsRunning(name)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polled: the flag comes with no event of its own here
  }
  return true;
}

}  // namespace velmora::testing

// A skip is only for a kernel that has no private networks: anywhere else a case that
// cannot enter one fails, so that it cannot go unrun in CI unseen.
#define VELMORA_ENTER_PRIVATE_NETWORK()                                                                  \
  do {                                                                                                   \
    if (!::velmora::testing::enterPrivateNetwork()) {                                                    \
      if (!::velmora::testing::kernelAllowsPrivateNetwork())                                             \
        GTEST_SKIP() << "no private network namespace on this kernel";                                   \
      FAIL() << "this kernel allows private network namespaces, but not to this process, which has "     \
                "started threads: the suite must run each case in a process of its own (OWN_PROCESS in " \
                "its program's velmora_test)";                                                           \
    }                                                                                                    \
  } while (false)
