// The asteroids list: sorted by name over the real bundle, and its two faces while the
// asteroid content comes from a slow content server on loopback (held until the test
// lets it answer).
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogAsteroidsView.h"
#include "catalogues/AsteroidCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "content/CentralProductManager.h"
#include "content/ExtensionsProductManager.h"
#include "content/ProductButton.h"
#include "content/ProductManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "services/SettingsManager.h"
#include "support/LoopbackHttpServer.h"

using namespace velmora;
using velmora::testing::ListPagesMenu;
using velmora::testing::listRowCount;
using velmora::testing::listRowText;

namespace {

// Reads the rows through the table, so the result follows what the page offers at the moment of
// the call, in its order; a page that offers no rows gives an empty vector.
std::vector<std::string> asteroidRows(CatalogAsteroidsView& page) {
  std::vector<std::string> rows;
  for (int r = 0; r < listRowCount(page); ++r) rows.push_back(listRowText(page, r));
  return rows;
}

// The shop and the package files; the elements file is answered only once released.
class SlowAsteroidShop {
 public:
  // Everything the handler reads is built here before the server starts: the bodies by file name,
  // then the descriptor that lists them, then the shop's list.
  SlowAsteroidShop() {
    server_.reservePort();  // the descriptors name it before the server starts
    Value::Array files;
    // The real bundle files are the package's contents, and the sizes given in the descriptor are
    // measured from the very bytes that will be served.
    for (const char* name : {"asteroids.bin", "asteroidsIndex.bin", "asteroidsInfo.xml"}) {
      std::ifstream in(Paths::bundleResource(name), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      bodies_[name] = bytes.str();
      files.push_back(file(name, std::int64_t(bodies_[name].size())));
    }
    // This file's body is the descriptor itself, which lists it, so its size can't be known yet;
    // -1 leaves the "filesize" key out.
    files.push_back(file("productDescription.xml", -1));
    Value descriptor(Value::Dictionary{{"id", Value("com.velmora.test.asteroids")},
                                       {"kind", Value("AsteroidsPackage")},
                                       {"title", Value("Asteroids")},
                                       {"Version", Value("2026-03-01T00:00:00+00:00")},
                                       {"language", Value("English")},
                                       {"files", Value(std::move(files))}});
    bodies_["productDescription.xml"] = writeXmlPropertyList(descriptor).value();
    // The shop's answer is an array holding the same descriptor that the package serves as its
    // description file, so the two agree.
    shopXml_ = writeXmlPropertyList(Value(Value::Array{descriptor})).value();
    // Runs on the server's threads. The bodies and the shop's list are no longer changed once it
    // starts, so they are read without the lock; only open_ changes later, under mutex_.
    server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.path == "/shop") {
        res.set_content(shopXml_, "text/xml");
        return;
      }
      // Only the last part of the path counts: "/base/asteroids.bin" and "/cdn/asteroids.bin" both
      // give "asteroids.bin" and get the same body.
      const std::string name = req.path.substr(req.path.rfind('/') + 1);
      auto body = bodies_.find(name);
      if (body == bodies_.end()) {
        res.status = 404;
        return;
      }
      if (name == "asteroids.bin") {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate lets a request that comes after release() through at once. After 30
        // seconds the file is answered anyway, so a test that ends early can't hold the thread for
        // good.
        released_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
      }
      res.set_content(body->second, "application/octet-stream");
    });
    server_.start();
  }
  // Lets a held request go before the members are destroyed.
  ~SlowAsteroidShop() { release(); }
  void release() {
    // open_ stays true from here on, so later requests for the elements file aren't held either.
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    released_.notify_all();
  }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  // A package file, served under /base/ and /cdn/; size -1: none given.
  Value file(const std::string& name, std::int64_t size) {
    Value::Dictionary d{{"filename", Value(name)},
                        {"fileURLInBaseRepository", Value(server_.url("/base/" + name))},
                        {"fileURLInCDNRepository", Value(server_.url("/cdn/" + name))}};
    if (size >= 0) d.set("filesize", Value(size));
    return Value(std::move(d));
  }

  std::map<std::string, std::string> bodies_;
  std::string shopXml_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
  // Declared last so that it is destroyed first, while the bodies, mutex and condition its handler
  // uses still exist.
  velmora::testing::LoopbackHttpServer server_;
};

