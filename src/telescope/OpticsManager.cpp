#include "telescope/OpticsManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

OpticsManager& OpticsManager::sharedManager() {
  static OpticsManager& s = *new OpticsManager();
  return s;
}

void OpticsManager::selectNeighbour(int direction) {
  std::vector<Value> sorted;
  for (const Value& e : elements_.array())
    if (e.isDictionary() && std::isfinite(e["fov"].toDouble(NAN))) sorted.push_back(e);
  if (sorted.empty()) return;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Value& a, const Value& b) { return a["fov"].toDouble() < b["fov"].toDouble(); });
  auto at = std::find(sorted.begin(), sorted.end(), selected_);
  if (at == sorted.end()) {
    selected_ = direction > 0 ? sorted.back() : sorted.front();
    return;
  }
  std::ptrdiff_t i = (at - sorted.begin()) + direction;
  i = std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(sorted.size()) - 1);
  selected_ = sorted[std::size_t(i)];
}

}  // namespace velmora
