/*
 * Turns a descriptor into animated objects and drives them by the clock. One vector owns the
 * objects, and five lists of plain pointers sort them for drawing. The clock starts in the
 * constructor, so time spent building the objects counts as elapsed. Notifications ask for the
 * animation timer once the objects exist and release it when they have all finished.
 */
#include "stories/Animator.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/FigureDrawing.h"
#include "skymap/Skyview.h"
#include "stories/AnimatedImage.h"
#include "stories/AnimatedLine.h"
#include "stories/AnimatedText.h"

namespace velmora {

Animator::Animator(std::string bookFolder, ProjectionManager* projection)
    : bookFolder_(std::move(bookFolder)), projection_(projection), firstStepTime_(Clock::current()->monotonic()) {
  if (projection) setProjectionManager(projection);
}

Animator::~Animator() = default;

std::vector<AnimatedObject*>& Animator::listFor(const AnimatedObject& object) {
  // An object that is neither a line nor an image counts as flat. The static_cast is reached only
  // after the dynamic_cast beside it has found an image.
  const bool flat = dynamic_cast<const AnimatedLine*>(&object) == nullptr &&
                    (dynamic_cast<const AnimatedImage*>(&object) == nullptr ||
                     static_cast<const AnimatedImage&>(object).flatDisplayMode);
  if (flat) return animatedObjectsFlatProjection_;
  const bool front = object.order() == AnimatedObject::kFront;
  if (object.referentialMode() == AnimatedObject::kEquatorial)
    return front ? animatedObjectsEquatorialFront_ : animatedObjectsEquatorialBack_;
  return front ? animatedObjectsAltAzimutalFront_ : animatedObjectsAltAzimutalBack_;
}

void Animator::createObjectsFromDescriptors(const Value& descriptors) {
  animationDescriptor_ = descriptors;
  // The lists are emptied before the owning vector, so they never hold pointers to destroyed
  // objects.
  for (auto* list :
       {&animatedObjectsEquatorialFront_, &animatedObjectsEquatorialBack_, &animatedObjectsAltAzimutalFront_,
        &animatedObjectsAltAzimutalBack_, &animatedObjectsFlatProjection_})
    list->clear();
  allAnimatedObjects_.clear();
  for (const Value& entry : descriptors.array()) {
    std::unique_ptr<AnimatedObject> object = AnimatedObject::create(entry, bookFolder_, projection_);
    if (!object) continue;  // the entry's warning is logged
    listFor(*object).push_back(object.get());
    allAnimatedObjects_.push_back(std::move(object));
  }
  NotificationCenter::defaultCenter().post(kEnableAnimationTimer);
}

void Animator::advanceStep() {
  const double elapsed = Clock::current()->monotonic() - firstStepTime_;
  // With a step of 0.05 s, 0.12 s elapsed gives 2.4 and so step 2, while 0.13 s gives 2.6 and step
  // 3.
  const double step = std::round(elapsed / AnimationDynamicFloat::kStepDuration);
  // The cap of 4e9 lies below the largest 32-bit unsigned value, which keeps the conversion
  // defined.
  animationStep_ = step > 0 ? unsigned(std::min(step, 4e9)) : 0u;
  bool allFinished = true;
  // advanceToStep stands on the left of && so that it runs for every object, even after one has
  // reported that it is unfinished. With no objects the result stays true and the timer is
  // released.
  for (auto& object : allAnimatedObjects_) allFinished = object->advanceToStep(animationStep_) && allFinished;
  if (allFinished) NotificationCenter::defaultCenter().post(kDisableAnimationTimer);
}

void Animator::drawList(const std::vector<AnimatedObject*>& list) {
  // Objects may change the line width and GL flags as they draw; both are restored once after the
  // whole list, not between objects.
  for (AnimatedObject* object : list) object->draw();
  FigureDrawing::restoreLineWidth();
  OpenGLRenderer::restoreOpenGLFlags();
}

void Animator::updateAfterEyeViewChange() {
  for (auto& object : allAnimatedObjects_) object->updateAfterEyeViewChange();
}

void Animator::updateAfterFovChange() {
  for (auto& object : allAnimatedObjects_) object->updateAfterFovChange();
}

void Animator::layOutTexts(LabelPlacement& placement) {
  for (const std::unique_ptr<AnimatedObject>& object : allAnimatedObjects_)
    if (auto* text = dynamic_cast<AnimatedText*>(object.get())) text->layOut(placement);
}

}  // namespace velmora
