#pragma once
// The telescope connection manager. MINIMAL for now: created once at start-up, it
// opens the telescope debug log in the caches folder and says that no telescope
// link is stored to reconnect. The mount protocols and links replace it.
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
