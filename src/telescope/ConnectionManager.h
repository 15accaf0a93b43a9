#pragma once
// The telescope connection manager: created once at start-up, it opens the
// telescope debug log in the caches folder. It holds no mount link: there is no
// stored link to reconnect.
#include <string>

namespace velmora {

class ConnectionManager {
 public:
  static ConnectionManager& sharedManager();
  // "<caches>/telescopeDebugLog.txt"; empty when the folder could not be made.
  const std::string& debugLogPath() const { return debugLogPath_; }

 private:
  ConnectionManager();
  std::string debugLogPath_;
};

}  // namespace velmora
