// The photo-sharing content manager against a loopback service: answers from the
// caches inside the call, one service request at a time in order, subscribers hearing
// only of their own requests, area lists, identifiers, extracts and the trace.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <numbers>

#include "ContentTestSupport.h"
#include "ShareTestSupport.h"
#include "content/share/VelmoraShareContentManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/net/URLConnection.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/LoopbackPorts.h"
#include "support/OtherUser.h"
#include "support/PictureBytes.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::descriptorXml;
using testing::LogCapture;
using testing::markedPhoto;
using testing::runUntil;
using testing::ShareSubscriber;

Value managerDescriptor(const std::string& name, Value::Dictionary extra = {}) {
  Value::Dictionary d{{"name", Value(name)}, {"updateTimeStamp", Value("1")}};
  for (const auto& [k, v] : extra) d.set(k, v);
  return Value(std::move(d));
}

class ShareContentManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
    remenant_ = VelmoraShareFolders::under(Paths::caches() + "/VelmoraShareRemenantCache");
    transient_ = VelmoraShareFolders::under(Paths::caches() + "/VelmoraShareTransientCache");
    remenant_.create();
    transient_.create();
  }
  void TearDown() override {
    manager_.reset();
    unsetenv("VELMORA_SHARE_SERVER");
  }

  // Made once the test has laid out the caches and the service; waits for its trace.
  VelmoraShareContentManager& manager() {
    manager_ = std::make_unique<VelmoraShareContentManager>(Paths::caches());
    EXPECT_TRUE(idle());
    return *manager_;
  }
  bool idle() {
    return runUntil([&] { return !manager_->hasActiveRequest() && manager_->pendingRequestCount() == 0; });
  }
  void put(const std::string& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomically(path, bytes)); }
  void servePhoto(const std::string& hash, const std::string& name) {
    service_.setPhoto(
        hash, {markedPhoto(16, 16), markedPhoto(64, 48), markedPhoto(32, 24), descriptorXml(managerDescriptor(name))});
  }

  testing::TemporaryHome home_{"share-manager"};
  testing::ShareService service_;
  VelmoraShareFolders remenant_, transient_;
  std::unique_ptr<VelmoraShareContentManager> manager_;
};

TEST_F(ShareContentManagerTest, TheTraceIsTheFirstTransferAndOnlyAWholeOneIsKept) {
  VelmoraShareTrace earlier;
  earlier.mark(10, 10);
  put(transient_.root + "/velmoraShareWebTrace.bin", std::string(earlier.bytes()));
  VelmoraShareTrace cache;
  cache.mark(100, -20);
  put(remenant_.root + "/cacheTrace.bin", std::string(cache.bytes()));
  service_.setReply("velmora_getTraceForCache.php", std::string(35337, '\xff'));  // one byte short

  LogCapture log;
  auto& m = manager();
  ASSERT_FALSE(service_.targets().empty());
  EXPECT_NE(service_.targets()[0].find("velmora_getTraceForCache.php?user=&password="), std::string::npos);
  EXPECT_TRUE(log.contains("35337 bytes"));
  // The earlier service trace and the cache's are both still in the union.
  constexpr double rad = std::numbers::pi / 180;
  EXPECT_TRUE(m.velmoraShareImageIsAvailableFor({float(10 * rad), float(10 * rad)}, 0.5 * rad));
  EXPECT_TRUE(m.velmoraShareImageIsAvailableFor({float(-20 * rad), float(100 * rad)}, 0.5 * rad));
  EXPECT_EQ(readFile(transient_.root + "/velmoraShareWebTrace.bin").value(), std::string(earlier.bytes()));

  // A whole trace from the service replaces the stored one and joins the union.
  VelmoraShareTrace web;
  web.mark(250, 60);
  service_.setReply("velmora_getTraceForCache.php", std::string(web.bytes()));
  manager_.reset();
  auto& again = manager();
  EXPECT_TRUE(again.velmoraShareImageIsAvailableFor({float(60 * rad), float(250 * rad)}, 0.5 * rad));
  EXPECT_FALSE(again.velmoraShareImageIsAvailableFor({float(10 * rad), float(10 * rad)}, 0.5 * rad));
  EXPECT_TRUE(again.velmoraShareImageIsAvailableFor({float(-20 * rad), float(100 * rad)}, 0.5 * rad));
}

