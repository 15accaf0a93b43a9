// The product managers: products built from the shop's list and merged with each new
// list, the daily check and its automatic updates, the states of a package on disk,
// and the stories' order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ProductsTestSupport.h"
#include "catalogues/CometCatalog.h"
#include "content/ExtensionsProductManager.h"
#include "content/StoriesProductManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "projection/ProjectionManager.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"

using namespace velmora;
using velmora::testing::Answer;
using velmora::testing::ShopEvents;
using velmora::testing::ShopHome;

namespace {

constexpr const char* kMarch1 = "2015-03-01T10:00:00+00:00";
constexpr const char* kMarch2 = "2015-03-02T10:00:00+00:00";

class ProductManagerTest : public ::testing::Test {
 protected:
  bool merge(ProductManager& manager, const std::vector<Value>& list) {
    shop_.answerList(list);
    events_ = ShopEvents();
    manager.addObserver(&events_);
    bool ended = ShopHome::waitFor(events_, manager);
    manager.removeObserver(&events_);
    return ended;
  }
  bool download(Product& product) {
    product.downloadContent();
    return velmora::testing::runUntil([&] { return product.productTransitionStatus() != 0; }, 30);
  }
  // A start with the daily check due: the list is asked for and the comets package
  // updated without the user; true once the update ended, either way.
  bool updateAtStart(ExtensionsProductManager& manager) {
    if (!manager.isCheckingForUpdates()) return false;
    events_ = ShopEvents();
    manager.addObserver(&events_);
    const bool listed = velmora::testing::runUntil([&] { return events_.ended(); }, 30);
    manager.removeObserver(&events_);
    Product& product = *manager.cometsProduct();
    return listed && velmora::testing::runUntil([&] { return product.productTransitionStatus() != 0; }, 60);
  }

  ShopHome shop_;
  ShopEvents events_;
};

}  // namespace

TEST(ProductDescriptor, IdentifiersAndVersions) {
  for (const char* good : {"dravo.velmora2.extensions.velmoraShare", "a.b", "a-1.b_2"})
    EXPECT_TRUE(isReverseDomainIdentifier(good)) << good;
  for (const char* bad : {"", "single", "../..", "a..b", ".a.b", "a.b.", "a/b.c", "a.b/../../c", "a b.c"})
    EXPECT_FALSE(isReverseDomainIdentifier(bad)) << bad;
  EXPECT_LT(*parseProductVersion(kMarch1), *parseProductVersion(kMarch2));
  EXPECT_LT(*parseProductVersion("2014-12-31T23:59:59+00:00"), *parseProductVersion("2015-01-01T00:00:00+00:00"));
  for (const char* bad :
       {"", "2015-03-01", "2015-03-01T10:00:00Z", "2015-13-01T10:00:00+00:00", "2015-03-01T10:00:00+01:00"})
    EXPECT_FALSE(parseProductVersion(bad)) << bad;
}

// The shop is a page of the content server (on this machine unless a server is named),
// never an address of its own.
TEST(ProductShop, TheShopIsAPageOfTheContentServer) {
  const char* before = getenv("VELMORA_CONTENT_SERVER");
  const std::string kept = before ? before : "";
  setenv("VELMORA_CONTENT_SERVER", "127.0.0.1:9", 1);
  EXPECT_EQ(productsShopURL(), "http://127.0.0.1:9/velmora2FileServer/velmora2ShopQueryWithCache.php");
  if (before)
    setenv("VELMORA_CONTENT_SERVER", kept.c_str(), 1);
  else
    unsetenv("VELMORA_CONTENT_SERVER");
}

