// The hit store: layouts, files, hits, properties, old files and damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "AnalyticsTestSupport.h"
#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsCoreDataUtil.h"
#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsThread.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"

namespace velmora {
namespace {

using testing::AnalyticsHome;

using testing::openStore;

AnalyticsHitToStore hitAt(double timestamp, const std::string& label) {
  return AnalyticsHitToStore{{{"&t", "event"}, {"&el", label}, {"&ev", std::nullopt}}, timestamp};
}

// Opens the store at path, stores one hit and saves it, then closes it: "" or what failed.
std::string storeOneHit(const std::string& path) {
  AnalyticsError error;
  auto context = AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::model(), &error);
  if (!context) return "not opened: " + error.description;
  if (!context->insertHit(1.0e9, "{}", &error)) return "no hit stored: " + error.description;
  if (!context->save(&error)) return "not saved: " + error.description;
  return {};
}

TEST(AnalyticsCoreDataUtil, Layouts) {
  AnalyticsModel current = AnalyticsCoreDataUtil::model();
  AnalyticsModel old = AnalyticsCoreDataUtil::oldModel();
  ASSERT_EQ(current.description.entities.size(), 1u);
  EXPECT_EQ(current.description.entities[0].name, "AnalyticsHit");
  ASSERT_EQ(current.description.entities[0].properties.size(), 2u);
  for (const auto& a : current.description.entities[0].properties) EXPECT_TRUE(a.optional) << a.name;
  EXPECT_EQ(current.description.entities[0].properties[1].attributeValueClassName, "NSDictionary");
  ASSERT_EQ(old.description.entities.size(), 2u);
  EXPECT_EQ(old.description.entities[0].name, "AnalyticsProperty");
  EXPECT_EQ(old.description.entities[1].name, "AnalyticsHit");
  for (const auto& e : old.description.entities) {
    ASSERT_EQ(e.properties.size(), 4u);
    for (const auto& a : e.properties) {
      bool optional = e.name == "AnalyticsProperty" && (a.name == "string" || a.name == "number");
      EXPECT_EQ(a.optional, optional) << e.name << "." << a.name;
    }
  }
  EXPECT_EQ(current.version, 3);
  EXPECT_EQ(old.version, 2);
  EXPECT_EQ(AnalyticsCoreDataUtil::model().description, current.description);
  std::vector<std::string> sql = current.schemaStatements();
  EXPECT_EQ(sql.back(), "PRAGMA user_version = 3");
}

TEST(AnalyticsStoreContext, DamagedOrForeignFilesAreRefused) {
  AnalyticsHome home;
  std::string path = home.library() + "/x.sql";
  { std::ofstream(path) << "this is not a database, just text that happens to be here"; }
  AnalyticsError error;
  EXPECT_EQ(AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::model(), &error), nullptr);
  EXPECT_EQ(error.domain, kAnalyticsSQLiteErrorDomain);
  std::filesystem::remove(path);
  // A store of the other layout is not taken for this one.
  ASSERT_NE(AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::oldModel(), &error), nullptr);
  EXPECT_EQ(AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::model(), &error), nullptr);
  EXPECT_NE(error.description.find("schema version 2"), std::string::npos) << error.description;
}

