#include "telescope/OpticsManager.h"

namespace velmora {

OpticsManager& OpticsManager::sharedManager() {
    static OpticsManager& s = *new OpticsManager();
    return s;
}

}  // namespace velmora
