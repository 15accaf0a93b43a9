#include "settingsmenus/TimeZonesSelector.h"

#include "menus/ModalViewNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/TimeZoneListCell.h"
#include "settingsmenus/TimeZoneLists.h"
#include "settingsmenus/TimeZonesRegionSelector.h"

namespace velmora {

TimeZonesSelector::TimeZonesSelector(std::string region) : region_(std::move(region)) {
  setHasBackButton(true);
  createTimeZonesList(region_);
  setTitle(region_);
}

TimeZonesSelector::~TimeZonesSelector() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void TimeZonesSelector::createTimeZonesList(const std::string& region) {
  timeZones_ = timeZonesOfRegion(region);
  if (tableView_) tableView_->reloadData();
}

void TimeZonesSelector::loadView() {
  ModalViewContent::loadView();
  tableView_ = makeTimeZoneTable(this, this, kRowHeight);
  tableView_->setFrame(view()->bounds());
  view()->addSubview(tableView_);
}

void TimeZonesSelector::layoutSubviews() {
  if (tableView_) tableView_->setFrame(view()->bounds());
}

int TimeZonesSelector::numberOfRowsInSection(ui::TableView&, int) { return int(timeZones_.size()); }

std::shared_ptr<ui::TableViewCell> TimeZonesSelector::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<TimeZoneSelectorCell>(
      table.dequeueReusableCellWithIdentifier(TimeZoneSelectorCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<TimeZoneSelectorCell>();
  if (path.row >= 0 && std::size_t(path.row) < timeZones_.size())
    cell->setText(timeZones_[std::size_t(path.row)]["DisplayedName"].string());
  return cell;
}

void TimeZonesSelector::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= timeZones_.size()) return;
  GeolocationManager::sharedManager().setLocationTimezoneName(timeZones_[std::size_t(path.row)]["FullName"].string());
  NotificationCenter::defaultCenter().post(kHideModalView);
}

}  // namespace velmora
