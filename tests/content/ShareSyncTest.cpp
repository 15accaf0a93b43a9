// The photo cache synchronisation against a loopback service: a first mirror, then
// changed, deleted and case-renamed photos, then service failures part-way, each
// leaving the earlier files, indexes and coherent flag as they were.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "ContentTestSupport.h"
#include "ShareTestSupport.h"
#include "content/share/VelmoraShareContentManager.h"
#include "content/share/VelmoraSharePackageDownloader.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ApplicationSwitches.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::descriptorXml;
using testing::filesUnder;
using testing::listRecord;
using testing::markedPhoto;
using testing::PackageEvents;
using testing::runUntil;

// A photo's search range derives from its ra: 10.0 gives xSearchMin 0.010 and xSearchMax 0.020, so
// photos published with rising ra also have rising range starts. No other catalogue number than
// messier is set.
Value syncDescriptor(const std::string& stamp, double ra, double de, int messier, bool verified = true) {
  return Value(Value::Dictionary{{"updateTimeStamp", Value(stamp)},
                                 {"adminVerified", Value(verified)},
                                 {"ra", Value(ra)},
                                 {"de", Value(de)},
                                 {"messier", Value(messier)},
                                 {"xSearchMin", Value(ra / 1000)},
                                 {"xSearchMax", Value(ra / 1000 + 0.01)}});
}

// Each test publishes photos, lists them and calls sync(), then inspects the files under cache_
// and the requests the service received. Within one test everything carries over from one sync()
// to the next: cached files, published photos, the last list reply and the request count.
class ShareSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_SHARE_SERVER", service_.base().c_str(), 1);
    cache_ = VelmoraShareFolders::under(home_.path() + "/Caches/VelmoraShareRemenantCache");
  }
  void TearDown() override { unsetenv("VELMORA_SHARE_SERVER"); }

  // Only makes the files available; a synchronisation learns of the photo through list().
  // Publishing a hash again replaces its files. The three pictures differ in size and follow the
  // field order of SharePhotoFiles: thumbnail, full size, large display.
  void publish(const std::string& hash, const std::string& stamp, double ra, double de, int messier,
               bool verified = true) {
    service_.setPhoto(hash, {markedPhoto(8, 8), markedPhoto(40, 30), markedPhoto(20, 15),
                             descriptorXml(syncDescriptor(stamp, ra, de, messier, verified))});
  }
  // Replaces the whole list reply, keeping the given order, at 52 bytes a photo: three photos make
  // 156 bytes. The status returns to 200, so this also undoes an error reply set earlier, and an
  // empty vector gives a successful reply with no bytes.
  void list(const std::vector<std::pair<std::string, std::string>>& photos) {
    std::string body;
    for (const auto& [hash, stamp] : photos) body += listRecord(hash, stamp);
    service_.setReply("velmora_getImagesListForCache.php", body);
  }
  // Runs one synchronisation; true when it succeeded.
  bool sync() {
    VelmoraSharePackageDownloader downloader(cache_);
    PackageEvents events;
    downloader.setDelegate(&events);
    downloader.setPackageDescriptor(Value(Value::Dictionary{{"destinationFolder", Value(home_.file("dest"))}}));
    downloader.startDownload();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function returning bool.
    EXPECT_TRUE(runUntil([&] { return events.ended(); }));
    // Copied out because events ends with this call, while the tests compare the reports
    // afterwards.
    progress_ = events.progress;
    return events.downloaded == 1 && events.failed == 0;
  }
  // Every file of the cache with its bytes, to compare before and after a failure.
  std::map<std::string, std::string> snapshot() const {
    // Keys are paths relative to the cache root, so photos, descriptors, indexes and trace are all
    // covered. The coherent flag lives in the settings instead and has to be checked separately.
    std::map<std::string, std::string> out;
    for (const auto& f : filesUnder(cache_.root)) out[f] = readFile(cache_.root + "/" + f).value();
    return out;
  }
  bool coherent() const { return SettingsManager::sharedManager().boolForKey(kVelmoraShareImageCacheIsCoherentKey); }

  testing::TemporaryHome home_{"share-sync"};
  testing::ShareService service_;
  VelmoraShareFolders cache_;
  std::vector<float> progress_;
};

