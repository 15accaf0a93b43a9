// The place and time pages shown the way the location menu shows them: a modal panel holding
// the page, posted with SHOW_MODAL_VIEW and presented by the menu manager, closed by the page
// itself or by a zone choice.
#include <gtest/gtest.h>

#include <memory>

#include "InputsTestSupport.h"
#include "menus/MenuManager.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/LocationNameModalViewContent.h"
#include "settingsmenus/TimeZonesRegionSelector.h"
#include "settingsmenus/TimeZonesSelector.h"

namespace velmora::testing {
namespace {

class InputPanel : public InputsTest {
 protected:
  InputPanel() : manager_(std::make_shared<MenuManager>()) {
    window().setRootViewController(manager_);
    hides_ = NotificationCenter::defaultCenter().addObserver(kHideModalView, nullptr,
                                                             [this](const Notification&) { ++hideRequests_; });
  }
  // A new panel with the page as its first page, posted for the menu manager to present.
  std::shared_ptr<ModalViewController> present(std::shared_ptr<ModalViewContent> page) {
    auto panel = std::make_shared<ModalViewController>();
    panel->setModalViewContent(std::move(page));
    NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
    advance(0.5, 10);
    return panel;
  }
  // The page's view lies in the panel's page area, on screen.
  static bool showsOnPanel(ModalViewController& panel, ModalViewContent& page) {
    return page.isViewLoaded() && page.view()->superview() == &panel.container() && page.view()->window() &&
           panel.container().bounds().contains(page.view()->frame().center());
  }
  // The rows' places are known once the table has been laid out.
  void tapRow(ui::TableView& table, int row) {
    ui::Application::shared().layoutIfNeeded();
    tap(table, table.rectForRowAtIndexPath({0, row}).center());
    advance(1, 20);
  }
  std::shared_ptr<MenuManager> manager_;
  ObserverToken hides_;
  int hideRequests_ = 0;
};

TEST_F(InputPanel, NamePageOnThePanelEditsAndItsReturnKeyClosesThePanel) {
  auto page = std::make_shared<LocationNameModalViewContent>();
  std::weak_ptr<LocationNameModalViewContent> released = page;
  auto panel = present(page);
  ASSERT_EQ(manager_->presentedViewController(), panel.get());
  EXPECT_EQ(panel->displayedViewContent(), page.get());
  EXPECT_TRUE(showsOnPanel(*panel, *page));
  EXPECT_EQ(panel->menuTitle().titleLabel()->text(), "Location");
  EXPECT_FALSE(panel->closeButton().isHidden());
  EXPECT_TRUE(panel->backButton().isHidden());
  ASSERT_TRUE(page->textField().isEditing()) << "the keyboard shows as the panel appears";

  ui::Application::shared().typeText("Backyard");
  ui::Application::shared().pressKey(ui::KeyboardKey::Return);
  advance(0.5, 10);
  EXPECT_EQ(hideRequests_, 1);
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kPresentLocationKey)["userName"].string(), "Backyard");
  EXPECT_EQ(manager_->presentedViewController(), nullptr);

  // Closed, the panel and its page go with the last hold on them.
  page.reset();
  panel.reset();
  RunLoop::main().runFor(0);
  EXPECT_TRUE(released.expired());
}

TEST_F(InputPanel, RegionPagePushesItsZonesOntoThePanelBackReturnsAndAZoneCloses) {
  GeolocationManager::sharedManager().setLocationTimezoneName("Europe/Paris");
  auto regions = std::make_shared<TimeZonesRegionSelector>();
  auto panel = present(regions);
  ASSERT_EQ(manager_->presentedViewController(), panel.get());
  EXPECT_TRUE(showsOnPanel(*panel, *regions));
  EXPECT_EQ(panel->menuTitle().titleLabel()->text(), "Time zone");
  EXPECT_TRUE(panel->backButton().isHidden());
  EXPECT_FALSE(panel->closeButton().isHidden());

  // "Antarctica": its zones slide in on the same panel, with a back button.
  ui::TableView& table = regions->tableView();
  tapRow(table, 2);
  auto* zones = dynamic_cast<TimeZonesSelector*>(panel->displayedViewContent());
  ASSERT_TRUE(zones);
  EXPECT_EQ(panel->viewContents().size(), 2u);
  EXPECT_TRUE(showsOnPanel(*panel, *zones));
  EXPECT_FALSE(regions->view()->superview()) << "the regions slid out";
  EXPECT_EQ(panel->menuTitle().titleLabel()->text(), "Antarctica");
  EXPECT_FALSE(panel->backButton().isHidden());
  EXPECT_FALSE(panel->closeButton().isHidden());

  // Back: the regions again, nothing written, the panel stays.
  tap(panel->backButton(), panel->backButton().bounds().center());
  advance(1, 20);
  EXPECT_EQ(panel->displayedViewContent(), regions.get());
  EXPECT_EQ(panel->viewContents().size(), 1u);
  EXPECT_TRUE(showsOnPanel(*panel, *regions));
  EXPECT_EQ(GeolocationManager::sharedManager().presentLocation()["TimeZone"]["FullName"].string(), "Europe/Paris");
  EXPECT_EQ(hideRequests_, 0);
  EXPECT_EQ(manager_->presentedViewController(), panel.get());

  // "America", then its first zone: written, and the panel goes.
  tapRow(table, 1);
  zones = dynamic_cast<TimeZonesSelector*>(panel->displayedViewContent());
  ASSERT_TRUE(zones);
  ASSERT_EQ(zones->title(), "America");
  const std::string chosen = zones->timeZones()[0]["FullName"].string();
  tapRow(zones->tableView(), 0);
  EXPECT_EQ(GeolocationManager::sharedManager().presentLocation()["TimeZone"]["FullName"].string(), chosen);
  EXPECT_EQ(hideRequests_, 1);
  EXPECT_EQ(manager_->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
