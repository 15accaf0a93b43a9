#pragma once
// A spinner: twelve spokes around a centre, the bright one turning once a second while
// it animates.
//
// Contents
//   ActivityIndicatorStyle   WhiteLarge (37 points), White and Gray (20 points)
//   ActivityIndicator        startAnimating / stopAnimating / isAnimating; hidesWhenStopped
//                            (on by default: hidden until started and once stopped); color
//                            (the style's unless set); phase (the bright spoke, 0 at the top)
//
// The spinner is drawn at its style's size in the middle of its bounds, whatever their
// size. It turns only while animating in a window, on the main run loop's clock.
// Main thread only.
#include <memory>
#include <optional>

#include "platform/ui/View.h"

namespace velmora {
class Timer;
}

namespace velmora::ui {

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicator : public View {
 public:
  static constexpr int kSpokes = 12;
  static constexpr double kTurnSeconds = 1.0;

  explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  ~ActivityIndicator() override;

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style);
  Color color() const;
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  int phase() const { return phase_; }

  // The style's size: 37 x 37 points for the large style, else 20 x 20.
  Size sizeThatFits(Size size) const override;
  void didMoveToWindow() override;

 protected:
  void renderContent(graphics::Context& context) override;

 private:
  void updateTimer();
  void step();
  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true, animating_ = false;
  int phase_ = 0;
  double started_ = 0;
  std::shared_ptr<Timer> timer_;
};

}  // namespace velmora::ui
