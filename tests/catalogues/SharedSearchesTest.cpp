// The two searches as the program reaches them: over the shared catalogues, the
// bundle and the settings of a fresh home (each test runs in its own process, so
// the singletons start here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CatalogTestSupport.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/RootCatalog.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

class SharedSearches : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(VELMORA_BUNDLE_DIR) + "/cometsDataV2.bin"))
        << "no bundle at " << VELMORA_BUNDLE_DIR;
    Paths::setHome(home_.path());
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    // No look-up leaves the machine: a port nothing listens on refuses it at once.
    ::setenv("VELMORA_SIMBAD_SERVER", "http://127.0.0.1:9", 1);
  }
  TemporaryFolder home_;
  FixedMapTime time_{k2026Dec12};
};

struct Completion : CatalogSearchDelegate {
  void catalogSearchIsNowSearching(const std::optional<std::string>&) override {}
  void catalogSearchHasUpdated() override {}
  void catalogSearchIsComplete() override { ++completions; }
  int completions = 0;
};

}  // namespace

TEST_F(SharedSearches, DisplayedCometIsTouchedAndFoundByName) {
  CometCatalog& comets = CometCatalog::sharedCatalog();
  comets.setDisplayedCometIndex(0);
  ASSERT_EQ(comets.displayedCometIndex(), 0);
  Value comet = comets.cometForIndex(0);
  ASSERT_FALSE(comet.isNull());

  char kind = '?';
  Value touched = RootCatalog::sharedCatalog().touchedObjectForRightAscension(
      static_cast<float>(comet["rightAscension"].toDouble()), static_cast<float>(comet["declination"].toDouble()),
      &kind);
  EXPECT_EQ(kind, 'K');
  EXPECT_EQ(touched["code"].toString(), comet["code"].toString());

  CatalogSearch& search = CatalogSearch::sharedCatalog();
  Completion page;
  search.setDelegate(&page);
  search.searchFor(comet["name"].toString());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.completions == 1; }, 120.0));
  bool found = false;
  for (const Value& section : search.searchedResults())
    if (section["sectionName"].toString() == localized("Comets"))
      for (const Value& e : section["foundObjects"].array())
        found = found || (e["index"].toInteger() == 0 && e["name"].toString() == comet["code"].toString());
  EXPECT_TRUE(found);
  search.removeDelegate(&page);
}
