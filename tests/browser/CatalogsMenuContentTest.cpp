// The page base: its screen view, its way back, requests passed to the menu, and the
// scroll position kept in the settings.
#include <gtest/gtest.h>

#include <limits>

#include "BrowserTestSupport.h"
#include "analytics/Analytics.h"
#include "browser/CatalogScrollPosition.h"
#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"
#include "support/RecordingTracker.h"

using namespace velmora;

namespace {

using PageScreenViews = velmora::testing::ScreenViewRecorder;

// Records the requests as "<operation> <page class>".
class PageRequests : public CatalogsMenuContentManager {
 public:
  std::vector<std::string> calls;
  void pushContentView(std::shared_ptr<CatalogsMenuContent> p) override { add("push", p); }
  void popContentView(std::shared_ptr<CatalogsMenuContent> p) override { add("pop", p); }
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { add("pushObject", p); }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { add("popObject", p); }
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> p) override { add("pushFromRoot", p); }
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}

 private:
  // The page's class name is read through the pointer, so a recorded page must not be null; the
  // null requests at the end of the first test have to stop in the sending page before they reach
  // this recorder.
  void add(const char* what, const std::shared_ptr<CatalogsMenuContent>& p) {
    calls.push_back(std::string(what) + " " + p->className());
  }
};

class SamplePage : public CatalogsMenuContent {
 public:
  // The name goes to the base, which reports it as the screen view and returns it from
  // className(), so the tests can compare both with the same text.
  explicit SamplePage(std::string name = "SamplePage", bool left = true) : CatalogsMenuContent(std::move(name)) {
    isLeftAligned_ = left;
  }
};

}  // namespace

TEST(CatalogsMenuContent, EachPageSendsOneScreenViewAndPassesRequestsOnlyToItsMenu) {
  velmora::testing::BrowserEnvironment env;
  // The recorder has to be the default tracker before the pages are made: the screen view goes out
  // while a page is constructed, and a later tracker would miss it.
  auto views = std::make_shared<PageScreenViews>();
  Analytics::sharedInstance().setDefaultTracker(views);
  auto page = std::make_shared<SamplePage>("CatalogMainStarsView");
  auto other = std::make_shared<SamplePage>("CatalogPlanetsView", false);
  EXPECT_EQ(views->sent, (std::vector<std::string>{"CatalogMainStarsView", "CatalogPlanetsView"}));
  EXPECT_EQ(page->title(), "");
  EXPECT_FALSE(page->hasBackButton());
  EXPECT_FALSE(page->hasVisibleButton());
  // One page is aligned left and the other right, so both values of the flag are tried; the sample
  // sets just the left one and the right must come out as its opposite.
  for (const auto& p : {page, other}) EXPECT_NE(p->isLeftAligned(), p->isRightAligned()) << p->className();

  // No menu yet: every request is dropped.
  page->pushContentView(other);
  page->popObjectContent(other);
  PageRequests menu;
  // The menu is a local handed over by address and declared after the pages, so it is destroyed
  // before them; no request may follow the end of this test.
  page->setCatalogsMenuContentManager(&menu);
  page->pushContentView(other);
  page->popContentView(other);
  page->pushObjectContent(other);
  page->popObjectContent(other);
  page->pushObjectContentFromRoot(other);
  // No page: nothing to show.
  page->popContentView(nullptr);
  page->pushContentView(nullptr);
  // The comparison is exact: the two requests made before the menu was set and the two with a null
  // page must leave no entry, and the five others stand in the order sent.
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"push CatalogPlanetsView", "pop CatalogPlanetsView",
                                                  "pushObject CatalogPlanetsView", "popObject CatalogPlanetsView",
                                                  "pushFromRoot CatalogPlanetsView"}));
  // The tracker belongs to the shared Analytics object, so it is taken out again, or pages made by
  // later tests would report to this recorder.
  Analytics::sharedInstance().setDefaultTracker(nullptr);
}

TEST(CatalogsMenuContent, TheWayBackIsTheStoredParentElseANewRootOnAPhoneOnly) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  auto views = std::make_shared<PageScreenViews>();
  Analytics::sharedInstance().setDefaultTracker(views);
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<SamplePage>("CatalogRootView", false); });
  auto page = std::make_shared<SamplePage>();
  // With no stored parent, each call runs the maker again. The two results differ and the stored
  // parent stays empty, so the default is not kept for the next call.
  auto first = page->parentViewContent(), second = page->parentViewContent();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->className(), "CatalogRootView");
  EXPECT_FALSE(page->storedParentViewContent());
  // Each throw-away default still reports itself.
  EXPECT_EQ(views->sent, (std::vector<std::string>{"SamplePage", "CatalogRootView", "CatalogRootView"}));

  // Once a parent is stored, the same pointer comes back instead of a page from the maker.
  auto parent = std::make_shared<SamplePage>("CatalogConstellationsView");
  page->setParentViewContent(parent);
  EXPECT_EQ(page->parentViewContent(), parent);

  // The root maker is still installed here, so the missing parent below is due to the tablet idiom
  // alone.
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  auto tabletPage = std::make_shared<SamplePage>();
  EXPECT_FALSE(tabletPage->parentViewContent());
  CatalogsMenuContent::setRootPageMaker({});
  Analytics::sharedInstance().setDefaultTracker(nullptr);
}

TEST(CatalogScrollPosition, RestoresAStoredOffsetAndOpensAtTheTopOnBadInput) {
  velmora::testing::BrowserEnvironment env;
  SettingsManager& settings = SettingsManager::sharedManager();
  // The key is the page name with the section number or text joined on directly, with no
  // separator: "CatalogRootView" and 0 give "CatalogRootView0".
  EXPECT_EQ(scrollKey("CatalogRootView", 0), "CatalogRootView0");
  EXPECT_EQ(scrollKey("CatalogDeepSkyView", "Orion"), "CatalogDeepSkyViewOrion");

  const std::string key = scrollKey("CatalogRootView", 0);
  EXPECT_EQ(restoredScrollOffset(settings, key, 900), 0) << "never written";
  storeScrollOffset(settings, key, 412.5);
  // Read back from the file, as at the next launch.
  UserDefaults::standard().synchronize();
  // A second defaults object opened on the same file has to find 412.5 there, which it can do
  // because synchronize() has written it out first.
  UserDefaults fromDisk(UserDefaults::standard().filePath());
  SettingsManager reread(fromDisk);
  EXPECT_EQ(restoredScrollOffset(reread, key, 900), 412.5);

  struct Case {
    const char* what;
    Value stored;
    double maxOffset;
    double want;
  };
  // An offset is accepted from 0 up to and including the maximum. One outside falls back to 0 and
  // is not clamped: with a maximum of 900, 900 stays 900 but 950 gives 0. A whole number counts as
  // an offset, while the text "412" is not converted.
  const Case cases[] = {
      {"a text", Value("412"), 900, 0},
      {"a flag", Value(true), 900, 0},
      {"negative", Value(-20.0), 900, 0},
      {"past the content", Value(950.0), 900, 0},
      {"not finite", Value(std::numeric_limits<double>::infinity()), 900, 0},
      {"content shorter than the view", Value(10.0), -50, 0},
      {"the very end", Value(900.0), 900, 900},
      {"a whole number", Value(std::int64_t(35)), 900, 35},
  };
  for (const Case& c : cases) {
    // All cases write to the same key, each replacing the value of the one before, so the order of
    // the table does not matter.
    settings.setObject(key, c.stored);
    EXPECT_EQ(restoredScrollOffset(settings, key, c.maxOffset), c.want) << c.what;
  }
}
