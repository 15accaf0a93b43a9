#pragma once
// What the fuzz entry points share: the log kept quiet (hostile input is logged at
// length: FuzzSupport.cpp's LLVMFuzzerInitialize, linked into each), a scratch folder
// of the process for the readers that take a path, and a check that stops the run
// with a message when a property the program relies on does not hold.
//
//   quietLog          drops every log line
//   scratchFolder     a fresh folder under $TMPDIR (or /tmp), removed at exit
//   writeInput        the input as a file of the scratch folder; its path
//   require           aborts (a finding of the fuzzer) when a condition is false
//   liesInside        whether a path lies strictly inside a folder, both normalised
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Log.h"

namespace velmora::fuzz {

inline void quietLog() {
  setLogSink([](std::string_view) {});
}

inline const std::string& scratchFolder() {
  // Never destroyed: the exit handler that removes it runs after static destructors.
  static const std::string& folder = *[] {
    const char* tmp = std::getenv("TMPDIR");
    auto* pattern = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-fuzz-XXXXXX");
    if (!::mkdtemp(pattern->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchFolder(), ec);
    });
    return pattern;
  }();
  return folder;
}

inline std::string writeInput(const uint8_t* data, std::size_t size, const std::string& name) {
  std::string path = scratchFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

inline bool liesInside(const std::string& path, const std::string& folder) {
  const std::string p = std::filesystem::path(path).lexically_normal().string();
  const std::string f = std::filesystem::path(folder).lexically_normal().string();
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

}  // namespace velmora::fuzz
