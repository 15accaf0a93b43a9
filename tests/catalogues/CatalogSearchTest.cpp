// The name search: the query's tests, searches over the real bundle, the
// asteroid name index across its blocks, a search superseded or stopped, a page
// that goes away, and the online section against a loopback SIMBAD service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "CatalogTestSupport.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/SolarSystemCatalog.h"
#include "formats/CometAsteroidRecords.h"
#include "formats/DeepSkyRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"
#include "support/LoopbackHttpServer.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Records what the search tells its page, in order.
struct Page : CatalogSearchDelegate {
  void catalogSearchIsNowSearching(const std::optional<std::string>& name) override {
    events.push_back("searching " + name.value_or("-"));
    if (name && onSection) onSection(*name);
  }
  void catalogSearchHasUpdated() override { events.push_back("updated"); }
  void catalogSearchIsComplete() override {
    events.push_back("complete");
    ++completions;
  }
  int count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  std::vector<std::string> events;
  int completions = 0;
  std::function<void(const std::string&)> onSection;  // as a section starts arriving
};

// Which record files a search reads (the others are absent).
enum Files : unsigned { kNone = 0, kStars = 1, kDeepSky = 2, kComets = 4, kAsteroids = 8, kAll = 15 };

CatalogSearch::Sources bundleSources(unsigned files) {
  CatalogSearch::Sources s;
  s.bodies = [] {
    SolarSystemCatalog solar(bundleFile("planetsEmptyCatalog.xml"));
    std::vector<CatalogSearch::BodyName> names;
    for (const auto& b : solar.namesSnapshot()) names.push_back({b.index, b.locName});
    return names;
  };
  s.constellations = [] {
    return std::vector<CatalogSearch::ConstellationNames>{{0, "Cepheus", "Cepheus", "Cep"},
                                                          {50, "Ursa Major", "Great Bear", "UMa"}};
  };
  auto file = [files](unsigned bit, const char* name) {
    return [on = (files & bit) != 0, name] { return on ? bundleFile(name) : std::string(); };
  };
  s.starsPath = file(kStars, "stars_search.bin");
  s.deepSkyPath = file(kDeepSky, "deepsky_search.bin");
  s.cometsPath = file(kComets, "cometsDataV2.bin");
  s.asteroidsPath = file(kAsteroids, "asteroids.bin");
  s.asteroidsIndexPath = file(kAsteroids, "asteroidsIndex.bin");
  s.onlineLookup = false;
  return s;
}

// Runs a search to its completion on this (main) thread.
void runSearch(CatalogSearch& search, Page& page, const std::string& query) {
  const int before = page.completions;
  search.searchFor(query);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.completions > before; }, 120.0)) << query;
}

const Value* sectionNamed(const CatalogSearch& search, const std::string& name) {
  for (const Value& s : search.searchedResults())
    if (s["sectionName"].toString() == name) return &s;
  return nullptr;
}

std::vector<std::string> namesIn(const CatalogSearch& search, const std::string& section) {
  std::vector<std::string> names;
  if (const Value* s = sectionNamed(search, section))
    for (const Value& e : (*s)["foundObjects"].array()) names.push_back(e["name"].toString());
  return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The entry of that name in a section, or null.
Value entryNamed(const CatalogSearch& search, const std::string& section, const std::string& name) {
  if (const Value* s = sectionNamed(search, section))
    for (const Value& e : (*s)["foundObjects"].array())
      if (e["name"].toString() == name) return e;
  return Value();
}

template <class Record, class Decode>
Record recordAt(const char* file, int64_t index, Decode decode) {
  auto bytes = readRecord(bundleFile(file), static_cast<uint64_t>(index), Record::kSize);
  EXPECT_TRUE(bytes);
  return bytes ? decode(*bytes).value_or(Record{}) : Record{};
}

class BundleSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(bundleFile("stars_search.bin"))) << "no bundle at " << VELMORA_BUNDLE_DIR;
  }
};

}  // namespace

