#pragma once
// A virtual X server (Xvfb) on a free display for the window cases, stopped with the
// case; VELMORA_OPEN_VIRTUAL_DISPLAY starts one and points SDL's x11 driver at it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::testing {

// A virtual X server on a free display, stopped by its process id.
struct VirtualDisplay {
  pid_t pid = -1;
  int readFd = -1;
  std::string display;
  std::string problem;
  bool missing = false;  // Xvfb is not installed: the one reason to skip a case

  explicit VirtualDisplay(const char* screen = "1280x1024x24") {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) {
      problem = "Xvfb is not installed";
      missing = true;
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      problem = "no pipe for Xvfb";
      return;
    }
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset", nullptr);
      _exit(127);
    }
    close(fds[1]);
    readFd = fds[0];  // kept open while the server runs: it may still write to it
    // Xvfb writes its display number and a newline once it listens; -noreset keeps it
    // from resetting (and refusing clients for a moment) whenever its last client leaves.
    std::string number;
    while (pid > 0 && number.find('\n') == std::string::npos) {
      pollfd p{readFd, POLLIN, 0};
      char buffer[16];
      ssize_t n = 0;
      if (poll(&p, 1, 60000) != 1 || (n = read(readFd, buffer, sizeof buffer)) <= 0) break;
      number.append(buffer, std::size_t(n));
    }
    if (number.find('\n') != std::string::npos)
      display = ":" + number.substr(0, number.find('\n'));
    else
      problem = "Xvfb did not start";
    if (problem.empty() && !accepting()) problem = "Xvfb on " + display + " accepts no connection";
  }
  // Whether the server completes an X connection setup (its answer awaited up to 10 s):
  // a connection that opens is not enough, a server may still refuse clients. The
  // display number comes once the server listens and is set up, so one try tells.
  bool accepting() const {
    std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    bool ok = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // Setup request: little-endian, protocol 11.0, no authorisation.
      const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      unsigned char reply = 0;
      pollfd p{s, POLLIN, 0};
      ok = write(s, setup, sizeof setup) == sizeof setup && poll(&p, 1, 10000) == 1 && read(s, &reply, 1) == 1 &&
           reply == 1;  // 1: success
    }
    close(s);
    return ok;
  }
  ~VirtualDisplay() {
    if (readFd >= 0) close(readFd);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// A window case's start: a virtual X server for SDL's x11 driver. The case skips only
// where no X server is installed; one that is installed and does not start fails it.
#define VELMORA_OPEN_VIRTUAL_DISPLAY(x)                                   \
  ::velmora::testing::VirtualDisplay x;                                   \
  if (x.missing) GTEST_SKIP() << "window host not tested: " << x.problem; \
  ASSERT_TRUE(x.problem.empty()) << x.problem;                            \
  setenv("DISPLAY", x.display.c_str(), 1);                                \
  setenv("SDL_VIDEODRIVER", "x11", 1)

}  // namespace velmora::testing
