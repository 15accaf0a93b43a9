#pragma once
// The modal panel's page of one region's zones, titled with the region's name, with a back
// button. Touching a zone makes it the present place's zone (GeolocationManager
// setLocationTimezoneName) and asks for the panel to close (kHideModalView); going back
// writes nothing. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ModalViewContent.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace velmora {

class TimeZonesSelector : public ModalViewContent, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 50;

  explicit TimeZonesSelector(std::string region);
  ~TimeZonesSelector() override;

  const std::string& region() const { return region_; }
  const std::vector<Value>& timeZones() const { return timeZones_; }
  ui::TableView& tableView() { return *tableView_; }
  // Rebuilds the list of the region's zones.
  void createTimeZonesList(const std::string& region);

  void loadView() override;
  void layoutSubviews() override;
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

 private:
  std::string region_;
  std::vector<Value> timeZones_;
  std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace velmora
