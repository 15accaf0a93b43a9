/*
 * Picks the base address for server requests and joins page names to it. Each lookup reads the
 * environment variable and the setting afresh, with no copy kept here. The one piece of shared
 * state is an atomic flag that limits the missing-server notice.
 */
#include "services/ContentServer.h"

#include <atomic>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {
std::atomic<bool> unsetServerNoticeLogged{false};

std::string namedContentServer() {
  if (const char* env = std::getenv("VELMORA_CONTENT_SERVER")) {
    // A variable holding only blanks normalises to an empty string and so falls through to the
    // setting.
    std::string url = normalizedContentServer(env);
    if (!url.empty()) return url;
  }
  return normalizedContentServer(SettingsManager::sharedManager().objectForKey(kContentServerSettingsKey).string());
}
}  // namespace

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
  std::string named = namedContentServer();
  return named.empty() ? std::string(kDefaultContentServer) : named;
}

bool contentServerIsNamed() { return !namedContentServer().empty(); }

bool isExpectedContentServerFailure(std::string_view url) {
  // A named server makes the failure a real one, even if its address equals the default.
  if (!url.starts_with(kDefaultContentServer) || contentServerIsNamed()) return false;
  // exchange hands back the old value, so of several threads failing together just one logs.
  if (!unsetServerNoticeLogged.exchange(true))
    logLine(
        "No content server is set (VELMORA_CONTENT_SERVER): nearby towns, observing conditions, downloads and "
        "stories from the server are not available");
  return true;
}

void resetContentServerNotice() { unsetServerNoticeLogged = false; }

std::string contentServerURL(std::string_view page) {
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return contentServerBaseURL() + std::string(page);
}

}  // namespace velmora
