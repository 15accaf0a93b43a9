#pragma once
// What the space view's finds of sky objects marked in its scenes, oldest first: each as
// the scenes were told of it (right ascension and declination in radians, distance in
// light-years, name). The view is made anew at each switch from the sky map while the
// shared camera stays where the last find took it: its owner keeps these and hands them
// to the next view, which marks them again (the last one's ring, every name) without
// moving the camera.
#include <string>
#include <vector>

namespace velmora {

struct SpaceViewFind {
  float ra = 0, de = 0, distance = 0;
  std::string name;
  bool operator==(const SpaceViewFind&) const = default;
};

using SpaceViewFinds = std::vector<SpaceViewFind>;

}  // namespace velmora
