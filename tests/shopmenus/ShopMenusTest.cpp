// The downloads and stories menus against the loopback shop: the content area while the
// list comes (spinner, ring, "Update", list), failures (warning or hint, installed
// stories without the shop), a package installed from its row, a story downloaded and
// played from its row, rows found by reference, and reused cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogues/CometCatalog.h"
#include "content/CentralProductManager.h"
#include "content/ExtensionsProductManager.h"
#include "content/ProductsTestSupport.h"
#include "content/ShareTestSupport.h"
#include "content/share/VelmoraShareContentManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Window.h"
#include "services/ContentServer.h"
#include "services/Reachability.h"
#include "services/ResourceFiles.h"
#include "shopmenus/DownloadsMenu.h"
#include "shopmenus/ProductCell.h"
#include "shopmenus/ShopMenus.h"
#include "shopmenus/ShopTexts.h"
#include "shopmenus/StoriesCell.h"
#include "shopmenus/StoriesMenu.h"
#include "support/PrivateNetwork.h"

using namespace velmora;
using velmora::testing::ShopHome;

namespace {

constexpr char kShopVersion[] = "2026-03-01T00:00:00+00:00";

// What the content area shows, read in one go.
struct ShopArea {
  bool spinner, ring, update, table, hint;
  friend bool operator==(const ShopArea&, const ShopArea&) = default;
};
ShopArea shopAreaOf(ShopMenu& menu) {
  return ShopArea{menu.activityIndicator().isAnimating(), !menu.circleProgressView().isHidden(),
                  !menu.versionCheckDisplay().isHidden(), !menu.tableView().isHidden(),
                  !menu.errorDisplay().isHidden()};
}

// Records the content area at every report of the manager, after the menu has seen it.
struct ShopAreaRecorder : ProductManagerObserver {
  explicit ShopAreaRecorder(ShopMenu& menu) : menu(menu) {}
  ShopMenu& menu;
  std::vector<std::pair<std::string, ShopArea>> seen;
  std::vector<float> percents;
  bool ended = false;
  void productManagerStartsShopRequests(ProductManager&) override { seen.emplace_back("starts", shopAreaOf(menu)); }
  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override {
    seen.emplace_back("failed", shopAreaOf(menu));
    ended = true;
  }
  void productManagerStopsShopRequests(ProductManager&) override { seen.emplace_back("stops", shopAreaOf(menu)); }
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) override {
    seen.emplace_back("updated", shopAreaOf(menu));
    ended = true;
  }
  void productManagerPercentLoaded(ProductManager&, float percent) override {
    percents.push_back(percent);
    seen.emplace_back("percent", shopAreaOf(menu));
  }
};

class ShopMenusTest : public ::testing::Test {
 protected:
  ShopMenusTest() {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
    // The menus' pictures and texts come from the real bundle; the products live in the test's home.
    Paths::setBundle(VELMORA_BUNDLE_DIR);
  }
  ~ShopMenusTest() override { Paths::setBundle(""); }

  // Opens a menu (its view, then its showing) and waits for the shop's answer.
  bool open(ShopMenu& menu, ShopAreaRecorder& recorder, ProductManager& manager) {
    menu.view();
    manager.addObserver(&recorder);  // after the menu: it sees what the menu made of each report
    menu.viewWillAppear(false);
    const bool ended = velmora::testing::runUntil([&] { return recorder.ended; }, 30);
    manager.removeObserver(&recorder);
    return ended;
  }
  static Value withSize(Value descriptor, long long size) {
    descriptor.asDictionary()->set("packageSize", Value(static_cast<std::int64_t>(size)));
    return descriptor;
  }

  ShopHome shop_;
};

// A product without a shop descriptor, to show in a reused cell.
class ShopMenusBareProduct : public Product {
 public:
  explicit ShopMenusBareProduct(ProductManager& manager) : Product(manager) {}
  std::string kind() const override { return "TestPackage"; }
};

}  // namespace

