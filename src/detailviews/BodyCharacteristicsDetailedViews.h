#pragma once
// The "Characteristics" sections of the solar-system objects: the Sun, the Moon and the
// planets; an asteroid; a comet. Each reads the object's dictionary in setObject and
// formats its values as text lines under a section header.
//
// Contents
//   PlanetsCharacteristicsDetailedView    distance (km for the Moon, AU otherwise, the other
//                                         unit or the light time on extension), magnitude,
//                                         the Moon's phase name and illumination, phase angle
//                                         (not for the Sun), elongation, apparent radius, and
//                                         the body's additional lines on extension
//   AsteroidCharacteristicsDetailedView   distance, magnitude, diameter (hidden when 0),
//                                         period; eccentricity, inclination, associated
//                                         meteorites and composition on extension
//   CometInfoDetailedView                 magnitude, distance, period ("Unknown" when not
//                                         periodic), inclination, eccentricity, elements' date
//   moonPhaseName                         the phase's name key: 24 bins of 15 degrees, New
//                                         Moon at 0, the quarters at +pi/2 (first) and -pi/2
//                                         (last), Full Moon at +-pi; positive phases wax, as
//                                         the ephemerides give them
//   apparentRadiusText                    radians as seconds (below 1'), minutes and seconds
//                                         (below 1 degree) or degrees, minutes and seconds
//   kilometreText                         whole kilometres grouped by thousands with a space,
//                                         then " Km"
// The planet and asteroid sections open and close on a touch; the comet section always
// shows all its lines. Missing keys read as 0 (a comet's missing period as not periodic).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"

namespace velmora {

class DetailedViewSectionHeader;

const char* moonPhaseName(float phase);
std::string apparentRadiusText(double radians);
std::string kilometreText(double kilometres);
// Years and days of an asteroid's period in years, and of a comet's in days.
std::string asteroidPeriodText(double years);
std::string cometPeriodText(double days);

class PlanetsCharacteristicsDetailedView : public DetailedViewElement {
 public:
  PlanetsCharacteristicsDetailedView();
  explicit PlanetsCharacteristicsDetailedView(const Value& body) : PlanetsCharacteristicsDetailedView() {
    setObject(body);
  }
  void setObject(const Value& object) override;
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DetailedViewLine& distanceLine1() const { return *distance1_; }
  DetailedViewLine& distanceLine2() const { return *distance2_; }
  MagnitudeDetailedViewLine& magnitudeDetailedViewLine() const { return *magnitude_; }
  DetailedViewLine& moonPhaseTextLine() const { return *moonPhaseText_; }
  DetailedViewLine& moonIlluminationLine() const { return *illumination_; }
  DetailedViewLine& phaseLine() const { return *phase_; }
  DetailedViewLine& elongationLine() const { return *elongation_; }
  DetailedViewLine& apparentRadiusLine() const { return *apparentRadius_; }
  const std::vector<std::shared_ptr<DetailedViewLine>>& additionalInfoLines() const { return additional_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DetailedViewLine> distance1_, distance2_;
  std::shared_ptr<MagnitudeDetailedViewLine> magnitude_;
  std::shared_ptr<DetailedViewLine> moonPhaseText_, illumination_, phase_, elongation_, apparentRadius_;
  std::vector<std::shared_ptr<DetailedViewLine>> additional_;
};

class AsteroidCharacteristicsDetailedView : public DetailedViewElement {
 public:
  AsteroidCharacteristicsDetailedView();
  explicit AsteroidCharacteristicsDetailedView(const Value& asteroid) : AsteroidCharacteristicsDetailedView() {
    setObject(asteroid);
  }
  void setObject(const Value& object) override;
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DetailedViewLine& distanceLineAU() const { return *distanceAU_; }
  DetailedViewLine& distanceLineKm() const { return *distanceKm_; }
  MagnitudeDetailedViewLine& magnitudeDetailedViewLine() const { return *magnitude_; }
  DetailedViewLine& diameterLine() const { return *diameter_; }
  DetailedViewLine& periodLine() const { return *period_; }
  DetailedViewLine& eccentricityLine() const { return *eccentricity_; }
  DetailedViewLine& inclinationLine() const { return *inclination_; }
  DetailedViewLine& meteoritLine() const { return *meteorit_; }
  DetailedViewLine& compositionLine() const { return *composition_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DetailedViewLine> distanceAU_, distanceKm_;
  std::shared_ptr<MagnitudeDetailedViewLine> magnitude_;
  std::shared_ptr<DetailedViewLine> diameter_, period_, eccentricity_, inclination_, meteorit_, composition_;
};

class CometInfoDetailedView : public DetailedViewElement {
 public:
  CometInfoDetailedView();
  explicit CometInfoDetailedView(const Value& comet) : CometInfoDetailedView() { setObject(comet); }
  void setObject(const Value& object) override;
  // The section asks its page to open or close it, as a button would.
  void moreButtonPressed();

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DateDetailedViewLine& magnitudeLine() const { return *magnitude_; }
  DateDetailedViewLine& distanceLine() const { return *distance_; }
  DateDetailedViewLine& periodLine() const { return *period_; }
  DateDetailedViewLine& inclinationLine() const { return *inclination_; }
  DateDetailedViewLine& eccentricityLine() const { return *eccentricity_; }
  DateDetailedViewLine& elementsDatesLine() const { return *elementsDate_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DateDetailedViewLine> magnitude_, distance_, period_, inclination_, eccentricity_, elementsDate_;
};

}  // namespace velmora
