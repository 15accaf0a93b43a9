#pragma once
// The observer's optics: for now only the element that defines the field of the
// eyepiece view, as the sky projection reads it.
//
//   OpticsManager::sharedManager       the one optics manager (created on first use)
//   selectedOpticsElement              dictionary or null: "imageFlip" (0 none,
//                                      1 vertical, 2 horizontal, 3 both), "fov" (degrees)
//   setSelectedOpticsElement           chooses it (the optics menus; tests)
// Main thread only.
#include "platform/foundation/Value.h"

namespace velmora {

class OpticsManager {
public:
    static OpticsManager& sharedManager();

    // The enabled and selected eyepiece, camera, finder or binoculars, or null.
    Value selectedOpticsElement() const { return selected_; }
    void setSelectedOpticsElement(Value element) { selected_ = std::move(element); }

private:
    Value selected_;
};

}  // namespace velmora
