#pragma once
// The one owner of the product managers of the downloadable content.
//
//   CentralProductManager::sharedManager       created on first use, never destroyed
//   CentralProductManager::extensionsProductManager / storiesProductManager
#include <memory>

#include "content/ExtensionsProductManager.h"
#include "content/StoriesProductManager.h"

namespace velmora {

class CentralProductManager {
 public:
  static CentralProductManager& sharedManager();
  ExtensionsProductManager& extensionsProductManager() { return *extensions_; }
  StoriesProductManager& storiesProductManager() { return *stories_; }

 private:
  CentralProductManager();
  // The extension manager first: the stories come after the data the map needs.
  std::unique_ptr<ExtensionsProductManager> extensions_;
  std::unique_ptr<StoriesProductManager> stories_;
};

}  // namespace velmora