TEST_F(ProductManagerTest, MergePrunesVanishedProductsAndRefusesFolderEscapes) {
  ExtensionsProductManager manager;
  EXPECT_TRUE(manager.products().empty());
  ASSERT_TRUE(merge(manager, {ShopHome::product("a.b.comets", "CometsPackage", kMarch1),
                              ShopHome::product("a.b.moon", "MoonMapPackage", kMarch1),
                              ShopHome::product("a.b.unknown", "NoSuchPackage", kMarch1),
                              ShopHome::product("../../escaped", "CometsPackage", kMarch1)}));
  EXPECT_EQ(events_.order, (std::vector<std::string>{"starts", "stops", "updated"}));
  ASSERT_EQ(events_.lastProducts.size(), 2u);
  EXPECT_FALSE(velmora::testing::exists(Paths::caches() + "/escaped"));
  EXPECT_FALSE(velmora::testing::exists(Paths::caches() + "/Products/escaped"));
  Product* comets = manager.cometsProduct();
  ASSERT_NE(comets, nullptr);
  EXPECT_EQ(comets->productState(), 1);
  EXPECT_EQ(comets->productShopState(), 1);
  EXPECT_EQ(comets->productVersionStatus(), 2);
  EXPECT_EQ(comets->shopThumbnail(), "downloadProductsComets.jpg");

  // A new package appears, the moon map (never installed) vanishes from the list and
  // goes, the comets change.
  ASSERT_TRUE(merge(manager, {ShopHome::product("a.b.comets", "CometsPackage", kMarch2),
                              ShopHome::product("a.b.satellites", "SatellitesPackage", kMarch1)}));
  EXPECT_EQ(events_.lastProducts.size(), 2u);
  EXPECT_EQ(manager.cometsProduct(), comets);
  ASSERT_NE(manager.satellitesProduct(), nullptr);
  EXPECT_EQ(manager.moonMapProduct(), nullptr);
  EXPECT_EQ(manager.productForIdentifier("a.b.moon"), nullptr);
  EXPECT_EQ(comets->shopProductDescription()["Version"].toString(), kMarch2);
  EXPECT_EQ(manager.productForIdentifier("a.b.none"), nullptr);

  // An installed package the list no longer names stays, with its last shop descriptor,
  // and a new manager builds it again from what it stored.
  const Value satellites = shop_.package("a.b.satellites", "SatellitesPackage", kMarch1, {{"tle.txt", "1 2 3"}});
  ASSERT_TRUE(merge(manager, {ShopHome::product("a.b.comets", "CometsPackage", kMarch2), satellites}));
  ASSERT_TRUE(download(*manager.satellitesProduct()));
  ASSERT_EQ(manager.satellitesProduct()->productState(), 3);
  ASSERT_TRUE(merge(manager, {ShopHome::product("a.b.comets", "CometsPackage", kMarch2)}));
  ASSERT_NE(manager.satellitesProduct(), nullptr);
  EXPECT_EQ(manager.satellitesProduct()->shopProductDescription()["Version"].toString(), kMarch1);
  ExtensionsProductManager again;
  ASSERT_EQ(again.products().size(), 1u);
  ASSERT_NE(again.satellitesProduct(), nullptr);
  EXPECT_EQ(again.satellitesProduct()->productState(), 3);
  EXPECT_EQ(again.cometsProduct(), nullptr) << "never installed: held in memory only";
}

// A list of many ids (a broken or hostile shop) gives a bounded number of products, and
// nothing is stored for a product until it is downloaded or installed; the products a
// new list no longer names go, with what an earlier version stored for them, unless
// they are installed.
TEST_F(ProductManagerTest, AListHoldsABoundedNumberOfProductsAndThoseItNoLongerNamesArePruned) {
  namespace fs = std::filesystem;
  constexpr std::size_t kMost = ProductManager::kMostListedProducts;
  const std::string shopFolder = Paths::caches() + "/ShopProducts/StoriesFolder",
                    productsFolder = Paths::caches() + "/Products/StoriesFolder";
  auto entries = [](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // What an earlier version left: folders and a shop descriptor for every story it was
  // ever listed, folders that make no product (a product folder alone, an unreadable
  // shop descriptor), and one installed story.
  const std::string legacyDescriptor =
      writeXmlPropertyList(ShopHome::product("a.b.legacy0", "StoryProduct", kMarch1)).value();
  for (int i = 0; i < 40; ++i) {
    const std::string id = "a.b.legacy" + std::to_string(i);
    fs::create_directories(productsFolder + "/" + id);
    std::string descriptor = legacyDescriptor;
    descriptor.replace(descriptor.find("a.b.legacy0"), 11, id);
    shop_.home_.write(fs::relative(shopFolder + "/" + id, shop_.home_.path()).string() + "/productDescription.xml",
                      descriptor);
  }
  const std::string installedXml =
      writeXmlPropertyList(ShopHome::product("a.b.installed", "StoryProduct", kMarch1)).value();
  for (const std::string& folder : {shopFolder, productsFolder})
    shop_.home_.write(fs::relative(folder, shop_.home_.path()).string() + "/a.b.installed/productDescription.xml",
                      installedXml);
  fs::create_directories(productsFolder + "/a.b.orphan");
  shop_.home_.write(fs::relative(shopFolder, shop_.home_.path()).string() + "/a.b.broken/productDescription.xml",
                    "<plist><dict><key>id</key>");
  StoriesProductManager stories;
  ASSERT_EQ(stories.products().size(), 41u);

  struct Step {
    const char* what;
    std::size_t listed;     // stories the list names, "a.b.story<n>"
    bool downloadTheFirst;  // then the first listed story is downloaded
    std::size_t products;
    std::vector<std::string> stored;  // folders in the shop and the products folders
  };
  const std::vector<Step> steps = {
      {"a list far past the bound", kMost + 200, true, kMost, {"a.b.installed", "a.b.story0"}},
      {"a list of three others", 3, false, 5, {"a.b.installed", "a.b.story0"}},
      {"an empty list", 0, false, 2, {"a.b.installed", "a.b.story0"}},
  };
  std::size_t first = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::vector<Value> list;
    for (std::size_t i = 0; i < step.listed; ++i)
      list.push_back(ShopHome::product("a.b.story" + std::to_string(first + i), "StoryProduct", kMarch1));
    if (step.downloadTheFirst)
      list[0] = shop_.package("a.b.story" + std::to_string(first), "StoryProduct", kMarch1, {{"book.plist", "b"}});
    velmora::testing::LogCapture log;
    ASSERT_TRUE(merge(stories, list));
    if (step.listed > kMost) EXPECT_TRUE(log.contains("201 products past the 1000 a list may hold are left out"));
    if (step.downloadTheFirst) ASSERT_TRUE(download(*stories.productForIdentifier("a.b.story0")));
    EXPECT_EQ(stories.products().size(), step.products);
    EXPECT_EQ(entries(shopFolder), step.stored);
    EXPECT_EQ(entries(productsFolder), step.stored);
    first += step.listed;
  }
  // The next start builds what was kept.
  StoriesProductManager again;
  std::vector<std::string> rebuilt;
  for (const auto& p : again.products()) rebuilt.push_back(p->identifier());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"a.b.installed", "a.b.story0"}));
}

