/*
 * Turns finger positions into a panel size and tells the delegate what to lay out, animate, show
 * or close. A touch goes through setTouchedPoint to touchMotion, which stores the target, compares
 * it with the current mode's limits and either asks for a layout or calls the virtual
 * performLimitAction, where subclasses snap, close or change mode. Motion moves nothing until a
 * mode is set, which the subclasses do in setInitialPosition. The delegate should be in place
 * before that call, since it also sends the first layout, icon and title requests.
 */
#include "menus/DynamicBehavior.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

// --- DynamicBehavior ----------------------------------------------------------------------

DynamicBehavior::DynamicBehavior(float size) : proxy_(MenuAppearanceProxy::proxy()), size_(size) {}

float DynamicBehavior::headerOpening() const {
  float t = proxy_.topScreenGapSize();
  // With a size of 600 and a gap of 100, position 550 gives 0.5, and 500 or less gives 0.
  return std::clamp(1 - (size_ - position_) / t, 0.0f, 1.0f);
}

void DynamicBehavior::setInitialPosition(float value) {
  position_ = value;
  behavior_ = kDynamicBehaviorUnknown;
}

void DynamicBehavior::synchronizeWithBehavior(const DynamicBehavior& other) {
  // The opening carries over as a fraction: 150 of 300 becomes 300 of 600. The call is virtual, so
  // a subclass may snap that value to one of its rest sizes.
  setInitialPosition(other.opening() * size_);
  // Copied last because a subclass's setInitialPosition sets this flag itself. The delegate is not
  // told of the copied value.
  iconsAreDisplayed_ = other.iconsAreDisplayed_;
}

void DynamicBehavior::synchronizeWithBehaviorWithoutPositions(const DynamicBehavior&) { setInitialPosition(position_); }

void DynamicBehavior::layout() {
  if (delegate_) delegate_->dynamicBehaviorLayoutToSize(*this, position_);
}

void DynamicBehavior::setTouchedPoint(float x, float y) {
  if (landscapeMode_)
    setTouchMotionLandscape(x);
  else
    setTouchMotionPortrait(y);
}

void DynamicBehavior::setTouchMotionPortrait(float y) {
  if (!delegate_) return;
  // y grows downwards, so a higher finger gives a larger size: with size 600 and gap 50, y = 250
  // gives 400. In elastic mode the result is averaged with the rest position, so a raw 500 around
  // a rest of 600 gives 550, and the finger must travel twice the distance to a limit.
  float raw = size_ - y + proxy_.topScreenGapSize();
  touchMotion(behavior_ == kDynamicBehaviorElastic ? (raw + elasticAttachPosition_) * 0.5f : raw,
              behavior_ == kDynamicBehaviorElastic);
}

void DynamicBehavior::setTouchMotionLandscape(float x) {
  if (!delegate_) return;
  touchMotion(behavior_ == kDynamicBehaviorElastic ? (x + elasticAttachPosition_) * 0.5f : x,
              behavior_ == kDynamicBehaviorElastic);
}

// Runs in two steps: the size first, then the icons. The position is stored before the limits are
// tested, so a limit action can read how far the drag went or replace it with a rest size. The
// icon step then uses whatever position the action left. At exactly iconHidingPosition_ neither
// icon request is made, and the flag prevents repeated requests while the finger stays on one
// side.
void DynamicBehavior::touchMotion(float target, bool elastic) {
  if (behavior_ == kDynamicBehaviorElastic || behavior_ == kDynamicBehaviorLinear) {
    float upper = elastic ? elasticUpperLimit_ : linearUpperLimit_;
    float lower = elastic ? elasticLowerLimit_ : linearLowerLimit_;
    position_ = rememberedPosition_ = target;
    if (target > upper) {
      // Past the upper limit the panel stays at its last laid-out size.
      performLimitAction(upperLimitAction_);
    } else if (target < lower) {
      performLimitAction(lowerLimitAction_);
    } else if (delegate_) {
      delegate_->dynamicBehaviorLayoutToSize(*this, target);
    }
  }
  if (!delegate_) return;
  if (iconsAreAlwaysHidden_) {
    if (iconsAreDisplayed_) {
      iconsAreDisplayed_ = false;
      delegate_->dynamicBehaviorRequestsIconsOut(*this);
    }
  } else if (position_ < iconHidingPosition_ && iconsAreDisplayed_) {
    iconsAreDisplayed_ = false;
    delegate_->dynamicBehaviorRequestsIconsOut(*this);
  } else if (position_ > iconHidingPosition_ && !iconsAreDisplayed_) {
    iconsAreDisplayed_ = true;
    delegate_->dynamicBehaviorRequestsIconsIn(*this);
  }
}

