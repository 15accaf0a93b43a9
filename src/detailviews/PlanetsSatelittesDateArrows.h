#pragma once
// The date stepper of the "Main satellites" section: the shown date and time between a
// previous and a next arrow. A tap moves the time 20 minutes (plus the second given at
// the touch), a held arrow runs it 5 minutes every 0.1 s after half a second; a touch on
// the date or the time brings back the date it started from.
//
// Contents
//   PlanetsSatelittesDateArrowsDelegate   told of every new date
//   PlanetsSatelittesDateArrows
//     setDate                 the reference date (and the shown one); the offset is kept
//     date                    the shown date: reference + timeLapseInSeconds
//     nextButtonPressed / nextButtonPressedEnd, previousButtonPressed / ...End, datePressed
//                             what the buttons' touch down and touch up do
//     neededHeight            the look's calendar header height
// Dates are seconds since 2001-01-01 UTC, shown in the device's time zone. The timers
// run on the main run loop and end when the finger is lifted. Main thread only.
#include <memory>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"

namespace velmora {

class DateFormatter;
class PlanetsSatelittesDateArrows;

class PlanetsSatelittesDateArrowsDelegate {
 public:
  virtual ~PlanetsSatelittesDateArrowsDelegate() = default;
  virtual void planetsSatelittesDateArrows(PlanetsSatelittesDateArrows& arrows, Date date) = 0;
};

class PlanetsSatelittesDateArrows : public DetailedViewElement {
 public:
  static constexpr int kFastTimeDelta = 1200;  // seconds per tap
  static constexpr int kSlowTimeDelta = 300;   // seconds per repeat step

  PlanetsSatelittesDateArrows();
  ~PlanetsSatelittesDateArrows() override;

  void setDate(Date date);
  Date date() const { return date_; }
  Date originalDate() const { return originalDate_; }
  int timeLapseInSeconds() const { return timeLapseInSeconds_; }
  void setDelegate(PlanetsSatelittesDateArrowsDelegate* delegate) { delegate_ = delegate; }
  PlanetsSatelittesDateArrowsDelegate* delegate() const { return delegate_; }

  void nextButtonPressed();
  void nextButtonPressedEnd();
  void previousButtonPressed();
  void previousButtonPressedEnd();
  void datePressed();

  const std::shared_ptr<ui::Button>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::Button>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<ui::Button>& previousButton() const { return previousButton_; }

  float neededHeight() const override;
  void layoutSubviews() override;

 private:
  void pressed(bool next);
  void released(bool next);
  void stopTimers();
  void processDateChange();
  void refreshLabels();

  std::shared_ptr<ui::Button> dateLabel_, timeLabel_, nextButton_, previousButton_;
  std::unique_ptr<DateFormatter> dateFormatter_, timeFormatter_;
  Date originalDate_ = 0, date_ = 0;
  int timeLapseInSeconds_ = 0;
  std::shared_ptr<Timer> touchNextDelayTimer_, touchPreviousDelayTimer_, nextRepeatTimer_, previousRepeatTimer_;
  PlanetsSatelittesDateArrowsDelegate* delegate_ = nullptr;
};

}  // namespace velmora
