#pragma once
// Plays one story animation on the sky map: builds one animated object per entry of
// an animation descriptor (AnimatedObject.h), files each in one of five drawing lists
// that the sky view draws at fixed places of its drawing order, and moves them all to
// the step of the time elapsed since the animator was made, so that a late timer tick
// skips steps instead of slowing the animation down.
//
// Contents
//   Animator(bookFolder[, projection])   step 0 now; the projection its objects draw in
//                                        (the shared one when null)
//   createObjectsFromDescriptors         the objects (entries that fail are skipped), then
//                                        ENABLE_ANIMATION_TIMER
//   draw* (five lists)                   every object of the list, then the common GL state
//   advanceStep                          step := nearest integer of elapsed / 0.05 s; every
//                                        object to it; DISABLE_ANIMATION_TIMER once all ended
//   updateAfterEyeViewChange / FovChange forwarded to every object, in descriptor order
//
// Filing: "Line" by order and referential; "Image" flat -> flat list, else by order and
// referential; texts -> flat list. Objects left after their showings stay where their
// last step left them until the animator goes.
// Main thread only, with the sky view's GL context current.
#include <memory>
#include <string>
#include <vector>

#include "skymap/SkyviewAnimation.h"
#include "stories/AnimatedObject.h"

namespace velmora {

class Animator : public SkyviewAnimation {
 public:
  explicit Animator(std::string bookFolder, ProjectionManager* projection = nullptr);
  ~Animator() override;

  void createObjectsFromDescriptors(const Value& descriptors) override;
  const Value& animationDescriptor() const override { return animationDescriptor_; }
  void advanceStep() override;

  void drawAltAzimutalBack() override { drawList(animatedObjectsAltAzimutalBack_); }
  void drawAltAzimutalFront() override { drawList(animatedObjectsAltAzimutalFront_); }
  void drawEquatorialBack() override { drawList(animatedObjectsEquatorialBack_); }
  void drawEquatorialFront() override { drawList(animatedObjectsEquatorialFront_); }
  void drawFlatProjection() override { drawList(animatedObjectsFlatProjection_); }
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  // The texts shown, in descriptor order (AnimatedText::layOut).
  void layOutTexts(LabelPlacement& placement) override;

  unsigned animationStep() const { return animationStep_; }
  const std::string& bookFolder() const { return bookFolder_; }
  const std::vector<std::unique_ptr<AnimatedObject>>& allAnimatedObjects() const { return allAnimatedObjects_; }
  const std::vector<AnimatedObject*>& animatedObjectsEquatorialFront() const { return animatedObjectsEquatorialFront_; }
  const std::vector<AnimatedObject*>& animatedObjectsEquatorialBack() const { return animatedObjectsEquatorialBack_; }
  const std::vector<AnimatedObject*>& animatedObjectsAltAzimutalFront() const {
    return animatedObjectsAltAzimutalFront_;
  }
  const std::vector<AnimatedObject*>& animatedObjectsAltAzimutalBack() const { return animatedObjectsAltAzimutalBack_; }
  const std::vector<AnimatedObject*>& animatedObjectsFlatProjection() const { return animatedObjectsFlatProjection_; }

 private:
  static void drawList(const std::vector<AnimatedObject*>& list);
  std::vector<AnimatedObject*>& listFor(const AnimatedObject& object);

  // The lists point into allAnimatedObjects_, which owns every object in descriptor order.
  std::vector<AnimatedObject*> animatedObjectsEquatorialFront_;
  std::vector<AnimatedObject*> animatedObjectsEquatorialBack_;
  std::vector<AnimatedObject*> animatedObjectsAltAzimutalFront_;
  std::vector<AnimatedObject*> animatedObjectsAltAzimutalBack_;
  std::vector<AnimatedObject*> animatedObjectsFlatProjection_;
  std::vector<std::unique_ptr<AnimatedObject>> allAnimatedObjects_;
  Value animationDescriptor_;
  std::string bookFolder_;
  ProjectionManager* projection_;
  unsigned animationStep_ = 0;
  double firstStepTime_;  // monotonic seconds of step 0
};

}  // namespace velmora