TEST_F(ShareContentManagerTest, CachedPhotosAreAnsweredInsideTheCallAndOthersQueuedInOrder) {
  put(remenant_.thumbs + "/cached1.jpg", markedPhoto(16, 16));
  put(remenant_.descriptors + "/cached1.xml", descriptorXml(managerDescriptor("Cached")));
  servePhoto("fresh2", "Fresh");
  auto& m = manager();
  const int before = int(service_.targets().size());

  ShareSubscriber s;
  m.requestThumbImage("cached1", &s, 0);
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));
  EXPECT_EQ(s.descriptors[0]["name"].string(), "Cached");
  EXPECT_EQ(m.pendingRequestCount(), 0u);
  EXPECT_FALSE(m.hasActiveRequest());

  s.events.clear();
  m.requestThumbImage("fresh2", &s, 0);
  EXPECT_TRUE(s.events.empty());
  EXPECT_TRUE(m.hasActiveRequest());
  EXPECT_EQ(m.pendingRequestCount(), 1u);  // the descriptor waits behind the thumbnail
  ASSERT_TRUE(idle());
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));
  EXPECT_EQ(s.images.back()->pixelWidth(), 16);
  auto targets = service_.targets();
  ASSERT_EQ(int(targets.size()), before + 2);
  EXPECT_NE(targets[before].find("kind=thumb&identifierKind=&identifier=0"), std::string::npos);
  EXPECT_NE(targets[before + 1].find("velmora_getImageDescriptorForCache.php?photoHash=fresh2"), std::string::npos);
  // Kept in the transient cache: the next question is answered at once.
  EXPECT_TRUE(std::filesystem::exists(transient_.thumbs + "/fresh2.jpg"));
  s.events.clear();
  m.requestThumbImage("fresh2", &s, 0);
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));
}

TEST_F(ShareContentManagerTest, WithdrawnSubscribersHearNothingAndFailuresReachTheirOwnSubscriber) {
  servePhoto("pa", "A");
  servePhoto("pb", "B");
  service_.setReply("velmora_getImageForCache.php?displayLarge", "<html>gone</html>", 500);
  auto& m = manager();
  ShareSubscriber a, b, c;
  m.requestImageDescriptor("pa", &a, 0);  // starts at once
  m.requestFullImage("pb", &b, 0);
  m.requestImageDescriptor("pa", &a, 0);
  m.requestLargeDisplayImage("pb", &c, 0);  // answered 500
  m.requestImageDescriptor("pb", &a, 0);
  EXPECT_EQ(m.pendingRequestCount(), 6u);

  m.cancelRequestFor(&a, false);  // the running one and both queued ones; b's full size starts
  EXPECT_TRUE(m.hasActiveRequest());
  EXPECT_EQ(m.pendingRequestCount(), 3u);
  ASSERT_TRUE(idle());
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(b.events, (std::vector<std::string>{"image 2", "descriptor"}));
  // The error page is a failure for its own subscriber, and nothing was stored for it.
  EXPECT_EQ(c.events, (std::vector<std::string>{"broken 3", "descriptor"}));
  EXPECT_FALSE(std::filesystem::exists(transient_.largeDisplay + "/pb.jpg"));
  EXPECT_EQ(service_.countContaining("displayLarge"), 1);
}

TEST_F(ShareContentManagerTest, RepliesThatAreNotWhatWasAskedForAreNotStored) {
  service_.setPhoto("junk", {"not an image", "", "", "<plist><array/></plist>"});
  service_.setReply("velmora_imageExtraction.php", "<plist><string>x</string></plist>");
  auto& m = manager();
  ShareSubscriber s;
  m.requestThumbImage("junk", &s, 0);
  m.requestThumbImage("notonserver", &s, 0);  // an empty 404 page
  m.requestTextureImage("junk2", &s, 0, 10, 20, 30);
  ASSERT_TRUE(idle());
  EXPECT_EQ(s.events, (std::vector<std::string>{"cancel 1", "cancel 4", "broken 1", "broken 4", "broken 4"}));
  EXPECT_TRUE(testing::filesUnder(transient_.thumbs).empty());
  EXPECT_TRUE(testing::filesUnder(transient_.descriptors).empty());
  EXPECT_FALSE(std::filesystem::exists(transient_.root + "/imageExtraction.jpg"));
}