TEST(CatalogSearchQuery, TextAndNumberTests) {
  struct Case {
    const char* query;
    const char* text;
    bool contained, prefix;
  };
  const Case texts[] = {
      {"Sir", "Sirius", true, true},      {"rius", "Sirius", true, false},    {"sIR", "SIRIUS", true, true},
      {"eta", "Éta Carinae", true, true}, {"ÉTA", "eta Carinae", true, true}, {"ＳＩＲ", "Sirius", true, true},
      {"α", "α CMa", true, true},         {"cma", "α CMa", true, false},      {" Sir ", "Sirius", true, true},
      {"", "Sirius", false, false},       {"   ", "Sirius", false, false},    {"Siriusx", "Sirius", false, false},
  };
  for (const Case& c : texts) {
    CatalogSearchQuery q(c.query);
    EXPECT_EQ(q.containedIn(c.text), c.contained) << c.query << " in " << c.text;
    EXPECT_EQ(q.prefixOf(c.text), c.prefix) << c.query << " at the start of " << c.text;
  }

  struct StarCase {
    const char* query;
    CatalogSearchQuery::Numbers numbers;
    std::vector<std::string> names;
  };
  const StarCase stars[] = {
      {"HD 487", {487, 487, 487}, {"HD 487"}},
      {"hd487", {0, 4870, 0}, {"HD 4870"}},
      {"487", {4871, 487, 12}, {"SAO 4871", "HD 487"}},
      {"hip 99", {0, 99, 990}, {"HIP 990"}},
      {"ＨＤ ４８７", {0, 487, 0}, {"HD 487"}},  // full-width forms
      {"SAO", {1, 2, 3}, {}},                    // the prefix alone names no number
      {"HD", {1, 2, 3}, {}},
      {"Sirius", {1, 2, 3}, {}},
      {"48", {0, 0, 0}, {}},  // 0 is no number
  };
  for (const StarCase& c : stars) EXPECT_EQ(CatalogSearchQuery(c.query).starNumberNames(c.numbers), c.names) << c.query;

  struct DeepSkyCase {
    const char* query;
    CatalogSearchQuery::DeepSkyNumbers numbers;
    std::vector<std::string> names;
  };
  const DeepSkyCase deepSky[] = {
      {"m31", {31, 224, 0, 2557}, {"M31"}},
      {"M 31", {31, 224, 0, 2557}, {"M31"}},
      {"31", {31, 310, 3100, 31}, {"M31", "NGC310", "IC3100", "PGC31"}},
      {"31", {3, 0, 0, 0}, {}},
      {"PGC 1234", {0, 1234, 0, 12345}, {"PGC12345"}},
      {"NGC224", {31, 224, 0, 0}, {"NGC224"}},
      {"ic", {1, 2, 3, 4}, {}},
      {"Andromeda", {31, 224, 0, 0}, {}},
  };
  for (const DeepSkyCase& c : deepSky) {
    std::vector<std::string> names;
    for (auto [prefix, number] : CatalogSearchQuery(c.query).deepSkyNumberMatches(c.numbers))
      names.push_back(prefix + std::to_string(number));
    EXPECT_EQ(names, c.names) << c.query;
  }

  EXPECT_TRUE(CatalogSearchQuery("C/2020").designationMatches("C/2020 F3"));
  EXPECT_TRUE(CatalogSearchQuery("c 2020 f").designationMatches("C/2020 F3"));
  EXPECT_FALSE(CatalogSearchQuery("C/2020").designationMatches("C/2021 A1"));
  EXPECT_FALSE(CatalogSearchQuery("/").designationMatches("C/2021 A1"));
  EXPECT_EQ(CatalogSearchQuery("van de Hulst-x").asteroidQuery(), "VANDEHULSTX");
  EXPECT_EQ(CatalogSearchQuery("van de Hulst-x").asteroidKey(), "VANDEH");
  EXPECT_EQ(CatalogSearchQuery("Eros").asteroidKey(), "EROS");
  EXPECT_EQ(CatalogSearchQuery("Éros").asteroidKey(), "");
}

TEST(CatalogSearch, NameCodes) {
  const std::pair<std::string, int32_t> cases[] = {
      {"", 0},
      {"M", 0},  // the first character weighs nothing
      {"AB", 255 * 66},
      {"M  31", 255 * (1 * 32 + 2 * 32 + 3 * 51 + 4 * 49)},
      {"\xC3\xA9", 255 * -87},  // bytes above 127 count as negative
      {std::string(40000, 'z'), static_cast<int32_t>(static_cast<uint32_t>(255ull * 122 * 39999 * 40000 / 2))},
  };
  for (const auto& [identifier, code] : cases)
    EXPECT_EQ(CatalogSearch::nameCode(identifier), code) << identifier.size();
}