void DynamicBehavior::touchHasEnded() {
  // Only the elastic mode has a rest position to return to; a linear panel stays where it was let
  // go.
  if (!delegate_ || behavior_ != kDynamicBehaviorElastic) return;
  position_ = rememberedPosition_ = elasticAttachPosition_;
  delegate_->dynamicBehaviorAnimateToSize(*this, position_);
}

void DynamicBehavior::swipeUpDetected() {
  // Keeps the position from before the swipe, unlike a drag, where the remembered position follows
  // the finger.
  rememberedPosition_ = position_;
  position_ = size_;
  if (!delegate_) return;
  delegate_->dynamicBehaviorAnimateToSize(*this, size_);
  delegate_->dynamicBehaviorRequestsShowTitle(*this);
  delegate_->dynamicBehaviorRequestsIconsIn(*this);
}

void DynamicBehavior::swipeDownDetected() {
  rememberedPosition_ = position_;
  position_ = 0;
  if (!delegate_) return;
  delegate_->dynamicBehaviorRequestMenuClose(*this);
  delegate_->dynamicBehaviorRequestsHideTitle(*this);
}

void DynamicBehavior::setElasticBehavior(float attach, float upperLimit, float lowerLimit, LimitAction upperLimitAction,
                                         LimitAction lowerLimitAction) {
  // Mode, limits and both actions are replaced together. Elastic and linear modes share the one
  // pair of actions, so the last setter called decides what crossing a limit does.
  behavior_ = kDynamicBehaviorElastic;
  elasticAttachPosition_ = attach;
  elasticUpperLimit_ = upperLimit;
  elasticLowerLimit_ = lowerLimit;
  upperLimitAction_ = upperLimitAction;
  lowerLimitAction_ = lowerLimitAction;
}

void DynamicBehavior::setLinearBehavior(float upperLimit, float lowerLimit, LimitAction upperLimitAction,
                                        LimitAction lowerLimitAction) {
  behavior_ = kDynamicBehaviorLinear;
  linearUpperLimit_ = upperLimit;
  linearLowerLimit_ = lowerLimit;
  upperLimitAction_ = upperLimitAction;
  lowerLimitAction_ = lowerLimitAction;
}

// The base has no reaction of its own; crossing a limit here only withholds the layout.
void DynamicBehavior::performLimitAction(LimitAction) {}

void DynamicBehavior::close(float remembered) {
  rememberedPosition_ = remembered;
  // Zeroed before the request, so a delegate that reads opening() in the callback gets 0. The mode
  // and limits are left as they were.
  position_ = 0;
  if (delegate_) delegate_->dynamicBehaviorRequestMenuClose(*this);
}

void DynamicBehavior::finishInitialPosition(bool iconsIn, bool titleShown) {
  // Both flags are set before the callbacks, so the delegate reads the final state. Subclasses
  // call this last, once position and limits are settled; without a delegate only the flags
  // change.
  iconsAreDisplayed_ = iconsIn;
  titleIsDisplayed_ = titleShown;
  if (!delegate_) return;
  delegate_->dynamicBehaviorLayoutToSize(*this, position_);
  if (iconsIn)
    delegate_->dynamicBehaviorRequestsIconsIn(*this);
  else
    delegate_->dynamicBehaviorRequestsIconsOut(*this);
  if (titleShown)
    delegate_->dynamicBehaviorRequestsShowTitle(*this);
  else
    delegate_->dynamicBehaviorRequestsHideTitle(*this);
}

// --- FullOnlyBehavior ---------------------------------------------------------------------

FullOnlyBehavior::FullOnlyBehavior(float size) : DynamicBehavior(size) {
  // arrowHeight() is measured from here: with size 600 and a handle of 30 the anchor is 570,
  // giving 570 when closed and -30 at full size.
  arrowAnchorSize_ = size - proxy_.menuHandleHeight();
}