TEST_F(ShareContentManagerTest, HashesThatCannotBeFileNamesAreRefused) {
  auto& m = manager();
  const int before = int(service_.targets().size());
  LogCapture log;
  ShareSubscriber s;
  for (const std::string& bad : {std::string("../../etc/passwd"), std::string("a&user=x"), std::string(41, 'a')})
    m.requestThumbImage(bad, &s, 0);
  m.requestFullImageByIdentifier(31, "../m", &s, 0);
  EXPECT_EQ(int(service_.targets().size()), before);
  EXPECT_EQ(m.pendingRequestCount(), 0u);
  EXPECT_EQ(s.events.size(), 8u);  // each photo and descriptor request told it fails
  EXPECT_EQ(log.count("refused"), 8u);
}

TEST_F(ShareContentManagerTest, AreaListsAreLocalFirstThenMergedWithTheService) {
  std::vector<PositionRecord> records;
  // 60 photos around the direction (1, 0, 0), one far away, then a partial record.
  for (int i = 0; i < 60; ++i)
    records.push_back({0.95f, 1.0f, -0.05f, 0.05f, -0.05f, 0.05f, "near" + std::to_string(i)});
  records.push_back({-1.0f, -0.9f, -0.05f, 0.05f, -0.05f, 0.05f, "far"});
  put(remenant_.root + "/cachePositionIndex.bin", encodePositionIndex(records) + std::string(20, '\0'));
  SettingsManager::sharedManager().setBool(kVelmoraShareImageCacheIsCoherentKey, true);
  service_.setReply(
      "velmora_getImageListForRaDecFov.php",
      descriptorXml(Value(Value::Array{Value("near3"), Value("web1"), Value("bad/../x"), Value("web2")})));
  auto& m = manager();
  ShareSubscriber s;
  m.requestImageListForRa(0.0, 0.0, 0.1, &s);
  ASSERT_EQ(s.lists.size(), 1u);  // inside the call
  EXPECT_EQ(s.lists[0].size(), 50u);
  ASSERT_TRUE(idle());
  EXPECT_EQ(s.events, (std::vector<std::string>{"list 50", "list loading", "list 52"}));
  EXPECT_EQ(s.lists[1][0], "near0");
  EXPECT_EQ(s.lists[1][50], "web1");
  EXPECT_EQ(s.lists[1][51], "web2");
  EXPECT_EQ(m.imageList(), s.lists[1]);

  // Below the south pole: the opposite right ascension, the declination folded back.
  s.lists.clear();
  SettingsManager::sharedManager().setBool(kVelmoraShareImageCacheIsCoherentKey, false);
  m.requestImageListForRa(0.0, -100 * std::numbers::pi / 180, 0.1, &s);
  EXPECT_TRUE(s.lists[0].empty());  // no coherent cache, no local list
  ASSERT_TRUE(idle());
  EXPECT_NE(service_.targets().back().find("&ra=3.141593&de=-1.396263&fov=0.100000"), std::string::npos);
}

TEST_F(ShareContentManagerTest, IdentifierRequestsUseTheIndexOrTheirOwnCacheName) {
  put(remenant_.root + "/messierIndex.bin",
      encodeIdentifierIndex({{1, "crab"}, {31, "andromeda"}, {31, "andromeda2"}, {42, "orion"}}));
  put(remenant_.thumbs + "/andromeda.jpg", markedPhoto(16, 16));
  put(remenant_.descriptors + "/andromeda.xml", descriptorXml(managerDescriptor("M 31")));
  service_.setReply("velmora_getImageForCache.php?thumb", markedPhoto(8, 8));
  service_.setReply("velmora_getImageDescriptorForCache.php", descriptorXml(managerDescriptor("NGC 7000")));
  auto& m = manager();
  EXPECT_EQ(m.imageHashForIdentifier(31, "messier"), "andromeda");
  EXPECT_EQ(m.imageHashForIdentifier(2, "messier"), "");
  EXPECT_EQ(m.imageHashForIdentifier(31, "ngc"), "");
  EXPECT_TRUE(m.cacheContainsImages());

  ShareSubscriber s;
  m.requestThumbImageByIdentifier(31, "messier", &s, 0);
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));

  s.events.clear();
  const int before = int(service_.targets().size());
  m.requestThumbImageByIdentifier(7000, "ngc", &s, 0);
  ASSERT_TRUE(idle());
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));
  ASSERT_EQ(int(service_.targets().size()), before + 2);
  EXPECT_NE(service_.targets()[before].find("photoHash=&"), std::string::npos);
  EXPECT_NE(service_.targets()[before].find("&identifierKind=ngc&identifier=7000"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(transient_.thumbs + "/ngc7000.jpg"));
  EXPECT_FALSE(std::filesystem::exists(transient_.thumbs + "/.jpg"));
  // Found again by its identifier, without the service.
  s.events.clear();
  m.requestThumbImageByIdentifier(7000, "ngc", &s, 0);
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 1", "descriptor"}));
  EXPECT_EQ(int(service_.targets().size()), before + 2);
}

