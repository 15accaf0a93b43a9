#pragma once
// The page of recently viewed objects: the favourites catalogue's recent list, newest
// first, one row per entry; choosing a row opens the object's page. A tablet's shown object
// page of the same kind is given the object instead (a planet page never switches between
// the Moon and another body: the Moon's page is laid out differently). An entry of a kind
// that has no page is ignored. The scroll offset is kept between visits.
// Main thread only.
#include <memory>

#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace velmora {

class CatalogRecentCell : public ui::TableViewCell {
 public:
  CatalogRecentCell();
  static std::string reuseIdentifier();
  // The stored attributed name's text, else the name, else the localised name; with none
  // of them the label keeps its text.
  void setDataDictionary(const Value& entry);
  void layoutSubviews() override;
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

class CatalogRecentListView : public CatalogsMenuContent, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  CatalogRecentListView();
  ~CatalogRecentListView() override;

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void layoutSubviews() override;

  int numberOfRowsInSection(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  void objectHasBeenSelected(const Value& entry);
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace velmora
