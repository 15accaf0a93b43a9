#pragma once
// The story animation the sky view plays: an animator is a renderer with five
// drawing lists at fixed places of the view's drawing order, advanced one 0.05 s
// step at a time by the view's animation timer. The story player provides the
// animators: it installs the factory the view creates them with.
//
//   SkyviewAnimation                       the interface the sky view plays
//   SkyviewAnimation::setFactory           how an animator is made for a book folder
//   SkyviewAnimation::create               one for a book folder (nullptr without a factory)
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "skymap/LabelPlacement.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SkyviewAnimation : public OpenGLRenderer {
 public:
  using Factory = std::function<std::unique_ptr<SkyviewAnimation>(const std::string& bookFolder)>;

  // Builds the animated objects of the descriptor array.
  virtual void createObjectsFromDescriptors(const Value& descriptors) = 0;
  // The array the animator was built from.
  virtual const Value& animationDescriptor() const = 0;
  // Every object to the step of the elapsed time; "DISABLE_ANIMATION_TIMER" once all ended.
  virtual void advanceStep() = 0;

  virtual void drawAltAzimutalBack() {}
  virtual void drawAltAzimutalFront() {}
  virtual void drawEquatorialBack() {}
  virtual void drawEquatorialFront() {}
  virtual void drawFlatProjection() {}

  // The story's texts in the frame's layout of the map's names, before all but the
  // planets' and the brightest stars' names: each kept off the marks and names already in
  // `placement` (a search's ring and arrow, the symbols and discs drawn), then taken, so
  // that the other names keep off it.
  virtual void layOutTexts(LabelPlacement& /*placement*/) {}

  static void setFactory(Factory factory);
  static std::unique_ptr<SkyviewAnimation> create(const std::string& bookFolder);
};

}  // namespace velmora
