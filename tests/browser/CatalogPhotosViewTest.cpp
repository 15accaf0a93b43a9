// The shared-photos page over a permanent cache written with the photo-sharing client's
// own index code: sections, titles, pictures, and which deep-sky object a photo opens.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "BrowserTestSupport.h"
#include "ListPagesTestSupport.h"
#include "browser/CatalogPhotosView.h"
#include "catalogues/DeepSkyCatalog.h"
#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareContentManager.h"
#include "content/share/VelmoraShareRequests.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
using velmora::testing::ListPagesMenu;

namespace {

struct PhotoFixture {
  // Ties the files of one photo together: "aa11" has its descriptor in aa11.xml and its large
  // picture in aa11.jpg, and the index records carry the same hash.
  const char* hash;
  Value descriptor;  // null: no descriptor file
};

// A number of 0 means the photo has none in that catalogue. With 31, 224 and 0 it is listed under
// Messier and NGC but not under IC.
Value photoDescriptor(const char* name, int messier, int ngc, int ic) {
  return Value(
      Value::Dictionary{{"name", Value(name)}, {"messier", Value(messier)}, {"ngc", Value(ngc)}, {"ic", Value(ic)}});
}

// Descriptors and identifier indexes as the synchroniser leaves them.
void writePhotoCache(const std::string& root, const std::vector<PhotoFixture>& photos,
                     const std::string& extraNgc = {}) {
  // The folders must exist before anything is written to them. A failed ASSERT in this helper
  // leaves the helper only; the calling test carries on.
  const VelmoraShareFolders folders = VelmoraShareFolders::under(root);
  ASSERT_TRUE(folders.create());
  std::vector<std::pair<std::string, Value>> described;
  for (const PhotoFixture& p : photos) {
    // A photo without a descriptor gets neither a file nor an index record. An index record that
    // lacks its descriptor has to come in through extraNgc.
    if (p.descriptor.isNull()) continue;
    ASSERT_TRUE(writePropertyListFile(folders.descriptors + "/" + p.hash + ".xml", p.descriptor));
    described.push_back({p.hash, p.descriptor});
  }
  // Each index is written anew, even when it has no records, so a second call on the same root
  // drops photos no longer passed in. Their descriptor files stay behind.
  for (const char* kind : kShareIdentifierKinds) {
    std::string bytes = encodeIdentifierIndex(identifierIndexFor(described, kind));
    // Raw bytes go after the encoded records, so damaged records follow the proper ones in the NGC
    // section.
    if (std::string(kind) == "ngc") bytes += extraNgc;
    std::ofstream(root + "/" + identifierIndexFileName(kind), std::ios::binary) << bytes;
  }
}

// A 48-byte record: the number, then the hash field.
std::string photoRecord(std::uint32_t number, const std::string& hashField) {
  // Filling with zeros first means that a hash shorter than its 44 bytes is ended by a zero:
  // "gg77" takes bytes 4 to 7 and byte 8 ends it.
  std::string r(48, '\0');
  // The low byte goes first: 9000, which is 0x2328, is stored as 28 23 00 00.
  for (int i = 0; i < 4; ++i) r[std::size_t(i)] = char(number >> (8 * i));
  // As many bytes are taken out as are put in, so the record stays 48 long. A hash of 44
  // characters or more is cut to fill the field and leaves no ending zero.
  r.replace(4, std::min<std::size_t>(44, hashField.size()), hashField.substr(0, 44));
  return r;
}

// The "?" for a cell of the wrong class is kept apart from an empty string, which is the proper
// title of a photo without a descriptor.
std::string photoTitle(CatalogPhotosView& page, int section, int row) {
  auto cell =
      std::dynamic_pointer_cast<CatalogPhotosCell>(page.cellForRowAtIndexPath(*page.tableView(), {section, row}));
  return cell ? cell->label()->text() : "?";
}

}  // namespace

