/*
 * Keeps one graph per drawable pass of a satellite, under a header that is hidden while there is
 * nothing to show. setTrajectories filters the passes, matches the number of graphs to them, then
 * refills the graphs in order. A touch only asks the holder to extend the section; setExtented
 * makes the change.
 */
#include "detailviews/SatellitesPassagesDetailedView.h"

#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/SatellitePassageGraphDetailedView.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"

namespace velmora {

SatellitesPassagesDetailedView::SatellitesPassagesDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()) {
  addElement(header_);
  header_->setLegend(localized("Visibility"));
  header_->setSection(this);
  header_->setHidden(true);
}

SatellitesPassagesDetailedView::~SatellitesPassagesDetailedView() = default;

void SatellitesPassagesDetailedView::setTrajectories(const Value& passes) {
  // The list is stored whole, skipped passes included, while the pointers in `usable` serve for
  // this call alone.
  trajectories_ = passes;
  // A pass that cannot be drawn is skipped, not shown as an empty graph.
  std::vector<const Value*> usable;
  for (const Value& pass : passes.array()) {
    if (pass.isDictionary() && pass["risingDate"].isDate())
      usable.push_back(&pass);
    else
      logLine("SatellitesPassagesDetailedView: a pass without a rising date is skipped");
  }
  while (graphs_.size() < usable.size()) {
    auto graph = std::make_shared<SatellitePassageGraphDetailedView>();
    addElement(graph);
    graphs_.push_back(graph);
  }
  while (graphs_.size() > usable.size()) {
    // Removed from the view before the shared pointer is dropped, while the raw pointer is still
    // valid.
    removeElement(graphs_.back().get());
    graphs_.pop_back();
  }
  // Every graph is refilled, since a reused one still holds an earlier pass.
  for (std::size_t i = 0; i < usable.size(); ++i) {
    graphs_[i]->setTrajectory(*usable[i]);
    graphs_[i]->setVisibleOnExtension(i > 0);
  }
  header_->setHidden(graphs_.empty());
  setNeedsLayout();
}

void SatellitesPassagesDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

void SatellitesPassagesDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
