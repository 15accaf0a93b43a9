// The stories as a user meets them on a new home with no content server: the stories
// menu, opened as `--story-shop orion` opens it, lists the program's own stories, and
// the sample story's "Play" opens the reader, which plays it.
#include "AppTestSupport.h"
#include "content/CentralProductManager.h"
#include "menus/MapOverlay.h"
#include "menus/MenuManager.h"
#include "platform/host/Host.h"
#include "reader/BookReader.h"
#include "shopmenus/StoriesMenu.h"

namespace velmora::testing {
namespace {

using StoriesAppTest = AppFixture;

TEST_F(StoriesAppTest, ANewHomeWithoutAServerListsTheSampleStoryAndPlaysIt) {
  host::HostOptions options;
  options.headless = true;
  options.screenshot = home.file("story.png");
  bool played = false;
  ASSERT_EQ(host::runHeadless(
                options,
                [&] {
                  MainViewController& controller = launch();
                  NotificationCenter::defaultCenter().post(STORY_SHOP_DISPLAY_REQUEST, nullptr,
                                                           Value(Value::Dictionary{{"reference", Value("orion")}}));
                  turn();
                  auto* menu = dynamic_cast<StoriesMenu*>(controller.menuManager()->menuContainer().menu());
                  ASSERT_NE(menu, nullptr);
                  // The list request fails (nothing answers on the content server's address).
                  Product* orion = nullptr;
                  for (int i = 0; i < 400 && !orion; ++i) {
                    advance(0.05);
                    RunLoop::main().runFor(0.01);
                    for (Product* p : menu->products())
                      if (p->identifier() == "com.velmora.stories.orion") orion = p;
                  }
                  ASSERT_NE(orion, nullptr) << "the sample story is listed";
                  EXPECT_EQ(orion->productState(), 3) << "installed whole";
                  EXPECT_FALSE(menu->tableView().isHidden()) << "a list, not only the failure's message";

                  orion->productButtonhasBeenTouched();  // "Play"
                  turn();
                  BookReader* reader = BookReader::shown();
                  ASSERT_NE(reader, nullptr);
                  ASSERT_NE(reader->bookReaderModeView(), nullptr);
                  reader->bookReaderModeView()->couchModeButtonPressed();
                  reader->bookReaderModeView()->playButtonPressed();
                  advance(1.0);
                  EXPECT_EQ(reader->state(), BookReader::kPlaying);
                  EXPECT_EQ(reader->playedParagraphIndex(), 0);
                  played = reader->isPlaying();
                }),
            0);
  EXPECT_TRUE(played);
}

}  // namespace
}  // namespace velmora::testing
