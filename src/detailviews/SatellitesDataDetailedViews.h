#pragma once
// The satellite page's general information and orbital data: each a section header and
// lines, the first lines always shown and the others while the section is extended.
//
// Contents
//   SatellitesInfoDetailedView         name, NORAD number; designator, owner, launch date, site
//   SatellitesOrbitalDataDetailedView  last update, period; inclination, apogee, perigee,
//                                      radar cross-section (square metres)
//   formattedOwnership / formattedLaunchSite   a record's seven-character code (padded with
//                                      spaces, as the records store it) to a name; any other
//                                      text comes back as it is
// The open element sets hold no owner, launch site or cross-section for most satellites: those
// lines show what the record has, empty when it has nothing. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

class DetailedViewLine;
class DetailedViewSectionHeader;

class SatellitesDataSection : public DetailedViewElement {
 public:
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  // The lines in order, legends set.
  const std::vector<std::shared_ptr<DetailedViewLine>>& lines() const { return lines_; }

 protected:
  // `legends` with a flag: shown only while extended.
  SatellitesDataSection(const char* title, const std::vector<std::pair<const char*, bool>>& legends);
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::vector<std::shared_ptr<DetailedViewLine>> lines_;
};

class SatellitesInfoDetailedView : public SatellitesDataSection {
 public:
  SatellitesInfoDetailedView();
  void setObject(const Value& object) override;
  static std::string formattedOwnership(const std::string& code);
  static std::string formattedLaunchSite(const std::string& code);
};

class SatellitesOrbitalDataDetailedView : public SatellitesDataSection {
 public:
  SatellitesOrbitalDataDetailedView();
  void setObject(const Value& object) override;
};

}  // namespace velmora