TEST_F(BundleSearch, QueriesOverTheBundle) {
  CatalogSearch search(bundleSources(kAll));
  Page page;
  search.setDelegate(&page);
  const std::string planets = localized("Planets"), constellations = localized("Constellations"),
                    stars = localized("Stars"), deepSky = localized("Deep sky"), comets = localized("Comets"),
                    asteroids = localized("Asteroids");

  // M 31 and m31: the object of Messier number 31, named M31.
  for (const char* q : {"M 31", "m31"}) {
    runSearch(search, page, q);
    Value m31 = entryNamed(search, deepSky, "M31");
    ASSERT_FALSE(m31.isNull()) << q;
    EXPECT_EQ(m31["objectKind"].string(), "D");
    EXPECT_EQ(m31["prefix"].string(), "M");
    DeepSkyRecord r = recordAt<DeepSkyRecord>("deepsky_search.bin", m31["index"].toInteger(),
                                              [](auto& b) { return DeepSkyRecord::decode(b); });
    EXPECT_EQ(r.messier, 31);
    EXPECT_EQ(r.ngc, 224);
  }
  // 31: every catalogue number beginning with 31, never M3.
  runSearch(search, page, "31");
  std::vector<std::string> numbered = namesIn(search, deepSky);
  EXPECT_TRUE(has(numbered, "M31"));
  EXPECT_TRUE(has(numbered, "NGC31"));
  EXPECT_TRUE(has(numbered, "NGC3100"));
  EXPECT_FALSE(has(numbered, "M3"));
  for (const std::string& n : numbered) {
    const bool byNumber =
        n.starts_with("M31") || n.starts_with("NGC31") || n.starts_with("IC31") || n.starts_with("PGC31");
    EXPECT_TRUE(byNumber || n.find("31") != std::string::npos) << n;
  }

  // HD 487 and hd487: the star of HD number 487.
  for (const char* q : {"HD 487", "hd487"}) {
    runSearch(search, page, q);
    Value star = entryNamed(search, stars, "HD 487");
    ASSERT_FALSE(star.isNull()) << q;
    StarRecord r = recordAt<StarRecord>("stars_search.bin", star["index"].toInteger(),
                                        [](auto& b) { return StarRecord::decode(b); });
    EXPECT_EQ(r.hd, 487u);
    for (const std::string& n : namesIn(search, stars)) EXPECT_TRUE(n.starts_with("HD 487")) << n;
  }

  // Star names match from their start only.
  runSearch(search, page, "Sir");
  EXPECT_TRUE(has(namesIn(search, stars), "Sirius"));
  runSearch(search, page, "rius");
  EXPECT_FALSE(has(namesIn(search, stars), "Sirius"));

  // Planets by their localised name; constellations under the name that matched.
  runSearch(search, page, "jup");
  Value jupiter = entryNamed(search, planets, "Jupiter");
  EXPECT_EQ(jupiter["index"].toInteger(), 6);
  EXPECT_EQ(jupiter["locName"].toString(), "Jupiter");
  runSearch(search, page, "bear");
  EXPECT_EQ(namesIn(search, constellations), std::vector<std::string>{"Great Bear"});
  EXPECT_EQ(entryNamed(search, constellations, "Great Bear")["id"].toInteger(), 50);

  // C/2020: every comet whose designation without "/" and blanks holds C2020.
  runSearch(search, page, "C/2020");
  auto file = readWholeFile(bundleFile("cometsDataV2.bin"));
  ASSERT_TRUE(file);
  std::size_t expected = 0;
  for (std::size_t i = 0; (i + 1) * CometV2::kSize <= file->size(); ++i) {
    auto c = decodeCometV2(std::span<const uint8_t>(*file).subspan(i * CometV2::kSize, CometV2::kSize));
    std::string code = c ? c->code : "";
    std::erase(code, '/');
    std::erase(code, ' ');
    if (code.find("C2020") != std::string::npos) ++expected;
  }
  EXPECT_GT(expected, 0u);
  EXPECT_EQ(namesIn(search, comets).size(), expected);

  // Asteroids: found through the name index by six characters, matched in full.
  const std::pair<const char*, const char*> found[] = {
      {"Luxembourg", "Luxembourg"}, {"wagner", "Wagner"}, {"Cantab", "Cantabia"}, {"ceres", "Ceres"}};
  for (const auto& [q, name] : found) {
    runSearch(search, page, q);
    EXPECT_TRUE(has(namesIn(search, asteroids), name)) << q;
  }
  runSearch(search, page, "Luxembourx");
  EXPECT_EQ(sectionNamed(search, asteroids), nullptr);

  // Sections in the fixed order; an empty one is absent.
  runSearch(search, page, "an");
  std::vector<std::string> order;
  for (const Value& s : search.searchedResults()) order.push_back(s["sectionName"].toString());
  const std::vector<std::string> fixed = {planets, constellations, stars, deepSky, comets, asteroids};
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return std::find(fixed.begin(), fixed.end(), a) < std::find(fixed.begin(), fixed.end(), b);
  }));
  EXPECT_TRUE(has(order, planets));  // Uranus
  EXPECT_FALSE(has(order, constellations));
  for (const Value& s : search.searchedResults()) EXPECT_FALSE(s["foundObjects"].array().empty());
}

