#pragma once
// The ephemeris section: rise, transit and set times around the present moment, in the
// order in which they come, and the present hour angle.
//
//   setRiseAndSetTimes    {riseTime, transitTime, setTime (dates), alwaysVisible,
//                         neverVisible, dateOrder (1 rise first, 2 transit first, else set
//                         first), hourAngle (radians)}: a circumpolar object shows its
//                         transit only, one that never rises no time; a missing time hides
//                         its line; the hour angle of the object's place of date, the one
//                         its transit is timed from
//   setObject             the hour angle until the times come: local sidereal time minus
//                         right ascension, 0..360°
//   layoutSubviews        header, the shown times in dateOrder, the hour angle
// Main thread only.
#include <memory>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"

namespace velmora {

class DetailedViewSectionHeader;

class EphemerisDetailedView : public DetailedViewElement {
 public:
  EphemerisDetailedView();
  void setObject(const Value& object) override;
  // The hour angle for a local sidereal time (degrees) and the object's place.
  void showHourAngle(double localSiderealTimeDegrees);
  void setRiseAndSetTimes(const Value& riseAndSetTimes);
  const Value& riseAndSetTimes() const { return riseAndSetTimes_; }
  void layoutSubviews() override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DateDetailedViewLine& riseTime() const { return *rise_; }
  DateDetailedViewLine& transitTime() const { return *transit_; }
  DateDetailedViewLine& setTime() const { return *set_; }
  HMSDetailedViewLine& hourAngleDetailedViewLine() const { return *hourAngle_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DateDetailedViewLine> rise_, transit_, set_;
  std::shared_ptr<HMSDetailedViewLine> hourAngle_;
  Value riseAndSetTimes_;
};

}  // namespace velmora