TEST_F(ShopMenusTest, DownloadsMenuListsThePackagesAndInstallsOneFromItsRow) {
  const Value comets = withSize(
      shop_.package("com.velmora.extensions.comets", "CometsPackage", kShopVersion, {{"cometsDataV2.bin", "comets"}}),
      2500000);
  const Value share = withSize(ShopHome::product(kVelmoraSharePackageId, "VelmoraSharePackage", kShopVersion), 12);
  shop_.answerList({comets, share});
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto menu = std::make_shared<DownloadsMenu>();
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, manager));

  // Spinner first, the ring with "Update" while the list comes, then the list.
  ASSERT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen.front().first, "starts");
  EXPECT_EQ(recorder.seen.front().second, (ShopArea{true, false, false, false, false}));
  for (const auto& [report, area] : recorder.seen) {
    if (report == "percent") {
      EXPECT_EQ(area, (ShopArea{false, true, true, false, false}));
    }
  }
  EXPECT_EQ(recorder.seen.back().first, "updated");
  EXPECT_EQ(recorder.seen.back().second, (ShopArea{false, false, false, true, false}));
  ASSERT_EQ(menu->products().size(), 2u);

  // The rows: texts, the photo-sharing package's fixed size and its "More..." button.
  ui::TableView& table = menu->tableView();
  table.setFrame({0, 0, 320, 480});
  std::shared_ptr<ProductCellTableViewCell> cometsCell, shareCell;
  for (int row = 0; row < 2; ++row) {
    auto cell = std::dynamic_pointer_cast<ProductCellTableViewCell>(menu->cellForRowAtIndexPath(table, {0, row}));
    ASSERT_NE(cell, nullptr);
    (cell->product()->identifier() == kVelmoraSharePackageId ? shareCell : cometsCell) = cell;
  }
  ASSERT_TRUE(cometsCell && shareCell);
  EXPECT_EQ(cometsCell->titleLabel().text(), "com.velmora.extensions.comets");
  // Not installed: offered, neither up to date nor a transfer at 0%.
  EXPECT_EQ(cometsCell->infoLabel().text(), "2 Mb. Available 3/1/26 ");
  EXPECT_EQ(cometsCell->productButton().label().text(), localized("Get"));
  EXPECT_TRUE(cometsCell->credentialButton().isHidden());
  EXPECT_EQ(shareCell->infoLabel().text().substr(0, 8), "100 Mb. ") << "whatever its descriptor says";
  EXPECT_FALSE(shareCell->credentialButton().isHidden());
  EXPECT_EQ(menu->heightForRowAtIndexPath(table, {0, 0}), 194) << "collapsed phone row";

  // Expanding a row collapses the other; the same button collapses it again.
  Product* first = menu->products()[0];
  Product* second = menu->products()[1];
  menu->cellPlusButtonTouched(first);
  EXPECT_EQ(menu->extentedProduct(), first);
  menu->cellPlusButtonTouched(second);
  EXPECT_EQ(menu->extentedProduct(), second);
  menu->cellPlusButtonTouched(second);
  EXPECT_EQ(menu->extentedProduct(), nullptr);

  // A touch on the comets' button downloads the package, and the comets read it.
  std::vector<std::string> posted;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      COMETS_ELEMENTS_HAVE_UPDATED, nullptr, [&posted](const Notification& n) { posted.push_back(n.name); });
  Product* cometsProduct = manager.cometsProduct();
  ASSERT_NE(cometsProduct, nullptr);
  cometsCell->setProduct(cometsProduct, false);
  cometsCell->productButton().touchesBegan({}, ui::Event(0, {}));
  ASSERT_TRUE(velmora::testing::runUntil([&] { return cometsProduct->productState() == 3; }, 30));
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_EQ(CometCatalog::cometsElementsPath(), manager.filesRepositoryFolder() + "/cometsDataV2.bin");
  EXPECT_TRUE(cometsCell->productButton().checkShown());
  EXPECT_EQ(cometsCell->infoLabel().text(), "2 Mb. Up-to-date (3/1/26) ") << "the shown row follows the install";
}

// The photo-sharing package is known by either id a server may list it under: both get
// the "More..." button and the fixed size, any other package neither.
TEST_F(ShopMenusTest, ThePhotoSharingPackageIsKnownByEitherId) {
  struct Case {
    const char* id;
    bool photoSharing;
  } cases[] = {{kVelmoraSharePackageId, true},
               {kVelmoraSharePackageListedId, true},
               {"com.velmora.extensions.velmoraSharePlus", false}};
  std::vector<Value> listed;
  for (const Case& c : cases)
    listed.push_back(withSize(ShopHome::product(c.id, "VelmoraSharePackage", kShopVersion), 12));
  shop_.answerList(listed);
  auto menu = std::make_shared<DownloadsMenu>();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, CentralProductManager::sharedManager().extensionsProductManager()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Product* product = nullptr;
    for (Product* p : menu->products())
      if (p->identifier() == c.id) product = p;
    ASSERT_NE(product, nullptr);
    auto cell = std::make_shared<ProductCellTableViewCell>();
    cell->setProduct(product, false);
    EXPECT_EQ(!cell->credentialButton().isHidden(), c.photoSharing);
    EXPECT_EQ(cell->infoLabel().text().substr(0, 8), c.photoSharing ? "100 Mb. " : "12 bytes");
  }
}

TEST_F(ShopMenusTest, AFailedListShowsTheWarningOrTheHint) {
  shop_.server_.script("/shop", {velmora::testing::Answer::status_(500)});
  auto menu = std::make_shared<DownloadsMenu>();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, CentralProductManager::sharedManager().extensionsProductManager()));
  ASSERT_EQ(recorder.seen.back().first, "failed");
  // Words in either case, with the ring's warning sign when the network is there (and
  // no installed package is listed).
  const bool listed = !menu->products().empty();
  if (Reachability::sharedReachability().internetConnectionStatus() != 0) {
    EXPECT_TRUE(menu->circleProgressView().showError());
    EXPECT_EQ(shopAreaOf(*menu), (ShopArea{false, !listed, false, listed, true}));
  } else {
    EXPECT_EQ(shopAreaOf(*menu), (ShopArea{false, false, false, listed, true}));
  }
  for (Product* p : menu->products()) EXPECT_EQ(p->productState(), 3) << "installed packages only";
  EXPECT_FALSE(menu->retryButton().isHidden());
}

