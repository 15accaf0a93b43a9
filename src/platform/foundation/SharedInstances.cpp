#include "platform/foundation/SharedInstances.h"

#include <utility>
#include <vector>

namespace velmora::SharedInstances {
namespace {

struct Registry {
  std::vector<std::function<void()>> destroyers;  // in order of creation
  std::vector<std::function<void()>> hooks;
};

Registry& registry() {
  static Registry& r = *new Registry;
  return r;
}

}  // namespace

namespace detail {

std::recursive_mutex& creationMutex() {
  static std::recursive_mutex& m = *new std::recursive_mutex;
  return m;
}

void adopt(std::function<void()> destroy) { registry().destroyers.push_back(std::move(destroy)); }

}  // namespace detail

void onReset(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> lock(detail::creationMutex());
  registry().hooks.push_back(std::move(hook));
}

void resetAll() {
  std::vector<std::function<void()>> hooks, destroyers;
  {
    std::lock_guard<std::recursive_mutex> lock(detail::creationMutex());
    hooks.swap(registry().hooks);
    destroyers.swap(registry().destroyers);
  }
  for (auto& hook : hooks) hook();
  // Newest first: an instance may use those made before it until it goes. A destructor
  // that obtains a fresh instance registers it anew; it is simply kept for next time.
  for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) (*it)();
}

}  // namespace velmora::SharedInstances