// A link another user put at a folder the product managers make, walk or prune (in a
// home an earlier version or a shared umask left open), leading to a folder of the
// user's whose folders have dotted names like products' (a browser profile, an
// application's notes): the managers build, merge, prune and download without following
// it, and the user's folder stays as it was.
TEST_F(ProductManagerTest, AnotherUsersLinkAtAProductFolderIsNeverFollowed) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  velmora::testing::TemporaryFolder users{"users-files"};
  users.write("org.mozilla.firefox/prefs.js", "the user's browser settings");
  users.write("com.example.Notes/notes.txt", "the user's notes");
  users.write("org.example.planted/productDescription.xml",
              writeXmlPropertyList(ShopHome::product("org.example.planted", "StoryProduct", kMarch1)).value());
  const auto before = velmora::testing::treeOf(users.path());
  const std::string caches = Paths::caches();
  for (const char* place : {"/Products", "/Products/StoriesFolder", "/Products/ExtensionsFolder", "/ShopProducts",
                            "/ShopProducts/StoriesFolder", "/ShopProducts/ExtensionsFolder", "/FilesRepository",
                            "/FilesRepository/StoriesFolder", "/FilesRepository/ExtensionsFolder",
                            "/Products/StoriesFolder/a.b.story", "/ShopProducts/StoriesFolder/a.b.story"}) {
    SCOPED_TRACE(place);
    fs::remove_all(caches);
    fs::create_directories(fs::path(Paths::caches() + place).parent_path());
    velmora::testing::othersLink(users.path(), caches + place);
    {
      StoriesProductManager stories;
      ExtensionsProductManager extensions;
      EXPECT_EQ(stories.productForIdentifier("org.example.planted"), nullptr);
      // The list names a story to download and no longer names one stored before.
      ASSERT_TRUE(merge(stories, {shop_.package("a.b.story", "StoryProduct", kMarch1, {{"book.plist", "b"}})}));
      ASSERT_TRUE(merge(extensions, {shop_.package("a.b.comets", "CometsPackage", kMarch1, {{"c.bin", "c"}})}));
      download(*stories.productForIdentifier("a.b.story"));
      download(*extensions.cometsProduct());
      ASSERT_TRUE(merge(stories, {}));
      ASSERT_TRUE(merge(extensions, {}));
    }
    StoriesProductManager again;
    EXPECT_EQ(again.productForIdentifier("org.example.planted"), nullptr);
    EXPECT_EQ(velmora::testing::treeOf(users.path()), before);
  }
}

// An id from the server reaches the log escaped and cut: its line stays one line,
// whole, and cannot steer a terminal.
TEST_F(ProductManagerTest, AHostileIdIsLoggedOnOneLineWithItsControlsEscaped) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::string>> ids = {
      {"a.b\nProduct a.b.comets: installed", "\"a.b\\nProduct a.b.comets: installed\""},
      {"\x1b]0;owned\x07"
       "a.b",
       "\"\\e]0;owned\\x07a.b\""},
      {"a.b\0hidden"s, "\"a.b\\0hidden\""},
      {std::string(5000, 'x'), "...(4840 more bytes)\""},
  };
  std::vector<Value> list;
  for (const auto& [id, shown] : ids) list.push_back(ShopHome::product(id, "StoryProduct", kMarch1));
  shop_.server_.serve("/shop", writeBinaryPropertyList(Value(Value::Array(list))).value());
  StoriesProductManager stories;
  velmora::testing::LogCapture log;
  events_ = ShopEvents();
  stories.addObserver(&events_);
  ASSERT_TRUE(ShopHome::waitFor(events_, stories));
  stories.removeObserver(&events_);
  EXPECT_TRUE(stories.products().empty());
  for (const auto& [id, shown] : ids) EXPECT_EQ(log.count(shown), 1u) << shown << "\n" << log.text();
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find_first_of("\n\x1b\x07"s + '\0'), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u);
  }
}