TEST_F(ShopMenusTest, StoriesMenuDownloadsAStoryPlaysItAndFindsItsRow) {
  const Value story = withSize(
      shop_.package("com.velmora.stories.orion", "StoryProduct", kShopVersion, {{"section00.plist", "x"}}), 4000);
  const Value french = ShopHome::product("com.velmora.stories.1orion", "StoryProduct", kShopVersion, "French");
  shop_.answerList({story, french});
  auto menu = std::make_shared<StoriesMenu>();
  StoriesProductManager& manager = CentralProductManager::sharedManager().storiesProductManager();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, manager));
  ASSERT_EQ(menu->products().size(), 1u) << "only the stories in the user's language";
  Product* product = menu->products()[0];
  ui::TableView& table = menu->tableView();
  table.setFrame({0, 0, 320, 480});
  table.reloadData();

  // Nothing for an empty or unknown reference; the story's row for its own.
  menu->displayStoryWithReference(std::nullopt);
  menu->displayStoryWithReference(std::string("andromeda"));
  EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
  menu->displayStoryWithReference(std::string("orion"));
  ASSERT_TRUE(table.indexPathForSelectedRow().has_value());
  EXPECT_EQ(table.indexPathForSelectedRow()->row, 0);

  // Its button downloads it (the ring grows), then "Play" opens the reader on its folder.
  auto cell = std::dynamic_pointer_cast<StoriesCellTableViewCell>(menu->cellForRowAtIndexPath(table, {0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->infoLabel().text(), "4 Kb. Available 3/1/26 ");
  EXPECT_NE(cell->visibilityLabel().text().find("°"), std::string::npos);
  cell->productButton().touchesBegan({}, ui::Event(0, {}));
  ASSERT_TRUE(velmora::testing::runUntil([&] { return product->productState() == 3; }, 30));
  EXPECT_EQ(cell->productButton().label().text(), "Play");
  EXPECT_EQ(cell->infoLabel().text(), "4 Kb. Up-to-date (3/1/26) ");
  std::vector<std::string> folders;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      "SHOW_BOOK_READER", nullptr,
      [&folders](const Notification& n) { folders.push_back(n.userInfo["bookFolder"].toString()); });
  cell->productButton().touchesBegan({}, ui::Event(0, {}));
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], product->productFolder());

  // Without the shop the installed story is still listed.
  shop_.server_.script("/shop", {velmora::testing::Answer::status_(500)});
  ShopAreaRecorder again(*menu);
  manager.addObserver(&again);
  manager.requestProducts();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return again.ended; }, 30));
  manager.removeObserver(&again);
  EXPECT_EQ(menu->products().size(), 1u);
  EXPECT_EQ(shopAreaOf(*menu), (ShopArea{false, false, false, true, true})) << "the list and what failed";
  EXPECT_FALSE(menu->retryButton().isHidden());
}

// The stories that come with the program are listed with their picture and their title,
// whatever the language: a row without either is a blank box the user cannot place.
TEST_F(ShopMenusTest, EveryInstalledStoryIsListedWithItsPictureAndTitle) {
  shop_.server_.script("/shop", {velmora::testing::Answer::status_(500)});
  StoriesProductManager& manager = CentralProductManager::sharedManager().storiesProductManager();
  ASSERT_EQ(manager.installBundledStories(), 3);
  auto menu = std::make_shared<StoriesMenu>();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, manager));
  EXPECT_FALSE(menu->products().empty());
  for (const char* language : {"English", "French"}) {
    const std::vector<StoryProduct*> installed = manager.storiesInLanguage(language, 3);
    EXPECT_FALSE(installed.empty()) << language;
    for (StoryProduct* story : installed) {
      SCOPED_TRACE(story->identifier());
      auto cell = std::make_shared<StoriesCellTableViewCell>();
      cell->setProduct(story);
      EXPECT_FALSE(cell->titleLabel().text().empty());
      EXPECT_NE(cell->productIcon().image(), nullptr);
      cell->setProduct(nullptr);
    }
  }
}

TEST_F(ShopMenusTest, AReusedCellKeepsNothingOfThePreviousProduct) {
  const Value comets = withSize(ShopHome::product("com.velmora.extensions.comets", "CometsPackage", kShopVersion), 999);
  const Value moon = ShopHome::product("com.velmora.extensions.moon", "MoonMapPackage", kShopVersion);
  shop_.answerList({comets, moon});
  auto menu = std::make_shared<DownloadsMenu>();
  ShopAreaRecorder recorder(*menu);
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  ASSERT_TRUE(open(*menu, recorder, manager));
  ASSERT_EQ(menu->products().size(), 2u);

  // Made before the cells, so it outlives them: a cell lets go of its product on the way out.
  ShopMenusBareProduct bare(manager);
  auto cell = std::make_shared<ProductCellTableViewCell>();
  cell->setProduct(manager.moonMapProduct(), false);
  EXPECT_EQ(cell->infoLabel().text(), "Available 3/1/26 ") << "no size, no size text";
  cell->setProduct(manager.cometsProduct(), false);
  EXPECT_EQ(cell->infoLabel().text(), "999 bytes. Available 3/1/26 ");
  cell->setProduct(&bare, false);
  EXPECT_EQ(cell->titleLabel().text(), "");
  EXPECT_EQ(cell->infoLabel().text(), "");
  EXPECT_EQ(cell->legendLabel().text(), "");
  EXPECT_TRUE(cell->credentialButton().isHidden());

  auto storyCell = std::make_shared<StoriesCellTableViewCell>();
  storyCell->setProduct(&bare);
  EXPECT_EQ(storyCell->titleLabel().text(), "");
  EXPECT_EQ(storyCell->visibilityLabel().text(), "");
  EXPECT_FALSE(storyCell->bestViewIndicator().month(0).isSelected());

  // Collapsed rows are as high on a tablet whatever the abstract.
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  EXPECT_EQ(ProductCellTableViewCell::heightForProduct(menu->products()[0], false, 768, false), 249);
  EXPECT_EQ(ProductCellTableViewCell::heightForProduct(nullptr, true, 768, false), 0);
}

