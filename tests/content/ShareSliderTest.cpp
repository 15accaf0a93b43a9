// The shared-photo slider, its container and its cells over a content manager talking
// to a loopback service: statuses as the lists come, showing and hiding, the picked
// photo's notifications, and reused cells.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <functional>

#include "ContentTestSupport.h"
#include "ShareTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "content/share/VelmoraSharePhotoSlider.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "skymap/VelmoraShareImageSource.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::descriptorXml;
using testing::markedPhoto;
using testing::runUntil;
using Status = VelmoraSharePhotoSlider::Status;

class ShareSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
    cache_ = VelmoraShareFolders::under(Paths::caches() + "/VelmoraShareRemenantCache");
    cache_.create();
  }
  void TearDown() override {
    manager_.reset();
    unsetenv("VELMORA_SHARE_SERVER");
    Paths::setBundle("");
  }
  VelmoraShareContentManager& manager() {
    if (!manager_) manager_ = std::make_unique<VelmoraShareContentManager>(Paths::caches());
    EXPECT_TRUE(idle());
    return *manager_;
  }
  bool idle() {
    return runUntil([&] { return !manager_->hasActiveRequest() && manager_->pendingRequestCount() == 0; });
  }
  void cachePhoto(const std::string& hash, int side, Value::Dictionary descriptor) {
    ASSERT_TRUE(writeFileAtomically(cache_.thumbs + "/" + hash + ".jpg", markedPhoto(side, side)));
    ASSERT_TRUE(writeFileAtomically(cache_.descriptors + "/" + hash + ".xml", descriptorXml(Value(descriptor))));
  }
  std::vector<Notification> posted(const char* name, const std::function<void()>& action) {
    std::vector<Notification> out;
    auto token = NotificationCenter::defaultCenter().addObserver(name, nullptr,
                                                                 [&](const Notification& n) { out.push_back(n); });
    action();
    return out;
  }

  testing::TemporaryHome home_{"share-slider"};
  testing::ShareService service_;
  VelmoraShareFolders cache_;
  std::unique_ptr<VelmoraShareContentManager> manager_;
};

TEST_F(ShareSliderTest, StatusFollowsTheLocalListThenTheServices) {
  auto slider = std::make_shared<VelmoraSharePhotoSlider>(manager());
  struct Step {
    const char* what;
    std::function<void()> event;
    Status expected;
  };
  const std::vector<std::string> some = {"a1", "b2"};
  const Step steps[] = {
      {"empty local list", [&] { slider->velmoraShareUpdatesImageList({}); }, Status::Pending},
      {"service answers", [&] { slider->velmoraShareManagerStartsLoadingImageList(); }, Status::Pending},
      {"merged list with photos", [&] { slider->velmoraShareUpdatesImageList(some); }, Status::Clear},
      {"a merged list without any photo", [&] { slider->velmoraShareUpdatesImageList({}); }, Status::NoImage},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.event();
    EXPECT_EQ(slider->status(), step.expected);
  }
  EXPECT_FALSE(slider->statusImage().isHidden());
  EXPECT_NE(slider->statusImage().image(), nullptr);  // the bundle's sign or the drawn one
  // A broken service list ends the wait: no spinning on for a list that will not come.
  slider->velmoraShareUpdatesImageList({});
  slider->velmoraShareManagerStartsLoadingImageList();
  slider->velmoraShareManagerHasBrokenImageList();
  EXPECT_EQ(slider->status(), Status::ServiceFailed);
  // With photos of its own the device shows them.
  slider->velmoraShareUpdatesImageList(some);
  slider->velmoraShareManagerHasBrokenImageList();
  EXPECT_EQ(slider->status(), Status::Clear);
}

