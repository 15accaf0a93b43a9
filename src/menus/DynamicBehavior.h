#pragma once
// The drag model of a menu panel for one orientation: the panel grows and shrinks with
// the finger, snaps between a minimal (peek) size and its full size, springs back when
// let go beyond a limit, closes when dragged far enough, and brings the icon bar and
// the title in and out on the way. The panel feeds it the finger's position, the end of
// the touch and the swipes; it answers through its delegate.
//
// Positions and sizes are points from the screen edge the menu comes from: in portrait
// the menu rises from the bottom and a position is the visible height (motion reads the
// touch's y); in landscape it comes from the left and a position is the visible width
// (motion reads x).
//
// Contents
//   DynamicBehaviorDelegate   animate / lay out to a size, close, icons in and out, title
//                             shown and hidden, cancel the rest of the touch, minimal and
//                             maximal layouts
//   DynamicBehavior           modes unknown, elastic (the panel follows the finger at half
//                             speed around a rest position and springs back there), closed,
//                             linear (follows the finger, stays where let go); limits whose
//                             crossing performs an action; the icon-hiding position
//   FullOnlyBehavior          only the full size
//   MinimalOnlyBehavior       only the minimal size; the icons are never shown
//   MinimalOrFullBehavior     two rest sizes: past m + L a minimal menu snaps to full and the
//                             rest of the touch is ignored; below S - L a full menu snaps to
//                             minimal, or closes when the menu has no minimal view
//   MinimalToFullBehavior     follows the finger between m and S - L, elastic at both ends,
//                             closes when dragged below m - L
// (S the full size, m the minimal size, L the look's elastiticyLength.)
//
// The delegate is not owned, and must not destroy the behaviour from inside one of its
// callbacks (a close request arrives in the middle of a motion call). Main thread only.

