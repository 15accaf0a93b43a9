// Nebula, constellation and favourite-object catalogues over fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CatalogTestSupport.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "formats/DeepSkyRecords.h"
#include "formats/NebulaRecords.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Checks the nebula, constellation and favourite-object catalogues against files written to a
// temporary folder. For nebulae and constellations, helpers build records with known numbers and
// positions, and the tests compare the names, links and visibility the catalogue derives from
// them. The favourites tests drive the catalogue through additions and deletions, and watch its
// two lists, the files behind them and the notifications it posts. Several tests depend on call
// order, since a selection, a visibility flag or a list entry left by one call is what the next
// one reads.
BrightNebulaRecord bright(uint16_t sh2, uint16_t vdb, uint16_t lbn, char vdbLetter = 0) {
  BrightNebulaRecord r;
  r.sh2 = sh2;
  r.vdb = vdb;
  r.lbn = lbn;
  r.vdbLetter = vdbLetter;
  r.rightAscension = nebulaAngleToField(300.0, false);  // stored as -60 degrees
  r.declination = nebulaAngleToField(20.0, true);
  return r;
}

// Numbers left at 0 mean that the nebula is not in that catalogue, which lets one helper produce
// each naming case. The position is the same for every record because the dark nebula checks are
// about names.
DarkNebulaRecord dark(uint16_t barnard, uint16_t ldn, uint32_t code) {
  DarkNebulaRecord r;
  r.barnard = barnard;
  r.ldn = ldn;
  r.darkCloud = code;
  r.rightAscension = nebulaAngleToField(83.8, false);
  r.declination = nebulaAngleToField(-5.4, true);
  return r;
}

}  // namespace

