/*
 * Checks text lookup by writing small property lists into a temporary bundle, pointing Paths at it
 * and calling localized(). The steps build on one another: the first lookups fill the cache, the
 * table is then rewritten on disk, and clearing the cache lets four threads read the new text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;

TEST(Localized, ReadsTheBundlesTablesAndFallsBackToTheKey) {
  testing::TemporaryFolder folder("bundle");
  const std::string& bundle = folder.path();
  fs::create_directories(bundle + "/en");
  std::ofstream(bundle + "/en/Localizable.strings.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Geolocation disabled</key><string>Geolocation disabled</string>
  <key>NIGHT_VISION</key><string>Vision de nuit</string>
  <key>NUMBER</key><integer>3</integer>
</dict></plist>)";
  // Cut off before its closing tags, so the table cannot be parsed and a lookup in it gives back
  // the key.
  std::ofstream(bundle + "/en/Broken.strings.xml") << "<plist><dict><key>x</key>";
  Paths::setBundle(bundle);
  testing::LogCapture log;

  EXPECT_EQ(localized("NIGHT_VISION"), "Vision de nuit");
  EXPECT_EQ(localized("Geolocation disabled"), "Geolocation disabled");
  EXPECT_EQ(localized("MISSING_KEY"), "MISSING_KEY");
  EXPECT_EQ(localized("NUMBER"), "NUMBER");  // not a string
  EXPECT_EQ(localized("x", "Broken"), "x");
  EXPECT_EQ(localized("x", "Absent"), "x");
  EXPECT_EQ(localized("y", "Absent"), "y");  // logged once per table
  // One line for Broken and one for Absent; MISSING_KEY and NUMBER log nothing, as their table was
  // read.
  EXPECT_EQ(log.lines().size(), 2u);

  // Cached: a change on disk shows only after the cache is cleared.
  std::ofstream(bundle + "/en/Localizable.strings.xml")
      << "<plist><dict><key>NIGHT_VISION</key><string>Night vision</string></dict></plist>";
  EXPECT_EQ(localized("NIGHT_VISION"), "Vision de nuit");
  clearLocalizedCache();
  // From several threads at once.
  std::vector<std::thread> threads;
  // Sized before the threads start, so each writes an element of its own and nothing reallocates
  // under them.
  std::vector<std::string> results(4);
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { results[i] = localized("NIGHT_VISION"); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "Night vision");
}

}  // namespace
}  // namespace velmora
