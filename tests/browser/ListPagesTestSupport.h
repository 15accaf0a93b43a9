#pragma once
// What the tests of the photo, meteor, Moon, comet, asteroid and satellite lists share: a
// menu that records what the pages ask of it (and may lend an object pane), a detail page
// that remembers what it was made for and what it was given, and the row texts of a page.
#include <memory>
#include <string>
#include <vector>

#include "browser/CatalogLegendCell.h"
#include "browser/CatalogListCell.h"
#include "browser/CatalogListView.h"
#include "browser/CatalogMoonViews.h"
#include "browser/ObjectDetailPage.h"

namespace velmora::testing {

class ListPagesMenu : public CatalogsMenuContentManager {
 public:
  std::vector<std::shared_ptr<CatalogsMenuContent>> pushedLists, pushedObjects, popped;
  std::shared_ptr<CatalogsMenuContent> pane;
  void pushContentView(std::shared_ptr<CatalogsMenuContent> p) override { pushedLists.push_back(p); }
  void popContentView(std::shared_ptr<CatalogsMenuContent> p) override { popped.push_back(p); }
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { pushedObjects.push_back(p); }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return pane; }
  void requestsMaximalLayout() override {}
};

// A detail page: the kind and index it was made for, and what it was given since.
class ListPagesDetail : public CatalogsMenuContent, public ObjectIndexedPage, public MoonElementIndexedPage {
 public:
  ListPagesDetail(std::string kind, std::uint32_t index)
      : CatalogsMenuContent("ListPagesDetail"), kind(std::move(kind)), index(index) {}
  std::string objectKind() const override { return kind; }
  std::uint32_t objectIndex() const override { return index; }
  void setObjectIndex(std::uint32_t i) override { index = i; }
  void setObjectIndex(std::uint32_t i, int k) override {
    index = i;
    moonKind = k;
  }
  std::string kind;
  std::uint32_t index;
  int moonKind = -1;
};

inline void installListPagesDetailMaker() {
  setObjectDetailPageMaker([](const std::string& kind, std::uint32_t index) -> std::shared_ptr<CatalogsMenuContent> {
    return std::make_shared<ListPagesDetail>(kind, index);
  });
}

inline ListPagesDetail* lastDetail(const ListPagesMenu& menu) {
  return menu.pushedObjects.empty() ? nullptr : dynamic_cast<ListPagesDetail*>(menu.pushedObjects.back().get());
}

inline void showListPage(CatalogListView& page, ListPagesMenu& menu) {
  page.setCatalogsMenuContentManager(&menu);
  page.view();
  page.viewDidAppear(false);
}

// The label (and legend) of a row as its cell shows them.
inline std::string listRowText(CatalogListView& page, int row, int section = 0) {
  auto cell = page.cellForRowAtIndexPath(*page.tableView(), {section, row});
  if (auto plain = std::dynamic_pointer_cast<CatalogListCell>(cell)) return plain->label()->text();
  if (auto legend = std::dynamic_pointer_cast<CatalogLegendCell>(cell))
    return legend->label()->text() + "|" + legend->legendLabel()->text();
  return "?";
}

inline int listRowCount(CatalogListView& page, int section = 0) {
  return page.numberOfRowsInSection(*page.tableView(), section);
}

inline void selectListRow(CatalogListView& page, int row, int section = 0) {
  page.didSelectRowAtIndexPath(*page.tableView(), {section, row});
}

}  // namespace velmora::testing