TEST(NebulaCatalog, NamesLinksAndDistances) {
  TemporaryFolder folder;
  BrightNebulaRecord link;
  // This declination value marks the record as a link: it has no place of its own, and linkKind
  // with linkNumber say which deep-sky object stands for it.
  link.declination = BrightNebulaRecord::kLinkDeclination;
  link.linkKind = BrightNebulaRecord::kMessier;
  link.linkNumber = 42;
  // The order fixes the indexes used below: 0 has a letter, 1 has none, 2 has no catalogue number
  // at all, 3 is the link and 4 carries a byte outside ASCII.
  std::vector<BrightNebulaRecord> brights = {bright(0, 12, 0, 'B'), bright(0, 12, 0, 0), bright(0, 0, 0), link,
                                             bright(0, 12, 0, static_cast<char>(0xC3))};
  writeFixture(folder.file("brightNebula.bin"), encodeAll(brights));
  writeFixture(folder.file("darkNebula.bin"),
               encodeAll(std::vector<DarkNebulaRecord>{dark(0, 0, 30021631), dark(0, 0, 0), dark(33, 1630, 0)}));

  // M42 for the link record.
  DeepSkyRecord m42;
  m42.name = "Orion Nebula";
  m42.messier = 42;
  m42.rightAscension = 83.8221f;
  m42.declination = -5.3911f;
  writeFixture(folder.file("deepsky_search.bin"), encodeAll(std::vector<DeepSkyRecord>{m42}));
  // Each map is sized from the layout and filled with 0. The only deep-sky record is number 0,
  // M42, which is the one the link has to reach.
  DeepSkyNumberMaps numbers;
  for (int c = 0; c < DeepSkyIndexLayout::kCatalogueCount; ++c)
    numbers[c].assign(DeepSkyIndexLayout::kCatalogueSizes[c], 0);
  DeepSkyIndexTable table = buildDeepSkyIndex(DeepSkyTypeLists{}, numbers);
  std::string deepSkyPath = folder.file("deepsky_search.bin");
  // Declared before the nebula catalogues, which take its address, so that it is destroyed after
  // them.
  DeepSkyCatalog deepSky([deepSkyPath] { return deepSkyPath; }, "", table.entries, table.layout, CatalogPlace());

  NebulaCatalog catalog(folder.file("brightNebula.bin"), folder.file("darkNebula.bin"), CatalogPlace(), &deepSky);
  EXPECT_EQ(catalog.brightNebulaNameForIndex(0), "VdB 12B");
  EXPECT_EQ(catalog.brightNebulaNameForIndex(1), "VdB 12");
  EXPECT_EQ(catalog.brightNebulaNameForIndex(2), "Bright Nebula");
  EXPECT_EQ(catalog.brightNebulaNameForIndex(4), "VdB 12");  // a byte of 128 and above is no letter
  // Without a Barnard or LDN number the name is made from the dark cloud code; with none of the
  // three it falls back to the generic name.
  EXPECT_EQ(catalog.darkNebulaNameForIndex(0), "DCld 300.2-16.9");
  EXPECT_EQ(catalog.darkNebulaNameForIndex(1), "Dark Nebula");
  // Barnard wins over LDN for the single name, while the names dictionary still gives the LDN one.
  EXPECT_EQ(catalog.darkNebulaNameForIndex(2), "Barnard 33");
  EXPECT_EQ(catalog.darkNebulaNamesForIndex(2)["LDN-name"].string(), "LDN 1630");
  EXPECT_EQ(catalog.brightNebulaNamesForIndex(0)["VdB-name"].string(), "VdB 12B");
  EXPECT_TRUE(catalog.brightNebulaForIndex(5).isNull());
  EXPECT_EQ(catalog.brightNebulaNameForIndex(5), "");

  Value linked = catalog.brightNebulaForIndex(3);
  EXPECT_EQ(linked["kind"].string(), "Dbrg");
  EXPECT_EQ(linked["linkedObject"]["messier"].toInteger(), 42);
  EXPECT_FALSE(linked.dictionary().contains("rightAscension"));

  // Radians in the dictionary; a right ascension of 300 degrees comes back as -60.
  Value plain = catalog.brightNebulaForIndex(0);
  EXPECT_NEAR(plain["rightAscension"].toDouble(), -60.0 * M_PI / 180, 1e-4);
  EXPECT_NEAR(plain["declination"].toDouble(), 20.0 * M_PI / 180, 1e-4);

  EXPECT_EQ(catalog.distanceToBrightNebulaRa(-1.05f, 0.35f), 99.0f);  // nothing selected
  catalog.setSelectedBrightNebulaIndex(0);
  // The stored place is -60° and 20°, or -1.047 and 0.349 rad, so this point is about 0.003 rad
  // away.
  EXPECT_LT(catalog.distanceToBrightNebulaRa(-1.05f, 0.35f), 0.01f);
  // 5.24 rad is the same direction as -60°, but the difference is not wrapped: 5.24 + 1.047 =
  // 6.29. Callers must give right ascension in the signed form the catalogue returns.
  EXPECT_GT(catalog.distanceToBrightNebulaRa(5.24f, 0.35f), 6.0f);
  catalog.setSelectedBrightNebulaIndex(3);  // the link record is where M42 is
  EXPECT_LT(catalog.distanceToBrightNebulaRa(83.8221f * M_PI / 180, -5.3911f * M_PI / 180), 1e-4f);
  catalog.setSelectedDarkNebulaIndex(NebulaCatalog::kNoSelection);
  EXPECT_EQ(catalog.distanceToDarkNebulaRa(0, 0), 99.0f);

  NebulaCatalog missing(folder.file("none.bin"), folder.file("none.bin"), CatalogPlace(), &deepSky);
  EXPECT_TRUE(missing.brightNebulaNamesForIndex(0).isNull());
  EXPECT_TRUE(missing.darkNebulaForIndex(0).isNull());
}

namespace {

// The fields cx, cy and cz are the unit vector towards the position, derived here so that they
// agree with the angles. Orion at 1.46 and 0.1 rad gives about 0.110, 0.989 and 0.100. The key
// "abreviation" must keep this spelling, as the catalogue returns it under the same one.
Value constellation(int64_t id, const char* name, const char* usual, const char* abbreviation, double ra, double de) {
  Value::Dictionary d;
  d.set("id", id);
  d.set("name", name);
  d.set("abreviation", abbreviation);
  d.set("usualName", usual);
  d.set("rightAscension", ra);
  d.set("declination", de);
  d.set("cx", std::cos(de) * std::cos(ra));
  d.set("cy", std::cos(de) * std::sin(ra));
  d.set("cz", std::sin(de));
  return Value(std::move(d));
}

// Returns the path so that the file exists before the catalogue that takes it is constructed. The
// write is checked with EXPECT because a fatal ASSERT can only be used in a function returning
// void.
std::string writeConstellations(const TemporaryFolder& folder) {
  Value::Array list = {constellation(0, "Orion", "the Hunter", "Ori", 1.46, 0.1),
                       constellation(1, "Crux", "the Southern Cross", "Cru", 3.26, -1.05),
                       constellation(5, "Lyra", "the Lyre", "Lyr", 4.9, 0.6)};  // id is not its place
  Value::Dictionary root;
  root.set("constellations", Value(std::move(list)));
  std::string path = folder.file("constellation_search.xml");
  EXPECT_TRUE(writePropertyListFile(path, Value(std::move(root))).ok());
  return path;
}

}  // namespace

