#pragma once
// The time slider: a row of buttons (now, hour, day, month, close) above the fly wheel.
// Dragging or flinging the wheel sets a fixed map date counted from a reference date:
// 36 seconds per point in hour mode, whole days (10 points a day) in day mode, whole
// multiples of three days (one point each) in month mode.
//
//   SkyviewTimeSliderView(frame, timeManager)   hour mode, the time manager's date as the
//                                    reference, the time manager's mode set to 2 (stored only)
//   updateMode / initialTimeInterval the mode (0 hour, 1 day, 2 month) and the reference
//   flyWheelView, nowButton, hourModeButton, dayModeButton, monthModeButton, closeButton
//   nowButtonPressed ...             the buttons' actions (on touch-down)
//   flywheelHasMovedBy               the date from the wheel's phase (offsets in double precision)
//   scrollWheel                      a mouse wheel anywhere over the slider (its strip, its
//                                    buttons) turns the fly wheel a graduation a notch (6
//                                    minutes, a day or 30 days), towards the user (or
//                                    rightwards) later, as a picker's wheel turns a row
//   willBeRemoved                    stops the wheel and leaves the stored fast-time mode for
//                                    the fixed date, as the close button does
// The buttons stand on the helps' dark backing. Night vision is read at creation. Main
// thread only.
#include <memory>

#include "menus/ColoredImageView.h"
#include "menus/FlyWheelView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace velmora {

class TimeManager;

class SkyviewTimeSliderView : public ui::View, public FlyWheelViewDelegate {
 public:
  static constexpr double kMarkerAnimation = 0.3;  // seconds for the marker to reach its button
  static constexpr float kPointsPerNotch = 10;     // one short graduation of the wheel

  explicit SkyviewTimeSliderView(ui::Rect frame, TimeManager& timeManager = sharedTimeManager());
  ~SkyviewTimeSliderView() override;

  int updateMode() const { return updateMode_; }
  double initialTimeInterval() const { return initialTimeInterval_; }
  FlyWheelView& flyWheelView() { return *wheel_; }
  ui::Button& nowButton() { return *now_; }
  ui::Button& hourModeButton() { return *hour_; }
  ui::Button& dayModeButton() { return *day_; }
  ui::Button& monthModeButton() { return *month_; }
  ui::Button& closeButton() { return *close_; }
  ColoredImageView& marker() { return *marker_; }

  void nowButtonPressed();
  void modeButtonPressed(int mode);
  void closeButtonPressed();
  void willBeRemoved();
  void updateButtons();

  void flywheelHasMovedBy(FlyWheelView& wheel, float phase) override;
  void layoutSubviews() override;
  bool scrollWheel(const ui::WheelInput& wheel) override;

 private:
  static TimeManager& sharedTimeManager();
  ui::Button& modeButton(int mode) const;

  TimeManager& timeManager_;
  int updateMode_ = 0;
  double initialTimeInterval_ = 0;
  DateFormatter dateFormatter_{"MMM d"};
  // Children owned by the view tree.
  FlyWheelView* wheel_ = nullptr;
  ui::View* backing_ = nullptr;  // behind the buttons: the time and date stay readable over the sky
  ui::Button *now_ = nullptr, *hour_ = nullptr, *day_ = nullptr, *month_ = nullptr, *close_ = nullptr;
  ColoredImageView *separator_ = nullptr, *marker_ = nullptr;
};

}  // namespace velmora