// A story thumbnail in the reader asks for the story's page: the menu manager opens the
// stories menu (icon tag 4) and the menu selects the story's row.
TEST_F(ShopMenusTest, TheMenuManagerOpensTheStoriesMenuOnTheRequestedStory) {
  shop_.answerList({ShopHome::product("com.velmora.stories.andromeda", "StoryProduct", kShopVersion),
                    ShopHome::product("com.velmora.stories.orion", "StoryProduct", kShopVersion)});
  StoriesProductManager& stories = CentralProductManager::sharedManager().storiesProductManager();
  velmora::testing::ShopEvents events;
  stories.addObserver(&events);
  ASSERT_TRUE(ShopHome::waitFor(events, stories));
  stories.removeObserver(&events);

  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto menuManager = std::make_shared<MenuManager>();
  window->setRootViewController(menuManager);
  registerShopMenus(*menuManager);
  NotificationCenter::defaultCenter().post("STORY_SHOP_DISPLAY_REQUEST", nullptr,
                                           Value(Value::Dictionary{{"reference", Value("orion")}}));
  ASSERT_EQ(menuManager->menuContainer().displayedTag(), StoriesMenu::kTag);
  auto* menu = dynamic_cast<StoriesMenu*>(menuManager->menuContainer().menu());
  ASSERT_NE(menu, nullptr);
  const std::optional<ui::IndexPath> selected = menu->tableView().indexPathForSelectedRow();
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(menu->products()[std::size_t(selected->row)]->identifier(), "com.velmora.stories.orion");
}

// In a network namespace of the test's own: no network at all (loopback only), then a
// network with a router whose content server (on loopback) fails. Each menu says which
// of the two, in the same words; the installed package stays listed; the retry button
// asks again and a good list replaces the failure.
class ShopMenusNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_ENTER_PRIVATE_NETWORK();
    ASSERT_TRUE(velmora::testing::ipCommand("link set lo up") &&
                velmora::testing::ipCommand("link add s0 type veth peer name s1") &&
                velmora::testing::ipCommand("link set s1 up") && velmora::testing::ipCommand("link set s0 up"))
        << "ip(8) cannot configure the namespace (iproute2)";
    // The case's networks are made on a running link: read too early, an address and a
    // router on s0 would still be no network (see waitUntilLinkRuns).
    ASSERT_TRUE(velmora::testing::waitUntilLinkRuns("s0")) << "the link s0 never came up";
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
    shop_ = std::make_unique<ShopHome>();
  }
  void TearDown() override {
    shop_.reset();
    Paths::setBundle("");
  }
  static bool ask(ProductManager& manager, ShopAreaRecorder& recorder, const std::function<void()>& start) {
    manager.addObserver(&recorder);
    start();
    const bool ended = velmora::testing::runUntil([&] { return recorder.ended; }, 30);
    manager.removeObserver(&recorder);
    return ended;
  }
  std::unique_ptr<ShopHome> shop_;
};

