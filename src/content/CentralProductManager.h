#pragma once
// The one owner of the product managers of the extension content.
//
//   CentralProductManager::sharedManager       created on first use, never destroyed
//   CentralProductManager::extensionsProductManager
#include "content/ExtensionsProductManager.h"

namespace velmora {

class CentralProductManager {
 public:
  static CentralProductManager& sharedManager();
  ExtensionsProductManager& extensionsProductManager() { return extensions_; }

 private:
  CentralProductManager() = default;
  ExtensionsProductManager extensions_;
};

}  // namespace velmora
