#pragma once
// The comets of the downloadable comet element file as the rest of the system
// sees them: one dictionary of kind "K" per comet at the map time, list titles
// and magnitude ranges for the catalogue browser, the comet shown on the map
// and its trajectory. Main thread.
//
// Contents
//   CometCatalog::sharedCatalog             created on first use
//   catalogContentForKey                    root-catalogue entry "Comets"
//   cometsIndexesPath, cometsElementsPath, cometsReportPath   content files (downloaded copy first)
//   cometForIndex                           one comet at the map time (null when unreadable)
//   cometsTitlesForIndexes                  list titles in the order asked
//   cometsIndexesForMagnitude               record numbers whose magnitude lies in a range
//   setDisplayedCometIndex .. hasDisplayedComet   the comet shown on the map
//   computeCometTrajectory, cometTrajectoryRa/De  35 places over 340 days
//   distanceToCometRa                       radians from a sky position to the displayed comet
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Value.h"

namespace velmora {

class CometCatalog {
 public:
  static CometCatalog& sharedCatalog();
  CometCatalog();

  static Value catalogContentForKey(const std::string& key);

  // Paths of the comet index list, the element records and the update
  // report; empty when neither a downloaded nor a bundled copy exists.
  static std::string cometsIndexesPath();
  static std::string cometsElementsPath();
  static std::string cometsReportPath();

  // The comet's dictionary at the map time: index, rightAscension,
  // declination (radians, apparent of date), azimuth (radians from north
  // through east), altitude (radians), magnitude, distance (AU from the
  // Earth), code, name, inclination (degrees), eccentricity, period (days, NaN
  // when not periodic), elementsDate (a date) and kind "K". A null Value, with a log line, when the record can't be
  // read: never a place of an earlier computation.
  Value cometForIndex(int32_t index);

  // One dictionary per asked record, in order: {name (the designation),
  // explainText (the comet's name), visibleToObserver (above the horizon),
  // magnitude, index}; an empty dictionary for a record that can't be read.
  Value::Array cometsTitlesForIndexes(const std::vector<int64_t>& indexes);

  // Ascending record numbers of the comets whose magnitude m at the map time
  // satisfies lower <= m < upper and m != 0.
  std::vector<uint32_t> cometsIndexesForMagnitude(double lower, double upper);

  // Stores the index when it names a record; otherwise leaves the choice unchanged.
  void setDisplayedCometIndex(int32_t index);
  int32_t displayedCometIndex() const { return displayedCometIndex_; }
  bool hasDisplayedComet() const { return displayedCometIndex_ != -1; }

  // 35 places from 170 days before to 170 days after the map date.
  void computeCometTrajectory(int32_t index);
  const float* cometTrajectoryRa() const { return trajectory_->cometRa(); }
  const float* cometTrajectoryDe() const { return trajectory_->cometDe(); }
  int32_t nbPointsInTrajectory() const { return 35; }

  // Distance in radians (no wrap of right ascension, no cos δ) from (ra, de)
  // to the displayed comet at the map time; 99 when there is none.
  float distanceToCometRa(float ra, float de);

  SolarSystemComputer& cometsSystemComputer() { return *comets_; }

 private:
  bool computeAtMapTime(int32_t index);

  std::unique_ptr<SolarSystemComputer> comets_, trajectory_;
  int32_t displayedCometIndex_ = -1;
};

}  // namespace velmora
