// The satellites catalogue: its content files, the downloaded copy before the
// bundle's, and the index list checked against the elements file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>

#include "../ephemeris/SolarTestSupport.h"
#include "catalogues/SatellitesCatalog.h"
#include "formats/SatelliteRecord.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

std::vector<uint8_t> records(int count, const std::string& prefix) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    SatelliteRecord r;
    r.name = prefix + std::to_string(i);
    std::vector<uint8_t> b = r.encode();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

Value entry(const std::string& name, Value index) {
  Value::Dictionary d{{"name", Value(name)}};
  if (!index.isNull()) d.set("index", std::move(index));
  return Value(std::move(d));
}

}  // namespace

TEST(SatellitesCatalog, PathsPreferTheDownloadedCopy) {
  IsolatedFolders folders;
  EXPECT_FALSE(SatellitesCatalog::satelliteElementsPath());
  EXPECT_FALSE(SatellitesCatalog::satelliteIndexPath());
  EXPECT_FALSE(SatellitesCatalog::elementsDate());
  EXPECT_EQ(SatellitesCatalog::numberOfSatellites(), 0);

  writeBytes(folders.bundle() + "/satellitesElements.bin", records(4, "B"));
  writeList(folders.bundle() + "/satellitesIndex.xml", Value(Value::Dictionary{}));
  EXPECT_EQ(SatellitesCatalog::satelliteElementsPath(), folders.bundle() + "/satellitesElements.bin");
  EXPECT_EQ(SatellitesCatalog::satelliteIndexPath(), folders.bundle() + "/satellitesIndex.xml");
  EXPECT_EQ(SatellitesCatalog::numberOfSatellites(), 4);

  // A download is seen at once, without a new catalogue.
  std::vector<uint8_t> downloaded = records(3, "D");
  downloaded.resize(1000, 0);  // 1,000 bytes: three records and 232 bytes that make none
  const std::string repositoryFile = folders.repository() + "/satellitesElements.bin";
  writeBytes(repositoryFile, downloaded);
  EXPECT_EQ(SatellitesCatalog::satelliteElementsPath(), repositoryFile);
  EXPECT_EQ(SatellitesCatalog::numberOfSatellites(), 3);
  EXPECT_EQ(SatellitesCatalog::satelliteIndexPath(), folders.bundle() + "/satellitesIndex.xml");

  // The elements date is the file's modification date.
  struct timeval times[2] = {{1700000000, 0}, {1700000000, 500000}};
  ASSERT_EQ(::utimes(repositoryFile.c_str(), times), 0);
  ASSERT_TRUE(SatellitesCatalog::elementsDate());
  EXPECT_DOUBLE_EQ(*SatellitesCatalog::elementsDate(), 1700000000.5 - kUnixEpochOffset);

  // The shared catalogue's computer reads the same file.
  Value s = SatellitesCatalog::sharedCatalog().satellitesComputer().satellitesElementsForIndex(1);
  // The records have no element lines: no satellite, but the record was found.
  EXPECT_TRUE(s.isNull());
}

TEST(SatellitesCatalog, IndexEntriesPastTheRecordsAreDroppedWithALogLine) {
  IsolatedFolders folders;
  writeBytes(folders.bundle() + "/satellitesElements.bin", records(3, "S"));
  Value::Dictionary index;
  index.set("Brightest", Value(Value::Array{entry("S0", Value(0)), entry("S2", Value(2)), entry("Gone", Value(3))}));
  index.set("Weather", Value(Value::Array{entry("Lost", Value(17)), entry("Negative", Value(-1)),
                                          entry("NoIndex", Value()), entry("Text", Value("x"))}));
  index.set("GPS", Value(Value::Array{entry("S1", Value(1))}));
  writeList(folders.bundle() + "/satellitesIndex.xml", Value(std::move(index)));

  std::vector<std::string> lines;
  Value groups;
  {
    LogCapture log;
    groups = SatellitesCatalog::satellitesIndex();
    lines = log.lines();
  }

  ASSERT_TRUE(groups.isDictionary());
  EXPECT_EQ(groups.dictionary().keys(), (std::vector<std::string>{"Brightest", "GPS"}));
  ASSERT_EQ(groups["Brightest"].size(), 2u);
  EXPECT_EQ(groups["Brightest"][1]["name"].string(), "S2");
  EXPECT_EQ(groups["GPS"][0]["index"].toInteger(), 1);
  EXPECT_EQ(lines.size(), 5u);
  bool gone = false;
  for (const std::string& l : lines) gone = gone || l.find("\"Gone\"") != std::string::npos;
  EXPECT_TRUE(gone);

  // A list that is not a property list: a log line and no groups.
  writeBytes(folders.bundle() + "/satellitesIndex.xml", {'<', 'p', 'l'});
  EXPECT_EQ(SatellitesCatalog::satellitesIndex().size(), 0u);
  std::filesystem::remove(folders.bundle() + "/satellitesIndex.xml");
  EXPECT_TRUE(SatellitesCatalog::satellitesIndex().isDictionary());
}