TEST_F(ShareSyncTest, AFirstMirrorFetchesEveryPhotoAndBuildsTheIndexes) {
  // Two photos share Messier number 31, so the index has to hold duplicates, and one of them is
  // unverified, which matters only to the trace below.
  publish("m31a", "100", 10.0, 41.25, 31);
  publish("m31b", "100", 10.5, 41.0, 31, false);
  publish("m42", "100", 83.8, -5.4, 42);
  list({{"m31a", "100"}, {"m31b", "100"}, {"m42", "100"}});
  int traceChanged = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kVelmoraShareCacheTraceHasChanged, nullptr,
                                                               [&](const Notification&) { ++traceChanged; });
  ASSERT_TRUE(sync());
  EXPECT_TRUE(coherent());
  // One notification for the whole synchronisation, not one for each photo.
  EXPECT_EQ(traceChanged, 1);
  // The screen may sleep again once the mirror is done.
  EXPECT_FALSE(ui::ApplicationSwitches::shared().isOn(ui::ApplicationSwitch::IdleTimerDisabled));
  for (const char* hash : {"m31a", "m31b", "m42"}) {
    EXPECT_TRUE(std::filesystem::exists(cache_.thumbs + "/" + std::string(hash) + ".jpg"));
    EXPECT_TRUE(std::filesystem::exists(cache_.images + "/" + std::string(hash) + ".jpg"));
    EXPECT_TRUE(std::filesystem::exists(cache_.largeDisplay + "/" + std::string(hash) + ".jpg"));
    EXPECT_TRUE(std::filesystem::exists(cache_.descriptors + "/" + std::string(hash) + ".xml"));
  }
  // Each photo: thumbnail, full size, large display, descriptor, in list order.
  auto targets = service_.targets();
  // One list request plus 3 photos times 4 files is 13. Target 0 is the list, so the files of
  // photo p start at 1 + 4p: m31a has targets 1 to 4, m31b 5 to 8, m42 9 to 12.
  ASSERT_EQ(targets.size(), 13u);
  EXPECT_NE(targets[1].find("photoHash=m31a&"), std::string::npos);
  EXPECT_NE(targets[1].find("kind=thumb"), std::string::npos);
  EXPECT_NE(targets[3].find("kind=displayLarge"), std::string::npos);
  EXPECT_NE(targets[4].find("velmora_getImageDescriptorForCache.php?photoHash=m31a&"), std::string::npos);
  // Two reports per photo; the share grows by a photo after each descriptor.
  EXPECT_EQ(progress_, (std::vector<float>{0.0f, 0.0f, 1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f}));

  auto messier = decodeIdentifierIndex(readFile(cache_.root + "/messierIndex.bin").value());
  ASSERT_EQ(messier.size(), 3u);
  // Only the numbers of the first two entries are checked, which leaves the order of m31a and
  // m31b, equal at 31, open.
  EXPECT_EQ(messier[0].number, 31u);
  EXPECT_EQ(messier[1].number, 31u);
  EXPECT_EQ(messier[2].hash, "m42");
  // No descriptor carries an NGC number, yet the file must exist: an index without entries is an
  // empty file, not a missing one.
  EXPECT_EQ(readFile(cache_.root + "/ngcIndex.bin").value(), "");
  auto positions = decodePositionIndex(readFile(cache_.root + "/cachePositionIndex.bin").value());
  ASSERT_EQ(positions.size(), 3u);  // unverified photos are indexed too
  EXPECT_EQ(positions[0].hash, "m31a");
  auto trace = VelmoraShareTrace::fromBytes(readFile(cache_.root + "/cacheTrace.bin").value(), "cache");
  ASSERT_TRUE(trace);
  EXPECT_TRUE(trace->isMarked(VelmoraShareTrace::fineCell(10.0, 41.25)));
  // This holds only while the position falls in another fine cell than those of the two verified
  // photos; moving the photos closer together could mark it through a neighbour.
  EXPECT_FALSE(trace->isMarked(VelmoraShareTrace::fineCell(10.5, 41.0)));  // not verified
}

// One photo for each path: keep1 is untouched, change1 gets a new stamp, drop1 leaves the list,
// Rename1 changes only in case, and partial1 loses a file on disk. The lists are in alphabetical
// order regardless of case, which is why Rename1 comes last.
TEST_F(ShareSyncTest, ChangedDeletedRenamedAndIncompletePhotosAreBroughtInLine) {
  publish("keep1", "100", 1, 1, 1);
  publish("change1", "100", 2, 2, 2);
  publish("drop1", "100", 3, 3, 3);
  publish("Rename1", "100", 4, 4, 4);
  publish("partial1", "100", 5, 5, 5);
  list({{"change1", "100"}, {"drop1", "100"}, {"keep1", "100"}, {"partial1", "100"}, {"Rename1", "100"}});
  ASSERT_TRUE(sync());
  // The stamp of partial1 stays "100" in both lists, so the missing file alone has to cause its
  // new fetch.
  std::filesystem::remove(cache_.largeDisplay + "/partial1.jpg");
  const std::size_t before = service_.targets().size();

  publish("change1", "200", 2, 2, 20);
  publish("rename1", "100", 4, 4, 4);
  list({{"change1", "200"}, {"keep1", "100"}, {"partial1", "100"}, {"rename1", "100"}});
  ASSERT_TRUE(sync());
  std::vector<std::string> fetched;
  auto targets = service_.targets();
  // The service keeps the requests of both runs. The first made 1 + 5 * 4 = 21, so index 21 is the
  // second run's list request and its photos start at 22.
  for (std::size_t i = before + 1; i < targets.size(); ++i)
    if (targets[i].find("kind=thumb") != std::string::npos)
      fetched.push_back(targets[i].substr(targets[i].find("photoHash=") + 10, 8));
  // Eight characters are cut after "photoHash=", so a seven-letter hash brings its "&" along while
  // partial1 fills all eight. The absence of keep1 shows that an unchanged photo is not fetched
  // again.
  EXPECT_EQ(fetched, (std::vector<std::string>{"change1&", "partial1", "rename1&"}));
  EXPECT_EQ(filesUnder(cache_.descriptors),
            (std::vector<std::string>{"change1.xml", "keep1.xml", "partial1.xml", "rename1.xml"}));
  EXPECT_EQ(filesUnder(cache_.images),
            (std::vector<std::string>{"change1.jpg", "keep1.jpg", "partial1.jpg", "rename1.jpg"}));
  auto messier = decodeIdentifierIndex(readFile(cache_.root + "/messierIndex.bin").value());
  ASSERT_EQ(messier.size(), 4u);
  // The numbers are now 1, 4, 5 and 20. Had change1 kept its old number 2, rebuilding would not
  // have put it last.
  EXPECT_EQ(messier.back().number, 20u);
  EXPECT_EQ(messier.back().hash, "change1");

  // An empty list empties the cache and leaves empty indexes.
  list({});
  ASSERT_TRUE(sync());
  EXPECT_TRUE(filesUnder(cache_.images).empty());
  EXPECT_EQ(readFile(cache_.root + "/cachePositionIndex.bin").value(), "");
}

