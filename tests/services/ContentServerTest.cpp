#include <gtest/gtest.h>

#include <cstdlib>

#include "services/ContentServer.h"
#include "services/SettingsManager.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

TEST(ContentServerTest, EnvironmentThenSettingThenDefault) {
  testing::TemporaryHome home("content-server");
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
}

}  // namespace
}  // namespace velmora
