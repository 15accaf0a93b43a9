// The deep-sky band and the full-screen photograph against a loopback photo-sharing
// service: what they ask for, how the band grows, when the spinner stops, and that no
// answer reaches a band or page that has gone or moved to another object.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <map>
#include <mutex>

#include "DetailViewsTestSupport.h"
#include "IllustrationTestSupport.h"
#include "content/share/VelmoraShareContentManager.h"
#include "detailviews/DeepSkyIllustrationDetailledView.h"
#include "detailviews/FullScreenImage.h"
#include "menus/ColoredImageView.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "support/LoopbackHttpServer.h"

namespace velmora {
namespace {

using testing::IllustrationEnvironment;

// Drives the deep-sky band and the full-screen photo page through a real share manager whose
// requests go to an HTTP server inside the test. A test first stores PNG bytes in the simulator,
// then gives an object to a view, waits until the manager is idle or an image view appears, and
// checks the view's state and the requests the server logged. An identifier with no stored photo
// gets a 404, which is how the "no photograph" paths are reached. The fixture points the manager
// at the server through an environment variable, so the variable has to be set before the manager
// is created.
std::string sharedPhotoPng(int w, int h) {
  auto context = graphics::Context::create({double(w), double(h)});
  context->setFillColor(graphics::Color::rgba(0.1, 0.6, 0.9));
  context->fillRect({0, 0, double(w), double(h)});
  context->flush();
  auto png = context->image()->encodePNG();
  // The string carries its own length, so zero bytes inside the PNG survive.
  return std::string(png.begin(), png.end());
}

// The service: photos by catalogue identifier ("messier31"), every other request 404.
class PhotoShareSimulator {
 public:
  PhotoShareSimulator() {
    server_.server().Get(R"(/share/velmoraScripts/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The key joins kind and number as setPhoto() expects them: identifierKind=messier with
      // identifier=31 gives "messier31". A missing parameter reads as an empty string.
      const std::string key = req.get_param_value("identifierKind") + req.get_param_value("identifier");
      auto it = photos_.find(key);
      if (std::string(req.matches[1]) == "velmora_getImageForCache.php" && it != photos_.end()) {
        res.set_content(it->second, "image/png");
        return;
      }
      res.status = 404;
      res.set_content("<html>not here</html>", "text/html");
    });
    server_.start();
  }
  std::string base() const { return server_.url("/share"); }
  void setPhoto(const std::string& identifier, std::string bytes) {
    // The handler reads the map on the server's own threads, so a photo is stored under the same
    // lock.
    std::lock_guard<std::mutex> lock(mutex_);
    photos_[identifier] = std::move(bytes);
  }
  // Photo requests (descriptors aside) whose address holds `text`.
  int photoRequestsWith(const std::string& text) const {
    // Each comparison adds 0 or 1. The text is matched as a plain substring of the address, so
    // "identifier=31" would also count a request for 310; tests must choose numbers that are not
    // prefixes of one another.
    int n = 0;
    for (const auto& r : server_.received())
      n += r.path.find("velmora_getImageForCache.php") != std::string::npos && r.target.find(text) != std::string::npos;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> photos_;
  // Declared last, so it is destroyed first: the handler captures this and uses the mutex and the
  // map, which must outlive the server.
  testing::LoopbackHttpServer server_;
};

class SharedPhotoBandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
    // Created after the variable is set, and waited for below, so that a test's requests start
    // from an idle manager.
    manager_ = std::make_unique<VelmoraShareContentManager>(Paths::caches());
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    // The manager goes while the variable still names the local server.
    manager_.reset();
    unsetenv("VELMORA_SHARE_SERVER");
  }
  bool idle() {
    // Both conditions are needed: one covers the request under way, the other those still queued
    // behind it.
    return testing::waitFor([&] { return !manager_->hasActiveRequest() && manager_->pendingRequestCount() == 0; });
  }
  static Value deepSky(Value::Dictionary numbers) { return Value(std::move(numbers)); }

