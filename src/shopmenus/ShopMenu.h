#pragma once
// What the downloads menu and the stories menu share: a full-screen menu over the
// catalogue backgrounds (kept hidden) with one product list, the spinner, ring and
// "Update" word of the shop-list request and the no-network hint in its place, a title
// shown only when the menu is fully open in portrait, and three one-time helps (the two
// shared by every menu, then the menu's own pointing at the first product's button).
//
// Contents
//   ShopMenu(screenName, tag, manager, ownHelpKey)   registers as the manager's observer
//   ContentState         what the content area shows (spinner, ring, "Update", list, hint)
//   availableHeight      the screen's height, less the icon bar in portrait, plus the handle
//   layoutSubviews       backgrounds, list, hint, spinner, ring and "Update" as the menus place them
//   helpHasBeenAcknownleged   marks the help shown, then lays out (the next one shows)
//   showListFailure      what failed (no server set, no network, or the content server)
//                        and, where a server is set, a retry
//
// Subclasses fill `products_` in refreshProducts and answer the table. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogGridBackground.h"
#include "browser/CatalogStarsBackground.h"
#include "content/ProductButton.h"
#include "content/ProductManager.h"
#include "menus/Menu.h"
#include "menus/MenuTitle.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace velmora {

class ShopMenu : public Menu,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public ProductManagerObserver {
 public:
  ShopMenu(std::string screenName, int tag, ProductManager& manager, std::string ownHelpKey);
  ~ShopMenu() override;

  // --- Menu ----------------------------------------------------------------------------
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void showMenuTitle(bool animated) override;
  void hideMenuTitle(bool animated) override;
  void layoutSubviews() override;
  void willStartResizing() override;
  void didStopResizing() override;
  void defineTitleVisitility() override;
  void willClose() override {}
  void helpHasBeenAcknownleged(int helpTag) override;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}

  float availableHeight();
  virtual void refreshProducts(bool installedOnly) = 0;
  const std::vector<Product*>& products() const { return products_; }

  // --- table ---------------------------------------------------------------------------
  int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  int numberOfRowsInSection(ui::TableView&, int section) override {
    return section == 0 ? static_cast<int>(products_.size()) : 0;
  }
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override {}

  // --- what the content area shows ------------------------------------------------------
  ui::TableView& tableView() { return *tableView_; }
  const ui::Label& errorDisplay() const { return *errorDisplay_; }
  const ui::Label& versionCheckDisplay() const { return *versionCheckDisplay_; }
  const ui::ActivityIndicator& activityIndicator() const { return *activityIndicator_; }
  const CircleProgressView& circleProgressView() const { return *circleProgressView_; }
  // Shown with the failure text: asks the shop for the list again.
  ui::Button& retryButton() { return *retryButton_; }
  MenuTitle* menuTitle() const { return menuTitle_.get(); }

  // --- shop-list reports --------------------------------------------------------------
  void productManagerStartsShopRequests(ProductManager&) override;
  void productManagerStopsShopRequests(ProductManager&) override;
  void productManagerPercentLoaded(ProductManager&, float percent) override;

 protected:
  bool landscape() const;
  void reloadTable();
  // The first product's state button, where the menu's own help points (landscape / portrait).
  virtual ui::Point ownHelpTarget(bool landscape) = 0;
  virtual int ownHelpOrientation(bool landscape) = 0;
  virtual std::string ownHelpText() = 0;
  void displayHelp();
  // A failed shop list: the failure text (no network at all, or the content server
  // out of reach or answering badly) with the retry button; the ring keeps its warning
  // sign when the network is there. With products still listed (the installed ones)
  // text and button sit above the list, otherwise in the middle of the content area.
  void showListFailure(bool withList);
  // Hides the failure text and the retry button (a new request, a list arrived).
  void hideListFailure();
  void layoutListFailure(double x0, double w);

  ProductManager& manager_;
  std::vector<Product*> products_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<CatalogGridBackground> catalogGridBackground_;
  std::shared_ptr<CatalogStarsBackground> catalogStarsBackground_;
  std::shared_ptr<CatalogGradientBackground> catalogGradientBackground_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> errorDisplay_;
  std::shared_ptr<ui::Label> versionCheckDisplay_;
  std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
  std::shared_ptr<CircleProgressView> circleProgressView_;
  std::shared_ptr<ui::Button> retryButton_;
  bool failureShown_ = false, failureWithList_ = false;
  std::string ownHelpKey_;
  bool observing_ = false;
};

}  // namespace velmora