// No service set, one that does not answer, one that answers with an error: the strip
// stops spinning and says which in words, with a try-again where trying again can help.
TEST_F(ShareSliderTest, AServiceNotSetOrNotReachedIsSaidInWordsNotSpunOn) {
  int closedPort = 0;
  {
    testing::LoopbackHttpServer probe;
    probe.start();
    closedPort = probe.port();
  }  // closed again: nothing answers there now
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Status status;
    const char* words;
    bool retry;
  } cases[] = {
      {"no service set", [] { unsetenv("VELMORA_SHARE_SERVER"); }, Status::NoService, "shareNoServerHint", false},
      {"a silent service",
       [&] { setenv("VELMORA_SHARE_SERVER", ("http://127.0.0.1:" + std::to_string(closedPort)).c_str(), 1); },
       Status::ServiceFailed, "shareServerFailedHint", true},
      {"an error page", [&] { service_.setReply("velmora_getImageListForRaDecFov.php", "<html>down</html>", 503); },
       Status::ServiceFailed, "shareServerFailedHint", true},
      {"a reply that is no list",
       [&] { service_.setReply("velmora_getImageListForRaDecFov.php", "<plist><string>x</string></plist>"); },
       Status::ServiceFailed, "shareServerFailedHint", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_.reset();
    setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
    c.arrange();
    auto slider = std::make_shared<VelmoraSharePhotoSlider>(manager());
    slider->setFrame({0, 0, 1024, 96});
    slider->refreshListFor({1.0, 0.5}, 0.2f);
    ASSERT_TRUE(idle());
    slider->layoutIfNeeded();
    EXPECT_EQ(slider->status(), c.status);
    EXPECT_FALSE(slider->activityIndicator().isAnimating());
    EXPECT_FALSE(slider->statusLabel().isHidden());
    EXPECT_EQ(slider->statusLabel().text(), localized(c.words));
    EXPECT_NE(localized(c.words), c.words);  // the words are in the bundle's table
    EXPECT_EQ(slider->retryButton().isHidden(), !c.retry);
    EXPECT_GT(slider->statusLabel().frame().width(), 0);
  }

  // The service is back: trying again asks for the list anew and shows its photos.
  service_.setReply("velmora_getImageListForRaDecFov.php", descriptorXml(Value(Value::Array{Value("abc1")})));
  manager_.reset();
  setenv("VELMORA_SHARE_SERVER", ("http://127.0.0.1:" + std::to_string(closedPort)).c_str(), 1);
  auto slider = std::make_shared<VelmoraSharePhotoSlider>(manager());
  slider->refreshListFor({1.0, 0.5}, 0.2f);
  ASSERT_TRUE(idle());
  ASSERT_EQ(slider->status(), Status::ServiceFailed);
  setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
  slider->retryButton().sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(idle());
  EXPECT_EQ(slider->status(), Status::Clear);
  EXPECT_EQ(slider->imageList(), std::vector<std::string>{"abc1"});
  EXPECT_TRUE(slider->statusLabel().isHidden());
  EXPECT_TRUE(slider->retryButton().isHidden());
}

TEST_F(ShareSliderTest, TheContainerShowsOnceHidesOnceAndLetsTouchesThroughWhileHidden) {
  service_.setReply("velmora_getImageListForRaDecFov.php", descriptorXml(Value(Value::Array{})));
  VelmoraShareContentManager& m = manager();
  auto container = std::make_shared<VelmoraShareSliderContainer>(ui::Rect{0, 600, 1024, 96}, &m);
  EXPECT_TRUE(container->sliderIsHidden());
  EXPECT_FALSE(container->pointInside({500, 40}, nullptr));

  container->showSlider();
  VelmoraSharePhotoSlider* first = container->slider();
  ASSERT_NE(first, nullptr);
  container->showSlider();  // already shown: the same slider, no second list
  EXPECT_EQ(container->slider(), first);
  EXPECT_TRUE(container->pointInside({500, 40}, nullptr));
  ASSERT_TRUE(idle());
  EXPECT_EQ(service_.countContaining("velmora_getImageListForRaDecFov.php"), 1);
  EXPECT_EQ(first->status(), Status::NoImage);

  container->hideSlider();
  container->hideSlider();
  EXPECT_TRUE(container->sliderIsHidden());
  EXPECT_FALSE(container->pointInside({500, 40}, nullptr));
  EXPECT_TRUE(runUntil([&] { return container->slider() == nullptr; }, 5));
  // Its close button asks the menu container to hide it.
  container->showSlider();
  auto closes = posted("REQUEST_VELMORASHARE_SLIDERCLOSED",
                       [&] { container->slider()->closeButton().sendActionsForControlEvents(ui::kTouchDown); });
  EXPECT_EQ(closes.size(), 1u);
}