  IllustrationEnvironment env_;
  PhotoShareSimulator service_;
  std::unique_ptr<VelmoraShareContentManager> manager_;
  testing::RecordingHolder holder_;
};

// The order of preference is fixed by the first two cases: 31 wins over NGC 224, while a Messier
// number of 0 counts as absent and lets NGC 7000 win over IC 5067.
TEST(SharedPhotoIdentifierTest, MessierFirstThenNgcThenIc) {
  const struct {
    Value::Dictionary object;
    unsigned number;
    const char* kind;
  } cases[] = {{{{"messier", Value(31)}, {"NGC", Value(224)}}, 31, "messier"},
               {{{"messier", Value(0)}, {"NGC", Value(7000)}, {"IC", Value(5067)}}, 7000, "ngc"},
               {{{"IC", Value(434)}}, 434, "ic"}};
  for (const auto& c : cases) {
    const auto id = deepSkyShareIdentifier(Value(c.object));
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->number, c.number);
    EXPECT_EQ(id->kind, c.kind);
  }
  EXPECT_FALSE(deepSkyShareIdentifier(Value(Value::Dictionary{{"NGC", Value(0)}, {"name", Value("Sh2-155")}})));
  // A negative number has to be refused before it becomes unsigned, where a 32-bit -4 would read
  // as 4294967292.
  EXPECT_FALSE(deepSkyShareIdentifier(Value(Value::Dictionary{{"NGC", Value(-4)}})));
}

TEST_F(SharedPhotoBandsTest, AsksForTheLargePhotoByNumberOnceWhilePending) {
  DeepSkyIllustrationDetailledView m31(manager_.get());
  m31.setObject(deepSky({{"messier", Value(31)}, {"NGC", Value(224)}}));
  EXPECT_TRUE(m31.velmoraShareRequestInProgress());
  m31.setObject(deepSky({{"messier", Value(31)}, {"NGC", Value(224)}}));  // still pending: nothing more
  DeepSkyIllustrationDetailledView ic434(manager_.get());
  ic434.setObject(deepSky({{"IC", Value(434)}}));
  DeepSkyIllustrationDetailledView unnamed(manager_.get());
  unnamed.setObject(deepSky({{"name", Value("Sh2-155")}}));
  EXPECT_FALSE(unnamed.velmoraShareRequestInProgress());
  // The counts below are final once nothing is active or queued.
  ASSERT_TRUE(idle());
  EXPECT_EQ(service_.photoRequestsWith("kind=displayLarge&identifierKind=messier&identifier=31"), 1);
  EXPECT_EQ(service_.photoRequestsWith("kind=displayLarge&identifierKind=ic&identifier=434"), 1);
  // Two in all: one for M31 despite its two setObject() calls, one for IC 434, none for the object
  // without a number.
  EXPECT_EQ(service_.photoRequestsWith("kind=displayLarge"), 2);
  // Neither has a photograph: both stay a thin gap, without the button.
  EXPECT_FALSE(m31.velmoraShareRequestInProgress());
  EXPECT_EQ(m31.neededHeight(), MenuAppearanceProxy::proxy().menuItemsMargin());
  EXPECT_TRUE(m31.button()->isHidden());
}