// Common names too long for the record's name field are stored in a shorter form that
// fits, and found by it: "sagittarius cluster" found nothing while M22's only name, "Great
// Sagittarius Cluster", was left out of its record.
TEST_F(BundleSearch, DeepSkyNamesTooLongForTheirRecordAreFoundByTheirShorterForm) {
  CatalogSearch search(bundleSources(kDeepSky));
  Page page;
  search.setDelegate(&page);
  const std::string deepSky = localized("Deep sky");
  struct Case {
    const char* query;
    const char* name;
    uint16_t messier, caldwell;
  } cases[] = {
      {"sagittarius cluster", "Sagittarius Cluster", 22, 0},
      {"Salt and pepper", "Salt and Pepper Cluster", 37, 0},
      {"blinking planetary", "Blinking Planetary", 0, 15},
  };
  for (const Case& c : cases) {
    runSearch(search, page, c.query);
    Value entry = entryNamed(search, deepSky, c.name);
    ASSERT_FALSE(entry.isNull()) << c.query;
    DeepSkyRecord r = recordAt<DeepSkyRecord>("deepsky_search.bin", entry["index"].toInteger(),
                                              [](auto& b) { return DeepSkyRecord::decode(b); });
    if (c.messier) EXPECT_EQ(r.messier, c.messier) << c.query;
    if (c.caldwell) EXPECT_EQ(r.caldwell, c.caldwell) << c.query;
  }
}

// The stars, deep-sky and comet sections over the bundle equal a scan that
// decodes every record and applies the query's own tests to it, for queries of
// every kind: names, designations with Greek letters, accents, numbers of each
// catalogue, digits alone, a prefix alone, a digit string with a leading zero.
TEST_F(BundleSearch, IndexedSectionsEqualARecordScan) {
  struct Star {
    int64_t index;
    StarRecord record;
  };
  std::vector<Star> stars;
  {
    auto file = readWholeFile(bundleFile("stars_search.bin"));
    ASSERT_TRUE(file);
    for (std::size_t i = 0; (i + 1) * StarRecord::kSize <= file->size(); ++i) {
      auto r = StarRecord::decode(std::span<const uint8_t>(*file).subspan(i * StarRecord::kSize, StarRecord::kSize));
      if (r && (!r->name.empty() || !r->designation.empty() || r->sao || r->hd || r->hip))
        stars.push_back({static_cast<int64_t>(i), std::move(*r)});
    }
  }
  std::map<uint32_t, int> hipRecords;
  for (const Star& s : stars)
    if (s.record.hip != 0) ++hipRecords[s.record.hip];
  auto deepSkyFile = readWholeFile(bundleFile("deepsky_search.bin"));
  auto cometFile = readWholeFile(bundleFile("cometsDataV2.bin"));
  ASSERT_TRUE(deepSkyFile && cometFile);

  using Entries = std::vector<std::pair<int64_t, std::string>>;
  auto entriesIn = [](const CatalogSearch& search, const std::string& section) {
    Entries entries;
    if (const Value* s = sectionNamed(search, section))
      for (const Value& e : (*s)["foundObjects"].array())
        entries.emplace_back(e["index"].toInteger(), e["name"].toString());
    return entries;
  };

  CatalogSearch search(bundleSources(kAll));
  Page page;
  search.setDelegate(&page);
  for (const char* q :
       {"Sir",      "a",      "alp",   "α",      "Alpha",  "bet Ori", "é",          "Orion", "M 31",
        "31",       "HD 487", "hd487", "HIP 99", "sao 12", "1",       "4294967295", "031",   "hd",
        "NGC 7000", "ic 4",   "pgc 1", "C/2020", "P/",     "halley",  "12a",        "Mizar", "HIP 95947"}) {
    const CatalogSearchQuery query(q);
    Entries starsExpected, deepSkyExpected, cometsExpected;
    // A text shared by records of one HIP number is one row, the first record's.
    std::set<std::pair<uint32_t, std::string>> listedOfHip;
    for (const Star& s : stars) {
      Entries rows;
      if (query.containedIn(s.record.designation)) rows.emplace_back(s.index, s.record.designation);
      if (query.prefixOf(s.record.name)) rows.emplace_back(s.index, s.record.name);
      for (std::string& n : query.starNumberNames({s.record.sao, s.record.hd, s.record.hip}))
        rows.emplace_back(s.index, std::move(n));
      for (auto& row : rows)
        if (hipRecords[s.record.hip] < 2 || listedOfHip.emplace(s.record.hip, row.second).second)
          starsExpected.push_back(std::move(row));
    }
    for (std::size_t i = 0; (i + 1) * DeepSkyRecord::kSize <= deepSkyFile->size(); ++i) {
      auto o = DeepSkyRecord::decode(
          std::span<const uint8_t>(*deepSkyFile).subspan(i * DeepSkyRecord::kSize, DeepSkyRecord::kSize));
      if (!o) continue;
      if (query.containedIn(o->name)) deepSkyExpected.emplace_back(i, o->name);
      for (auto [prefix, number] : query.deepSkyNumberMatches({o->messier, o->ngc, o->ic, o->pgc}))
        deepSkyExpected.emplace_back(i, prefix + std::to_string(number));
    }
    for (std::size_t i = 0; (i + 1) * CometV2::kSize <= cometFile->size(); ++i) {
      auto c = decodeCometV2(std::span<const uint8_t>(*cometFile).subspan(i * CometV2::kSize, CometV2::kSize));
      if (!c) break;
      if (query.designationMatches(c->code) || query.containedIn(c->name)) cometsExpected.emplace_back(i, c->code);
    }

    runSearch(search, page, q);
    EXPECT_EQ(entriesIn(search, localized("Stars")), starsExpected) << q;
    EXPECT_EQ(entriesIn(search, localized("Deep sky")), deepSkyExpected) << q;
    EXPECT_EQ(entriesIn(search, localized("Comets")), cometsExpected) << q;
  }
}