TEST_F(ShareContentManagerTest, ExtractsComeFromTheDeviceWhenItHasThePhotoElseFromTheService) {
  put(remenant_.images + "/local1.jpg", markedPhoto(64, 48));
  put(remenant_.descriptors + "/local1.xml", descriptorXml(managerDescriptor("Local")));
  Value::Dictionary reply{{"jpegData", Value(Value::Bytes{'j', 'p', 'g'})},
                          {"ra", Value(10.5)},
                          {"de", Value(-3.25)},
                          {"fovRa", Value(2.0)},
                          {"credit", Value("someone")}};
  service_.setReply("velmora_imageExtraction.php", descriptorXml(Value(reply)));
  servePhoto("remote1", "Remote");
  auto& m = manager();
  const int before = int(service_.targets().size());
  ShareSubscriber s;
  m.requestTextureImage("local1", &s, 0, 10, 20, 30);
  EXPECT_EQ(s.events, (std::vector<std::string>{"image 7", "descriptor"}));
  EXPECT_EQ(int(service_.targets().size()), before);

  s.events.clear();
  m.requestTextureImage("remote1", &s, 0, 10.5, -3.25, 1.5);
  ASSERT_TRUE(idle());
  EXPECT_EQ(s.events, (std::vector<std::string>{"texture", "descriptor"}));
  EXPECT_NE(service_.targets()[before].find("photoHash=remote1&"), std::string::npos);
  EXPECT_NE(service_.targets()[before].find("&ra=10.50000000&de=-3.25000000&fov=1.50000000"), std::string::npos);
  EXPECT_EQ(readFile(s.texturePath).value(), "jpg");
  EXPECT_FALSE(s.placement.dictionary().contains("jpegData"));
  EXPECT_EQ(s.placement["credit"].string(), "someone");
}

TEST_F(ShareContentManagerTest, AGoingSubscriberIsNeverCalledAndItsReplyStillCached) {
  servePhoto("late1", "Late");
  auto& m = manager();
  {
    auto gone = std::make_unique<ShareSubscriber>();
    m.requestThumbImage("late1", gone.get(), 0);
    m.cancelRequestFor(gone.get(), true);
  }                     // destroyed while its thumbnail is in flight
  ASSERT_TRUE(idle());  // ASan would catch a call into the destroyed subscriber
  EXPECT_TRUE(std::filesystem::exists(transient_.thumbs + "/late1.jpg"));
}