TEST_F(ProductManagerTest, FailedListsTellObserversAndChangeNothing) {
  ExtensionsProductManager manager;
  ASSERT_TRUE(merge(manager, {ShopHome::product("a.b.comets", "CometsPackage", kMarch1)}));
  for (Answer answer : {Answer::status_(500), Answer::file(std::string(80, 'x'))}) {
    shop_.server_.script("/shop", {answer});
    events_ = ShopEvents();
    manager.addObserver(&events_);
    manager.requestProducts();
    ASSERT_TRUE(velmora::testing::runUntil([&] { return events_.ended(); }));
    velmora::testing::runUntil([] { return false; }, 0.3);
    manager.removeObserver(&events_);
    EXPECT_EQ(events_.order, (std::vector<std::string>{"starts", "failed"}));
    EXPECT_EQ(manager.products().size(), 1u);
  }
}

TEST_F(ProductManagerTest, ObserverAddedTwiceHearsTwiceAndGoesAtOnce) {
  ExtensionsProductManager manager;
  ShopEvents twice;
  manager.addObserver(&twice);
  manager.addObserver(&twice);
  shop_.answerList({});
  ASSERT_TRUE(ShopHome::waitFor(twice, manager));
  EXPECT_EQ(twice.stopped, 2);
  manager.removeObserver(&twice);
  ASSERT_TRUE(merge(manager, {}));
  EXPECT_EQ(twice.stopped, 2);
}

TEST_F(ProductManagerTest, DailyCheckRunsOnceADayAndAFutureStampDelaysIt) {
  SettingsManager& settings = SettingsManager::sharedManager();
  const std::string key = "LastUpdateCheckingDate_ExtensionsProductManager";
  shop_.answerList({});
  settings.removeObjectForKey(key);
  {
    ExtensionsProductManager first;
    EXPECT_TRUE(first.isCheckingForUpdates());
    EXPECT_NEAR(settings.doubleForKey(key), Clock::current()->now(), 5.0);
    ExtensionsProductManager second;
    EXPECT_FALSE(second.isCheckingForUpdates());
  }
  settings.setDouble(key, Clock::current()->now() + 3 * 86400.0);
  EXPECT_FALSE(ExtensionsProductManager().isCheckingForUpdates());
  settings.setDouble(key, Clock::current()->now() - 86401.0);
  EXPECT_TRUE(ExtensionsProductManager().isCheckingForUpdates());
}

TEST_F(ProductManagerTest, CometPackageInstalledUpdatedAutomaticallyAndKeptWholeWhenCut) {
  std::filesystem::create_directories(shop_.home_.file("bundle"));
  std::ofstream(shop_.home_.file("bundle/cometsDataV2.bin")) << "bundle comets";
  ExtensionsProductManager manager;
  const Value comets1 = shop_.package("a.b.comets", "CometsPackage", kMarch1, {{"cometsDataV2.bin", "comets one"}});
  const Value asteroids1 =
      shop_.package("a.b.asteroids", "AsteroidsPackage", kMarch1, {{"asteroids.bin", "asteroids one"}});
  ASSERT_TRUE(merge(manager, {comets1, asteroids1}));
  EXPECT_EQ(manager.asteroidsResourcesFolder(), Paths::bundle());

  std::vector<std::string> posted;
  std::vector<ObserverToken> tokens;
  for (const char* name : {kSomeProductsHaveUpdated, COMETS_ELEMENTS_HAVE_UPDATED, ASTEROIDS_ELEMENTS_HAVE_UPDATED})
    tokens.push_back(NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [&posted](const Notification& n) { posted.push_back(n.name); }));

  Product& cometsProduct = *manager.cometsProduct();
  Product& asteroidsProduct = *manager.asteroidProduct();
  ASSERT_TRUE(download(cometsProduct));
  ASSERT_TRUE(download(asteroidsProduct));
  EXPECT_EQ(posted, (std::vector<std::string>{kSomeProductsHaveUpdated, COMETS_ELEMENTS_HAVE_UPDATED,
                                              kSomeProductsHaveUpdated, ASTEROIDS_ELEMENTS_HAVE_UPDATED}));
  EXPECT_EQ(cometsProduct.productState(), 3);
  EXPECT_EQ(cometsProduct.productTransitionStatus(), 3);
  // The downloaded files are found before the bundle's, by the look-up and the catalogue.
  const std::string repository = Paths::caches() + "/FilesRepository/ExtensionsFolder";
  EXPECT_EQ(manager.filesRepositoryFolder(), repository);
  EXPECT_EQ(CometCatalog::cometsElementsPath(), repository + "/cometsDataV2.bin");
  EXPECT_EQ(manager.pathForResource("cometsDataV2", "bin"), repository + "/cometsDataV2.bin");
  EXPECT_EQ(manager.asteroidsResourcesFolder(), repository);

  // A missing file makes the package incomplete, and the asteroids fall back to the bundle.
  std::filesystem::remove(repository + "/asteroids.bin");
  asteroidsProduct.contentStatusCheck();
  EXPECT_EQ(asteroidsProduct.productState(), 2);
  EXPECT_EQ(manager.asteroidsResourcesFolder(), Paths::bundle());
  ASSERT_TRUE(download(asteroidsProduct));
  EXPECT_EQ(asteroidsProduct.productState(), 3);

  // Newer versions arrive without the daily mark: they are only marked.
  const Value comets2 = shop_.package("a.b.comets", "CometsPackage", kMarch2, {{"cometsDataV2.bin", "comets two"}});
  const Value asteroids2 =
      shop_.package("a.b.asteroids", "AsteroidsPackage", kMarch2, {{"asteroids.bin", "asteroids two"}});
  ASSERT_TRUE(merge(manager, {comets2, asteroids2}));
  EXPECT_EQ(cometsProduct.productVersionStatus(), 1);
  EXPECT_EQ(cometsProduct.productTransitionStatus(), 3);

  // Under the mark the comets update themselves; the asteroids wait for the user.
  SettingsManager::sharedManager().setDouble("LastUpdateCheckingDate_ExtensionsProductManager", 0.0);
  shop_.answerList({comets2, asteroids2});
  events_ = ShopEvents();
  manager.addObserver(&events_);
  manager.checkForUpdate();
  ASSERT_TRUE(velmora::testing::runUntil([&] { return events_.ended(); }));
  manager.removeObserver(&events_);
  EXPECT_FALSE(manager.isCheckingForUpdates());
  EXPECT_EQ(cometsProduct.productTransitionStatus(), 0);
  EXPECT_EQ(asteroidsProduct.productTransitionStatus(), 3);
  EXPECT_EQ(asteroidsProduct.productVersionStatus(), 1);
  ASSERT_TRUE(velmora::testing::runUntil([&] { return cometsProduct.productTransitionStatus() != 0; }, 30));
  EXPECT_EQ(velmora::testing::readAll(repository + "/cometsDataV2.bin"), "comets two");
  EXPECT_EQ(cometsProduct.productVersionStatus(), 2);

  // An update of the asteroids cut mid-way: the old package is still whole and in use.
  shop_.server_.script("/base/a.b.asteroids/asteroids.bin", {Answer::cut("asteroids two, but longer")});
  shop_.server_.script("/cdn/a.b.asteroids/asteroids.bin", {Answer::cut("asteroids two, but longer")});
  ASSERT_TRUE(download(asteroidsProduct));
  EXPECT_EQ(asteroidsProduct.productTransitionStatus(), 1);
  EXPECT_EQ(asteroidsProduct.productState(), 3);
  EXPECT_EQ(velmora::testing::readAll(repository + "/asteroids.bin"), "asteroids one");
  EXPECT_EQ(manager.asteroidsResourcesFolder(), repository);
}