TEST(ConstellationsCatalog, RecordsPositionsAndNames) {
  TemporaryFolder folder;
  SkyAtMapTime sky(k2026Dec12);
  // Captured by reference, so changing it later changes the names the same catalogue gives,
  // without building a new one.
  int64_t nameType = 0;
  ConstellationsCatalog catalog(writeConstellations(folder), sky.place(), [&] { return nameType; });

  Value orion = catalog.constellationForIndex(0);
  EXPECT_EQ(orion["kind"].string(), "C");
  EXPECT_FALSE(orion.dictionary().contains("visibleToObserver"));  // only constellations() sets it
  EXPECT_GT(orion["altitude"].toDouble(), 0.0);
  // The entry at a place is returned only if its id equals that place, so Lyra is reached neither
  // as a record nor by its abbreviation.
  EXPECT_TRUE(catalog.constellationForIndex(2).isNull());  // id 5 at place 2
  EXPECT_TRUE(catalog.constellationForIndex(88).isNull());
  EXPECT_FALSE(catalog.constellationAbbreviationForIndex(2).has_value());

  // This call also marks the stored records, which is why visibleToObserver is absent from Orion
  // before it and present afterwards. The earlier check has to stay ahead of it.
  Value lists = catalog.constellations();
  EXPECT_EQ(lists["allConstellations"].size(), 3u);
  ASSERT_EQ(lists["visibleConstellations"].size(), 1u);  // Crux is below the horizon of Paris
  EXPECT_EQ(lists["visibleConstellations"][0]["name"].string(), "Orion");
  EXPECT_TRUE(catalog.constellationForIndex(0)["visibleToObserver"].toBool());

  struct {
    int64_t type;
    const char* key;
    const char* name;
  } cases[] = {{0, "usualName", "the Hunter"},
               {1, "usualName", "the Hunter"},
               {2, "name", "Orion"},
               {3, "abreviation", "Ori"},
               {-1, "abreviation", "Ori"}};
  // Types 0 and 1 both give the usual name, and -1 gives the abbreviation just as 3 does.
  for (const auto& c : cases) {
    nameType = c.type;
    EXPECT_EQ(catalog.preferedConstellationKeyName(), c.key) << c.type;
    EXPECT_EQ(catalog.constellationPreferedNameForIndex(0).value_or(""), c.name) << c.type;
  }
  EXPECT_EQ(catalog.constellationAbbreviationForIndex(1).value_or(""), "Cru");

  ConstellationsCatalog empty(folder.file("none.xml"), sky.place());
  EXPECT_TRUE(empty.constellationForIndex(0).isNull());
  EXPECT_EQ(empty.constellations()["allConstellations"].size(), 0u);
}

namespace {

// The index is a Value so that callers can store it as different number types. The default name is
// shared, so entries of kind "S" below differ by index alone.
Value favoriteEntry(const char* kind, Value index, const char* name = "x") {
  Value::Dictionary d;
  d.set("objectKind", kind);
  d.set("index", std::move(index));
  d.set("name", name);
  return Value(std::move(d));
}

// Counts the posts of the list-changed notification. The observer holds a pointer to this object,
// so a Counter has to stay where it was built and must exist before the changes it is to count.
struct Counter {
  explicit Counter(NotificationCenter& c)
      : token(c.addObserver(FEATURED_OBJECT_LIST_HAS_CHANGED, nullptr, [this](const Notification&) { ++posts; })) {}
  // Declared before token, so it is initialised before the observer is registered and outlives the
  // token on destruction.
  int posts = 0;
  ObserverToken token;
};

}  // namespace

