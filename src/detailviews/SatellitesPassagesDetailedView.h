#pragma once
// The coming passes of a satellite over the observer: a "Visibility" header and one pass
// graph per pass, the first always shown and the others while the section is extended.
// The graphs are kept across updates; only the ones at the end are added or removed.
//
// Contents
//   setTrajectories   the passes of the satellites computer (an array of pass dictionaries);
//                     an entry that is no dictionary, or has no rising date, is skipped
//   passageGraphs     the graphs, in pass order
//   header hidden     when there is no pass to show
// Main thread only.
#include <memory>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DetailedViewSectionHeader;
class SatellitePassageGraphDetailedView;

class SatellitesPassagesDetailedView : public DetailedViewElement {
 public:
  SatellitesPassagesDetailedView();
  ~SatellitesPassagesDetailedView() override;

  void setTrajectories(const Value& passes);
  const Value& trajectories() const { return trajectories_; }
  const std::vector<std::shared_ptr<SatellitePassageGraphDetailedView>>& passageGraphs() const { return graphs_; }
  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }

  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::vector<std::shared_ptr<SatellitePassageGraphDetailedView>> graphs_;
  Value trajectories_;
};

}  // namespace velmora
