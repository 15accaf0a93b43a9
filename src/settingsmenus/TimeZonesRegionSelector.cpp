#include "settingsmenus/TimeZonesRegionSelector.h"

#include "platform/foundation/Localized.h"
#include "settingsmenus/TimeZoneListCell.h"
#include "settingsmenus/TimeZoneLists.h"
#include "settingsmenus/TimeZonesSelector.h"

namespace velmora {

std::shared_ptr<ui::TableView> makeTimeZoneTable(ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate,
                                                 double rowHeight) {
  auto table = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  table->setOpaque(false);
  table->setBackgroundColor(graphics::Color::clear());
  table->setShowsVerticalScrollIndicator(false);
  table->setRowHeight(rowHeight);
  table->setDelegate(delegate);
  table->setDataSource(dataSource);
  return table;
}

TimeZonesRegionSelector::TimeZonesRegionSelector() { setTitle(localized("Time zone")); }

TimeZonesRegionSelector::~TimeZonesRegionSelector() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void TimeZonesRegionSelector::loadView() {
  ModalViewContent::loadView();
  tableView_ = makeTimeZoneTable(this, this, kRowHeight);
  tableView_->setFrame(view()->bounds());
  view()->addSubview(tableView_);
}

void TimeZonesRegionSelector::layoutSubviews() {
  if (tableView_) tableView_->setFrame(view()->bounds());
}

int TimeZonesRegionSelector::numberOfRowsInSection(ui::TableView&, int) { return int(timeZoneRegions().size()); }

std::shared_ptr<ui::TableViewCell> TimeZonesRegionSelector::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<TimeZoneRegionSelectorCell>(
      table.dequeueReusableCellWithIdentifier(TimeZoneRegionSelectorCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<TimeZoneRegionSelectorCell>();
  if (path.row >= 0 && std::size_t(path.row) < timeZoneRegions().size())
    cell->setText(timeZoneRegions()[std::size_t(path.row)]);
  return cell;
}

void TimeZonesRegionSelector::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= timeZoneRegions().size()) return;
  pushContentView(std::make_shared<TimeZonesSelector>(timeZoneRegions()[std::size_t(path.row)]));
}

}  // namespace velmora
