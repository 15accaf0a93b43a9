#include "content/CentralProductManager.h"

namespace velmora {

CentralProductManager& CentralProductManager::sharedManager() {
  static CentralProductManager& s = *new CentralProductManager();
  return s;
}

}  // namespace velmora