// The components of one Hipparcos star, stored as records that share its number (and, in
// files written before, its name and designation), are one row under each text they share;
// what tells them apart (their own SAO numbers) still gives a row each.
TEST(CatalogSearch, ComponentsOfOneHipparcosStarAreOneRow) {
  TemporaryFolder folder;
  const std::string path = folder.file("stars.bin");
  auto star = [](const char* name, const char* designation, uint32_t hip, uint32_t sao) {
    StarRecord r;
    r.name = name;
    r.designation = designation;
    r.hip = hip;
    r.sao = sao;
    return r.encode();
  };
  std::vector<uint8_t> bytes;
  for (const auto& record : {star("Mizar", "\xCE\xB6 UMa", 65378, 28737), star("Alcor", "g UMa", 65477, 28751),
                             star("Mizar", "\xCE\xB6 UMa", 65378, 28738), star("", "", 65378, 0)})
    bytes.insert(bytes.end(), record.begin(), record.end());
  writeFixture(path, bytes);
  CatalogSearch::Sources s;
  s.starsPath = [&] { return path; };
  s.onlineLookup = false;
  CatalogSearch search(s);
  Page page;
  search.setDelegate(&page);
  using Rows = std::vector<std::pair<int64_t, std::string>>;
  struct Case {
    const char* query;
    Rows rows;  // {record, name}
  };
  const Case cases[] = {
      {"Mizar", {{0, "Mizar"}}},
      {"\xCE\xB6", {{0, "\xCE\xB6 UMa"}}},
      {"HIP 65378", {{0, "HIP 65378"}}},
      {"SAO 2873", {{0, "SAO 28737"}, {2, "SAO 28738"}}},
      {"UMa", {{0, "\xCE\xB6 UMa"}, {1, "g UMa"}}},
  };
  for (const Case& c : cases) {
    runSearch(search, page, c.query);
    Rows rows;
    if (const Value* section = sectionNamed(search, localized("Stars")))
      for (const Value& e : (*section)["foundObjects"].array())
        rows.emplace_back(e["index"].toInteger(), e["name"].toString());
    EXPECT_EQ(rows, c.rows) << c.query;
  }
}