TEST_F(SharedPhotoBandsTest, FirstPhotoGrowsTheBandAndAsksThePageForALayout) {
  service_.setPhoto("messier42", sharedPhotoPng(60, 40));
  auto& proxy = MenuAppearanceProxy::proxy();
  for (bool shortView : {false, true}) {
    DeepSkyIllustrationDetailledView band(manager_.get());
    band.setUsedInShortView(shortView);
    band.setDetailedViewElementHolder(&holder_);
    band.setFrame({0, 0, 320, proxy.illustrationHeight()});
    // The holder is shared by both passes, so its record is emptied to make the single "layout"
    // below belong to this band.
    holder_.requests.clear();
    EXPECT_EQ(band.neededHeight(), proxy.menuItemsMargin());
    band.setObject(deepSky({{"messier", Value(42)}}));
    ASSERT_TRUE(testing::waitFor([&] { return band.imageView() != nullptr; }));
    EXPECT_EQ(band.neededHeight(), proxy.illustrationHeight());
    EXPECT_EQ(holder_.requests, std::vector<std::string>{"layout"});
    EXPECT_EQ(band.imageView()->frame(), (ui::Rect{0, 0, 320, proxy.illustrationHeight() - 2}));
    // The "+" opens the photograph full screen, on detail pages only.
    EXPECT_EQ(band.button()->isHidden(), shortView);
    const double m = proxy.menuItemsMargin();
    // Placed from the right edge: with a margin of 10, x would be 320 - 20 - 30 = 260.
    EXPECT_EQ(band.button()->frame(), (ui::Rect{320 - 2 * m - 30, m, 30, 30}));
    // Let the manager finish before the band leaves scope and the next pass begins.
    ASSERT_TRUE(idle());
  }
}

TEST_F(SharedPhotoBandsTest, ANilAnswerFadesThePhotoOutAndShrinksTheBand) {
  service_.setPhoto("ngc7000", sharedPhotoPng(30, 20));
  DeepSkyIllustrationDetailledView band(manager_.get());
  band.setDetailedViewElementHolder(&holder_);
  band.setObject(deepSky({{"NGC", Value(7000)}}));
  ASSERT_TRUE(testing::waitFor([&] { return band.imageView() != nullptr; }));
  // No answer may still be on its way, or it could mix with the empty one delivered by hand below.
  ASSERT_TRUE(idle());
  holder_.requests.clear();
  band.velmoraShareManagerProvidesImage(nullptr, 0, VelmoraShareRequestKind::LargeImage);
  EXPECT_NE(band.imageView(), nullptr);  // still fading
  // Long enough for the fade to end; the image view is dropped and the layout requested by then.
  env_.pass(0.4);
  EXPECT_EQ(band.imageView(), nullptr);
  EXPECT_EQ(band.neededHeight(), MenuAppearanceProxy::proxy().menuItemsMargin());
  EXPECT_EQ(holder_.requests, std::vector<std::string>{"layout"});
}

TEST_F(SharedPhotoBandsTest, ABandOrPageGoneBeforeTheAnswerIsNeverCalled) {
  service_.setPhoto("messier1", sharedPhotoPng(30, 20));
  {
    DeepSkyIllustrationDetailledView band(manager_.get());
    band.setObject(deepSky({{"messier", Value(1)}}));
    FullScreenImage page(manager_.get());
    page.setObject(deepSky({{"messier", Value(1)}}));
  }
  ASSERT_TRUE(idle());  // the answers arrive for nobody (a call would touch freed memory)
  // A little more time for callbacks already posted to the main loop to run.
  RunLoop::main().runFor(0.1);
}

