#pragma once
// The common form of the catalogue list pages: a left-aligned table over the gradient
// background (phone), a back button on a phone, the rows fetched from the catalogue each
// time the page shows and dropped when it goes, the scroll position kept under
// "<class><number>", a right swipe back to the parent on a phone, and the visible/all
// toggle switching between the whole list and the rows visible to the observer.
//
// What a list page supplies:
//   fetchRows()                  the whole list and its visible rows, one dictionary per
//                                row (splitByVisibility: the rows whose "visibleToObserver"
//                                is true, for a catalogue that gives only the whole list)
//   cellForRow(table, row)       the cell of a row (dequeued by its class's "%@_ID" or new)
//   didSelectRow(row)            a sub-list: pushContentView; an object: openObjectRow
//   scrollNumber()               the number of its scroll key (0 for a whole catalogue)
//   tableFrame(bounds)           where the table stands (x = 2m, width less 2m here)
// What it is given:
//   openObjectRow(recent, row, make)  files the recent entry, then pushes the object page
//                                made for the row (a tablet's object pane takes it instead
//                                when showObjectInPane can give it the row's object)
//   displayedRows()              the rows the table shows (visible ones while showVisibleOnly)
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

namespace velmora {

struct CatalogListRows {
  Value::Array all, visible;
};

class CatalogListView : public CatalogsMenuContent, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  CatalogListView(std::string className, const std::string& titleKey);
  ~CatalogListView() override;

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void layoutSubviews() override;
  void toggleVisibility() override;
  virtual void swipesDetected();

  int numberOfRowsInSection(ui::TableView&, int) override { return int(displayedRows().size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  const Value::Array& displayedRows() const { return showVisibleOnly() ? visibleRows_ : rows_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  virtual std::string scrollPositionKey() const;

 protected:
  virtual CatalogListRows fetchRows() = 0;
  static CatalogListRows splitByVisibility(Value::Array all);
  virtual std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) = 0;
  virtual void didSelectRow(const Value& row) = 0;
  virtual long long scrollNumber() const { return 0; }
  virtual ui::Rect tableFrame(const ui::Rect& bounds) const;
  // The tablet's object pane already shows a page: give it the row's object, or answer
  // false (the pane shows another kind of object) to have a new page pushed instead.
  virtual bool showObjectInPane(CatalogsMenuContent&, const Value&) { return false; }
  // The page is made only when it is to be pushed (a page made sends its screen view).
  void openObjectRow(const Value& recentEntry, const Value& row,
                     const std::function<std::shared_ptr<CatalogsMenuContent>()>& makeObjectPage);
  void setVisibleButton(bool on, bool startVisibleOnly);
  // Fetches the rows again and redraws (a list that changes while shown).
  void reloadRows();

 private:
  void releaseRows();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
  Value::Array rows_, visibleRows_;
};

}  // namespace velmora