// The comets package updated without the user, its files sent gzip-encoded and cut at
// 60 % with a length that matches what is sent (the list states no size for them): the
// update fails with its reason, the installed version stays whole and recorded, and the
// next start asks for the list again and installs the update.
TEST_F(ProductManagerTest, ACompressedUpdateCutShortKeepsTheInstalledVersionUntilTheNextStartInstallsIt) {
  using velmora::testing::BodyEncoding;
  using velmora::testing::readAll;
  const std::string id = "a.b.comets";
  const std::string key = "LastUpdateCheckingDate_ExtensionsProductManager";
  const std::string oldData(200000, 'o');
  std::string newData;
  for (int i = 0; newData.size() < 200000; ++i) newData += "C/" + std::to_string(i * 7919 % 100003) + " elements\n";
  // The package served plain, its list giving no file a size.
  const auto comets = [&](const char* version, const std::string& data) {
    Value d = ShopHome::product(id, "CometsPackage", version);
    d.asDictionary()->set("files", Value(Value::Array{shop_.file(id, "cometsDataV2.bin", data, false),
                                                      shop_.file(id, kProductDescriptionFile, "", false)}));
    shop_.file(id, kProductDescriptionFile, writeXmlPropertyList(d).value(), false);
    return d;
  };
  std::string repository, descriptorPath;
  {
    ExtensionsProductManager manager;
    ASSERT_TRUE(merge(manager, {comets(kMarch1, oldData)}));
    ASSERT_TRUE(download(*manager.cometsProduct()));
    ASSERT_EQ(manager.cometsProduct()->productState(), 3);
    repository = manager.filesRepositoryFolder();
    descriptorPath = manager.cometsProduct()->productFolder() + "/" + kProductDescriptionFile;
  }
  const std::string installedDescriptor = readAll(descriptorPath);

  const Value update = comets(kMarch2, newData);
  const std::string updateDescriptor = writeXmlPropertyList(update).value();
  for (const std::string& name : {std::string("cometsDataV2.bin"), std::string(kProductDescriptionFile)}) {
    const std::string stream =
        velmora::testing::compressed(name == kProductDescriptionFile ? updateDescriptor : newData, BodyEncoding::Gzip);
    const Answer cut = Answer::encoded(stream.substr(0, stream.size() * 6 / 10), BodyEncoding::Gzip);
    shop_.server_.script("/base/" + id + "/" + name, {cut});
    shop_.server_.script("/cdn/" + id + "/" + name, {cut});
  }
  shop_.answerList({update});
  SettingsManager::sharedManager().setDouble(key, 0.0);
  {
    // A start with the update due.
    velmora::testing::LogCapture log;
    ExtensionsProductManager manager;
    ASSERT_TRUE(updateAtStart(manager));
    Product& product = *manager.cometsProduct();
    EXPECT_EQ(product.productTransitionStatus(), 1) << "an update cut short was installed";
    EXPECT_NE(product.failureText().find("cut short"), std::string::npos) << product.failureText();
    EXPECT_TRUE(readAll(repository + "/cometsDataV2.bin") == oldData);
    EXPECT_EQ(readAll(descriptorPath), installedDescriptor);
    EXPECT_EQ(velmora::testing::filesUnder(repository), std::vector<std::string>{"cometsDataV2.bin"});
    EXPECT_EQ(product.productState(), 3);
    EXPECT_EQ(product.productVersionStatus(), 1);
    EXPECT_TRUE(log.contains("the update of a.b.comets failed; the next start tries it again")) << log.text();
  }
  // The next start, the server whole again.
  comets(kMarch2, newData);
  ExtensionsProductManager manager;
  ASSERT_TRUE(updateAtStart(manager));
  Product& product = *manager.cometsProduct();
  EXPECT_EQ(product.productTransitionStatus(), 3);
  EXPECT_TRUE(readAll(repository + "/cometsDataV2.bin") == newData);
  EXPECT_EQ(readAll(descriptorPath), updateDescriptor);
  EXPECT_EQ(product.productVersionStatus(), 2);
  EXPECT_FALSE(ExtensionsProductManager().isCheckingForUpdates()) << "the check is made for the day";
}