TEST_F(ShopMenusNetworkTest, AFailedListSaysWhatFailedKeepsTheInstalledPackagesAndRetries) {
  const Value comets =
      shop_->package("com.velmora.extensions.comets", "CometsPackage", kShopVersion, {{"cometsDataV2.bin", "c"}});
  const Value moon = ShopHome::product("com.velmora.extensions.moon", "MoonMapPackage", kShopVersion);
  shop_->answerList({comets, moon});
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ExtensionsProductManager& extensions = CentralProductManager::sharedManager().extensionsProductManager();
  StoriesProductManager& stories = CentralProductManager::sharedManager().storiesProductManager();
  auto downloads = std::make_shared<DownloadsMenu>();
  auto storiesMenu = std::make_shared<StoriesMenu>();
  downloads->view();
  storiesMenu->view();
  {
    ShopAreaRecorder first(*downloads);
    ASSERT_TRUE(ask(extensions, first, [&] { downloads->viewWillAppear(false); }));
  }
  ASSERT_EQ(downloads->products().size(), 2u);
  Product* installed = extensions.cometsProduct();
  ASSERT_NE(installed, nullptr);
  installed->downloadContent();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return installed->productState() == 3; }, 30));

  shop_->server_.script("/shop", {velmora::testing::Answer::status_(500)});
  struct Case {
    const char* what;
    const char* network;  // ip(8) commands that make it
    const char* key;      // the words
  } cases[] = {
      {"no network", nullptr, "noNetworkForShopHint"},
      {"the server fails", "addr add 192.168.77.2/24 dev s0;route add default via 192.168.77.1",
       "shopServerFailedHint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.network) {
      std::string commands = c.network;
      for (std::size_t at = 0; at != std::string::npos;) {
        std::size_t end = commands.find(';', at);
        ASSERT_TRUE(velmora::testing::ipCommand(commands.substr(at, end == std::string::npos ? end : end - at)));
        at = end == std::string::npos ? end : end + 1;
      }
    }
    ShopAreaRecorder failed(*downloads);
    ASSERT_TRUE(ask(extensions, failed, [&] { downloads->viewWillAppear(false); }));
    ASSERT_EQ(failed.seen.back().first, "failed");
    EXPECT_EQ(downloads->errorDisplay().text(), localized(c.key));
    EXPECT_FALSE(downloads->errorDisplay().isHidden());
    EXPECT_FALSE(downloads->retryButton().isHidden());
    ASSERT_EQ(downloads->products(), std::vector<Product*>{installed}) << "the installed package, only";
    EXPECT_FALSE(downloads->tableView().isHidden());
    // The words lie above the list, clear of it.
    EXPECT_LE(downloads->retryButton().frame().maxY(), downloads->tableView().frame().y());

    ShopAreaRecorder storiesFailed(*storiesMenu);
    ASSERT_TRUE(ask(stories, storiesFailed, [&] { storiesMenu->viewWillAppear(false); }));
    ASSERT_EQ(storiesFailed.seen.back().first, "failed");
    EXPECT_EQ(storiesMenu->errorDisplay().text(), localized(c.key));
    EXPECT_FALSE(storiesMenu->errorDisplay().isHidden());
    EXPECT_FALSE(storiesMenu->retryButton().isHidden());
  }

  // The server is back: the retry button asks again and the list replaces the failure.
  shop_->answerList({comets, moon});
  const std::size_t asked = shop_->shopQueries().size();
  ShopAreaRecorder retried(*downloads);
  ASSERT_TRUE(
      ask(extensions, retried, [&] { downloads->retryButton().sendActionsForControlEvents(ui::kTouchUpInside); }));
  EXPECT_EQ(shop_->shopQueries().size(), asked + 1);
  EXPECT_EQ(retried.seen.back().first, "updated");
  EXPECT_EQ(downloads->products().size(), 2u);
  EXPECT_EQ(shopAreaOf(*downloads), (ShopArea{false, false, false, true, false}));
  EXPECT_TRUE(downloads->retryButton().isHidden());
}

// A story without visibility masks (the tutorials) shows its place and its level with
// one bullet between them; one with masks, its hours too.
TEST_F(ShopMenusTest, AStoryCellsLineHasOneBulletBetweenEachPart) {
  StoriesProductManager stories;
  ShopMenusBareProduct tutorial(stories);  // made before the cell, which lets go of it
  ASSERT_TRUE(
      tutorial.initWithProductDescription(Value(Value::Dictionary{{"id", Value("com.velmora.stories.tutorial0000")},
                                                                  {"title", Value("Reading a story")},
                                                                  {"difficultyRanking", Value(0)}}),
                                          true));
  auto cell = std::make_shared<StoriesCellTableViewCell>();
  cell->setProduct(&tutorial);
  const std::string line = cell->visibilityLabel().text();
  EXPECT_TRUE(line.ends_with(" • Beginners")) << line;
  EXPECT_EQ(line.find("•  •"), std::string::npos) << line;
  EXPECT_EQ(line.find("• •"), std::string::npos) << line;
}

// A row expanded on a short abstract is never shorter than folded, and what it holds
// (the legend, the state button) lies within its height, so the next row covers nothing.
TEST_F(ShopMenusTest, AnExpandedRowIsNeverShorterThanFoldedNorCovered) {
  Value comets = withSize(ShopHome::product("com.velmora.extensions.comets", "CometsPackage", kShopVersion), 999);
  comets.asDictionary()->set("abstract", Value("Short."));
  Value moon = ShopHome::product("com.velmora.extensions.moon", "MoonMapPackage", kShopVersion);
  std::string longAbstract;
  for (int i = 0; i < 300; ++i) longAbstract += "word ";
  moon.asDictionary()->set("abstract", Value(longAbstract));
  shop_.answerList({comets, moon});
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  auto menu = std::make_shared<DownloadsMenu>();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, manager));
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::Portrait, 1);
    const double width = ui::Screen::main().bounds().width();
    for (Product* product :
         {static_cast<Product*>(manager.cometsProduct()), static_cast<Product*>(manager.moonMapProduct())}) {
      SCOPED_TRACE(product->identifier() + (idiom == ui::UserInterfaceIdiom::Pad ? " tablet" : " phone"));
      const double folded = ProductCellTableViewCell::heightForProduct(product, false, width, false);
      const double expanded = ProductCellTableViewCell::heightForProduct(product, true, width, false);
      EXPECT_GE(expanded, folded);
      auto cell = std::make_shared<ProductCellTableViewCell>();
      cell->setFrame({0, 0, width, expanded});
      cell->setProduct(product, true);
      cell->layoutIfNeeded();
      EXPECT_LE(cell->legendLabel().frame().maxY(), expanded);
      EXPECT_LE(cell->productButton().frame().maxY(), expanded);
    }
  }
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
}

