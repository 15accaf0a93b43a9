#pragma once
// The observer's optics: the element that defines the field of the eyepiece view,
// as the sky projection reads it (through EyepieceOptics), and the elements a pinch
// in the eyepiece view steps through.
//
//   OpticsManager::sharedManager       the one optics manager (created on first use)
//   selectedOpticsElement              dictionary or null: "imageFlip" (0 none,
//                                      1 vertical, 2 horizontal, 3 both), "fov" (degrees)
//   setSelectedOpticsElement           chooses it (the optics menus; tests)
//   setOpticsElements                  the enabled elements the eyepiece view steps through
//   selectLargerFovElement / selectSmallerFovElement
//                                      the next element by field of view, staying at the ends
// Main thread only.
#include "platform/foundation/Value.h"
#include "projection/EyepieceOptics.h"

namespace velmora {

class OpticsManager : public EyepieceOptics {
 public:
  static OpticsManager& sharedManager();

  // The enabled and selected eyepiece, camera, finder or binoculars, or null.
  Value selectedOpticsElement() const override { return selected_; }
  void setSelectedOpticsElement(Value element) { selected_ = std::move(element); }
  // The elements (dictionaries with "fov" in degrees) a pinch in the eyepiece view
  // steps through.
  void setOpticsElements(Value elements) { elements_ = std::move(elements); }
  const Value& opticsElements() const { return elements_; }
  // Selects the element with the next larger (smaller) field of view; the largest
  // (smallest) stays selected.
  void selectLargerFovElement() override { selectNeighbour(+1); }
  void selectSmallerFovElement() override { selectNeighbour(-1); }

 private:
  void selectNeighbour(int direction);
  Value selected_;
  Value elements_;
};

}  // namespace velmora
