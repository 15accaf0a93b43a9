// A headless run on the default device (a tablet): the find icon opens the tablet's
// catalogue menu, which takes its three modes as a user opens lists and objects, and the
// screenshot shows it over the sky map.
#include <cstdlib>
#include <filesystem>

#include "AppTestSupport.h"
#include "browser/CatalogBestObjectsListView.h"
#include "browser/CatalogsMenuIPad.h"
#include "platform/graphics/Image.h"
#include "platform/host/Host.h"

namespace velmora::testing {
namespace {

// An object page as the menu meets one: a detailed page, or the Sun's page from the root.
class HeadlessObjectPage : public CatalogsMenuContent {
 public:
  HeadlessObjectPage() : CatalogsMenuContent("HeadlessObjectPage") {
    setIsObjectDetailedView(true);
    setTitle("Object");
  }
};

using CatalogMenuHeadlessTest = AppFixture;

TEST_F(CatalogMenuHeadlessTest, TheFindIconOpensTheTabletMenuInItsThreeModes) {
  host::HostOptions options;
  options.headless = true;
  options.screenshot = home.file("catalogue.png");
  CatalogsMenuIPad* menu = nullptr;
  int modes[4] = {0, 0, 0, 0};
  ASSERT_EQ(host::runHeadless(options,
                              [&] {
                                MainViewController& controller = launch();
                                ASSERT_TRUE(pressMenuIcon(controller, MenuManager::kFindIconTag));
                                turn();
                                menu =
                                    dynamic_cast<CatalogsMenuIPad*>(controller.menuManager()->menuContainer().menu());
                                ASSERT_NE(menu, nullptr);
                                auto settle = [&] {
                                  for (int i = 0; i < 14; ++i) {
                                    clock->advance(0.05);
                                    turn();
                                  }
                                };
                                settle();
                                modes[0] = menu->mode();
                                menu->pushObjectContent(std::make_shared<HeadlessObjectPage>());
                                settle();
                                modes[1] = menu->mode();
                                // Back to the lists, then the Sun from the root list.
                                menu->backButtonPressed();
                                settle();
                                menu->pushObjectContentFromRoot(std::make_shared<HeadlessObjectPage>());
                                settle();
                                modes[2] = menu->mode();
                                // Back to a list: tonight's page, as the screenshot shows it.
                                menu->pushContentView(std::make_shared<CatalogBestObjectsListView>());
                                settle();
                                modes[3] = menu->mode();
                              }),
            0);
  EXPECT_EQ(modes[0], 1);
  EXPECT_EQ(modes[1], 2);
  EXPECT_EQ(modes[2], 3);
  EXPECT_EQ(modes[3], 1);  // a list pushed in mode 3
  auto image = graphics::Image::load(options.screenshot);
  ASSERT_NE(image, nullptr);
  if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(options.screenshot, std::string(keep) + "/catalogue-menu.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace velmora::testing