TEST_F(ProductManagerTest, StoriesCompleteFirstThenByOrderAndExactLanguage) {
  StoriesProductManager stories;
  const Value b = shop_.package("a.b.story0042", "StoryProduct", kMarch1, {{"book.plist", "b"}});
  const std::vector<Value> list = {ShopHome::product("a.b.story0043", "StoryProduct", kMarch1),               // A
                                   b, ShopHome::product("a.b.story0000", "StoryProduct", kMarch1, "French"),  // C
                                   ShopHome::product("a.b.story1999", "CometsPackage", kMarch1)};
  ASSERT_TRUE(merge(stories, list));
  ASSERT_EQ(stories.products().size(), 3u);
  ASSERT_TRUE(download(*stories.productForIdentifier("a.b.story0042")));
  // The whole book lies in the story's product folder.
  EXPECT_TRUE(velmora::testing::exists(stories.productsFolder() + "/a.b.story0042/book.plist"));
  ASSERT_TRUE(merge(stories, list));
  std::vector<std::string> order;
  for (Product* p : stories.shopReadyProducts()) order.push_back(p->identifier());
  EXPECT_EQ(order, (std::vector<std::string>{"a.b.story0042", "a.b.story0000", "a.b.story0043"}));

  EXPECT_EQ(stories.storiesInLanguage("English").size(), 2u);
  EXPECT_EQ(stories.storiesInLanguage("English", 3).size(), 1u);
  for (const char* pattern : {"%", "*", "Eng*", "english"}) EXPECT_TRUE(stories.storiesInLanguage(pattern).empty());

  std::vector<Value> shown;
  auto token = NotificationCenter::defaultCenter().addObserver(
      SHOW_BOOK_READER, nullptr, [&shown](const Notification& n) { shown.push_back(n.userInfo); });
  stories.productForIdentifier("a.b.story0042")->productButtonhasBeenTouched();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["bookFolder"].toString(), stories.productsFolder() + "/a.b.story0042");
}

