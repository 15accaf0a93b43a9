#pragma once
// A private local network with its own service-discovery daemons, for the tests of
// service browsing and publishing and of the desktop-program link.
//
//   DiscoveryNetwork net;  net.start()   moves the process into new network, mount and
//                         host-name namespaces (call before any thread starts) holding lo
//                         and a veth pair whose v0 carries kHostAddress (127.0.0.5, with
//                         loopback addresses allowed off lo), mounts a private /run,
//                         writes the daemons' configurations and starts a D-Bus system bus
//                         and an Avahi daemon bound to v0 only, once v0 runs; false with
//                         problem() when the kernel, the tools or the daemons refuse
//   unavailable()         after a false start(): whether this machine cannot have such a
//                         network at all (no daemons installed, no private namespaces), the
//                         one reason for a case to skip rather than fail
//   ~DiscoveryNetwork     stops both daemons by their process ids
//
// The host name is kHostName, so the device's discovery name is predictable. Nothing of
// the machine's own network, buses or /run is touched.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CleanState.h"
#include "support/PrivateMounts.h"
#include "support/PrivateNetwork.h"

extern char** environ;

namespace velmora::testing {

class DiscoveryNetwork {
 public:
  static constexpr const char* kHostName = "velmoradesk";
  static constexpr const char* kHostAddress = "127.0.0.5";
  // Where every test program looks for the system bus (see CleanState.h).
  static constexpr const char* kBusSocket = kTestSystemBusSocket;

  DiscoveryNetwork() = default;
  DiscoveryNetwork(const DiscoveryNetwork&) = delete;
  DiscoveryNetwork& operator=(const DiscoveryNetwork&) = delete;
  ~DiscoveryNetwork() {
    stopDaemon(avahiPid_);
    stopDaemon(busPid_);
  }

  const std::string& problem() const { return why_; }
  bool unavailable() const { return unavailable_; }

  bool start() {
    const char* busDaemon = "/usr/bin/dbus-daemon";
    const char* avahiDaemon = "/usr/sbin/avahi-daemon";
    if (access(busDaemon, X_OK) != 0 || access(avahiDaemon, X_OK) != 0) {
      unavailable_ = true;
      return refuse("dbus-daemon or avahi-daemon is not installed (scripts/install-deps.sh)");
    }
    // As root, no user namespace: the daemon hands its runtime folder to its own user,
    // which a one-user mapping cannot express.
    if (geteuid() == 0) {
      if (unshare(CLONE_NEWNET | CLONE_NEWNS | CLONE_NEWUTS) != 0) {
        unavailable_ = true;
        return refuse("no private network namespace: " + errorText());
      }
    } else {
      if (!enterPrivateNetwork()) {
        unavailable_ = !kernelAllowsPrivateNetwork();
        return refuse(unavailable_ ? "no private network namespace on this kernel"
                                   : "a private network namespace is refused to this process, which has "
                                     "started threads: start the network before any");
      }
      if (unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0) return refuse("no private mount namespace: " + errorText());
    }
    // Private before anything is mounted, so that nothing reaches the machine's /run.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return refuse("mounts cannot be made private: " + errorText());
    // What the test runs from stays reachable should it lie under /run.
    if (std::string e = emptyFolderKeeping("/run", "755", testRunPaths()); !e.empty())
      return refuse("no private /run: " + e);
    if (sethostname(kHostName, std::char_traits<char>::length(kHostName)) != 0)
      return refuse("the host name cannot be set: " + errorText());
    if (!ipCommand("link set lo up") || !ipCommand("link add v0 type veth peer name v1") ||
        !ipCommand("link set v1 up") || !ipCommand("link set v0 up"))
      return refuse("ip(8) cannot build the veth pair");
    for (const char* link : {"all", "v0", "v1"})
      writeProcFile((std::string("/proc/sys/net/ipv4/conf/") + link + "/route_localnet").c_str(), "1");
    if (!ipCommand(std::string("addr add ") + kHostAddress + "/32 dev v0"))
      return refuse("ip(8) cannot give v0 its address");
    // The daemon starts on a running link, as on a machine whose network is up.
    if (!waitUntilLinkRuns("v0")) return refuse("the link v0 never came up");

    mkdir("/run/dbus", 0755);
    mkdir("/run/velmora-discovery", 0755);
    writeFile("/run/velmora-discovery/bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>system</type><listen>unix:path=" +
                  std::string(kBusSocket) +
                  "</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy>"
                  "</busconfig>\n");
    writeFile("/run/velmora-discovery/avahi.conf",
              "[server]\nhost-name=" + std::string(kHostName) +
                  "\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=v0\nenable-dbus=yes\n"
                  "ratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
                  "[wide-area]\nenable-wide-area=no\n"
                  "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
    busPid_ = spawn({busDaemon, "--nofork", "--nopidfile", "--config-file=/run/velmora-discovery/bus.conf"},
                    "/run/velmora-discovery/bus.log");
    if (busPid_ <= 0 || !waitFor([] { return access(kBusSocket, F_OK) == 0; }))
      return refuse("dbus-daemon did not start: " + readFile("/run/velmora-discovery/bus.log"));
    setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + kBusSocket).c_str(), 1);
    avahiPid_ = spawn({avahiDaemon, "-f", "/run/velmora-discovery/avahi.conf", "--no-drop-root", "--no-chroot",
                       "--no-rlimits", "--no-proc-title"},
                      "/run/velmora-discovery/avahi.log");
    if (avahiPid_ <= 0 || !waitFor([this] {
          return readFile("/run/velmora-discovery/avahi.log").find("Server startup complete") != std::string::npos ||
                 !isRunning(avahiPid_);
        }) ||
        !isRunning(avahiPid_)) {
      avahiPid_ = -1;  // reaped already, or never started: nothing to stop
      return refuse("avahi-daemon did not start: " + readFile("/run/velmora-discovery/avahi.log"));
    }
    return true;
  }

  std::string daemonLog() const { return readFile("/run/velmora-discovery/avahi.log"); }

 private:
  bool refuse(std::string why) {
    why_ = std::move(why);
    return false;
  }
  static std::string errorText() { return std::strerror(errno); }
  static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  template <class Done>
  static bool waitFor(Done done) {
    // Daemon start-up, not a test's synchronisation: a bounded poll of its traces. The
    // daemon probes its host name on the network before it says it runs, which takes
    // seconds on a busy machine: only a daemon that never starts reaches 30 s.
    for (int i = 0; i < 6000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  static bool isRunning(pid_t pid) {
    int status;
    return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
  }
  static pid_t spawn(std::vector<const char*> argv, const char* logPath) {
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  static void stopDaemon(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    pid = -1;
  }

  std::string why_;
  bool unavailable_ = false;
  pid_t busPid_ = -1, avahiPid_ = -1;
};

}  // namespace velmora::testing