// A record file replaced while the search object lives (a new comet list) is
// read again; one that goes away gives no section.
TEST(CatalogSearch, ReplacedRecordFileIsReadAgain) {
  TemporaryFolder folder;
  const std::string path = folder.file("comets.bin");
  auto writeComets = [&](std::vector<const char*> codes, const std::string& to) {
    std::vector<uint8_t> bytes;
    for (const char* code : codes) {
      CometV2 c;
      c.code = code;
      std::vector<uint8_t> b = encodeCometV2(c);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    writeFixture(to, bytes);
  };
  CatalogSearch::Sources s;
  s.cometsPath = [&] { return path; };
  s.onlineLookup = false;
  CatalogSearch search(s);
  Page page;
  search.setDelegate(&page);
  const std::string comets = localized("Comets");

  writeComets({"C/2020 F3", "1P/Halley"}, path);
  runSearch(search, page, "C/2020");
  EXPECT_EQ(namesIn(search, comets), std::vector<std::string>{"C/2020 F3"});
  // Same size, other contents, moved over it as a finished download is.
  writeComets({"2P/Encke", "C/2020 F8"}, path + ".part");
  std::filesystem::rename(path + ".part", path);
  runSearch(search, page, "C/2020");
  EXPECT_EQ(namesIn(search, comets), std::vector<std::string>{"C/2020 F8"});
  // Replaced by a longer list under the same name.
  std::filesystem::remove(path);
  writeComets({"C/2020 A1", "C/2020 B2", "C/2021 A1"}, path);
  runSearch(search, page, "C/2020");
  EXPECT_EQ(namesIn(search, comets), (std::vector<std::string>{"C/2020 A1", "C/2020 B2"}));
  std::filesystem::remove(path);
  runSearch(search, page, "C/2020");
  EXPECT_EQ(sectionNamed(search, comets), nullptr);
}

TEST(CatalogSearch, AsteroidNamesAcrossIndexBlocks) {
  // 2500 sorted names; "CERESA…" fills the end of the first block and the start
  // of the second, whose index entry begins with the key of the query "Ceres".
  TemporaryFolder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 990; ++i) names.push_back("AAA" + std::to_string(100000 + i));
  for (int i = 0; i < 20; ++i) names.push_back("CERESA" + std::to_string(10 + i));
  for (int i = 0; i < 1490; ++i) names.push_back("ZZZ" + std::to_string(100000 + i));
  std::vector<uint8_t> records;
  for (const std::string& n : names) {
    Asteroid a;
    a.name = n;
    std::vector<uint8_t> b = encodeAsteroid(a);
    records.insert(records.end(), b.begin(), b.end());
  }
  writeFixture(folder.file("asteroids.bin"), records);
  writeFixture(folder.file("asteroidsIndex.bin"), encodeAsteroidIndex(names));

  CatalogSearch::Sources s;
  s.asteroidsPath = [&] { return folder.file("asteroids.bin"); };
  s.asteroidsIndexPath = [&] { return folder.file("asteroidsIndex.bin"); };
  s.onlineLookup = false;
  CatalogSearch search(s);
  Page page;
  search.setDelegate(&page);
  runSearch(search, page, "Ceres");
  std::vector<std::string> found = namesIn(search, localized("Asteroids"));
  EXPECT_EQ(found.size(), 20u);
  EXPECT_TRUE(has(found, "CERESA10"));
  EXPECT_TRUE(has(found, "CERESA29"));  // record 1009, in the second block
  // At most 50 entries.
  runSearch(search, page, "ZZZ1");
  EXPECT_EQ(namesIn(search, localized("Asteroids")).size(), CatalogSearch::kMaximumAsteroidEntries);
  // A damaged index (no whole entry) still leads to the first block.
  writeFixture(folder.file("asteroidsIndex.bin"), {'C', 'E'});
  runSearch(search, page, "AAA10000");
  EXPECT_EQ(namesIn(search, localized("Asteroids")).size(), 10u);
}