// The stories the program brings are installed as a download leaves a story: listed
// complete with no shop, their folder a playable copy of the bundle's, and a later
// "Version" on the shop offered as an update. A story the device holds stays as it is,
// and a damaged bundle folder is skipped.
TEST_F(ProductManagerTest, TheBundlesStoriesAreInstalledStoriesWithoutTheShop) {
  // The bundle: the program's own stories, and one folder without a readable descriptor.
  const std::string bundle = shop_.home_.file("bundle");
  const std::string real = VELMORA_BUNDLE_DIR;
  for (const char* group : {"velmoraSampleStories", "velmoraMediaTutorialStories"})
    std::filesystem::copy(real + "/" + group, bundle + "/" + group, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(bundle + "/velmoraSampleStories/com.velmora.stories.broken");
  shop_.home_.write("bundle/velmoraSampleStories/com.velmora.stories.broken/productDescription.xml",
                    "<plist><dict><key>id</key>");
  shop_.server_.script("/shop", {Answer::status_(500)});

  StoriesProductManager stories;
  EXPECT_EQ(stories.installBundledStories(), 3);
  events_ = ShopEvents();
  stories.addObserver(&events_);
  ASSERT_TRUE(ShopHome::waitFor(events_, stories));  // no shop
  stories.removeObserver(&events_);
  std::vector<std::string> english;
  for (StoryProduct* s : stories.storiesInLanguage("English", 3)) english.push_back(s->identifier());
  EXPECT_EQ(english, (std::vector<std::string>{"com.velmora.stories.tutorial0000", "com.velmora.stories.orion"}));
  ASSERT_EQ(stories.storiesInLanguage("French", 3).size(), 1u);
  EXPECT_EQ(stories.storiesInLanguage("French", 3)[0]->identifier(), "com.velmora.stories.tutorial1000");

  // The folder holds every file of the bundle's, and "Play" opens it.
  StoryProduct& orion = *dynamic_cast<StoryProduct*>(stories.productForIdentifier("com.velmora.stories.orion"));
  for (const auto& entry :
       std::filesystem::directory_iterator(bundle + "/velmoraSampleStories/com.velmora.stories.orion"))
    EXPECT_EQ(velmora::testing::readAll(orion.productFolder() + "/" + entry.path().filename().string()),
              velmora::testing::readAll(entry.path().string()))
        << entry.path();
  std::vector<Value> shown;
  auto token = NotificationCenter::defaultCenter().addObserver(
      SHOW_BOOK_READER, nullptr, [&shown](const Notification& n) { shown.push_back(n.userInfo); });
  orion.productButtonhasBeenTouched();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["bookFolder"].toString(), orion.productFolder());

  // Once installed, a story is not copied again; a fresh start finds it installed.
  std::ofstream(orion.productFolder() + "/section00.plist", std::ios::trunc) << "changed by nobody but this test";
  EXPECT_EQ(stories.installBundledStories(), 0);
  StoriesProductManager again;
  EXPECT_EQ(again.installBundledStories(), 0);
  EXPECT_EQ(again.productForIdentifier("com.velmora.stories.orion")->productState(), 3);
  EXPECT_EQ(velmora::testing::readAll(orion.productFolder() + "/section00.plist"), "changed by nobody but this test");

  // The shop's later version is an update of the installed copy, even when its
  // descriptor is written within the same tick of the file clock as the last read.
  Product& known = *again.productForIdentifier("com.velmora.stories.orion");
  const std::string shopFile = known.shopProductFolder() + "/" + kProductDescriptionFile;
  known.shopProductDescription();
  const auto tick = std::filesystem::last_write_time(shopFile);
  const Value later = ShopHome::product("com.velmora.stories.orion", "StoryProduct", "2027-01-01T00:00:00+00:00");
  known.writeShopProductDescription(later);
  std::filesystem::last_write_time(shopFile, tick);
  known.contentStatusCheck();
  EXPECT_EQ(known.productVersionStatus(), 1);
  ASSERT_TRUE(merge(again, {later}));
  EXPECT_EQ(known.productVersionStatus(), 1);
}

// Whoever answers as the content server offers a story whose files include the name the
// downloader keeps for an update's list of moves, filled with moves out of the story:
// absolute paths, paths from the working folder, paths through "..", and through a link
// to outside that an earlier package left in the story's folder. The story is not
// installed without that file: its download fails saying why (logged with the story's
// folder), and nothing beside the home changes, neither at the download nor at the next
// start.
TEST_F(ProductManagerTest, AHostileContentServerWritesNothingOutsideThePackageFolders) {
  velmora::testing::TemporaryFolder beside{"beside"};
  beside.write("victim.txt", "the user's file");
  beside.write("profile", "the user's profile");
  beside.write("notes/plan.txt", "the user's plan");
  const auto before = velmora::testing::treeOf(beside.path());

  StoriesProductManager stories;
  const std::string id = "a.b.story0042";
  const std::string story = stories.productsFolder() + "/" + id;
  const std::string home = shop_.home_.path();
  const std::string out = beside.path();
  const std::string outName = std::filesystem::path(out).filename().string();
  const std::string storyFromHome = std::filesystem::relative(story, home).string();
  const std::string upFromStory = std::filesystem::relative(out, story).string();
  const std::vector<std::pair<std::string, std::string>> moves = {
      {out + "/victim.txt", out + "/moved.txt"},
      {story + "/book.plist", out + "/profile"},
      {storyFromHome + "/book.plist", "../" + outName + "/profile"},
      {"../" + outName + "/notes/plan.txt", "../" + outName + "/gone.txt"},
      {story + "/" + upFromStory + "/victim.txt", story + "/stolen.txt"},
      {story + "/outside/victim.txt", story + "/outside/moved.txt"},
      {story + "/book.plist", story + "/outside/profile"},
      {story + "/.update.book.plist", story + "/" + upFromStory + "/profile"},
  };
  std::string list;
  for (const auto& [from, to] : moves) list += from + "\t" + to + "\n";
  const Value hostile =
      shop_.package(id, "StoryProduct", kMarch1, {{"book.plist", "the book"}, {".update-commit", list}});

  velmora::testing::WorkingFolder working(home);
  velmora::testing::LogCapture log;
  ASSERT_TRUE(merge(stories, {hostile}));
  std::filesystem::create_directories(story);
  std::filesystem::create_directory_symlink(out, story + "/outside");  // left by an earlier package
  Product& product = *stories.productForIdentifier(id);
  ASSERT_TRUE(download(product));
  // Never installed without the file it may not have: the download fails, saying why.
  EXPECT_EQ(product.productTransitionStatus(), 1);
  EXPECT_EQ(product.productState(), 1);
  EXPECT_NE(product.failureText().find("\".update-commit\", a name the downloader keeps for itself"), std::string::npos)
      << product.failureText();
  EXPECT_FALSE(velmora::testing::exists(story + "/book.plist"));
  EXPECT_FALSE(velmora::testing::exists(story + "/.update-commit"));
  EXPECT_TRUE(log.contains(story + " lists a file named \".update-commit\""));

  StoriesProductManager again;  // the next start checks the story again
  const Product* checked = again.productForIdentifier(id);
  EXPECT_TRUE(!checked || checked->productState() != 3);
  EXPECT_EQ(velmora::testing::treeOf(out), before);
  EXPECT_FALSE(velmora::testing::exists(story + "/.update-commit"));
}

