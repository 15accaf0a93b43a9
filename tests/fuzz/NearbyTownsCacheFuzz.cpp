// The nearby-towns cache (services/VicinityManager.h) from untrusted bytes: the input is
// the cached file of the place asked for. What the cache hands on describes that place,
// and its towns can be labelled (skymap/LightPollutionRenderer.h); a damaged file is
// removed, never handed on.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/Paths.h"
#include "services/VicinityManager.h"
#include "skymap/LightPollutionRenderer.h"

using namespace velmora;

namespace {

constexpr float kLatitude = 48.85f, kLongitude = 2.35f;

struct Listener : VicinityManagerDelegate {
  void vicinityHasChanged(const Value* vicinity) override {
    ++answers;
    if (!vicinity) return;
    fuzz::require(vicinity->isDictionary(), "a cached vicinity is a dictionary");
    fuzz::require(VicinityManager::isVicinity(*vicinity, kLatitude, kLongitude),
                  "a cached vicinity describes the place asked for");
    for (const Value& town : (*vicinity)["Cities"].array())
      (void)LightPollutionRenderer::cityLabelText(town["Name"].toString(),
                                                  static_cast<float>(town["Distance"].toDouble(NAN)), true);
  }
  int answers = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static VicinityManager& manager = [&]() -> VicinityManager& {
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);  // a file that does not read asks nobody else
    Paths::setHome(fuzz::scratchFolder() + "/home");
    return VicinityManager::sharedManager();
  }();
  fuzz::require(!manager.vicinityRepositoryPath().empty(), "the cache folder exists");
  const std::string path =
      manager.vicinityRepositoryPath() + "/" + VicinityManager::cacheFileName(kLatitude, kLongitude);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  Listener listener;
  manager.setDelegate(&listener);
  manager.requestVicinityAtLat(kLatitude, kLongitude);
  manager.cancelLoading();
  manager.setDelegate(nullptr);
  // Handed on, the file stays for the next time; not handed on, it was damaged and goes.
  std::error_code ec;
  fuzz::require(std::filesystem::exists(path, ec) == (listener.answers > 0),
                "a cached vicinity is handed on and kept, or removed");
  return 0;
}