TEST(CatalogPhotosView, SectionsAndTitlesOfTheCachedPhotos) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  velmora::testing::TemporaryFolder cache("photocache");
  // Two Messier numbers, no NGC number and one IC number give sections of 2, 0 and 1 rows.
  writePhotoCache(cache.path(), {{"aa11", photoDescriptor("", 31, 0, 0)},
                                 {"bb22", photoDescriptor("Orion Nebula", 42, 0, 0)},
                                 {"cc33", photoDescriptor("", 0, 0, 434)}});
  // Has to follow writePhotoCache, which makes the folder. Only aa11 gets a picture, so cc33
  // covers the row that has none.
  std::filesystem::copy_file(Paths::bundleResource("allButtonIphone.png"),
                             VelmoraShareFolders::under(cache.path()).largeDisplay + "/aa11.jpg");
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogPhotosView>(cache.path());
  EXPECT_EQ(page->title(), "Photos");
  EXPECT_FALSE(page->hasVisibleButton());
  velmora::testing::showListPage(*page, menu);
  ui::TableView& table = *page->tableView();
  // The NGC section counts although it is empty, so the section numbers stay fixed: 0 for Messier,
  // 1 for NGC and 2 for IC.
  ASSERT_EQ(page->numberOfSectionsInTableView(table), 3);
  EXPECT_EQ(page->numberOfRowsInSection(table, 0), 2);
  EXPECT_EQ(page->numberOfRowsInSection(table, 1), 0);
  EXPECT_EQ(page->numberOfRowsInSection(table, 2), 1);
  EXPECT_EQ(page->heightForRowAtIndexPath(table, {0, 0}), 90);
  // With an empty name in the descriptor, the title is made of the section's prefix and the
  // number; a photo with a name shows the name instead.
  EXPECT_EQ(photoTitle(*page, 0, 0), "M31");
  EXPECT_EQ(photoTitle(*page, 0, 1), "Orion Nebula");
  EXPECT_EQ(photoTitle(*page, 2, 0), "IC434");
  auto withPicture = std::dynamic_pointer_cast<CatalogPhotosCell>(page->cellForRowAtIndexPath(table, {0, 0}));
  EXPECT_TRUE(withPicture->imageView()->image());
  auto without = std::dynamic_pointer_cast<CatalogPhotosCell>(page->cellForRowAtIndexPath(table, {2, 0}));
  EXPECT_FALSE(without->imageView()->image());

  // Photos cached while the page was away are there when it comes back.
  page->viewDidDisappear(false);
  // The indexes change while the page is off screen: cc33 goes and dd44 comes. The page has to
  // read them again on appearing, or the counts below would still be 0 and 1.
  writePhotoCache(cache.path(), {{"aa11", photoDescriptor("", 31, 0, 0)},
                                 {"bb22", photoDescriptor("Orion Nebula", 42, 0, 0)},
                                 {"dd44", photoDescriptor("", 0, 7000, 0)}});
  page->viewDidAppear(false);
  EXPECT_EQ(page->numberOfRowsInSection(table, 1), 1);
  EXPECT_EQ(photoTitle(*page, 1, 0), "NGC7000");
  EXPECT_EQ(page->numberOfRowsInSection(table, 2), 0);
}