// The photo-sharing row's title, its plus button and its "More..." button on one line, in
// the width the downloads list has on each device and orientation: a title that fits is
// whole, a longer one is cut before the plus button, and the plus button never lies over
// "More..." (a 15-letter title put it there on a phone).
TEST_F(ShopMenusTest, ThePhotoSharingRowsTitleAndButtonsStayApart) {
  auto titled = [](const char* id, const char* title) {
    Value d = ShopHome::product(id, "VelmoraSharePackage", kShopVersion);
    d.asDictionary()->set("title", Value(title));
    return d;
  };
  const char* fifteen = "SHARED PHOTOS 2";
  const char* longest = "Shared photos of the whole sky, by every observer of the world";
  shop_.answerList({titled(kVelmoraSharePackageId, fifteen), titled(kVelmoraSharePackageListedId, longest)});
  auto menu = std::make_shared<DownloadsMenu>();
  ShopAreaRecorder recorder(*menu);
  ASSERT_TRUE(open(*menu, recorder, CentralProductManager::sharedManager().extensionsProductManager()));
  ASSERT_EQ(menu->products().size(), 2u);
  for (auto idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad})
    for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
      SCOPED_TRACE(std::string(idiom == ui::UserInterfaceIdiom::Pad ? "tablet " : "phone ") +
                   (ui::isLandscape(orientation) ? "landscape" : "portrait"));
      ui::Screen::main().configure(idiom, orientation, 1);
      menu->layoutSubviews();
      const double width = menu->tableView().frame().width();
      ASSERT_GT(width, 200);
      for (Product* product : menu->products()) {
        auto cell = std::make_shared<ProductCellTableViewCell>();
        cell->setFrame({0, 0, width, 300});
        cell->setProduct(product, false);
        cell->layoutIfNeeded();
        const std::string title = cell->titleLabel().text();
        SCOPED_TRACE(title);
        ASSERT_FALSE(cell->credentialButton().isHidden());
        const ui::Rect plus = cell->plusButton().frame(), more = cell->credentialButton().frame();
        const ui::Rect moreWords = cell->credentialButton().titleRect().offsetBy(more.x(), more.y());
        EXPECT_FALSE(plus.intersects(moreWords)) << "the plus button lies over \"More...\"";
        EXPECT_FALSE(cell->titleLabel().frame().intersects(more)) << "the title runs under \"More...\"";
        EXPECT_LE(cell->titleLabel().frame().maxX(), plus.x());
        EXPECT_LE(more.maxX(), width) << "\"More...\" beyond the row";
        EXPECT_GE(more.width(), cell->credentialButton().sizeThatFits({1000, 100}).width - 0.5) << "\"More...\" cut";
        const double needed =
            graphics::measureText(
                graphics::AttributedString(title, graphics::TextAttributes{.font = cell->titleLabel().font()}))
                .width;
        if (title == fifteen) EXPECT_GE(cell->titleLabel().frame().width(), needed - 0.5) << "cut with room to spare";
      }
    }
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
}

// With no content server set nothing can answer: the menus say so and offer no retry
// that could never succeed, and a product whose files are on the built-in address says
// its download could not be made and why, in its row, instead of failing without a word.
TEST_F(ShopMenusTest, WithoutAServerTheMenusAndRowsSaySoAndOfferNothingThatCannotWork) {
  unsetenv("VELMORA_CONTENT_SERVER");
  setProductsShopURL(std::nullopt);  // the shop at the built-in address, where nothing answers
  ASSERT_FALSE(contentServerIsNamed());
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  for (bool stories : {false, true}) {
    std::shared_ptr<ShopMenu> shopMenu;
    ProductManager* shopManager = &manager;
    if (stories) {
      shopMenu = std::make_shared<StoriesMenu>();
      shopManager = &CentralProductManager::sharedManager().storiesProductManager();
    } else {
      shopMenu = std::make_shared<DownloadsMenu>();
    }
    ShopAreaRecorder failed(*shopMenu);
    ASSERT_TRUE(open(*shopMenu, failed, *shopManager));
    ASSERT_EQ(failed.seen.back().first, "failed");
    EXPECT_EQ(shopMenu->errorDisplay().text(), localized("shopNoServerHint")) << stories;
    EXPECT_FALSE(shopMenu->errorDisplay().isHidden()) << stories;
    EXPECT_TRUE(shopMenu->retryButton().isHidden()) << "nothing offered that cannot work: " << stories;
  }

  // A product listed earlier whose files are on the built-in address.
  Value comets = ShopHome::product("com.velmora.extensions.comets", "CometsPackage", kShopVersion);
  comets.asDictionary()->set(
      "files", Value(Value::Array{Value(
                   Value::Dictionary{{"filename", Value("cometsDataV2.bin")},
                                     {"filesize", Value(std::int64_t(5))},
                                     {"fileURLInBaseRepository", Value(contentServerURL("base/cometsDataV2.bin"))}})}));
  manager.productRequesterHasReturnedProducts(manager.productRequester(), Value::Array{comets});
  Product& product = *manager.cometsProduct();
  auto cell = std::make_shared<ProductCellTableViewCell>();
  cell->setProduct(&product, false);
  product.productButtonhasBeenTouched();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return product.productTransitionStatus() != 0; }, 30));
  EXPECT_EQ(product.productTransitionStatus(), 1);
  EXPECT_EQ(product.failureText(), "The download could not be made: no content server is set.");
  EXPECT_EQ(cell->infoLabel().text(), product.failureText()) << "the row says it";
}

