#include "telescope/ConnectionManager.h"

#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace velmora {

ConnectionManager& ConnectionManager::sharedManager() {
  static ConnectionManager& manager = *new ConnectionManager();
  return manager;
}

ConnectionManager::ConnectionManager() {
  std::string caches = Paths::caches();
  if (!caches.empty()) {
    std::string path = caches + "/telescopeDebugLog.txt";
    std::ofstream log(path, std::ios::app);
    if (log) debugLogPath_ = path;
  }
  if (debugLogPath_.empty()) logLine("ConnectionManager: the telescope debug log could not be opened");
  logLine("ConnectionManager: no telescope link to reconnect");
}

}  // namespace velmora
