#pragma once
// The process's peak resident memory, for tests and benchmarks of what a transfer holds.
//
//   PeakResident::start()   sets the kernel's peak back to what the process holds now
//                           (false where it cannot be)
//   PeakResident::riseKiB() how far the peak rose above that since (KiB), -1 when unknown
//   kHeapIsTheSanitizers    AddressSanitizer's allocator keeps freed blocks resident (its
//                           quarantine, 256 MiB): a peak then says little of what was held
#include <fstream>
#include <string>

namespace velmora::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHeapIsTheSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kHeapIsTheSanitizers = true;
#else
inline constexpr bool kHeapIsTheSanitizers = false;
#endif
#else
inline constexpr bool kHeapIsTheSanitizers = false;
#endif

class PeakResident {
 public:
  // A line "<field>: <n> kB" of /proc/self/status; -1 when missing.
  static long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
  }
  bool start() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    started_ = static_cast<bool>(clear.flush());
    base_ = started_ ? statusKiB("VmHWM") : -1;
    return started_ && base_ >= 0;
  }
  long riseKiB() const {
    const long peak = started_ && base_ >= 0 ? statusKiB("VmHWM") : -1;
    return peak < 0 ? -1 : peak - base_;
  }

 private:
  bool started_ = false;
  long base_ = -1;
};

}  // namespace velmora::testing