// SQLite follows links and opens the journal files beside the store whatever is there.
// What another user left at the names of a store and of its journal files is removed
// (the entry, never what a link leads to) and the user told; the reports go into files
// of the user's own; the user's own link to a store of the user's is followed.
TEST(AnalyticsStoreContext, NothingIsWrittenThroughWhatAnotherUserLeftAtAStoresNames) {
  VELMORA_REQUIRE_ROOT();
  AnalyticsHome home;
  const std::string mine = home.file("mine");  // a folder of the user's, with a file
  std::filesystem::create_directories(mine);
  std::ofstream(mine + "/data.bin") << "the user's data";
  testing::othersFolder(home.file("drop"), 0777);  // the other user's, open to all
  struct Case {
    const char* what;
    const char* name;    // at which name of the store, in Library
    std::string target;  // where another user's link leads ("": their file is there)
    const char* told;
  } cases[] = {
      {"a link to a file of the user's at the store", "a.sql", mine + "/data.bin", "is a link another user made"},
      {"a link into the other user's folder at the store", "b.sql", home.file("drop/b.sql"),
       "is a link another user made"},
      {"a link into the other user's folder at the write-ahead log", "c.sql-wal", home.file("drop/c.sql-wal"),
       "is a link"},
      {"the other user's journal", "d.sql-journal", "", "is a file of user nobody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string at = home.library() + "/" + c.name;
    if (c.target.empty())
      testing::othersFile(at, "a journal to replay", 0666);
    else
      testing::othersLink(c.target, at);
    std::string store = at.substr(0, at.find(".sql") + 4);
    testing::LogCapture log;
    ASSERT_EQ(storeOneHit(store), "");
    EXPECT_TRUE(log.contains(c.told)) << log.text();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      const std::string file = store + suffix;
      if (std::filesystem::exists(std::filesystem::symlink_status(file)))
        EXPECT_EQ(testing::ownerOf(file), ::geteuid()) << file;
      EXPECT_FALSE(std::filesystem::is_symlink(file)) << file;
    }
  }
  EXPECT_EQ(*readFile(mine + "/data.bin"), "the user's data");
  EXPECT_TRUE(std::filesystem::is_empty(home.file("drop")));

  // The user's own link to a store kept elsewhere is followed, journal files beside it.
  std::filesystem::create_symlink(mine + "/kept.sql", home.library() + "/kept.sql");
  ASSERT_EQ(storeOneHit(home.library() + "/kept.sql"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(home.library() + "/kept.sql"));
  auto again = AnalyticsStoreContext::open(mine + "/kept.sql", AnalyticsCoreDataUtil::model(), nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->countHits(nullptr), 1);
}

// A group member, while an earlier version kept Library open to its group, gave files of
// the user's second names at a store's names (hard links: the user's own files, which
// SQLite would write into, truncate or replay). Each such name is set aside unread, the
// file it names left as it was, and the store made afresh and working.
TEST(AnalyticsStoreContext, AStoreFileWithAnotherNameIsSetAsideAndTheFileLeftAsItWas) {
  AnalyticsHome home;
  const std::string mine = home.file("mine");  // the user's files elsewhere
  std::filesystem::create_directories(mine);
  struct Case {
    const char* what;
    const char* store;
    std::vector<std::pair<const char*, std::string>> linked;  // suffix, the user's file's content
  } cases[] = {
      {"at the write-ahead log and the shared memory",
       "a.sql",
       {{"-wal", "the user's photo, 4 KiB of it"}, {"-shm", "the user's notes"}}},
      {"at the store, an empty file of the user's", "b.sql", {{"", ""}}},
      {"at the rollback journal", "c.sql", {{"-journal", "the user's journal, not a store's"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string store = home.library() + "/" + c.store;
    for (const auto& [suffix, content] : c.linked) {
      const std::string file = mine + "/" + c.store + suffix + ".txt";
      std::ofstream(file, std::ios::binary) << content;
      std::filesystem::create_hard_link(file, store + suffix);
    }
    testing::LogCapture log;
    ASSERT_EQ(storeOneHit(store), "");
    for (const auto& [suffix, content] : c.linked) {
      const std::string file = mine + "/" + c.store + suffix + ".txt";
      EXPECT_TRUE(readFile(file).valueOr("unreadable") == content)
          << file << " changed: " << std::filesystem::file_size(file) << " bytes now";
      const std::string kept = store + suffix + " (another user's)";
      EXPECT_TRUE(std::filesystem::equivalent(kept, file)) << kept;
      EXPECT_TRUE(log.contains(store + suffix + " has another name too")) << log.text();
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      if (std::filesystem::exists(store + suffix)) EXPECT_EQ(std::filesystem::hard_link_count(store + suffix), 1u);
    AnalyticsError error;
    auto reopened = AnalyticsStoreContext::open(store, AnalyticsCoreDataUtil::model(), &error);
    ASSERT_TRUE(reopened) << error.description;
    EXPECT_EQ(reopened->countHits(nullptr), 1);
  }
}

TEST(AnalyticsDataStore, FirstLaunch) {
  AnalyticsHome home;
  auto store = openStore();
  EXPECT_TRUE(store->isSetUp());
  EXPECT_TRUE(std::filesystem::exists(home.library() + "/analytics-v3.sql"));
  EXPECT_TRUE(std::filesystem::exists(home.library() + "/analytics-v2.sql"));
  std::optional<std::string> id = store->clientId();
  ASSERT_TRUE(id);
  EXPECT_EQ(id->size(), 36u);
  EXPECT_EQ(store->hashedIdfa(), std::nullopt);
  EXPECT_EQ(store->idfaChangeCount(), 0);
  EXPECT_EQ(store->lastChangeTimeStamp(), 0);
  EXPECT_EQ(store->hitCount(nullptr), 0);
  // The client identifier is kept in the old file's property table.
  auto old =
      AnalyticsStoreContext::open(home.library() + "/analytics-v2.sql", AnalyticsCoreDataUtil::oldModel(), nullptr);
  ASSERT_TRUE(old);
  auto property = old->property("ClientId", nullptr);
  ASSERT_TRUE(property);
  EXPECT_EQ(property->string, id);
  // A second store over the same files finds the same client.
  store.reset();
  EXPECT_EQ(openStore()->clientId(), id);
}

TEST(AnalyticsDataStore, HitsInOrderWithUnsavedChanges) {
  AnalyticsHome home;
  auto store = openStore();
  double now = analyticsNowSince1970();
  store->addHit(hitAt(now - 5, "second"));
  store->addHit(hitAt(now - 10, "first"));
  store->addHit(AnalyticsHitToStore{{{"&t", "screenview"}}, std::nullopt});
  AnalyticsError error;
  auto hits = store->fetchHitsWithLimit(0, &error);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 3u);  // unsaved hits are seen by this store
  EXPECT_EQ((*hits)[0].parameters.at("&el"), "first");
  EXPECT_EQ((*hits)[1].parameters.at("&el"), "second");
  EXPECT_EQ((*hits)[0].parameters.at("&ev"), std::nullopt);
  ASSERT_TRUE((*hits)[2].timestamp);
  EXPECT_NEAR(*(*hits)[2].timestamp, now, 5.0);  // stamped when added
  EXPECT_EQ(store->fetchHitsWithLimit(2, nullptr)->size(), 2u);

  // Another connection sees nothing before the save, everything after it.
  std::string path = home.library() + "/analytics-v3.sql";
  auto other = AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::model(), nullptr);
  EXPECT_EQ(other->countHits(nullptr), 0);
  ASSERT_TRUE(store->save(&error));
  EXPECT_EQ(other->countHits(nullptr), 3);

  ASSERT_TRUE(store->deleteHitsWithIds({(*hits)[0].objectID, AnalyticsHitId{2, (*hits)[1].objectID.row}}, &error));
  EXPECT_EQ(store->hitCount(nullptr), 2);  // the identifier of the other file deleted nothing
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_TRUE(store->save(nullptr));  // nothing to save: still a success
  ASSERT_TRUE(store->deleteAllHits(nullptr));
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_EQ(other->countHits(nullptr), 0);
}

TEST(AnalyticsDataStore, ExcessHitsAreTrimmedOldestFirst) {
  AnalyticsHome home;
  auto store = openStore();
  double now = analyticsNowSince1970();
  for (int i = 0; i < 2005; ++i) store->addHit(hitAt(now - 3000 + i, std::to_string(i)));
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_EQ(store->hitCount(nullptr), 2000);
  EXPECT_EQ(store->fetchHitsWithLimit(1, nullptr)->front().parameters.at("&el"), "5");

  store->setMaxHitCount(0);
  for (int i = 0; i < 10; ++i) store->addHit(hitAt(now, "more"));
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_EQ(store->hitCount(nullptr), 2010);
}

TEST(AnalyticsDataStore, PropertiesKeepOneEntryEach) {
  AnalyticsHome home;
  {
    auto store = openStore();
    store->setHashedIdfa("abc");
    store->setIdfaChangeCount(2);
    store->setLastChangeTimeStamp(1700000000);
    store->setIdfaChangeCount(3);
  }
  auto store = openStore();
  EXPECT_EQ(store->hashedIdfa(), "abc");
  EXPECT_EQ(store->idfaChangeCount(), 3);
  EXPECT_EQ(store->lastChangeTimeStamp(), 1700000000);
  auto old =
      AnalyticsStoreContext::open(home.library() + "/analytics-v2.sql", AnalyticsCoreDataUtil::oldModel(), nullptr);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(old->path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), min(analyticsVersion) FROM AnalyticsProperty WHERE name = 'numChanges'", -1,
                     &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "3.10");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// Lays out an old file as an earlier version left it: three hits, one of them stale.
void writeOldFile(const std::string& path, double now) {
  auto old = AnalyticsStoreContext::open(path, AnalyticsCoreDataUtil::oldModel(), nullptr);
  ASSERT_TRUE(old);
  auto archive = [](std::initializer_list<Value::Dictionary::Entry> entries) {
    return writeBinaryPropertyList(Value(Value::Dictionary(entries))).value();
  };
  ASSERT_TRUE(old->insertOldHit(now - 31 * 86400.0, archive({{"t", "event"}, {"el", "stale"}}),
                                "https://service/collect", "3.0", nullptr));
  ASSERT_TRUE(old->insertOldHit(now - 100, archive({{"t", "event"}, {"el", "old plain"}, {"ev", 4}}),
                                "http://service/collect", "3.0", nullptr));
  ASSERT_TRUE(old->insertOldHit(now - 50, archive({{"t", "screenview"}, {"cd", "Menu"}}), "https://service/collect",
                                "3.0", nullptr));
  ASSERT_TRUE(old->setProperty("ClientId", {std::string("old-client"), std::nullopt}, nullptr));
  ASSERT_TRUE(old->save(nullptr));
}

TEST(AnalyticsDataStore, OldFileHitsGoFirst) {
  AnalyticsHome home;
  double now = analyticsNowSince1970();
  writeOldFile(home.library() + "/analytics-v2.sql", now);
  auto store = openStore();
  EXPECT_EQ(store->clientId(), "old-client");
  store->addHit(hitAt(now - 1000, "new but older than the old ones"));
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_EQ(store->hitCount(nullptr), 3);  // the stale old hit went during set-up

  auto hits = store->fetchHitsWithLimit(0, nullptr);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 2u);  // only the old file is read while it holds hits
  EXPECT_EQ((*hits)[0].parameters,
            (HitParameters{
                {"&t", "event"}, {"&el", "old plain"}, {"&ev", "4"}, {"useSecure", "0"}, {"analyticsVersion", "3.0"}}));
  EXPECT_EQ((*hits)[1].parameters.at("&cd"), "Menu");
  EXPECT_EQ((*hits)[1].parameters.count("useSecure"), 0u);

  ASSERT_TRUE(store->deleteHitsWithIds({(*hits)[0].objectID, (*hits)[1].objectID}, nullptr));
  ASSERT_TRUE(store->save(nullptr));
  // The old file is empty: from now on hits come from the current one.
  hits = store->fetchHitsWithLimit(0, nullptr);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().parameters.at("&el"), "new but older than the old ones");
  EXPECT_EQ(hits->front().objectID.store, 3);
}

TEST(AnalyticsDataStore, DamagedFilesAreReplaced) {
  AnalyticsHome home;
  std::vector<std::string> lines;
  std::filesystem::create_directories(home.library());
  std::ofstream(home.library() + "/analytics-v3.sql") << std::string(3000, 'x');
  std::ofstream(home.library() + "/analytics-v2.sql") << "SQLite format 3" << std::string(200, '\0');
  std::shared_ptr<AnalyticsDataStore> store;
  {
    testing::LogCapture log;
    store = openStore();
    lines = log.lines();
  }
  EXPECT_TRUE(store->isSetUp());
  int warnings = 0;
  for (const auto& l : lines)
    warnings += l.find("WARNING: VelmoraAnalytics 3.10") == 0 && l.find("Corrupted database") != std::string::npos;
  EXPECT_EQ(warnings, 2);
  store->addHit(hitAt(analyticsNowSince1970(), "after repair"));
  EXPECT_TRUE(store->save(nullptr));
  EXPECT_EQ(store->hitCount(nullptr), 1);
}

TEST(AnalyticsDataStore, FailuresAreReportedNotThrown) {
  AnalyticsHome home;
  auto store = openStore();
  store->addHit(hitAt(analyticsNowSince1970(), "x"));
  ASSERT_TRUE(store->save(nullptr));
  // Another process removes the table behind the store's back.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home.library() + "/analytics-v3.sql").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE AnalyticsHit", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  AnalyticsError error;
  EXPECT_EQ(store->hitCount(&error), -1);
  EXPECT_EQ(error.domain, kAnalyticsSQLiteErrorDomain);
  EXPECT_NE(error.code, 0);
  EXPECT_FALSE(store->fetchHitsWithLimit(0, &error));

  // A library failure inside a task becomes an error of the store.
  AnalyticsError thrown;
  EXPECT_FALSE(
      store->performBlockAndWait([](AnalyticsError&) -> bool { throw std::length_error("too long"); }, &thrown));
  EXPECT_EQ(thrown.code, -1);
  EXPECT_EQ(thrown.userInfo.at("exception"), "std::length_error");
}

TEST(AnalyticsDataStore, UnreadableRowsAreDropped) {
  AnalyticsHome home;
  auto store = openStore();
  store->addHit(hitAt(analyticsNowSince1970(), "good"));
  ASSERT_TRUE(store->save(nullptr));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home.library() + "/analytics-v3.sql").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO AnalyticsHit (timestamp, parameters) VALUES (0.5, '{not json')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto hits = store->fetchHitsWithLimit(0, nullptr);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().parameters.at("&el"), "good");
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_EQ(store->hitCount(nullptr), 1);
}

