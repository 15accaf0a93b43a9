#pragma once
// Folders emptied in a private mount namespace of a test's own (/tmp, the user's home,
// /run), with what the test program runs from kept where it was: a clone in the user's
// home or under /tmp holds the test program, the bundle, the test data and the sources,
// which an empty tmpfs over the whole folder would hide from the code under test.
//
//   testRunPaths()                       the folders a test program may read while it
//                                        runs: its sources, bundle, host tools, its own
//                                        folder and the current folder
//   emptyFolderKeeping(folder, mode, keep)  in a mount namespace already private: mounts
//                                        an empty tmpfs (mode) over folder, then binds
//                                        each path of keep that lay under it back in at
//                                        its own name (folders made as needed); "" or
//                                        what failed
//   KeptPaths                            what was bound back in: isKept(path) for those
//                                        and everything below, holdsKept(path) for the
//                                        folders made above them, so that a check of
//                                        what the code under test made skips both
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<std::string> testRunPaths() {
  std::vector<std::string> paths;
#ifdef VELMORA_SOURCE_DIR
  paths.push_back(VELMORA_SOURCE_DIR);
#endif
#ifdef VELMORA_BUNDLE_DIR
  paths.push_back(VELMORA_BUNDLE_DIR);
#endif
#ifdef VELMORA_HOST_TOOLS_DIR
  paths.push_back(VELMORA_HOST_TOOLS_DIR);
#endif
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) paths.push_back(self.parent_path().string());
  const auto here = std::filesystem::current_path(ec);
  if (!ec) paths.push_back(here.string());
  return paths;
}

class KeptPaths {
 public:
  void add(const std::string& path) { paths_.push_back(path); }
  bool isKept(const std::string& path) const {
    for (const std::string& k : paths_)
      if (path == k || path.rfind(k + "/", 0) == 0) return true;
    return false;
  }
  bool holdsKept(const std::string& path) const {
    for (const std::string& k : paths_)
      if (k.rfind(path + "/", 0) == 0) return true;
    return false;
  }

 private:
  std::vector<std::string> paths_;
};

inline std::string emptyFolderKeeping(const std::string& folder, const char* mode, const std::vector<std::string>& keep,
                                      KeptPaths* kept = nullptr) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) return folder + ": " + std::strerror(errno);
  const std::string root = resolved;
  // Opened before the folder is covered: each descriptor still reaches the original.
  std::vector<std::pair<std::string, int>> held;
  auto closeHeld = [&] {
    for (const auto& entry : held) ::close(entry.second);
  };
  for (const std::string& path : keep) {
    if (path.empty() || ::realpath(path.c_str(), resolved) == nullptr) continue;
    const std::string real = resolved;
    if (real.rfind(root + "/", 0) != 0) continue;
    const int fd = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // a file, not a folder: its folder is in the list as well
    held.emplace_back(real, fd);
  }
  if (::mount("tmpfs", root.c_str(), "tmpfs", 0, (std::string("mode=") + mode).c_str()) != 0) {
    const std::string why = root + ": " + std::strerror(errno);
    closeHeld();
    return why;
  }
  std::string failure;
  for (const auto& [path, fd] : held) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    if (ec || ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
      failure = "cannot keep " + path + " under " + root + ": " + (ec ? ec.message() : std::strerror(errno));
      break;
    }
    if (kept) kept->add(path);
  }
  closeHeld();
  return failure;
}

}  // namespace velmora::testing