namespace velmora {

class DynamicBehavior;
class MenuAppearanceProxy;

class DynamicBehaviorDelegate {
 public:
  virtual void dynamicBehaviorAnimateToSize(DynamicBehavior& behavior, float size) = 0;
  virtual void dynamicBehaviorLayoutToSize(DynamicBehavior& behavior, float size) = 0;
  virtual void dynamicBehaviorRequestMenuClose(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorRequestsIconsOut(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorRequestsIconsIn(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorRequestsShowTitle(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorRequestsHideTitle(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorRequestCancelTouch(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorBecomesMinimal(DynamicBehavior& behavior) = 0;
  virtual void dynamicBehaviorBecomesMaximal(DynamicBehavior& behavior) = 0;

 protected:
  ~DynamicBehaviorDelegate() = default;
};

enum DynamicBehaviorMode {
  kDynamicBehaviorUnknown = 0,
  kDynamicBehaviorElastic = 1,
  kDynamicBehaviorClosed = 2,
  kDynamicBehaviorLinear = 3,
};

// What crossing a limit does; each subclass performs the ones it sets up.
enum class LimitAction {
  None,
  FullLowerElasticEndReached,
  MinimalLowerElasticEndReached,
  MinimalUpperElasticEndReached,
  MidUpperLinearEndReached,
  MidLowerLinearEndReached,
};

class DynamicBehavior {
 public:
  explicit DynamicBehavior(float size);
  virtual ~DynamicBehavior() = default;
  DynamicBehavior(const DynamicBehavior&) = delete;
  DynamicBehavior& operator=(const DynamicBehavior&) = delete;

  // position / size: 1 at full size, 0 closed.
  float opening() const { return size_ != 0 ? position_ / size_ : 0; }
  // 0 until the position is within topScreenGapSize of the full size, then up to 1.
  float headerOpening() const;
  // The height of the handle's arrow: arrowAnchorSize - position.
  float arrowHeight() const { return arrowAnchorSize_ - position_; }

  // Puts the panel at `value` (the base: in the unknown mode). Subclasses set their limits.
  virtual void setInitialPosition(float value);
  // Takes the other's opening as a fraction of this size, and its icon flag.
  void synchronizeWithBehavior(const DynamicBehavior& other);
  // Re-applies this behaviour's own position (the argument is not read).
  void synchronizeWithBehaviorWithoutPositions(const DynamicBehavior& other);
  // Asks the delegate to lay the panel out at the position.
  void layout();

  // A touch point in the panel's coordinates: x in landscape mode, y otherwise.
  void setTouchedPoint(float x, float y);
  void setTouchMotionPortrait(float y);
  void setTouchMotionLandscape(float x);
  void touchHasEnded();
  virtual void swipeUpDetected();
  virtual void swipeDownDetected();

  void setElasticBehavior(float attach, float upperLimit, float lowerLimit, LimitAction upperLimitAction,
                          LimitAction lowerLimitAction);
  void setLinearBehavior(float upperLimit, float lowerLimit, LimitAction upperLimitAction,
                         LimitAction lowerLimitAction);

  DynamicBehaviorDelegate* delegate() const { return delegate_; }
  void setDelegate(DynamicBehaviorDelegate* delegate) { delegate_ = delegate; }
  bool landscapeMode() const { return landscapeMode_; }
  void setLandscapeMode(bool on) { landscapeMode_ = on; }
  bool iconsAreDisplayed() const { return iconsAreDisplayed_; }
  void setIconsAreDisplayed(bool on) { iconsAreDisplayed_ = on; }
  bool titleIsDisplayed() const { return titleIsDisplayed_; }
  void setTitleIsDisplayed(bool on) { titleIsDisplayed_ = on; }
  float rememberedPosition() const { return rememberedPosition_; }
  bool hasMinimalView() const { return hasMinimalView_; }
  void setHasMinimalView(bool on) { hasMinimalView_ = on; }
  bool hasMinimalLayout() const { return hasMinimalLayout_; }
  void setHasMinimalLayout(bool on) { hasMinimalLayout_ = on; }
  float arrowAnchorSize() const { return arrowAnchorSize_; }
  void setArrowAnchorSize(float size) { arrowAnchorSize_ = size; }
  bool iconsAreAlwaysHidden() const { return iconsAreAlwaysHidden_; }

  float size() const { return size_; }
  float position() const { return position_; }
  DynamicBehaviorMode behavior() const { return behavior_; }
  float iconHidingPosition() const { return iconHidingPosition_; }
  float elasticAttachPosition() const { return elasticAttachPosition_; }
  float elasticUpperLimit() const { return elasticUpperLimit_; }
  float elasticLowerLimit() const { return elasticLowerLimit_; }
  float linearUpperLimit() const { return linearUpperLimit_; }
  float linearLowerLimit() const { return linearLowerLimit_; }

 protected:
  virtual void performLimitAction(LimitAction action);
  // Closing: the given remembered position, position 0, and the delegate asked to close.
  void close(float remembered);
  // The end of every subclass's initial position: lay out, then the icons and the title
  // as given (flags set to match).
  void finishInitialPosition(bool iconsIn, bool titleShown);
  // Icons in unless the position is below the icon-hiding position.
  bool iconsInAtPosition() const { return !iconsAreAlwaysHidden_ && !(position_ < iconHidingPosition_); }

  MenuAppearanceProxy& proxy_;
  DynamicBehaviorDelegate* delegate_ = nullptr;
  bool landscapeMode_ = false, hasMinimalView_ = true;
  float size_, position_ = 0, rememberedPosition_ = 0;
  float linearUpperLimit_ = 0, linearLowerLimit_ = 0;
  float elasticUpperLimit_ = 0, elasticLowerLimit_ = 0, elasticAttachPosition_ = 0;
  LimitAction lowerLimitAction_ = LimitAction::None, upperLimitAction_ = LimitAction::None;
  float iconHidingPosition_ = -1;
  DynamicBehaviorMode behavior_ = kDynamicBehaviorUnknown;
  bool iconsAreDisplayed_ = false, titleIsDisplayed_ = false, hasMinimalLayout_ = true, iconsAreAlwaysHidden_ = false;
  float arrowAnchorSize_ = 0;

 private:
  void touchMotion(float target, bool elastic);
};

class FullOnlyBehavior : public DynamicBehavior {
 public:
  explicit FullOnlyBehavior(float size);
  // Always the full size, whatever the value.
  void setInitialPosition(float value) override;

 protected:
  void performLimitAction(LimitAction action) override;
};

class MinimalOnlyBehavior : public DynamicBehavior {
 public:
  MinimalOnlyBehavior(float size, float lowerSize);
  float lowerSize() const { return lowerSize_; }
  // Always the minimal size, whatever the value.
  void setInitialPosition(float value) override;
  void swipeUpDetected() override {}

 protected:
  void performLimitAction(LimitAction action) override;

 private:
  float lowerSize_;
};

class MinimalOrFullBehavior : public DynamicBehavior {
 public:
  MinimalOrFullBehavior(float size, float lowerSize, float iconHidingPosition);
  float lowerSize() const { return lowerSize_; }
  // Full size above S - L, else the minimal size.
  void setInitialPosition(float value) override;
  void swipeUpDetected() override;

 protected:
  void performLimitAction(LimitAction action) override;

 private:
  void setFullElastic();
  void setMinimalElastic();
  float lowerSize_;
};

class MinimalToFullBehavior : public DynamicBehavior {
 public:
  MinimalToFullBehavior(float size, float lowerSize, float iconHidingPosition);
  float lowerSize() const { return lowerSize_; }
  // Full size above S - L, else the larger of the value and the minimal size.
  void setInitialPosition(float value) override;

 protected:
  void performLimitAction(LimitAction action) override;

 private:
  void setMidLinear();
  float lowerSize_;
};

}  // namespace velmora
