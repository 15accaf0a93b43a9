#include "services/ContentServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "services/SettingsManager.h"
#include "platform/foundation/Paths.h"

namespace velmora {
namespace {

TEST(ContentServerTest, EnvironmentThenSettingThenDefault) {
  auto home = std::filesystem::temp_directory_path() / ("velmora-content-server-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  Paths::setHome(home.string());
  unsetenv("VELMORA_CONTENT_SERVER");
  EXPECT_EQ(contentServerBaseURL(), kDefaultContentServer);
  EXPECT_EQ(contentServerURL("cities.php"), std::string(kDefaultContentServer) + "cities.php");

  SettingsManager::sharedManager().setObject(kContentServerSettingsKey, Value("mirror.example.net:8080/velmora"));
  EXPECT_EQ(contentServerURL("/cities.php"), "http://mirror.example.net:8080/velmora/cities.php");

  setenv("VELMORA_CONTENT_SERVER", " https://127.0.0.1:9/ ", 1);
  EXPECT_EQ(contentServerBaseURL(), "https://127.0.0.1:9/");
  setenv("VELMORA_CONTENT_SERVER", "", 1);  // empty: as if unset
  EXPECT_EQ(contentServerBaseURL(), "http://mirror.example.net:8080/velmora/");
  unsetenv("VELMORA_CONTENT_SERVER");
  std::error_code ignored;  // the settings may still be flushing to disk
  std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace velmora
