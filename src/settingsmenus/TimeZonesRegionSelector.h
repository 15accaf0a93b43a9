#pragma once
// The modal panel's first page of the time-zone choice: the ten regions, "Time zone" as its
// title. Touching a region pushes the page of its zones. Main thread only.
#include <memory>

#include "menus/ModalViewContent.h"
#include "platform/ui/TableView.h"

namespace velmora {

class TimeZonesRegionSelector : public ModalViewContent, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 50;

  TimeZonesRegionSelector();
  ~TimeZonesRegionSelector() override;

  ui::TableView& tableView() { return *tableView_; }

  void loadView() override;
  void layoutSubviews() override;
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
};

// A plain list filling its page: no separators, clear, no vertical scroll indicator.
std::shared_ptr<ui::TableView> makeTimeZoneTable(ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate,
                                                 double rowHeight);

}  // namespace velmora