TEST(CatalogPhotosView, DescriptorDecidesTheObjectOpened) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone);
  // The pages made from here on record their kind and index, which lastDetail reads back. The
  // maker is shared by the program, so it is removed at the end.
  velmora::testing::installListPagesDetailMaker();
  velmora::testing::TemporaryFolder cache("photopicks");
  // In the NGC section: a photo of M31 (NGC 224), a photo of NGC 7000, and two damaged
  // records: one whose descriptor is missing, one whose hash fills its field with no end.
  writePhotoCache(cache.path(),
                  {{"ee55", photoDescriptor("Andromeda", 31, 224, 0)}, {"ff66", photoDescriptor("", 0, 7000, 0)}},
                  photoRecord(9000, "gg77") + photoRecord(9001, std::string(44, 'h') + "zz"));
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogPhotosView>(cache.path());
  velmora::testing::showListPage(*page, menu);
  ui::TableView& table = *page->tableView();
  // Four records are written and three listed: 224, 7000 and 9000. A record with a proper hash but
  // no descriptor keeps its row, whereas 9001 is dropped.
  ASSERT_EQ(page->numberOfRowsInSection(table, 1), 3);  // the unended hash is no row
  EXPECT_EQ(page->numberOfRowsInSection(table, 0), 1);

  const DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  page->didSelectRowAtIndexPath(table, {1, 0});  // NGC 224, opened as M31
  ASSERT_TRUE(velmora::testing::lastDetail(menu));
  EXPECT_EQ(velmora::testing::lastDetail(menu)->kind, "D");
  // The row stands in the NGC section, yet the expected index is looked up by Messier 31: the
  // descriptor's Messier number goes before its NGC number.
  EXPECT_EQ(velmora::testing::lastDetail(menu)->index, std::uint32_t(deepSky.deepSkyIndexForMessiervalue(31)));
  page->didSelectRowAtIndexPath(table, {1, 1});
  // This descriptor has 0 for Messier, so the lookup falls to its NGC number.
  EXPECT_EQ(velmora::testing::lastDetail(menu)->index, std::uint32_t(deepSky.deepSkyIndexForNGCvalue(7000)));

  // No descriptor: no title, and nothing opens (not the catalogue's first object).
  EXPECT_EQ(photoTitle(*page, 1, 2), "");
  page->didSelectRowAtIndexPath(table, {1, 2});
  // Still the two pushes of the rows before; choosing the row without a descriptor adds none.
  EXPECT_EQ(menu.pushedObjects.size(), 2u);
  setObjectDetailPageMaker({});
}

TEST(CatalogPhotosView, NoCacheIsAnEmptyPage) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  ListPagesMenu menu;
  auto page = std::make_shared<CatalogPhotosView>();  // the home's cache, never written
  EXPECT_FALSE(page->hasBackButton());
  velmora::testing::showListPage(*page, menu);
  // Index files that do not exist count as empty ones, so each section can still be asked and
  // answers 0.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(page->numberOfRowsInSection(*page->tableView(), s), 0);
}

// An empty list says why, in the words of what the program knows of the service.
TEST(CatalogPhotosView, AnEmptyListSaysWhy) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  ListPagesMenu menu;
  const struct {
    const char* what;
    const char* server;
    // Left unset, no reply is noted at all, which is a different state from false, a service that
    // was asked and failed.
    std::optional<bool> answered;
    const char* key;
    bool retry;  // a try-again offered
  } cases[] = {
      {"no service set", nullptr, std::nullopt, "photosNoServerHint", false},
      {"a service that did not answer", "http://127.0.0.1:9/share", false, "photosServerFailedHint", true},
      {"a service that answered", "http://127.0.0.1:9/share", true, "photosEmptyHint", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // What is known of the service is kept for the whole program, so each case has to start by
    // forgetting the one before.
    resetVelmoraShareServerNotice();
    if (c.server)
      setenv("VELMORA_SHARE_SERVER", c.server, 1);
    else
      unsetenv("VELMORA_SHARE_SERVER");
    // The outcome is noted directly and before the page is built, so the words can be checked
    // without sending a request.
    if (c.answered) noteVelmoraShareServiceReply(*c.answered);
    auto page = std::make_shared<CatalogPhotosView>();
    velmora::testing::showListPage(*page, menu);
    ASSERT_NE(page->emptyLabel(), nullptr);
    EXPECT_FALSE(page->emptyLabel()->isHidden());
    EXPECT_EQ(page->emptyLabel()->text(), localized(c.key));
    // Without this the comparison above could pass with a bare key on both sides.
    EXPECT_NE(localized(c.key), c.key);  // the words are in the bundle's table
    EXPECT_GT(page->emptyLabel()->frame().height(), 0);
    ASSERT_NE(page->retryButton(), nullptr);
    // The button exists in all three cases and is only hidden when there is nothing to retry.
    EXPECT_EQ(!page->retryButton()->isHidden(), c.retry);
    if (c.retry) EXPECT_FALSE(page->retryButton()->frame().intersects(page->emptyLabel()->frame())) << "over the words";
  }
  unsetenv("VELMORA_SHARE_SERVER");
  resetVelmoraShareServerNotice();

  // With photos the words go.
  velmora::testing::TemporaryFolder cache("photowords");
  // A single photo in any section is enough to hide the words; here it is in the Messier one.
  writePhotoCache(cache.path(), {{"aa11", photoDescriptor("", 31, 0, 0)}});
  auto page = std::make_shared<CatalogPhotosView>(cache.path());
  velmora::testing::showListPage(*page, menu);
  EXPECT_TRUE(page->emptyLabel()->isHidden());
}