TEST(AnalyticsDataStore, SavesWhenTheApplicationLeaves) {
  AnalyticsHome home;
  auto store = openStore();
  store->addHit(hitAt(analyticsNowSince1970(), "unsaved"));
  auto other =
      AnalyticsStoreContext::open(home.library() + "/analytics-v3.sql", AnalyticsCoreDataUtil::model(), nullptr);
  EXPECT_EQ(other->countHits(nullptr), 0);
  NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
  EXPECT_EQ(other->countHits(nullptr), 1);
  store->addHit(hitAt(analyticsNowSince1970(), "unsaved too"));
  NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
  EXPECT_EQ(other->countHits(nullptr), 2);
}

TEST(AnalyticsThread, OneThreadTasksInOrder) {
  std::vector<std::thread> callers;
  std::vector<RunLoop*> loops(8);
  for (int i = 0; i < 8; ++i) callers.emplace_back([&, i] { loops[i] = &analyticsThread(); });
  for (auto& t : callers) t.join();
  for (RunLoop* l : loops) EXPECT_EQ(l, loops[0]);
  EXPECT_EQ(analyticsThreadStartCount(), 1);

  // The second task is posted while the first one is running (held on a latch).
  std::vector<int> order;
  std::latch firstRunning(1), secondPosted(1);
  analyticsThread().post([&] {
    firstRunning.count_down();
    secondPosted.wait();
    order.push_back(1);
  });
  firstRunning.wait();
  analyticsThread().post([&] { order.push_back(2); });
  secondPosted.count_down();
  analyticsThread().postAndWait([&] { EXPECT_TRUE(isOnAnalyticsThread()); });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(isOnAnalyticsThread());
}

}  // namespace
}  // namespace velmora
