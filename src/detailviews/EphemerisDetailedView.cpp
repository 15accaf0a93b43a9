/*
 * Shows when an object rises, transits and sets, and its hour angle. setObject works out a first
 * hour angle from the right ascension and the sidereal time; setRiseAndSetTimes may replace it and
 * decides which time lines are seen. Alpha carries that decision to layoutSubviews, which gives
 * room only to lines whose alpha is 1. Call setObject first, or its hour angle overwrites the one
 * that came with the times.
 */
#include "detailviews/EphemerisDetailedView.h"

#include <cmath>

#include "detailviews/DetailedViewSectionHeader.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "services/HourAngleComputer.h"
#include "services/TimeManager.h"

namespace velmora {

EphemerisDetailedView::EphemerisDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()),
      rise_(std::make_shared<DateDetailedViewLine>()),
      transit_(std::make_shared<DateDetailedViewLine>()),
      set_(std::make_shared<DateDetailedViewLine>()),
      hourAngle_(std::make_shared<HMSDetailedViewLine>()) {
  addElement(header_);
  header_->setLegend(localized("Ephemeris"));
  header_->setSection(this);
  header_->setHeaderHasPlusButton(false);
  rise_->setLegend(localized("Rise time"));
  transit_->setLegend(localized("Transit"));
  set_->setLegend(localized("Set time"));
  hourAngle_->setLegend(localized("Hour angle"));
  // No line takes room before its time is known: an object without a place has none.
  for (const auto& line : {rise_, transit_, set_}) {
    line->setAlpha(0);
    addElement(line);
  }
  addElement(hourAngle_);
}

void EphemerisDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  showHourAngle(TimeManager::sharedManager().localSiderealTime());
}

void EphemerisDetailedView::showHourAngle(double localSiderealTimeDegrees) {
  // The record holds radians, so pi / 2 becomes 90 degrees. The NAN default keeps a missing right
  // ascension from passing for a real 0; the test below blanks the line when the result is not
  // finite.
  const double ra = object()["rightAscension"].toDouble(NAN) * 180.0 / kPi;
  const float h = HourAngleComputer::hourAngle(static_cast<float>(localSiderealTimeDegrees), static_cast<float>(ra));
  if (std::isfinite(h))
    hourAngle_->setAngleInDegree(h);
  else
    hourAngle_->setValue("");
}

void EphemerisDetailedView::setRiseAndSetTimes(const Value& times) {
  // Kept because layoutSubviews reads dateOrder from it later.
  riseAndSetTimes_ = times;
  // The object's right ascension may be a catalogue's J2000 one, decades of precession
  // away from the sky of the date (Polaris' by some 37 minutes in 2026): the times' own
  // hour angle is that of its place of date.
  if (const Value& h = times["hourAngle"]; h.isNumber() && std::isfinite(h.toDouble()))
    hourAngle_->setAngleInDegree(static_cast<float>(h.toDouble() * 180.0 / kPi));
  // Shows a line only if its time is a date or a number, so a key without either also takes the
  // line's room away.
  auto show = [&](DateDetailedViewLine& line, const char* key) {
    const Value& date = times[key];
    if (date.isDate() || date.isNumber()) {
      line.setDate(date.dateValue(date.toDouble()));
      line.setAlpha(1);
    } else {
      line.setAlpha(0);
    }
  };
  // The order of the tests matters: alwaysVisible wins over neverVisible. An object that stays up
  // has no rise or set, so only its transit can show.
  if (!times.isDictionary()) {
    for (const auto& line : {rise_, transit_, set_}) line->setAlpha(0);
  } else if (times["alwaysVisible"].toBool()) {
    rise_->setAlpha(0);
    show(*transit_, "transitTime");
    set_->setAlpha(0);
  } else if (times["neverVisible"].toBool()) {
    for (const auto& line : {rise_, transit_, set_}) line->setAlpha(0);
  } else {
    show(*rise_, "riseTime");
    show(*transit_, "transitTime");
    show(*set_, "setTime");
  }
  setNeedsLayout();
}

void EphemerisDetailedView::layoutSubviews() {
  const double w = bounds().size.width;
  double y = header_->neededHeight();
  header_->setFrame({0, 0, w, y});
  if (!riseAndSetTimes_.isNull()) {
    DateDetailedViewLine* order[3];
    // The three orders are turns of one cycle, rise, transit, set; any value but 1 and 2 starts
    // with the set time.
    switch (riseAndSetTimes_["dateOrder"].toInteger()) {
      case 1: order[0] = rise_.get(), order[1] = transit_.get(), order[2] = set_.get(); break;
      case 2: order[0] = transit_.get(), order[1] = set_.get(), order[2] = rise_.get(); break;
      default: order[0] = set_.get(), order[1] = rise_.get(), order[2] = transit_.get(); break;
    }
    for (DateDetailedViewLine* line : order) {
      // The exact comparison works because this class gives these lines only 0 or 1. With the
      // transit alone visible, it starts at y = 20, under the header, and the hour angle follows
      // directly below it.
      if (line->alpha() != 1) continue;
      line->setFrame({0, y, w, line->neededHeight()});
      y += line->neededHeight();
    }
  }
  hourAngle_->setFrame({0, y, w, hourAngle_->neededHeight()});
}

void EphemerisDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