// A package that lists a file the downloader refuses (a name out of the package's
// folder) cannot be brought whole: its download, and an update to such a version, fail
// without fetching anything, and the row says why, instead of listing the package
// "Up-to-date" without its files. An update that fails keeps the installed version.
TEST_F(ShopMenusTest, ARefusedFileEntryFailsTheDownloadOrTheUpdateWithTheReasonOnItsRow) {
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  const std::string id = "com.velmora.extensions.comets";
  const std::string reason =
      "the package lists a file named \"../../../../escape.txt\", which is not a plain file name";
  auto withEscape = [&](Value d) {
    Value::Array files = d["files"].array();
    files.insert(files.begin(), shop_.file(id, "../../../../escape.txt", "escaped"));
    d.asDictionary()->set("files", Value(std::move(files)));
    return d;
  };
  auto cell = std::make_shared<ProductCellTableViewCell>();
  auto offerAndTouch = [&](const Value& listed) -> Product& {
    manager.productRequesterHasReturnedProducts(manager.productRequester(), Value::Array{listed});
    Product& product = *manager.cometsProduct();
    cell->setProduct(&product, false);
    product.productButtonhasBeenTouched();
    EXPECT_TRUE(velmora::testing::runUntil([&] { return product.productTransitionStatus() != 0; }, 30));
    return product;
  };

  Product& product =
      offerAndTouch(withEscape(shop_.package(id, "CometsPackage", kShopVersion, {{"cometsDataV2.bin", "comets"}})));
  EXPECT_EQ(product.productTransitionStatus(), 1);
  EXPECT_EQ(product.productState(), 1);
  EXPECT_FALSE(product.isInstalled());
  EXPECT_EQ(product.failureText(), "The download could not be made: " + reason + ".");
  EXPECT_EQ(cell->infoLabel().text(), product.failureText()) << "the row says it";

  // A version without that file installs; a later one with it is an update that fails.
  offerAndTouch(shop_.package(id, "CometsPackage", kShopVersion, {{"cometsDataV2.bin", "comets"}}));
  ASSERT_EQ(product.productState(), 3);
  EXPECT_EQ(cell->infoLabel().text(), "Up-to-date (3/1/26) ");
  offerAndTouch(withEscape(
      shop_.package(id, "CometsPackage", "2026-03-02T00:00:00+00:00", {{"cometsDataV2.bin", "new comets"}})));
  EXPECT_EQ(product.productTransitionStatus(), 1);
  EXPECT_EQ(product.failureText(), "The update could not be made: " + reason + ".");
  EXPECT_EQ(cell->infoLabel().text(), product.failureText());
  EXPECT_EQ(product.productDescription()["Version"].toString(), kShopVersion);
  EXPECT_EQ(velmora::testing::readAll(manager.filesRepositoryFolder() + "/cometsDataV2.bin"), "comets");
  for (const std::string& asked : shop_.server_.asked()) EXPECT_EQ(asked.find("escape"), std::string::npos) << asked;
}

