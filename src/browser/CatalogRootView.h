#pragma once
// The first page of the catalogue browser: one row per catalogue, in the root catalogue's
// order. Choosing a row stores its id under "CatalogRootViewSelectedId" and opens its
// page; the Sun and the Moon are filed as recent objects and open their object page from
// the root. On a tablet the stored choice is marked and choosing it again does nothing,
// while its list is the one shown (not under the search's results).
//
// Contents
//   registerCatalogPage(id, maker)  the page a catalogue id opens; ids without one open
//                                   nothing (their pages are added as they are built)
//   catalogsMenuContentForKey(id)   a new page for an id, or none
//   selectedCatalogsMenuContent     the page of the stored choice; "Stars" stored first
//                                   when there is no choice or it has no page
//   setSelectedCatalogId            stores the choice and redraws the list
//   selectRow(row)                  what a tap on the row does
// The rows are read when the page is about to appear and when extension content arrives
// ("SOME_PRODUCTS_HAVE_UPDATED"), dropped once it has gone; the list's scroll offset is
// kept under "CatalogRootView0". The list is as wide as its longest name needs, up to a
// margin from the page's edge. Main thread only.
#include <memory>
#include <string>

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace velmora {

inline constexpr char kCatalogRootViewSelectedId[] = "CatalogRootViewSelectedId";
inline constexpr char SOME_PRODUCTS_HAVE_UPDATED[] = "SOME_PRODUCTS_HAVE_UPDATED";

class CatalogRootView : public CatalogsMenuContent, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  CatalogRootView();
  ~CatalogRootView() override;

  static void registerCatalogPage(const std::string& id, PageMaker maker);
  static std::shared_ptr<CatalogsMenuContent> catalogsMenuContentForKey(const std::string& id);
  std::shared_ptr<CatalogsMenuContent> selectedCatalogsMenuContent();
  void setSelectedCatalogId(const std::string& id);
  // On a tablet, whether the stored choice's list is the one shown beside the root list
  // (YES at first): the search's results are no catalogue's, and under them no row is lit
  // and choosing the stored catalogue opens it again.
  void setChoiceShown(bool shown);
  bool choiceShown() const { return choiceShown_; }
  void selectRow(int row);

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void layoutSubviews() override;

  int numberOfRowsInSection(ui::TableView&, int) override { return int(rows_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { selectRow(path.row); }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const Value::Array& rows() const { return rows_; }

 private:
  void loadRows();
  std::string rowId(int row) const;
  // The width of the longest row name in the list's fonts, points.
  double widestRowName() const;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  Value::Array rows_;
  bool choiceShown_ = true;
  ObserverToken productsObserver_;
};

}  // namespace velmora