TEST_F(ShareSliderTest, APickedPhotoGoesToTheMapAndItsObjectToTheInformationView) {
  cachePhoto("both1", 8, {{"name", Value("M 31")}, {"messier", Value(31)}, {"ngc", Value(224)}});
  cachePhoto("ngc1", 8, {{"name", Value("NGC 7000")}, {"ngc", Value(7000)}});
  cachePhoto("none1", 8, {{"name", Value("Comet")}, {"messier", Value(0)}});
  cachePhoto("unknown1", 8, {{"name", Value("?")}, {"messier", Value(999)}, {"ngc", Value(1)}});
  auto slider = std::make_shared<VelmoraSharePhotoSlider>(manager());
  slider->setFrame({0, 0, 1024, 96});

  // An empty list: a tap does nothing.
  EXPECT_TRUE(posted(kDisplayVelmorashareImageOnMap, [&] {
                slider->didSelectRowAtIndexPath(slider->tableView(), {0, 0});
              }).empty());

  slider->velmoraShareUpdatesImageList({"both1", "ngc1", "none1", "unknown1"});
  // Messier before NGC: the photo of M 31 (NGC 224) opens M 31's page; a photo naming
  // nothing, or an object the catalogue lacks (M 999 decides, NGC 1 is not looked at),
  // opens its own descriptor.
  auto& deepSky = DeepSkyCatalog::sharedCatalog();
  struct Case {
    int row;
    const char* kind;
    Value object;
  };
  const Case cases[] = {{0, "D", deepSky.deepSkyForMessiervalue(31)},
                        {1, "D", deepSky.deepSkyForNGCvalue(7000)},
                        {2, "VLR", readShareDescriptor(cache_.descriptors + "/none1.xml").value()},
                        {3, "VLR", readShareDescriptor(cache_.descriptors + "/unknown1.xml").value()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<Notification> info;
    auto shown = posted(kDisplayVelmorashareImageOnMap, [&] {
      info = posted(kDisplayObjectInfoView, [&] { slider->didSelectRowAtIndexPath(slider->tableView(), {0, c.row}); });
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].userInfo["imageHash"].string(), slider->imageList()[c.row]);
    ASSERT_EQ(info.size(), 1u);  // the descriptor is cached: at once
    EXPECT_EQ(info[0].object, slider.get());
    EXPECT_EQ(info[0].userInfo["kind"].string(), c.kind);
    EXPECT_EQ(info[0].userInfo["imageHash"].string(), slider->imageList()[c.row]);
    ASSERT_TRUE(c.object.isDictionary());
    EXPECT_EQ(info[0].userInfo["object"], c.object);
  }
}

TEST_F(ShareSliderTest, InPortraitTheRowsRunAlongTheStripAndTheNamesReadUpright) {
  auto slider = std::make_shared<VelmoraSharePhotoSlider>(manager());
  auto cell = std::make_shared<VelmoraSharePhotoCell>(manager());
  auto near = [](const graphics::AffineTransform& t, double radians) {
    auto r = graphics::AffineTransform::rotation(radians);
    return std::abs(t.a - r.a) < 1e-9 && std::abs(t.b - r.b) < 1e-9 && std::abs(t.c - r.c) < 1e-9 &&
           std::abs(t.d - r.d) < 1e-9;
  };
  struct Case {
    ui::InterfaceOrientation orientation;
    double tableTurn, nameTurn;
  };
  const Case cases[] = {{ui::InterfaceOrientation::LandscapeRight, 0, 0},
                        {ui::InterfaceOrientation::Portrait, 3 * M_PI / 2, M_PI / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, c.orientation, 1);
    slider->setFrame({0, 0, 768, 96});
    slider->layoutSubviews();
    cell->setFrame({0, 0, 96, 96});
    cell->layoutSubviews();
    EXPECT_TRUE(near(slider->tableView().transform(), c.tableTurn));
    EXPECT_TRUE(near(cell->nameLabel().transform(), c.nameTurn));
    // Turned or not, the table covers the strip.
    ui::Rect f = slider->tableView().frame();
    EXPECT_NEAR(f.x(), 0, 1e-6);
    EXPECT_NEAR(f.y(), 0, 1e-6);
    EXPECT_NEAR(f.width(), 768, 1e-6);
    EXPECT_NEAR(f.height(), 96, 1e-6);
  }
}

// The menu container lays the strip where the icon bar is: down its column in
// landscape, along the bottom in portrait; either way five photos show at once, and a
// hidden strip lies off the screen's edge it runs along.
TEST_F(ShareSliderTest, TheStripHoldsFivePhotosInTheIconBarsPlaceInEitherOrientation) {
  service_.setReply("velmora_getImageListForRaDecFov.php", descriptorXml(Value(Value::Array{})));
  VelmoraShareContentManager& m = manager();
  const std::vector<std::string> five = {"p1", "p2", "p3", "p4", "p5"};
  for (ui::InterfaceOrientation orientation :
       {ui::InterfaceOrientation::LandscapeRight, ui::InterfaceOrientation::Portrait}) {
    SCOPED_TRACE(int(orientation));
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, orientation, 1);
    const ui::Rect screen = ui::Screen::main().bounds();
    const double I = MenuAppearanceProxy::proxy().iconContainerSize();
    auto menus = std::make_shared<MenuContainer>(screen);
    auto container = std::make_shared<VelmoraShareSliderContainer>(ui::Rect{}, &m);
    menus->setPhotoSliderContainer(container);
    menus->layoutSubviews();
    const bool landscape = ui::isLandscape(orientation);
    EXPECT_EQ(container->frame(),
              landscape ? ui::Rect(0, 0, I, screen.height()) : ui::Rect(0, screen.height() - I, screen.width(), I));

    container->showSlider();
    VelmoraSharePhotoSlider* slider = container->slider();
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(runUntil([&] { return slider->frame() == container->bounds(); }, 5));
    slider->velmoraShareManagerStartsLoadingImageList();
    slider->velmoraShareUpdatesImageList(five);
    slider->layoutIfNeeded();
    ui::TableView& table = slider->tableView();
    table.layoutIfNeeded();
    EXPECT_EQ(table.indexPathsForVisibleRows().size(), five.size()) << "every photo at once";
    // The rows run along the strip's long side.
    const ui::Rect rows = table.frame();
    EXPECT_NEAR(std::max(rows.width(), rows.height()), landscape ? screen.height() : screen.width(), 1e-6);

    container->hideSlider();
    // On its way out the strip moves past the edge it lies along.
    if (VelmoraSharePhotoSlider* leaving = container->slider()) {
      EXPECT_TRUE(landscape ? leaving->frame().maxX() <= 0 : leaving->frame().y() >= I) << "towards its edge";
    }
    EXPECT_TRUE(runUntil([&] { return container->slider() == nullptr; }, 5));
    menus->setPhotoSliderContainer(nullptr);
  }
}

TEST_F(ShareSliderTest, AReusedCellNeverShowsTheEarlierPhoto) {
  service_.setPhoto("slow1",
                    {markedPhoto(16, 16), "", "", descriptorXml(Value(Value::Dictionary{{"name", Value("Slow")}}))});
  cachePhoto("fast1", 8, {{"name", Value("Fast")}});
  VelmoraShareContentManager& m = manager();
  auto cell = std::make_shared<VelmoraSharePhotoCell>(m);
  cell->setImageHash("slow1");  // its thumbnail is on its way
  EXPECT_TRUE(cell->requestInProgress());
  cell->setImageHash("fast1");  // reused for a cached photo: answered at once
  ASSERT_NE(cell->image(), nullptr);
  EXPECT_EQ(cell->image()->pixelWidth(), 8);
  EXPECT_EQ(cell->nameLabel().text(), "Fast");
  ASSERT_TRUE(idle());
  EXPECT_EQ(cell->image()->pixelWidth(), 8);
  EXPECT_EQ(cell->nameLabel().text(), "Fast");
}

}  // namespace
}  // namespace velmora
