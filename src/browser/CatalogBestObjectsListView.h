#pragma once
// The page of tonight's best objects: the sections of the tonight search (in the
// catalogue's order: planets, meteors, stars, the deep-sky families, double stars,
// constellations), one row per object with its description, rating, identifier and
// magnitude; choosing a row opens the object's page.
//
//   CatalogBestObjectCell        name; "<id> <rating> ◉ <mag>" under it; the description
//     subLineForEntry(entry)     the line under the name (no identifier when it is the name
//                                itself or the entry has no catalogue identifier; no
//                                magnitude for 99)
//     heightForDataDictionary    72 points, plus the description's height up to 200
//   CatalogBestObjectsListView   searches each time it appears and each time any modal
//                                panel closes (the filters page is one); the table is empty
//                                while a search runs and shows the catalogue's result once
//                                it completes
//     objectHasBeenSelected      a tablet's shown page of the same kind takes the object
//                                (a planet page never switches between the Moon and another
//                                body); otherwise a new page is pushed. Kinds without a
//                                page are ignored. No recent entry is filed.
// The shared catalogue holds its delegate weakly: a page gone mid-search hears nothing.
// Main thread only.
#include <memory>
#include <string>

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "catalogues/BestObjectsCatalog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class CatalogBestObjectCell : public ui::TableViewCell {
 public:
  CatalogBestObjectCell();
  static std::string reuseIdentifier();

  void setDataDictionary(const Value& entry) { setDataDictionary(entry, false); }
  void setDataDictionary(const Value& entry, bool nameOnly);
  void layoutSubviews() override;

  // The rating, identifier and magnitude line of an entry.
  static std::string subLineForEntry(const Value& entry);
  // Row height (points) of an entry in a table `width` points wide.
  static double heightForDataDictionary(const Value& entry, double width);

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<ui::Label>& subLabel() const { return subLabel_; }

 private:
  std::shared_ptr<ui::Label> label_, legendLabel_, subLabel_;
};

class CatalogBestObjectsListView : public CatalogsMenuContent,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  CatalogBestObjectsListView();
  ~CatalogBestObjectsListView() override;

  std::string holographicImageName() const override { return "catalogueStarHoloIphone.png"; }
  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void layoutSubviews() override;
  void contentDidAppear() override;
  void startSearching();
  void swipesDetected();

  int numberOfSectionsInTableView(ui::TableView&) override;
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  void objectHasBeenSelected(const Value& entry);

  // The sections shown: empty while a search runs.
  const Value::Array& bestObjects() const { return bestObjects_; }
  bool isSearching() const { return searching_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  class SearchListener;
  const Value* entryAt(ui::IndexPath path) const;
  bool isConstellationsSection(int section) const;

  std::shared_ptr<SearchListener> listener_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
  Value::Array bestObjects_;
  bool searching_ = false;
  ObserverToken hideModal_;
};

}  // namespace velmora
