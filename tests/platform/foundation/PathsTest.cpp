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
  Paths::setHome("");  // no override: the chain from the environment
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
  // A missing or empty value is refused: it would quietly mean the default folder.
  for (std::vector<std::string> bad : {std::vector<std::string>{"velmora", "--home"},
                                       {"velmora", "--home", ""},
                                       {"velmora", "--home="},
                                       {"velmora", "--bundle", ""}}) {
    EXPECT_FALSE(Paths::applyArguments(bad)) << bad.back();
    EXPECT_EQ(Paths::home(), root + "/home");
    EXPECT_EQ(Paths::bundle(), root + "/bundle");
  }
  Paths::setHome("");
  Paths::setBundle("");
}

TEST(Paths, ABundleFolderThatIsMissingEmptyOrAFileIsNamed) {
  testing::TemporaryFolder folder("paths-bundle");
  const std::string& root = folder.path();
  std::filesystem::create_directories(root + "/empty");
  std::filesystem::create_directories(root + "/damaged");
  std::FILE* f = std::fopen((root + "/damaged/latLon.xml").c_str(), "w");
  std::fclose(f);
  f = std::fopen((root + "/file").c_str(), "w");
  std::fclose(f);
  struct Case {
    std::string folder;
    const char* problem;  // "" when usable
  } cases[] = {{root + "/absent", "does not exist"},
               {root + "/empty", "is empty"},
               {root + "/file", "is not a folder"},
               {root + "/damaged", ""}};
  for (const Case& c : cases) {
    Paths::setBundle(c.folder);
    std::string problem = Paths::bundleProblem();
    if (*c.problem == 0)
      EXPECT_EQ(problem, "") << c.folder;
    else
      EXPECT_EQ(problem, c.folder + " " + c.problem);
  }
  Paths::setBundle("");
}

}  // namespace
}  // namespace velmora