TEST_F(SharedPhotoBandsTest, FullScreenPhotoStopsItsSpinnerWhateverTheAnswer) {
  service_.setPhoto("messier31", sharedPhotoPng(80, 50));
  const struct {
    const char* name;
    Value::Dictionary object;
    bool photo;
  } cases[] = {{"photo", {{"messier", Value(31)}}, true},
               {"broken link", {{"messier", Value(33)}}, false},
               {"no number", {{"name", Value("Sh2-155")}}, false}};
  for (const auto& c : cases) {
    FullScreenImage page(manager_.get());
    // The view is loaded before the object is set, so the spinner is seen turning before a request
    // exists. The "no number" case therefore has to stop it without an image.
    page.view();
    EXPECT_TRUE(page.spinning()) << c.name;
    page.setObject(Value(c.object));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(page.spinning()) << c.name;
    EXPECT_FALSE(page.activityIndicator()->isAnimating()) << c.name;
    EXPECT_EQ(page.imageView() != nullptr, c.photo) << c.name;
    // Without a photograph the page says so rather than staying plain black.
    ASSERT_TRUE(page.noPhotoLabel()) << c.name;
    EXPECT_EQ(page.noPhotoLabel()->isHidden(), c.photo) << c.name;
    EXPECT_EQ(page.noPhotoLabel()->text(), "No photo available") << c.name;
    if (c.photo) {
      // The close button stays above the photograph.
      const auto& views = page.view()->subviews();
      // The last subview is drawn on top, so the photograph must be inserted beneath the button.
      EXPECT_EQ(views.back(), page.closeButton());
      EXPECT_EQ(page.imageView()->frame(), page.view()->bounds());
    }
  }
  FullScreenImage cancelled(manager_.get());
  cancelled.view();
  cancelled.setObject(Value(Value::Dictionary{{"IC", Value(2)}}));
  EXPECT_TRUE(cancelled.noPhotoLabel()->isHidden());  // while it may still come
  // Called by hand while the request is pending: a cancellation must end the wait as a missing
  // photograph does, with the spinner stopped and the label shown.
  cancelled.velmoraShareManagerCancelsImage(0, VelmoraShareRequestKind::FullImage);
  EXPECT_FALSE(cancelled.spinning());
  EXPECT_FALSE(cancelled.noPhotoLabel()->isHidden());
  // One of the three cases asked for M31; the others use 33 or no number.
  EXPECT_EQ(service_.photoRequestsWith("identifierKind=messier&identifier=31"), 1);
}

TEST_F(SharedPhotoBandsTest, ANewObjectNeverShowsThePreviousObjectsPhoto) {
  service_.setPhoto("messier31", sharedPhotoPng(80, 50));
  FullScreenImage page(manager_.get());
  page.view();
  // Switched before the first answer: M31's photograph must not come up for M33.
  page.setObject(deepSky({{"messier", Value(31)}}));
  // The main loop does not run between the two calls. M33 has no stored photo, so an image view
  // after the wait could come from M31's answer alone.
  page.setObject(deepSky({{"messier", Value(33)}}));
  ASSERT_TRUE(idle());
  EXPECT_EQ(page.imageView(), nullptr);
  EXPECT_FALSE(page.spinning());
  EXPECT_EQ(service_.photoRequestsWith("identifierKind=messier&identifier=33"), 1);

  // Switched while a photograph is shown: it goes at once.
  page.setObject(deepSky({{"messier", Value(31)}}));
  ASSERT_TRUE(testing::waitFor([&] { return page.imageView() != nullptr; }));
  page.setObject(deepSky({{"messier", Value(33)}}));
  // Checked without waiting: setObject() itself must remove the old photograph, not the answer for
  // M33.
  EXPECT_EQ(page.imageView(), nullptr);
  EXPECT_TRUE(page.spinning());
  ASSERT_TRUE(idle());
  EXPECT_EQ(page.imageView(), nullptr);
}

TEST_F(SharedPhotoBandsTest, TouchingTheBandAsksForItsFullScreenPhotoPage) {
  DeepSkyIllustrationDetailledView band(manager_.get());
  band.setDetailedViewElementHolder(&holder_);
  band.setObject(deepSky({{"IC", Value(434)}}));
  band.buttonPressed();
  EXPECT_EQ(holder_.requests, std::vector<std::string>{"fullScreen"});
  auto page = std::dynamic_pointer_cast<FullScreenImage>(band.fullScreenContent());
  ASSERT_NE(page, nullptr);
  // The page is handed the band's object, so it can ask for the same photograph.
  EXPECT_EQ(page->object(), band.object());
  // Both views are still alive here, so their requests end before they are destroyed.
  ASSERT_TRUE(idle());
}

}  // namespace
}  // namespace velmora
