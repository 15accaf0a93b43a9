#include <gtest/gtest.h>

#include <cstdlib>

#include "services/ContentServer.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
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

// A first run names no server: its requests to the built-in address fail, which is no
// fault to report request by request, but one plain line says why nothing comes.
TEST(ContentServerTest, FailuresAtTheBuiltInAddressAreExpectedOnlyWhileNoServerIsNamed) {
  testing::TemporaryHome home("content-server-notice");
  SettingsManager& settings = SettingsManager::sharedManager();
  settings.removeObjectForKey(kContentServerSettingsKey);
  unsetenv("VELMORA_CONTENT_SERVER");
  resetContentServerNotice();
  testing::LogCapture log;
  const std::string towns = std::string(kDefaultContentServer) + "cities.php?latitude=1.0&longitude=2.0";
  const std::string shop = std::string(kDefaultContentServer) + "velmora2FileServer/velmora2ShopQueryWithCache.php";

  EXPECT_FALSE(contentServerIsNamed());
  EXPECT_TRUE(isExpectedContentServerFailure(towns));
  EXPECT_TRUE(isExpectedContentServerFailure(shop));
  EXPECT_TRUE(isExpectedContentServerFailure(towns));
  ASSERT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_TRUE(log.contains("No content server is set (VELMORA_CONTENT_SERVER)"));

  // Other addresses, even a port that merely starts like the built-in one, are real failures.
  for (const char* other : {"http://127.0.0.1:87001/cities.php", "http://127.0.0.1:8701/cities.php",
                            "https://127.0.0.1:8700/cities.php", "http://mirror.example.net/cities.php"})
    EXPECT_FALSE(isExpectedContentServerFailure(other)) << other;

  // A named server, even at the built-in address, is expected to answer: its failures count.
  setenv("VELMORA_CONTENT_SERVER", "127.0.0.1:8700", 1);
  EXPECT_TRUE(contentServerIsNamed());
  EXPECT_FALSE(isExpectedContentServerFailure(towns));
  unsetenv("VELMORA_CONTENT_SERVER");
  settings.setObject(kContentServerSettingsKey, Value(kDefaultContentServer));
  EXPECT_TRUE(contentServerIsNamed());
  EXPECT_FALSE(isExpectedContentServerFailure(shop));
  settings.setObject(kContentServerSettingsKey, Value(" "));
  EXPECT_FALSE(contentServerIsNamed());
  EXPECT_TRUE(isExpectedContentServerFailure(shop));
  EXPECT_EQ(log.lines().size(), 1u) << log.text();

  resetContentServerNotice();
  EXPECT_TRUE(isExpectedContentServerFailure(shop));
  EXPECT_EQ(log.count("No content server is set"), 2u);
  settings.removeObjectForKey(kContentServerSettingsKey);
}

}  // namespace
}  // namespace velmora