// An installation whose bundle is a tree of links to the files (a story folder of links,
// a group that is itself a link) installs the same stories as one of plain files; a
// story is said to be installed only when its files are in its folder, so a second
// start installs nothing and says nothing.
TEST_F(ProductManagerTest, TheBundlesStoriesInstallFromATreeOfLinks) {
  namespace fs = std::filesystem;
  const fs::path bundle = shop_.home_.file("bundle");
  const std::string real = VELMORA_BUNDLE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(real + "/velmoraSampleStories")) {
    const fs::path link = bundle / fs::relative(entry.path(), real);
    if (entry.is_directory())
      fs::create_directories(link);
    else
      fs::create_symlink(entry.path(), link);
  }
  fs::create_directory_symlink(real + "/velmoraMediaTutorialStories", bundle / "velmoraMediaTutorialStories");
  shop_.server_.script("/shop", {Answer::status_(500)});

  velmora::testing::LogCapture log;
  StoriesProductManager stories;
  EXPECT_EQ(stories.installBundledStories(), 3);
  EXPECT_EQ(stories.storiesInLanguage("English", 3).size(), 2u);
  EXPECT_EQ(stories.storiesInLanguage("French", 3).size(), 1u);
  const Product& orion = *stories.productForIdentifier("com.velmora.stories.orion");
  for (const auto& entry : fs::directory_iterator(real + "/velmoraSampleStories/com.velmora.stories.orion")) {
    const std::string copy = orion.productFolder() + "/" + entry.path().filename().string();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy))) << copy;
    EXPECT_EQ(velmora::testing::readAll(copy), velmora::testing::readAll(entry.path().string())) << copy;
  }
  log.clear();
  StoriesProductManager again;
  EXPECT_EQ(again.installBundledStories(), 0);
  EXPECT_FALSE(log.contains("Installed the bundled story"));
  EXPECT_EQ(again.productForIdentifier("com.velmora.stories.orion")->productState(), 3);
}

// A bundled story whose installed descriptor was damaged (cut short, or naming another
// story) is installed again from the bundle at the next start, instead of dropping out
// of the installed stories for good; the other stories stay as they are.
TEST_F(ProductManagerTest, ABundledStoryWithADamagedDescriptorIsInstalledAgain) {
  const std::string bundle = shop_.home_.file("bundle");
  std::filesystem::copy(std::string(VELMORA_BUNDLE_DIR) + "/velmoraSampleStories", bundle + "/velmoraSampleStories",
                        std::filesystem::copy_options::recursive);
  shop_.server_.script("/shop", {Answer::status_(500)});
  const std::string id = "com.velmora.stories.orion";
  std::string installed;
  {
    StoriesProductManager stories;
    ASSERT_GE(stories.installBundledStories(), 1);
    installed = stories.productForIdentifier(id)->productFolder() + "/" + kProductDescriptionFile;
  }
  for (const std::string& damage :
       {std::string("<plist><dict><key>id</key>"),
        velmora::testing::readAll(installed).replace(velmora::testing::readAll(installed).find(id), id.size(),
                                                     "com.velmora.stories.other")}) {
    SCOPED_TRACE(damage.substr(0, 40));
    std::ofstream(installed, std::ios::trunc) << damage;
    velmora::testing::LogCapture log;
    StoriesProductManager again;
    EXPECT_EQ(again.installBundledStories(), 1);
    EXPECT_TRUE(log.contains("installed again from the bundle"));
    EXPECT_EQ(again.productForIdentifier(id)->productState(), 3);
    std::vector<std::string> listed;
    for (StoryProduct* s : again.storiesInLanguage("English", 3)) listed.push_back(s->identifier());
    EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << "listed among the installed stories";
    EXPECT_EQ(again.installBundledStories(), 0) << "a whole copy stays as it is";
  }
}