void FullOnlyBehavior::setInitialPosition(float) {
  float l = proxy_.elastiticyLength();
  position_ = size_;
  // With size 600 and L = 40 the limits are 640 and 560. Passing the upper one has no action, so
  // the panel just stops growing and springs back on release.
  setElasticBehavior(size_, size_ + l, size_ - l, LimitAction::None, LimitAction::FullLowerElasticEndReached);
  hasMinimalLayout_ = false;
  finishInitialPosition(true, true);
}

void FullOnlyBehavior::performLimitAction(LimitAction action) {
  // Remembers the full size, not the point the drag had reached.
  if (action == LimitAction::FullLowerElasticEndReached) close(size_);
}

// --- MinimalOnlyBehavior ------------------------------------------------------------------

MinimalOnlyBehavior::MinimalOnlyBehavior(float size, float lowerSize) : DynamicBehavior(size), lowerSize_(lowerSize) {
  iconsAreAlwaysHidden_ = true;
  arrowAnchorSize_ = size - proxy_.menuHandleHeight();
}

void MinimalOnlyBehavior::setInitialPosition(float) {
  float l = proxy_.elastiticyLength();
  position_ = lowerSize_;
  setElasticBehavior(lowerSize_, lowerSize_ + l, lowerSize_ - l, LimitAction::None,
                     LimitAction::MinimalLowerElasticEndReached);
  hasMinimalLayout_ = false;
  finishInitialPosition(false, false);
}

void MinimalOnlyBehavior::performLimitAction(LimitAction action) {
  // position_ still holds the drag target that crossed the limit, so that is what gets remembered.
  if (action == LimitAction::MinimalLowerElasticEndReached) close(position_);
}

// --- MinimalOrFullBehavior ----------------------------------------------------------------

MinimalOrFullBehavior::MinimalOrFullBehavior(float size, float lowerSize, float iconHidingPosition)
    : DynamicBehavior(size), lowerSize_(lowerSize) {
  iconHidingPosition_ = iconHidingPosition;
  arrowAnchorSize_ = size - proxy_.menuHandleHeight();
}

void MinimalOrFullBehavior::setFullElastic() {
  float l = proxy_.elastiticyLength();
  setElasticBehavior(size_, size_ + l, size_ - l, LimitAction::None, LimitAction::FullLowerElasticEndReached);
}

void MinimalOrFullBehavior::setMinimalElastic() {
  float l = proxy_.elastiticyLength();
  setElasticBehavior(lowerSize_, lowerSize_ + l, lowerSize_ - l, LimitAction::MinimalUpperElasticEndReached,
                     LimitAction::MinimalLowerElasticEndReached);
}

void MinimalOrFullBehavior::setInitialPosition(float value) {
  // The comparison is strict: with size 600 and L = 40, a value of 570 opens full and 560 opens
  // minimal.
  if (value > size_ - proxy_.elastiticyLength()) {
    position_ = size_;
    setFullElastic();
    hasMinimalLayout_ = false;
  } else {
    position_ = lowerSize_;
    // The delegate learns of the minimal layout before finishInitialPosition asks it to lay out.
    if (delegate_) delegate_->dynamicBehaviorBecomesMinimal(*this);
    setMinimalElastic();
    hasMinimalLayout_ = true;
  }
  finishInitialPosition(iconsInAtPosition(), position_ == size_);
}

void MinimalOrFullBehavior::swipeUpDetected() {
  DynamicBehavior::swipeUpDetected();
  hasMinimalLayout_ = false;
  // The base asks for the icons without touching the flag; setting it here keeps the next motion
  // from asking again.
  iconsAreDisplayed_ = true;
  if (delegate_) delegate_->dynamicBehaviorBecomesMaximal(*this);
  // The limits must move with the panel. Left around a minimal size of 200, the upper limit of 240
  // would be crossed by the next motion near full size.
  setFullElastic();
}