TEST_F(BundleSearch, NewSearchSupersedesTheRunningOne) {
  CatalogSearch search(bundleSources(kAll));
  Page page;
  search.setDelegate(&page);
  // Superseded in the middle of what it delivers (as its stars start arriving), from the
  // delegate: whatever the scan had already done by then, on a loaded machine all of it,
  // is dropped.
  bool superseded = false;
  page.onSection = [&](const std::string& name) {
    if (name != localized("Stars") || superseded) return;
    superseded = true;
    search.searchFor("Sirius");
  };
  search.searchFor("a");  // many entries in every file
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.completions > 0; }, 120.0));
  page.onSection = nullptr;
  RunLoop::main().runFor(0.3);  // anything the first search still had on its way
  EXPECT_TRUE(superseded);
  EXPECT_EQ(page.completions, 1);
  EXPECT_EQ(page.count("searching -"), 2);
  ASSERT_FALSE(search.searchedResults().empty());
  const CatalogSearchQuery sirius("sirius");
  for (const Value& section : search.searchedResults())
    for (const Value& e : section["foundObjects"].array())
      EXPECT_TRUE(sirius.containedIn(e["name"].toString())) << e["name"].toString();

  // Stopped: the completion still comes, once, and the later sections stay out.
  search.searchFor("a");
  search.stopSearching();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.completions == 2; }, 60.0));
  RunLoop::main().runFor(0.1);
  EXPECT_EQ(page.completions, 2);
  EXPECT_FALSE(search.isSearching());
  EXPECT_EQ(sectionNamed(search, localized("Asteroids")), nullptr);

  // However far the scan got before the stop (here, on a quiet machine, through every
  // file, its finds still on their way to the main loop), nothing joins the results.
  search.searchFor("a");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  search.stopSearching();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.completions == 3; }, 60.0));
  EXPECT_TRUE(search.searchedResults().empty());
}

TEST_F(BundleSearch, PageOrSearchGoneWhileScanning) {
  CatalogSearch search(bundleSources(kAll));
  auto page = std::make_unique<Page>();
  search.setDelegate(page.get());
  search.searchFor("a");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->count("searching " + localized("Stars")) == 1; }, 60.0));
  Page other;
  search.removeDelegate(&other);  // not the delegate: nothing changes
  EXPECT_EQ(search.delegate(), page.get());
  // The page goes away: it clears itself as delegate and is destroyed.
  search.removeDelegate(page.get());
  page.reset();
  EXPECT_EQ(search.delegate(), nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !search.isSearching(); }, 60.0));

  // The search object itself goes away in the middle of a scan.
  auto gone = std::make_unique<CatalogSearch>(bundleSources(kAll));
  Page watcher;
  gone->setDelegate(&watcher);
  gone->searchFor("a");
  RunLoop::main().runFor(0.05);
  gone.reset();
  const std::size_t heard = watcher.events.size();
  RunLoop::main().runFor(0.5);
  EXPECT_EQ(watcher.events.size(), heard);
}

// ---------------------------------------------------------------------------
// The online section.

namespace {

// A one-object answer of the script service (26 fields, ";"-separated).
std::string simbadAnswer(const std::string& identifier) {
  std::vector<std::string> f(26, "~");
  f[0] = identifier;
  f[1] = "G";
  f[2] = "G";
  f[3] = "Galaxy";
  for (int k = 6; k < 16; ++k) f[k] = std::to_string(k) + ".5";
  f[8] = "10.68470833";
  f[9] = "+41.26875000";
  f[18] = "0.0130";
  f[20] = "V=3.44 (mag):";
  f[23] = identifier + "\nNGC 224\n";
  f[25] = "~\n";
  std::string line;
  for (int k = 0; k < 26; ++k) line += (k ? ";" : "") + f[k];
  return "C.D.S.  -  SIMBAD4\n\n" + kSimbadDataMarker + line;
}

class OnlineSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/simbad/sim-script", [](const httplib::Request& req, httplib::Response& res) {
      const std::string script = req.get_param_value("script");
      if (script.find("query id M 31 \r") != std::string::npos)
        res.set_content(simbadAnswer("M  31"), "text/plain");
      else if (script.find("query id error") != std::string::npos)
        res.status = 500;
      else
        res.set_content("C.D.S.  -  SIMBAD4\n\n::error::::\n\n[3] Identifier not found\n", "text/plain");
    });
    server_.start();
    defaults_ = std::make_unique<UserDefaults>(folder_.file("defaults.plist"));
    settings_ = std::make_unique<SettingsManager>(*defaults_);
  }

  CatalogSearch::Sources sources() {
    CatalogSearch::Sources s;
    s.settings = settings_.get();
    s.simbadServer = server_.base();
    s.altAzOfJ2000 = [](double ra, double de) { return AltAz{static_cast<float>(de), static_cast<float>(ra)}; };
    return s;
  }

  LoopbackHttpServer server_;
  TemporaryFolder folder_;
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsManager> settings_;
};

Value storedResult(const std::string& identifier) {
  Value::Dictionary display{{"explainText", identifier}, {"name", identifier}};
  Value::Dictionary r{{"objectDisplay", Value(std::move(display))},
                      {"index", static_cast<int64_t>(CatalogSearch::nameCode(identifier))}};
  return Value(std::move(r));
}

}  // namespace

