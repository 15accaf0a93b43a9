// Look-up of data files: the downloaded copy first, then the bundle's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/CentralProductManager.h"
#include "platform/foundation/Paths.h"
#include "services/ResourceFiles.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

// A temporary folder holding "home" and "bundle", both installed in Paths.
struct Folders {
  velmora::testing::TemporaryFolder folder{"content"};
  const std::string& root = folder.path();
  Folders() {
    Paths::setHome(root + "/home");
    Paths::setBundle(root + "/bundle");
    // Nothing leaves the machine: the shop is a closed loopback port.
    setProductsShopURL("http://127.0.0.1:9/shop");
    std::filesystem::create_directories(root + "/bundle");
  }
  ~Folders() {
    Paths::setHome("");
    Paths::setBundle("");
    setProductsShopURL(std::nullopt);
  }
  void touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }
};

}  // namespace

TEST(ExtensionsProductManager, DownloadedCopyFirstThenBundle) {
  Folders f;
  ExtensionsProductManager& m = CentralProductManager::sharedManager().extensionsProductManager();
  EXPECT_EQ(&m, &CentralProductManager::sharedManager().extensionsProductManager());
  // Extension files lie in their manager's folder of the repository, and the textures
  // are looked up there too.
  EXPECT_EQ(m.filesRepositoryFolder(), f.root + "/home/Caches/FilesRepository/ExtensionsFolder");
  EXPECT_EQ(ResourceFiles::filesRepositoryFolder(), m.filesRepositoryFolder());
  EXPECT_FALSE(m.pathForResource("cometsDataV2", "bin"));
  f.touch(f.root + "/bundle/cometsDataV2.bin");
  EXPECT_EQ(m.pathForResource("cometsDataV2", "bin"), f.root + "/bundle/cometsDataV2.bin");
  f.touch(f.root + "/home/Caches/FilesRepository/ExtensionsFolder/cometsDataV2.bin");
  EXPECT_EQ(m.pathForResource("cometsDataV2", "bin"),
            f.root + "/home/Caches/FilesRepository/ExtensionsFolder/cometsDataV2.bin");
  EXPECT_EQ(m.pathForResource("cometsDataV2.bin"), m.pathForResource("cometsDataV2", "bin"));
  // A folder of that name is not a file; names cannot leave the folders.
  std::filesystem::create_directories(f.root + "/bundle/folder.xml");
  EXPECT_FALSE(m.pathForResource("folder", "xml"));
  EXPECT_FALSE(m.pathForResource("../bundle/cometsDataV2.bin"));
  EXPECT_FALSE(m.pathForResource(""));

  EXPECT_EQ(m.asteroidsResourcesFolder(), f.root + "/bundle");
  m.setAsteroidsProductFolder(f.root + "/asteroids");
  EXPECT_EQ(m.asteroidsResourcesFolder(), f.root + "/asteroids");
  m.setAsteroidsProductFolder(std::nullopt);
  m.requestProducts();
}
