#include "content/CentralProductManager.h"

namespace velmora {

CentralProductManager::CentralProductManager()
    : extensions_(std::make_unique<ExtensionsProductManager>()), stories_(std::make_unique<StoriesProductManager>()) {}

CentralProductManager& CentralProductManager::sharedManager() {
  static CentralProductManager& s = *new CentralProductManager();
  return s;
}

}  // namespace velmora
