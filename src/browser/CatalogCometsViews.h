#pragma once
// The comets, in two steps.
//
//   CatalogCometsView      the groups of the comets index file (a table section per group,
//                          no headers) or, after the identifiers/magnitudes toggle, 20 fixed
//                          bands of magnitude at the map time: below 16, 16 to 17 ... 33 to
//                          34, from 33 on (the last two overlap). One scroll position per
//                          grouping, kept across the toggle. It is also the way back of a
//                          comet's detail page.
//   CatalogCometsListView  the comets of one group or band: designation, "mag 12.3" and the
//                          comet's name; all of them or those above the horizon; a chosen
//                          comet is filed among the recent objects ("K") and opens its detail
//                          page. One scroll position per group legend.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "browser/CatalogListView.h"

namespace velmora {

struct CometMagnitudeBand {
  std::string legend;
  double minimumMagnitude, maximumMagnitude;
};

class CatalogCometsView : public CatalogListView {
 public:
  CatalogCometsView();
  std::string holographicImageName() const override;
  // The 20 bands, in order, with their localised legends.
  static std::vector<CometMagnitudeBand> magnitudeBands();

  void toggleIdsAndMagnitudes() override;
  int numberOfSectionsInTableView(ui::TableView&) override;
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  long long scrollNumber() const override { return showListAsMagnitudes() ? 1 : 0; }

 private:
  const Value* rowAt(ui::IndexPath path) const;
  Value::Array groups_;  // of the index file: each group's "subsections"
  Value::Array bands_;
};

class CatalogCometsListView : public CatalogListView {
 public:
  CatalogCometsListView(std::vector<std::int64_t> cometIndexes, const std::string& legend);
  std::string holographicImageName() const override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void swipesDetected() override;
  std::string scrollPositionKey() const override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  bool showObjectInPane(CatalogsMenuContent& pane, const Value& row) override;

 private:
  std::vector<std::int64_t> cometIndexes_;
};

}  // namespace velmora
