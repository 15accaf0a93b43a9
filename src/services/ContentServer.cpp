#include "services/ContentServer.h"

#include <cstdlib>

#include "services/SettingsManager.h"

namespace velmora {

std::string normalizedContentServer(std::string_view address) {
  while (!address.empty() && (address.front() == ' ' || address.front() == '\t')) address.remove_prefix(1);
  while (!address.empty() && (address.back() == ' ' || address.back() == '\t')) address.remove_suffix(1);
  if (address.empty()) return {};
  std::string url(address);
  if (url.find("://") == std::string::npos) url = "http://" + url;
  if (url.back() != '/') url += '/';
  return url;
}

std::string contentServerBaseURL() {
  if (const char* env = std::getenv("VELMORA_CONTENT_SERVER")) {
    std::string url = normalizedContentServer(env);
    if (!url.empty()) return url;
  }
  std::string setting =
      normalizedContentServer(SettingsManager::sharedManager().objectForKey(kContentServerSettingsKey).string());
  if (!setting.empty()) return setting;
  return kDefaultContentServer;
}

std::string contentServerURL(std::string_view page) {
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return contentServerBaseURL() + std::string(page);
}

}  // namespace velmora
