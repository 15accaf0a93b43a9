#pragma once
// The meteor showers list: one row per shower of the meteor-shower catalogue, its name and
// its activity period ("From Dec 28 To Jan 12", without years), all of them or only those
// active at the map date with their radiant above the horizon. A chosen shower is filed
// among the recent objects ("Met") and opens its detail page. It is also the way back of
// a shower's detail page.
// Main thread only.
#include <string>

#include "browser/CatalogListView.h"

namespace velmora {

class CatalogMeteorsView : public CatalogListView {
 public:
  CatalogMeteorsView();
  std::string holographicImageName() const override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  // The period of a shower ("monthStart", "dayStart", "monthStop", "dayStop") in the
  // user's language, capitalised word by word; empty when a date is missing or invalid.
  static std::string periodText(const Value& shower);

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  bool showObjectInPane(CatalogsMenuContent& pane, const Value& row) override;
};

}  // namespace velmora