// With no service named, or one nobody answers at, every request fails at once: the log
// says so in one line, names no request by its query, and holds none of the credentials
// every request carries (the password, its hash, the keys, the device's code).
TEST(ShareServiceFailureTest, ANamelessOrSilentServiceIsLoggedOnceWithoutCredentials) {
  const int closedPort = testing::closedLoopbackPort();
  ASSERT_NE(closedPort, 0);
  const struct {
    const char* name;
    std::optional<std::string> server;
    const char* said;
  } cases[] = {
      {"unset", std::nullopt, "No photo-sharing service is set"},
      {"silent", "http://127.0.0.1:" + std::to_string(closedPort) + "/share", "ServiceRequest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TemporaryHome home(std::string("share-failure-") + c.name);
    resetVelmoraShareServerNotice();
    resetServerFailures();
    if (c.server)
      setenv("VELMORA_SHARE_SERVER", c.server->c_str(), 1);
    else
      unsetenv("VELMORA_SHARE_SERVER");
    SettingsManager::sharedManager().setObject(kPasswordSettingsKey, Value("hunter2-secret"));
    LogCapture log;
    VelmoraShareContentManager manager(Paths::caches());
    ShareSubscriber subscriber;
    manager.requestImageListForRa(1.0, 0.5, 0.2, &subscriber);
    manager.requestThumbImage("pa", &subscriber, 0);
    manager.requestFullImageByIdentifier(31, "messier", &subscriber, 0);
    ASSERT_TRUE(runUntil([&] { return !manager.hasActiveRequest() && manager.pendingRequestCount() == 0; }));
    EXPECT_EQ(subscriber.events,
              (std::vector<std::string>{"list 0", "list broken", "broken 1", "broken 4", "broken 2", "broken 4"}));
    const std::string text = log.text();
    EXPECT_EQ(log.count(c.said), 1u) << text;
    const VelmoraShareCrypto& crypto = manager.crypto();
    for (const std::string& secret : {std::string("hunter2-secret"), crypto.encryptedPassword(), crypto.securityKey(),
                                      crypto.UIIDKey(), std::string("password=")})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
    unsetenv("VELMORA_SHARE_SERVER");
  }
}

// A link another user put at a folder of the transient photo cache (in a home left
// open), leading to a folder of the user's holding photos and descriptors: the start's
// purge of that cache deletes nothing there.
TEST_F(ShareContentManagerTest, TheTransientCachesPurgeNeverFollowsAnotherUsersLink) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder users("users-photos");
  for (const char* name : {"holiday1.jpg", "holiday1.xml", "sub/holiday2.jpg"}) users.write(name, "the user's own");
  const auto before = testing::treeOf(users.path());
  for (const std::string* place :
       {&transient_.root, &transient_.images, &transient_.thumbs, &transient_.largeDisplay, &transient_.descriptors}) {
    SCOPED_TRACE(*place);
    manager_.reset();
    std::filesystem::remove_all(transient_.root);
    std::filesystem::create_directories(std::filesystem::path(*place).parent_path());
    testing::othersLink(users.path(), *place);
    manager();
    EXPECT_EQ(testing::treeOf(users.path()), before);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The service's photos are decoded no larger than their subscriber shows them, from the
// service and from the cache alike; one whose data ends before its last row is refused
// with one line, stored nowhere.
TEST_F(ShareContentManagerTest, APhotoIsKeptAsLargeAsItsSubscriberShowsItAndACutOneIsRefused) {
  using testing::PictureColour;
  const std::string descriptor = descriptorXml(managerDescriptor("Large"));
  service_.setPhoto("cutjpeg", {"", bytesOf(testing::jpegCutAfterScanHeader(16384, 16384)), "", descriptor});
  service_.setPhoto(
      "cutpng",
      {"", bytesOf(testing::pngPicture(16384, 16384, 1, [](int, int) { return PictureColour{}; })), "", descriptor});
  service_.setPhoto(
      "large",
      {"",
       bytesOf(testing::jpegPicture(4000, 3000,
                                    [](int x, int) {
                                      return x < 2000 ? PictureColour{200, 30, 30} : PictureColour{30, 30, 200};
                                    })),
       "", descriptor});
  auto& m = manager();
  LogCapture log;
  ShareSubscriber cut, large;
  large.pictureSide = 500;
  m.requestFullImage("cutjpeg", &cut, 0);
  m.requestFullImage("cutpng", &cut, 0);
  m.requestFullImage("large", &large, 0);
  ASSERT_TRUE(idle());

  EXPECT_EQ(cut.events, (std::vector<std::string>{"cancel 2", "descriptor", "cancel 2", "descriptor"}));
  EXPECT_EQ(log.count("(the data ends before its last row)"), 2u) << log.text();
  EXPECT_TRUE(log.contains("JPEG of 16384 x 16384")) << log.text();
  EXPECT_TRUE(log.contains("PNG of 16384 x 16384")) << log.text();
  EXPECT_FALSE(std::filesystem::exists(transient_.images + "/cutjpeg.jpg"));
  EXPECT_FALSE(std::filesystem::exists(transient_.images + "/cutpng.jpg"));

  ASSERT_EQ(large.events, (std::vector<std::string>{"image 2", "descriptor"}));
  // Kept whole on disk, decoded for the view: 4000 x 3000 at an eighth.
  EXPECT_TRUE(std::filesystem::exists(transient_.images + "/large.jpg"));
  ShareSubscriber again;
  again.pictureSide = 500;
  m.requestFullImage("large", &again, 0);  // from the cache, inside the call
  ASSERT_EQ(again.events.front(), "image 2");
  for (const auto& image : {large.images[0], again.images[0]}) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 500);
    EXPECT_EQ(image->pixelHeight(), 375);
    EXPECT_NEAR(image->size().width, 4000, 1);
    EXPECT_GT(image->pixel(100, 100).r, 150);
    EXPECT_GT(image->pixel(400, 300).b, 150);
  }
  // Said each time it is decoded: from the answer, and from the cached file, which it names.
  EXPECT_EQ(log.count("JPEG of 4000 x 3000 pixels kept at 500 x 375"), 1u) << log.text();
  EXPECT_EQ(log.count("JPEG of 4000 x 3000 pixels in " + transient_.images + "/large.jpg kept at 500 x 375"), 1u)
      << log.text();
}

}  // namespace
}  // namespace velmora