void MinimalOrFullBehavior::performLimitAction(LimitAction action) {
  switch (action) {
    case LimitAction::FullLowerElasticEndReached:
      if (!hasMinimalView_) {
        close(size_);
        return;
      }
      rememberedPosition_ = position_ = lowerSize_;
      hasMinimalLayout_ = true;
      iconsAreDisplayed_ = false;
      if (delegate_) {
        // The finger is still far from the new rest size. With sizes 600 and 200 and L = 40, this
        // snap comes at a raw position just under 520; the next motion would average it with 200
        // to about 360, pass the minimal upper limit of 240 and snap straight back to full.
        delegate_->dynamicBehaviorRequestCancelTouch(*this);
        delegate_->dynamicBehaviorAnimateToSize(*this, lowerSize_);
        delegate_->dynamicBehaviorRequestsHideTitle(*this);
        delegate_->dynamicBehaviorRequestsIconsOut(*this);
        delegate_->dynamicBehaviorBecomesMinimal(*this);
      }
      setMinimalElastic();
      return;
    case LimitAction::MinimalLowerElasticEndReached: close(position_); return;
    case LimitAction::MinimalUpperElasticEndReached:
      rememberedPosition_ = position_ = size_;
      hasMinimalLayout_ = false;
      iconsAreDisplayed_ = true;
      if (delegate_) {
        // The same holds in this direction: a raw position just over 280 averaged with 600 gives
        // about 440, below the full lower limit of 560.
        delegate_->dynamicBehaviorRequestCancelTouch(*this);
        delegate_->dynamicBehaviorBecomesMaximal(*this);
        delegate_->dynamicBehaviorAnimateToSize(*this, size_);
        delegate_->dynamicBehaviorRequestsShowTitle(*this);
        delegate_->dynamicBehaviorRequestsIconsIn(*this);
      }
      setFullElastic();
      return;
    default: return;
  }
}

// --- MinimalToFullBehavior ----------------------------------------------------------------

MinimalToFullBehavior::MinimalToFullBehavior(float size, float lowerSize, float iconHidingPosition)
    : DynamicBehavior(size), lowerSize_(lowerSize) {
  iconHidingPosition_ = iconHidingPosition;
  arrowAnchorSize_ = size - proxy_.menuHandleHeight();
}

// The free range between the two elastic ends. With sizes 600 and 200 and L = 40 it runs from 200
// to 560, and leaving it at either side switches to the elastic mode of that end.
void MinimalToFullBehavior::setMidLinear() {
  setLinearBehavior(size_ - proxy_.elastiticyLength(), lowerSize_, LimitAction::MidUpperLinearEndReached,
                    LimitAction::MidLowerLinearEndReached);
}

void MinimalToFullBehavior::setInitialPosition(float value) {
  float l = proxy_.elastiticyLength();
  if (value > size_ - l) {
    position_ = size_;
    // The upper limit is the full size itself, so a drag cannot lay the panel out any larger.
    setElasticBehavior(size_, size_, size_ - l, LimitAction::None, LimitAction::FullLowerElasticEndReached);
  } else {
    // Raises small values to the minimal size, so the panel starts inside the linear range: 120
    // becomes 200, while 400 is kept.
    position_ = std::max(value, lowerSize_);
    setMidLinear();
  }
  finishInitialPosition(iconsInAtPosition(), position_ == size_);
}

// Changes the mode in mid-touch without cancelling it, so the same finger carries on under the new
// limits. The motion that crosses a limit lays nothing out; the next one does, in the new mode.
void MinimalToFullBehavior::performLimitAction(LimitAction action) {
  float l = proxy_.elastiticyLength();
  switch (action) {
    case LimitAction::FullLowerElasticEndReached:
      if (delegate_) delegate_->dynamicBehaviorRequestsHideTitle(*this);
      setMidLinear();
      return;
    case LimitAction::MinimalUpperElasticEndReached: setMidLinear(); return;
    case LimitAction::MinimalLowerElasticEndReached: close(position_); return;
    case LimitAction::MidLowerLinearEndReached:
      // Around a minimal size of 200 with L = 40, a raw 180 lays out at 190. Rising above 200
      // returns to linear, and the menu closes once the raw position falls below 120, where the
      // average drops under 160.
      setElasticBehavior(lowerSize_, lowerSize_, lowerSize_ - l, LimitAction::MinimalUpperElasticEndReached,
                         LimitAction::MinimalLowerElasticEndReached);
      return;
    case LimitAction::MidUpperLinearEndReached:
      if (delegate_) delegate_->dynamicBehaviorRequestsShowTitle(*this);
      // Entry and exit differ: linear motion turns elastic above 560, but the averaged position
      // falls below 560 only when the raw one is under 520. The gap keeps small movements from
      // flipping the mode and the title.
      setElasticBehavior(size_, size_, size_ - l, LimitAction::None, LimitAction::FullLowerElasticEndReached);
      return;
    default: return;
  }
}

}  // namespace velmora