// Either ending of the shop requests, failed or finished, sets the flag, so a wait on it doesn't
// run to its limit after a failure. It doesn't tell which one came; the test finds out by asking
// for the product.
struct AsteroidShopEnd : ProductManagerObserver {
  bool ended = false;
  void productManagerStartsShopRequests(ProductManager&) override {}
  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override {
    ended = true;
  }
  void productManagerStopsShopRequests(ProductManager&) override { ended = true; }
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) override {}
  void productManagerPercentLoaded(ProductManager&, float) override {}
};

}  // namespace

TEST(CatalogAsteroidsView, ListsTheMainAsteroidsByName) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  velmora::testing::installListPagesDetailMaker();
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogAsteroidsView>();
  EXPECT_EQ(page->title(), "Main Asteroids");
  EXPECT_TRUE(page->hasVisibleButton());
  velmora::testing::showListPage(*page, menu);
  EXPECT_TRUE(page->productButton()->isHidden());  // no asteroid content known
  const auto all = asteroidRows(*page);
  ASSERT_EQ(all.size(), AsteroidCatalog::sharedCatalog().mainAsteroids()["mainAsteroids"].size());
  ASSERT_GT(all.size(), 1u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Which asteroids are visible isn't checked, only that the filtered rows keep their order; an
  // empty list would pass too.
  page->setShowVisibleOnly(true);
  page->toggleVisibility();
  const auto visible = asteroidRows(*page);
  EXPECT_TRUE(std::is_sorted(visible.begin(), visible.end()));
  page->setShowVisibleOnly(false);
  page->toggleVisibility();

  // Choosing the first row must both open a detail page of kind "A" and file that same asteroid at
  // the front of the recent objects.
  velmora::testing::selectListRow(*page, 0);
  ASSERT_TRUE(velmora::testing::lastDetail(menu));
  EXPECT_EQ(velmora::testing::lastDetail(menu)->kind, "A");
  const Value& recent = FavoritesCatalog::sharedCatalog().recentObjects().front();
  EXPECT_EQ(recent["objectKind"].string(), "A");
  EXPECT_EQ(recent["name"].string(), all.front());
  // Takes away the detail page maker installed at the start, so it doesn't outlast this test.
  setObjectDetailPageMaker({});
}

TEST(CatalogAsteroidsView, ProductButtonWhileTheElementsDownload) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  // No automatic check of the shop: only the one asked here.
  SettingsManager::sharedManager().setDouble("LastUpdateCheckingDate_ExtensionsProductManager",
                                             Clock::current()->now());
  SlowAsteroidShop shop;
  setProductsShopURL(shop.url("/shop"));
  ExtensionsProductManager& products = CentralProductManager::sharedManager().extensionsProductManager();
  AsteroidShopEnd end;
  products.addObserver(&end);
  products.requestProducts();
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return end.ended; }, 30));
  // The manager is shared and outlives this observer, which is on the stack.
  products.removeObserver(&end);
  Product* asteroids = products.asteroidProduct();
  ASSERT_TRUE(asteroids);
  asteroids->downloadContent();
  // The download can't finish while the server holds the elements file, so the page below is shown
  // in the middle of it.
  ASSERT_EQ(asteroids->productTransitionStatus(), 0);

  ListPagesMenu menu;
  auto page = std::make_shared<CatalogAsteroidsView>();
  velmora::testing::showListPage(*page, menu);
  // The button alone, centred on the phone, bound to the asteroid content.
  const auto& button = page->productButton();
  EXPECT_FALSE(button->isHidden());
  EXPECT_TRUE(page->tableView()->isHidden());
  EXPECT_EQ(button->product(), asteroids);
  const ui::Rect b = page->view()->bounds();
  // The button is a square, so one side serves both axes: with a view 320 wide and a side of 100,
  // x would be 110.
  const double s = MenuAppearanceProxy::proxy().shopButtonWidth();
  EXPECT_DOUBLE_EQ(button->frame().x(), (b.width() - s) / 2);
  EXPECT_DOUBLE_EQ(button->frame().y(), (b.height() - s) / 2);
  EXPECT_EQ(listRowCount(*page), 0);

  // The elements arrive: the list replaces the button without leaving the page.
  shop.release();
  // Any change from 0 ends the wait, a failure included; the next check tells whether the content
  // arrived. The loop must turn here for the page to hear of it.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return asteroids->productTransitionStatus() != 0; }, 30));
  EXPECT_EQ(asteroids->productTransitionStatus(), 3);
  EXPECT_TRUE(button->isHidden());
  EXPECT_FALSE(page->tableView()->isHidden());
  const auto rows = asteroidRows(*page);
  EXPECT_GT(rows.size(), 1u);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  // The address set above belongs to a server that ends with this test.
  setProductsShopURL(std::nullopt);
}
