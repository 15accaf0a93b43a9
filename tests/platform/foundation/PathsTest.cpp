#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

TEST(Paths, HomeFollowsOverrideThenEnvironmentThenXdgThenHome) {
  testing::TemporaryFolder folder("paths");
  const std::string& root = folder.path();
  ::setenv("HOME", (root + "/h").c_str(), 1);
  ::unsetenv("VELMORA_HOME");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::home(), root + "/h/.local/share/velmora");
  ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  EXPECT_EQ(Paths::home(), root + "/xdg/velmora");
  ::setenv("VELMORA_HOME", (root + "/env").c_str(), 1);
  EXPECT_EQ(Paths::home(), root + "/env");
  Paths::setHome(root + "/cli");
  EXPECT_EQ(Paths::home(), root + "/cli");
  EXPECT_EQ(Paths::preferences(), root + "/cli/Library/Preferences");
  EXPECT_EQ(Paths::caches(), root + "/cli/Caches");
  EXPECT_EQ(Paths::documents(), root + "/cli/Documents");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/cli/Library/Preferences"));
  Paths::setHome("");
  EXPECT_EQ(Paths::home(), root + "/env");
}

TEST(Paths, CommandLineOptionsAreTakenOut) {
  testing::TemporaryFolder folder("paths-cli");
  const std::string& root = folder.path();
  std::vector<std::string> args = {"velmora",   "--home", root + "/home", "--headless", "--bundle=" + root + "/bundle",
                                   "--seconds", "3"};
  EXPECT_TRUE(Paths::applyArguments(args));
  EXPECT_EQ(args, (std::vector<std::string>{"velmora", "--headless", "--seconds", "3"}));
  EXPECT_EQ(Paths::home(), root + "/home");
  EXPECT_EQ(Paths::bundle(), root + "/bundle");
  std::filesystem::create_directories(root + "/bundle");
  {
    FILE* f = std::fopen((root + "/bundle/latLon.xml").c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(Paths::bundleResource("latLon.xml"), root + "/bundle/latLon.xml");
  EXPECT_EQ(Paths::bundleResource("missing.xml"), "");
  std::vector<std::string> bad = {"velmora", "--home"};
  EXPECT_FALSE(Paths::applyArguments(bad));
}

}  // namespace
}  // namespace velmora