TEST_F(ShareSyncTest, AFailureAnywhereKeepsTheEarlierCacheWhole) {
  publish("old1", "100", 10, 10, 1);
  publish("old2", "100", 20, 20, 2);
  list({{"old1", "100"}, {"old2", "100"}});
  ASSERT_TRUE(sync());
  const auto earlier = snapshot();

  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // The cases run in this order on one cache and one service. Each arrange runs just before its
  // own synchronisation, not when the table is built, which the request count in the last case
  // relies on. That case must stay last, since failFrom is not reset and every later request would
  // get 503.
  const Case cases[] = {
      {"an empty error page instead of the list",
       [&] { service_.setReply("velmora_getImagesListForCache.php", "", 404); }},
      {"a list of 53 bytes",
       [&] { service_.setReply("velmora_getImagesListForCache.php", listRecord("new1", "1") + "x"); }},
      {"a descriptor that is no dictionary",
       [&] {
         service_.setPhoto("new1",
                           {markedPhoto(8, 8), markedPhoto(8, 8), markedPhoto(8, 8), "<plist><array/></plist>"});
         // The list leaves out old1 and old2, so deleting unlisted photos before all fetches have
         // succeeded would show up as lost files.
         list({{"new1", "1"}});
       }},
      {"cut off after a photo and a half",
       [&] {
         publish("new1", "1", 30, 30, 3);
         publish("new2", "1", 40, 40, 4);
         list({{"new1", "1"}, {"new2", "1"}});
         // With N requests so far, N+1 is the list, N+2 to N+5 are new1, N+6 is the thumbnail of
         // new2, and N+7, its full-size photo, is the first to get 503.
         service_.failFrom(int(service_.targets().size()) + 7);  // the list, four files, two of the next
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_FALSE(sync());
    EXPECT_FALSE(ui::ApplicationSwitches::shared().isOn(ui::ApplicationSwitch::IdleTimerDisabled));
    auto now = snapshot();
    // Photos fetched before the failure may stay; nothing earlier is lost or changed.
    for (const auto& [file, bytes] : earlier) {
      // Checked before the lookup because now[file] would insert an empty entry for a missing
      // file.
      ASSERT_TRUE(now.count(file)) << file;
      EXPECT_EQ(now[file], bytes) << file;
    }
    EXPECT_TRUE(coherent());
  }
}

// A link another user put at a folder of the photo cache (in a home left open), leading
// to a folder of the user's holding files named like cached photos: a synchronisation
// whose list names none of them deletes and writes nothing there.
TEST_F(ShareSyncTest, AnotherUsersLinkInThePhotoCacheIsNeverFollowed) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder users("users-photos");
  for (const char* name : {"holiday1.jpg", "holiday1.xml", "sub/holiday2.jpg"}) users.write(name, "the user's own");
  const auto before = testing::treeOf(users.path());
  publish("m42", "100", 83.8, -5.4, 42);
  list({{"m42", "100"}});
  // The root itself and each folder below it take a turn as the link, each time with a freshly
  // built cache.
  for (const std::string* place :
       {&cache_.root, &cache_.images, &cache_.thumbs, &cache_.largeDisplay, &cache_.descriptors}) {
    SCOPED_TRACE(*place);
    // remove_all deletes a symbolic link itself and does not follow it, so clearing the previous
    // round's link leaves the user's folder alone.
    std::filesystem::remove_all(cache_.root);
    // Only the parent is created, because the place itself must be free for the link.
    std::filesystem::create_directories(std::filesystem::path(*place).parent_path());
    testing::othersLink(users.path(), *place);
    // The result is ignored on purpose: the synchronisation may succeed or fail here, as long as
    // the linked folder stays the same.
    sync();
    EXPECT_EQ(testing::treeOf(users.path()), before);
  }
}

}  // namespace
}  // namespace velmora