// The try-again under "could not be reached" asks the service once more, as the photo
// strip's does: while it is asked the button goes, and the words then follow its answer.
TEST(CatalogPhotosView, TryAgainAsksTheServiceOnceMoreAndSaysWhatCameOfIt) {
  velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad);
  ListPagesMenu menu;
  int closedPort = 0;
  {
    // A port that a server has just held and released is a real number with no listener, which a
    // fixed number could not promise.
    velmora::testing::LoopbackHttpServer probe;
    probe.start();
    closedPort = probe.port();
  }  // closed again: nothing answers there now
  // The notice is cleared and the address set before the manager is made, because its first
  // transfer starts on its own and the Failed state checked below comes from it.
  resetVelmoraShareServerNotice();
  setenv("VELMORA_SHARE_SERVER", ("http://127.0.0.1:" + std::to_string(closedPort) + "/share").c_str(), 1);
  velmora::testing::TemporaryFolder caches("photoretry");
  VelmoraShareContentManager manager(caches.path());  // its first transfer, the trace, finds nobody
  // Both conditions are needed, since a request may be waiting while none is active. The wait has
  // a limit, so a stuck transfer fails the assertion instead of hanging the test.
  auto idle = [&] {
    return RunLoop::main().runUntil([&] { return !manager.hasActiveRequest() && manager.pendingRequestCount() == 0; },
                                    30.0);
  };
  ASSERT_TRUE(idle());
  ASSERT_EQ(velmoraShareServiceState(), VelmoraShareServiceState::Failed);
  // The page works on the manager's own cache folder and keeps to the manager given by address.
  // The manager is declared earlier and so outlives the page.
  auto page = std::make_shared<CatalogPhotosView>(manager.remenant().root, &manager);
  velmora::testing::showListPage(*page, menu);
  EXPECT_EQ(page->emptyLabel()->text(), localized("photosServerFailedHint"));
  ASSERT_FALSE(page->retryButton()->isHidden());

  velmora::testing::LoopbackHttpServer service;
  // Any path gets the same answer. The body is not well-formed XML, but a reply of any content is
  // enough here to count as answered, and it brings no photos.
  service.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/xml"); });
  service.start();
  // The address changes while the manager is alive, so it must be looked up when a request is made
  // and not kept from construction.
  setenv("VELMORA_SHARE_SERVER", service.url("/share").c_str(), 1);
  page->retryButton()->sendActionsForControlEvents(ui::kTouchUpInside);
  // Checked before the run loop turns again, so the button has to go within the tap itself and not
  // when the answer comes.
  EXPECT_TRUE(page->retryButton()->isHidden()) << "asked twice at once";
  ASSERT_TRUE(idle());
  // At least one, as a retry may take several transfers.
  EXPECT_GE(service.requestCount.load(), 1);
  EXPECT_EQ(velmoraShareServiceState(), VelmoraShareServiceState::Answered);
  // The page has not been shown again since the tap, so it must change its words by itself when
  // the reply arrives.
  EXPECT_EQ(page->emptyLabel()->text(), localized("photosEmptyHint"));
  EXPECT_TRUE(page->retryButton()->isHidden());
  unsetenv("VELMORA_SHARE_SERVER");
  resetVelmoraShareServerNotice();
}
