// Zone files of the system's zone folder that the program must not trust: a damaged file,
// a pipe or a device at a zone's name is set aside with one log line and the zone keeps
// ICU's rules; a sound file, or a link to one, is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/foundation/TimeZone.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

// 2026-07-01 00:00 UTC: Paris at +2 h by any rules; Mexico City at -6 h by the system's
// files (ICU's own copy still says -5 h).
constexpr Date kJulyFirst2026 = 804556800.0;

std::string systemZoneFile(const char* name) {
  std::ifstream in(std::string("/usr/share/zoneinfo/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A first-version header (magic, version, 15 reserved bytes, six big-endian counts)
// claiming 2^31-1 transitions, types and characters, each type with its two flags: the
// zone library would size a buffer of 28 GiB from it.
std::string hugeCountsHeader() {
  constexpr uint32_t kHuge = 0x7fffffff;
  std::string h = "TZif" + std::string(16, '\0');
  for (uint32_t count : {kHuge, kHuge, 0u, kHuge, kHuge, kHuge})
    for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<char>(count >> shift & 0xff));
  return h;
}

// Sets TZDIR to a folder of its own for the test's life; each case needs its own folder,
// as a zone file is read once per process.
struct ZoneFolder {
  testing::TemporaryFolder folder{"zone files"};
  ZoneFolder() {
    std::filesystem::create_directories(folder.file("Europe"));
    ::setenv("TZDIR", folder.path().c_str(), 1);
  }
  ~ZoneFolder() { ::unsetenv("TZDIR"); }
  std::string paris() const { return folder.file("Europe/Paris"); }
};

TEST(SystemZoneFiles, DamagedZoneFilesAreRefusedWithOneLineAndIcuRulesKept) {
  const std::string real = systemZoneFile("Europe/Paris");
  ASSERT_GT(real.size(), 1000u) << "the system's Europe/Paris";
  ASSERT_EQ(real.back(), '\n');
  // The real file with its second header's transition count raised by 256: its blocks
  // then end beyond the file.
  std::string countsBeyond = real;
  const std::size_t second = real.find("TZif", 4);
  ASSERT_NE(second, std::string::npos);
  countsBeyond[second + 34] = static_cast<char>(countsBeyond[second + 34] + 1);
  struct Case {
    const char* name;
    const char* reason;  // in the log line
    std::function<void(const ZoneFolder&)> make;
  } cases[] = {
      {"a header claiming 2^31-1 of everything", "more than its 44 bytes hold",
       [](const ZoneFolder& z) { z.folder.write("Europe/Paris", hugeCountsHeader()); }},
      {"counts beyond the file's size", "more than its",
       [&](const ZoneFolder& z) { z.folder.write("Europe/Paris", countsBeyond); }},
      {"the file cut short", "more than its",
       [&](const ZoneFolder& z) { z.folder.write("Europe/Paris", real.substr(0, real.size() / 2)); }},
      {"a rule line without its end", "rule line has no end",
       [&](const ZoneFolder& z) { z.folder.write("Europe/Paris", real.substr(0, real.size() - 1)); }},
      {"a gigabyte file whose rule line has no end (sparse)", "more than a zone file holds",
       [&](const ZoneFolder& z) {
         z.folder.write("Europe/Paris", real.substr(0, real.size() - 1));
         std::filesystem::resize_file(z.paris(), 1ull << 30);
       }},
      {"a pipe nobody writes into", "not a regular file",
       [](const ZoneFolder& z) { ASSERT_EQ(::mkfifo(z.paris().c_str(), 0600), 0); }},
      {"a link to a pipe", "not a regular file",
       [](const ZoneFolder& z) {
         ASSERT_EQ(::mkfifo(z.folder.file("pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink("../pipe", z.paris());
       }},
      {"a link to an endless device", "not a regular file",
       [](const ZoneFolder& z) { std::filesystem::create_symlink("/dev/zero", z.paris()); }},
      {"a folder", "not a regular file", [](const ZoneFolder& z) { std::filesystem::create_directory(z.paris()); }},
      {"no zone file at all", "not a zone file",
       [](const ZoneFolder& z) { z.folder.write("Europe/Paris", "Paris is UTC+1\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoneFolder zones;
    c.make(zones);
    testing::LogCapture log;
    for (int i = 0; i < 2; ++i) {
      std::optional<TimeZone> paris = TimeZone::named("Europe/Paris");
      ASSERT_TRUE(paris);
      EXPECT_EQ(paris->secondsFromGMT(kJulyFirst2026), 7200);
      EXPECT_EQ(paris->daylightSavingTimeOffset(kJulyFirst2026), 3600);
    }
    EXPECT_EQ(log.count("zone file of Europe/Paris"), 1u) << log.text();
    EXPECT_TRUE(log.contains(c.reason)) << log.text();
    EXPECT_FALSE(log.contains("no zone files")) << log.text();
  }
}

// The bytes read are the ones given to the zone library: a sound file at the zone's name,
// or a link to one as the database's own links are, is read whole (here Mexico City's
// rules under Paris's name, which ICU's copy would not give).
TEST(SystemZoneFiles, SoundZoneFilesAndLinksToThemAreRead) {
  const std::string mexico = systemZoneFile("America/Mexico_City");
  ASSERT_GT(mexico.size(), 500u);
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    ZoneFolder zones;
    zones.folder.write("Mexico", mexico);
    if (link)
      std::filesystem::create_symlink("../Mexico", zones.paris());
    else
      zones.folder.write("Europe/Paris", mexico);
    testing::LogCapture log;
    std::optional<TimeZone> zone = TimeZone::named("Europe/Paris");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->secondsFromGMT(kJulyFirst2026), -6 * 3600);
    EXPECT_EQ(zone->abbreviation(kJulyFirst2026), "CST");
    EXPECT_FALSE(log.contains("time zones")) << log.text();
  }
  // And the system's own folder still serves.
  std::optional<TimeZone> paris = TimeZone::named("Europe/Paris");
  ASSERT_TRUE(paris);
  EXPECT_EQ(paris->abbreviation(kJulyFirst2026), "CEST");
  EXPECT_EQ(TimeZone::named("America/Mexico_City")->secondsFromGMT(kJulyFirst2026), -6 * 3600);
}

}  // namespace
}  // namespace velmora
