// The settings file (platform/foundation/UserDefaults.h) from untrusted bytes: the
// store opens whatever it finds, and the user's next change is saved whatever the
// file held.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/foundation/UserDefaults.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // A fresh folder each time: a file set aside as ".corrupt" must not pile up.
  const std::string folder = fuzz::scratchFolder() + "/prefs";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/org.velmora.Velmora.plist";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  UserDefaults defaults(path);
  volatile std::size_t seen = 0;
  for (const auto& [key, value] : defaults.persistentDomain())
    seen = seen + key.size() + defaults.stringForKey(key).size() + static_cast<std::size_t>(value.type());
  defaults.set("FlatMode", true);
  fuzz::require(defaults.synchronize().ok(), "a change is saved whatever the file held");
  return 0;
}