TEST_F(OnlineSearch, WebSectionFirstAndRemembered) {
  CatalogSearch::Sources s = sources();
  s.constellations = [] { return std::vector<CatalogSearch::ConstellationNames>{{7, "Ring M 31", "", ""}}; };
  CatalogSearch search(s);
  Page page;
  search.setDelegate(&page);
  // A local section too, so that "Web" must go before it.
  runSearch(search, page, "M 31");
  ASSERT_FALSE(search.searchedResults().empty());
  const Value& web = search.searchedResults()[0];
  EXPECT_EQ(web["sectionName"].string(), "Web");
  ASSERT_EQ(web["foundObjects"].size(), 1u);
  const Value& entry = web["foundObjects"][0];
  const int32_t code = CatalogSearch::nameCode("M  31");
  EXPECT_EQ(entry["objectKind"].string(), "W");
  EXPECT_EQ(entry["name"].string(), "M  31");
  EXPECT_EQ(entry["index"].toInteger(), static_cast<int64_t>(static_cast<uint32_t>(code)));
  EXPECT_TRUE(entry["visibleToObserver"].toBool());
  const Value& data = entry["simbadData"];
  EXPECT_EQ(data["index"].toInteger(), code);
  EXPECT_FLOAT_EQ(static_cast<float>(data["altitude"].toDouble()), static_cast<float>(data["declination"].toDouble()));
  EXPECT_FLOAT_EQ(static_cast<float>(data["azimuth"].toDouble()),
                  static_cast<float>(data["rightAscension"].toDouble()));
  EXPECT_NEAR(data["rightAscension"].toDouble() * 180 / M_PI, 10.6847, 1e-3);
  ASSERT_EQ(search.searchedResults().size(), 2u);
  EXPECT_EQ(search.searchedResults()[1]["sectionName"].string(), localized("Constellations"));

  Value stored = search.simbadObjectForIndex(static_cast<uint32_t>(code));
  EXPECT_EQ(stored, data);
  EXPECT_TRUE(search.simbadObjectForIndex(static_cast<uint32_t>(code) + 1).isNull());
  EXPECT_EQ(settings_->objectForKey(kSimbadSearches).array().size(), 1u);

  // Nothing found, or a failing service: no "Web" section, the search completes once.
  for (const char* q : {"unknown thing", "error"}) {
    const int before = page.completions;
    runSearch(search, page, q);
    RunLoop::main().runFor(0.05);
    EXPECT_EQ(page.completions, before + 1) << q;
    EXPECT_EQ(sectionNamed(search, "Web"), nullptr) << q;
  }
  EXPECT_EQ(search.simbadSearches().size(), 1u);
}

TEST_F(OnlineSearch, StoredResultsKeepTheNewestTwenty) {
  {
    CatalogSearch search(sources());
    for (int k = 0; k < 21; ++k) search.storeSimbadSearch(storedResult("object " + std::to_string(k)));
    ASSERT_EQ(search.simbadSearches().size(), 20u);
    EXPECT_EQ(search.simbadSearches().front()["objectDisplay"]["explainText"].string(), "object 20");
    EXPECT_EQ(search.simbadSearches().back()["objectDisplay"]["explainText"].string(), "object 1");
    search.storeSimbadSearch(storedResult("object 5"));  // found again: to the front, once
    ASSERT_EQ(search.simbadSearches().size(), 20u);
    EXPECT_EQ(search.simbadSearches().front()["objectDisplay"]["explainText"].string(), "object 5");
    EXPECT_EQ(search.simbadSearches()[6]["objectDisplay"]["explainText"].string(), "object 15");
  }
  // A new instance reads them back, newest first.
  CatalogSearch again(sources());
  ASSERT_EQ(again.simbadSearches().size(), 20u);
  EXPECT_EQ(again.simbadSearches().front()["objectDisplay"]["explainText"].string(), "object 5");
  EXPECT_FALSE(again.simbadObjectForIndex(static_cast<uint32_t>(CatalogSearch::nameCode("object 9"))).isNull());

  // A damaged stored value is ignored with a log line; entries without identifier are dropped.
  LogCapture log;
  settings_->setObject(kSimbadSearches, Value("garbage"));
  EXPECT_TRUE(CatalogSearch(sources()).simbadSearches().empty());
  settings_->setObject(kSimbadSearches, Value(Value::Array{Value(3), storedResult("kept")}));
  EXPECT_EQ(CatalogSearch(sources()).simbadSearches().size(), 1u);
  EXPECT_TRUE(log.contains("ignored"));
}
