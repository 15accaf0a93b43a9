/*
 * Makes both product managers together when the shared instance is first asked for; the lambda
 * sits in a member function, so it reaches the private constructor.
 */
#include "content/CentralProductManager.h"

#include "platform/foundation/SharedInstances.h"

namespace velmora {

CentralProductManager::CentralProductManager()
    : extensions_(std::make_unique<ExtensionsProductManager>()), stories_(std::make_unique<StoriesProductManager>()) {}

CentralProductManager& CentralProductManager::sharedManager() {
  static std::atomic<CentralProductManager*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new CentralProductManager(); });
}

}  // namespace velmora
