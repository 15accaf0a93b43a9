#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TemporaryFolder.h"
#include "telescope/ConnectionManager.h"

namespace velmora {
namespace {

std::string managerLogText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConnectionManagerTest, TheDebugLogKeepsItsNewestPartOncePastTheLimit) {
  testing::TemporaryHome home("manager");
  ConnectionManager& manager = ConnectionManager::sharedManager();
  const std::string& path = manager.debugLogPath();
  ASSERT_FALSE(path.empty());
  manager.addToDebugLog("x");
  std::uintmax_t line = std::filesystem::file_size(path);  // "hh:mm: x\n"
  {
    std::ofstream fill(path, std::ios::binary | std::ios::trunc);
    fill << std::string(ConnectionManager::kDebugLogLimit - line, 'a');
  }
  manager.addToDebugLog("x");
  EXPECT_EQ(std::filesystem::file_size(path), ConnectionManager::kDebugLogLimit) << "exactly at the limit: kept";
  manager.addToDebugLog("newest");
  std::string text = managerLogText(path);
  EXPECT_EQ(text.size(), ConnectionManager::kDebugLogKept);
  EXPECT_EQ(text.substr(text.size() - 9), ": newest\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).replace_filename("temp.txt")));
}

TEST(ConnectionManagerTest, WithoutALinkCommandsDoNothingAndQuestionsAnswerNo) {
  testing::TemporaryHome home("manager");
  ConnectionManager& manager = ConnectionManager::sharedManager();
  manager.gotoRightAscension(1, 1, "Undefined", 50);
  manager.startSlewing(0);
  manager.stopSlewingAllDirections();
  EXPECT_EQ(manager.activeConnection(), nullptr);
  EXPECT_EQ(manager.slewRate(), 3);
  EXPECT_FALSE(manager.telescopeIsConnected());
  EXPECT_FALSE(manager.canControlTelescope());
  EXPECT_FALSE(manager.canSetPositionAndTime());
}

}  // namespace
}  // namespace velmora