TEST(FavoritesCatalog, RecentListRules) {
  TemporaryFolder folder;
  NotificationCenter center;
  FavoritesCatalog catalog(folder.path(), &center);
  // Indexes 0 to 40 make 41 entries, one more than the list holds. New entries go to the front, so
  // 40 leads, 0 is dropped and 1 is left at the back.
  for (int i = 0; i < 41; ++i) catalog.addObjectToRecent(favoriteEntry("S", i));
  ASSERT_EQ(catalog.recentObjects().size(), 40u);
  EXPECT_EQ(catalog.recentObjects().front()["index"].toInteger(), 40);
  EXPECT_EQ(catalog.recentObjects().back()["index"].toInteger(), 1);  // the first viewed is gone

  // Viewing again changes nothing, whatever number type carries the index.
  catalog.addObjectToRecent(favoriteEntry("S", static_cast<int16_t>(5)));
  catalog.addObjectToRecent(favoriteEntry("S", 5.0));
  // Index 5 was already in the list and is not moved to the front either: 40 still leads.
  EXPECT_EQ(catalog.recentObjects().front()["index"].toInteger(), 40);
  EXPECT_EQ(catalog.recentObjects().size(), 40u);

  // Featuring removes from the recent list; a featured object is not added again.
  catalog.addObjectToFeatured(favoriteEntry("S", 7u));
  EXPECT_EQ(catalog.featuredObjects().size(), 1u);
  EXPECT_EQ(catalog.recentObjects().size(), 39u);
  catalog.addObjectToRecent(favoriteEntry("S", 7));
  EXPECT_EQ(catalog.recentObjects().size(), 39u);

  // Both lists survive a restart.
  FavoritesCatalog reloaded(folder.path(), nullptr);
  EXPECT_EQ(reloaded.recentObjects(), catalog.recentObjects());
  EXPECT_EQ(reloaded.featuredObjects(), catalog.featuredObjects());
}

TEST(FavoritesCatalog, OnlineResultsDeletionAndNotifications) {
  TemporaryFolder folder;
  NotificationCenter center;
  Counter counter(center);
  FavoritesCatalog catalog(folder.path(), &center);
  catalog.addObjectToRecent(favoriteEntry("W", 1, "M 31"));
  catalog.addObjectToRecent(favoriteEntry("W", 2, "M 31"));  // told apart by index in the recent list
  EXPECT_EQ(catalog.recentObjects().size(), 2u);
  catalog.addObjectToFeatured(favoriteEntry("W", 1, "M 31"));
  catalog.addObjectToFeatured(favoriteEntry("W", 2, "M 31"));  // same name: featured once
  EXPECT_EQ(catalog.featuredObjects().size(), 1u);
  // Featuring clears the recent list by index, not by name: both recent entries were called "M 31"
  // and one of them remains.
  EXPECT_EQ(catalog.recentObjects().size(), 1u);
  // Four additions gave three posts; the refused second featuring changed nothing.
  EXPECT_EQ(counter.posts, 3);

  catalog.deleteObjectFromRecent(7);  // nothing there: still written and announced
  EXPECT_EQ(counter.posts, 4);
  EXPECT_EQ(catalog.recentObjects().size(), 1u);
  catalog.deleteObjectFromFeatured(0);
  EXPECT_TRUE(catalog.featuredObjects().empty());
  // An emptied list keeps its file.
  EXPECT_TRUE(std::filesystem::exists(catalog.featuredListPath()));
  // Written whole through a temporary file: nothing but the two lists is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(FavoritesCatalog, DamagedListIsLeftAlone) {
  TemporaryFolder folder;
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>a";
  // The text breaks off inside a key, so it cannot be parsed. It has to be in place before the
  // catalogue is built, under the name the recent list is read from.
  writeFixture(folder.file("recentObjectList.xml"), std::vector<uint8_t>(damaged.begin(), damaged.end()));
  FavoritesCatalog catalog(folder.path(), nullptr);
  EXPECT_FALSE(catalog.hasRecentList());
  // With no readable recent list the addition is dropped, which keeps the file from being
  // overwritten. The featured list has its own file and goes on working.
  catalog.addObjectToRecent(favoriteEntry("S", 1));
  catalog.addObjectToFeatured(favoriteEntry("D", 2));
  EXPECT_TRUE(catalog.recentObjects().empty());
  EXPECT_EQ(catalog.featuredObjects().size(), 1u);
  // Read back as raw text, since the check is that the bytes are unchanged, not that they mean
  // anything.
  Result<std::string> text = readFile(folder.file("recentObjectList.xml"));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), damaged);
}
