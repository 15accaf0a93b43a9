#pragma once
// The artificial satellites, in two steps.
//
//   CatalogSatellitesTypesView  the types of the satellite index file, sorted by plain
//                               string order (upper case first) and shown capitalised
//   CatalogSatellitesView       the satellites of one type in the index file's order, all of
//                               them or those above the horizon when the page was made (the
//                               visibility is computed once, at creation; none without an
//                               elements file); a chosen one opens its detail page and is
//                               not filed among the recent objects. One scroll position per type.
// The types page is also the way back of a satellite's detail page.
// Main thread only.
#include <string>

#include "browser/CatalogListView.h"

namespace velmora {

class CatalogSatellitesTypesView : public CatalogListView {
 public:
  CatalogSatellitesTypesView();
  std::string holographicImageName() const override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;

 private:
  Value index_;
};

class CatalogSatellitesView : public CatalogListView {
 public:
  CatalogSatellitesView(Value::Array satellites, const std::string& typeName);
  std::string holographicImageName() const override;
  void swipesDetected() override;
  std::string scrollPositionKey() const override;

 protected:
  CatalogListRows fetchRows() override { return rows_; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  bool showObjectInPane(CatalogsMenuContent& pane, const Value& row) override;

 private:
  CatalogListRows rows_;
};

}  // namespace velmora