// After "Get" on the photo-sharing row mirrored every photo and built the cache's indexes,
// the row says what is on the computer: up to date with the check mark, nothing inviting
// a second download (it read "Available" with "Get", and a touch started it all again);
// and so it reads at the next start, with the shop out of reach.
TEST_F(ShopMenusTest, ThePhotoSharingRowSaysThePhotosAreOnTheComputerAfterASynchronisation) {
  velmora::testing::ShareService service;
  setenv("VELMORA_SHARE_SERVER", service.base().c_str(), 1);
  using velmora::testing::markedPhoto;
  service.setPhoto("m22a", {markedPhoto(8, 8), markedPhoto(40, 30), markedPhoto(20, 15),
                            velmora::testing::descriptorXml(Value(Value::Dictionary{{"updateTimeStamp", Value("100")},
                                                                                    {"adminVerified", Value(true)},
                                                                                    {"ra", Value(279.1)},
                                                                                    {"de", Value(-23.9)},
                                                                                    {"messier", Value(22)}}))});
  service.setReply("velmora_getImagesListForCache.php", velmora::testing::listRecord("m22a", "100"));
  shop_.answerList({ShopHome::product(kVelmoraSharePackageId, "VelmoraSharePackage", kShopVersion)});
  const std::string cacheRoot = VelmoraShareContentManager::sharedManager().remenant().root;

  auto rowOf = [](Product& product) {
    auto cell = std::make_shared<ProductCellTableViewCell>();
    cell->setProduct(&product, false);
    return cell;
  };
  {
    ExtensionsProductManager manager;
    velmora::testing::ShopEvents events;
    manager.addObserver(&events);
    ASSERT_TRUE(ShopHome::waitFor(events, manager));
    manager.removeObserver(&events);
    ASSERT_NE(manager.velmoraShareProduct(), nullptr);
    Product& share = *manager.velmoraShareProduct();
    auto cell = rowOf(share);
    EXPECT_EQ(cell->infoLabel().text(), "100 Mb. Available 3/1/26 ");
    ASSERT_EQ(cell->productButton().label().text(), localized("Get"));

    cell->productButton().touchesBegan({}, ui::Event(0, {}));
    ASSERT_TRUE(velmora::testing::runUntil([&] { return share.productTransitionStatus() != 0; }, 30));
    ASSERT_EQ(share.productTransitionStatus(), 3) << share.failureText();
    EXPECT_TRUE(std::filesystem::exists(cacheRoot + "/messierIndex.bin"));
    EXPECT_EQ(share.productState(), 3);
    EXPECT_EQ(cell->infoLabel().text(), "100 Mb. Up-to-date (3/1/26) ");
    EXPECT_TRUE(cell->productButton().checkShown());
    EXPECT_NE(cell->productButton().label().text(), localized("Get"));
    // A touch on the row's button now asks the service for nothing.
    const std::size_t asked = service.targets().size();
    cell->productButton().touchesBegan({}, ui::Event(0, {}));
    EXPECT_EQ(share.productTransitionStatus(), 3) << "a second synchronisation started";
    EXPECT_EQ(service.targets().size(), asked);
  }

  // The next start, the shop out of reach: the row still says the photos are there.
  shop_.server_.script("/shop", {velmora::testing::Answer::status_(500)});
  ExtensionsProductManager manager;
  ASSERT_NE(manager.velmoraShareProduct(), nullptr);
  Product& share = *manager.velmoraShareProduct();
  velmora::testing::ShopEvents events;
  manager.addObserver(&events);
  ASSERT_TRUE(ShopHome::waitFor(events, manager));
  manager.removeObserver(&events);
  ASSERT_EQ(manager.velmoraShareProduct(), &share) << "an installed package stays listed";
  auto cell = rowOf(share);
  EXPECT_EQ(share.productState(), 3);
  EXPECT_EQ(cell->infoLabel().text(), "100 Mb. Up-to-date (3/1/26) ");
  EXPECT_TRUE(cell->productButton().checkShown());

  // Without the cache's indexes the photos are not all there: the row offers them again.
  std::filesystem::remove(cacheRoot + "/cachePositionIndex.bin");
  share.contentStatusCheck();
  EXPECT_NE(share.productState(), 3);
  EXPECT_FALSE(rowOf(share)->productButton().checkShown());
  unsetenv("VELMORA_SHARE_SERVER");
}

// A failure's reason on two lines under the title: the plus button stays on the title's
// line, above the reason, whatever the title's length, on each device and orientation
// (on a tablet it sat on the reason's first line: "The upda(+)e could not be made").
TEST_F(ShopMenusTest, ThePlusButtonStaysOnTheTitlesLineAboveATwoLineFailure) {
  ExtensionsProductManager& manager = CentralProductManager::sharedManager().extensionsProductManager();
  const std::string id = "com.velmora.extensions.comets";
  Value comets = shop_.package(id, "CometsPackage", kShopVersion, {{"cometsDataV2.bin", "comets"}});
  Value::Array files = comets["files"].array();
  files.insert(files.begin(), shop_.file(id, "../../../../escape.txt", "escaped"));
  comets.asDictionary()->set("files", Value(std::move(files)));
  manager.productRequesterHasReturnedProducts(manager.productRequester(), Value::Array{comets});
  Product& product = *manager.cometsProduct();
  product.productButtonhasBeenTouched();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return product.productTransitionStatus() != 0; }, 30));
  ASSERT_EQ(product.productTransitionStatus(), 1);
  ASSERT_FALSE(product.failureText().empty());

  for (const char* title : {"Comets", "Telescope control", "Comets and asteroids of the solar system"})
    for (auto idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad})
      for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft}) {
        SCOPED_TRACE(std::string(title) + (idiom == ui::UserInterfaceIdiom::Pad ? ", tablet " : ", phone ") +
                     (ui::isLandscape(orientation) ? "landscape" : "portrait"));
        ui::Screen::main().configure(idiom, orientation, 1);
        comets.asDictionary()->set("title", Value(title));
        product.writeShopProductDescription(comets);
        auto menu = std::make_shared<DownloadsMenu>();
        menu->view();
        menu->layoutSubviews();
        const double width = menu->tableView().frame().width();
        auto cell = std::make_shared<ProductCellTableViewCell>();
        cell->setFrame({0, 0, width, ProductCellTableViewCell::heightForProduct(&product, false, width, false)});
        cell->setProduct(&product, false);
        cell->layoutIfNeeded();
        const ui::Label& info = cell->infoLabel();
        ASSERT_EQ(info.text(), product.failureText());
        const graphics::AttributedString reason(info.text(), graphics::TextAttributes{.font = info.font()});
        ASSERT_GT(graphics::measureText(reason, info.frame().width(), 0).height,
                  graphics::measureText(reason, info.frame().width(), 1).height + 1)
            << "the reason takes one line here";
        const ui::Rect plus = cell->plusButton().frame();
        EXPECT_LE(plus.maxY(), info.frame().y() + 0.5) << "the plus button lies over the reason";
        EXPECT_FALSE(plus.intersects(info.frame()));
        EXPECT_GE(plus.y(), 0);
      }
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
}
