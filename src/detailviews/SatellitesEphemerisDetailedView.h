#pragma once
// The satellite page's first section: where the satellite is now (elevation, azimuth; its
// ground point, height, speed, range and range rate while extended) and a go-to row that
// turns the sky map to its present place. The page hands it a fresh description at every
// update of the satellites computer, so the values follow the satellite.
//
// Contents
//   SatellitesEphemerisDetailedView
//     setObject                   the lines from alt, az, lat, lon (degrees), height, speed,
//                                 range, rangeRate (km, km/s); a value missing or not finite
//                                 leaves its line empty
//     searchRequest               {searchedObject, rightAscension, declination (radians),
//                                 distance 0}: the sky place of the present altitude and azimuth
//     gotoButtonRequestMapSearch  stores SearchRequest and posts MAP_SEARCH_REQUESTED; nothing
//                                 (and a log line) without a finite altitude and azimuth
// Main thread only.
#include <memory>

#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/SatellitesDataDetailedViews.h"

namespace velmora {

class SatellitesEphemerisDetailedView : public SatellitesDataSection, public GotoButtonDelegate {
 public:
  SatellitesEphemerisDetailedView();
  void setObject(const Value& object) override;

  Value searchRequest() const;
  void gotoButtonRequestMapSearch(DetailedViewGotoButton& button) override;
  // The row has no telescope button.
  void gotoButtonRequestTelescopeMove(DetailedViewGotoButton&) override {}

  const std::shared_ptr<DetailedViewGotoButton>& gotoActionButton() const { return gotoActionButton_; }

 private:
  std::shared_ptr<DetailedViewGotoButton> gotoActionButton_;
};

}  // namespace velmora
