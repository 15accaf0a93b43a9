#pragma once
// The icon bar: a strip of menu icons along the bottom of the screen (the left edge in
// landscape). It holds several sets of icons and shows one at a time; a swipe or a drag
// along the bar (a drag that starts on an icon moves the bar and opens nothing), or the
// mouse wheel over it, turns to the next or the previous set (wrapping round), and until
// the user has once turned the bar or pressed an icon a demonstration turns the sets by
// itself every kDemonstrationInterval seconds.
// The whole bar slides out of view and back when a menu or a slider needs the room.
//
//   setIcons(sets)            replaces every set; the first one is shown (at least one set)
//   showIcons / hideIcons     slide the bar in or out (0.3 s); nothing when already there
//   iconsHidden               the bar is pushed out of view (and lets touches through)
//   selectIconWithTag         selects the icons of that tag, deselects the others, and
//                             turns the bar to the set holding the lit icon when another
//                             set is on display (a menu opened without a press on the bar)
//   deselectIcons, showIconsBorder
//   disableIconsSwipe / enableIconsSwipe   while off, swipes are not even recognised
//   displayedSetIndex         which set is on display
//   demonstrationIsRunning    the first-use demonstration timer exists
//   holdDemonstration         while held (a menu is open beside or above the bar) the
//                             demonstration turns nothing; it goes on once let go
//   setUserTurnHandler        told each time the user turns the bar (a swipe, a drag, the
//                             wheel): the help that teaches the swipe has been learnt
// Touches on the bar between the icons go nowhere (but stop the demonstration). The first-use flag is the setting
// "menuIconsHaveBeenSwappedOnce". Main thread only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace velmora {

class Icon;

inline constexpr char kMenuIconsHaveBeenSwappedOnce[] = "menuIconsHaveBeenSwappedOnce";

class IconContainer : public ui::View {
 public:
  using IconSet = std::vector<std::shared_ptr<Icon>>;
  static constexpr double kDemonstrationInterval = 1.7;  // seconds between demonstration turns
  // Seconds of one demonstration turn: short, so that the screen stands still most of the
  // time (a turn redraws the screen at each of its steps while the first-use help shows).
  static constexpr double kDemonstrationTurn = 0.4;
  static constexpr double kDragTurn = 40;       // points a drag goes along the bar to turn it
  static constexpr double kSwipeTurn = 0.2;     // seconds of a turn the user asked for
  static constexpr double kPushDuration = 0.3;  // seconds to slide the bar in or out

  explicit IconContainer(ui::Rect frame);
  ~IconContainer() override;

  void setIcons(std::vector<IconSet> sets, bool animated);
  void showIcons(bool animated);
  void hideIcons(bool animated);
  bool iconsHidden() const { return iconsHidden_; }
  // The box round the icons of the set on display, in this bar's points; empty while the
  // bar is pushed out of view or holds no icon.
  ui::Rect shownIconsFrame() const;
  // The box the icons of any set take on display, whichever is on display (the largest
  // set's), in this bar's points; empty while the bar is pushed out of view or holds no
  // icon. What the map's names keep off, so that they do not move as the sets turn.
  ui::Rect iconsRoom() const;
  // A bar pushed out of view takes no touch: what lies under it (a short object page's
  // more button at the bottom of the phone's screen) gets it.
  bool pointInside(ui::Point p, const ui::Event* event) const override;
  void selectIconWithTag(int tag);
  void deselectIcons();
  void showIconsBorder(bool on);
  void disableIconsSwipe() { swipesEnabled_ = false; }
  void enableIconsSwipe() { swipesEnabled_ = true; }
  bool swipesEnabled() const { return swipesEnabled_; }

  const std::vector<IconSet>& iconsSets() const { return iconsSets_; }
  std::size_t displayedSetIndex() const { return displayed_; }
  bool demonstrationIsRunning() const { return tutorialTimer_ != nullptr; }
  void holdDemonstration(bool held) { demonstrationHeld_ = held; }
  bool demonstrationIsHeld() const { return demonstrationHeld_; }
  void setUserTurnHandler(std::function<void()> handler) { userTurnHandler_ = std::move(handler); }

  // The sets turn: the previous one leaves towards the start of the bar and the next
  // comes in from its end (swipePrevious), or the other way round (swipeNext).
  void swipePreviousAnimation();
  void swipeNextAnimation();

  void layoutSubviews() override;
  // A touch between the icons is the user reaching for the bar: the demonstration stops
  // there, so that the icons stand still under the pointer (the first-use flag stays).
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override { stopDemonstration(); }
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
  bool scrollWheel(const ui::WheelInput& wheel) override;

 private:
  enum class Layout { Standard, Hidden, Next, Previous };
  void layoutSet(const IconSet& set, Layout layout);
  // Where icon i of a set of n stands on display.
  ui::Rect standardPlace(std::size_t i, std::size_t n) const;
  void swipesDetected(ui::GestureRecognizer& sender);
  void dragged(ui::PanGestureRecognizer& pan);
  // The user turned the bar: towards the sets after the shown one (forward) or before.
  void userTurn(bool forward);
  void tutorialAnimationAction();
  void cancelAutomaticMenuSwipe();
  void stopDemonstration();
  void forgetIconPresses();  // the press targets this bar gave its icons go
  void turn(std::size_t appearing, Layout appearFrom, Layout vanishTo, double duration);

  std::shared_ptr<ui::SwipeGestureRecognizer> left_, right_, down_, up_;
  std::shared_ptr<ui::PanGestureRecognizer> drag_;
  bool dragTurned_ = false;  // the drag under way turned the bar already
  double wheelNotches_ = 0;  // a touchpad's fractions of a notch not used yet
  std::vector<IconSet> iconsSets_;
  std::size_t displayed_ = 0;
  std::shared_ptr<Timer> tutorialTimer_;
  std::vector<std::pair<std::weak_ptr<Icon>, int>> pressTargets_;
  ObserverToken swappedOnce_;
  std::function<void()> userTurnHandler_;
  bool iconsHidden_ = false, swipesEnabled_ = true, demonstrationHeld_ = false;
};

}  // namespace velmora
