// From an object page to the mount: the telescope button of a star's go-to row wakes up
// when a mount answers, sends the star's place of date as the mount's goto, and dims
// again when the link goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "MountSimulator.h"
#include "catalogues/CatalogPlace.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "platform/ui/Screen.h"

namespace velmora {
namespace {

// The angle, in turns, of a NexStar precise position field ("RRRRRRRR" or "RRRR" in hex).
double starPageTurns(const std::string& hex) {
  return std::strtoul(hex.c_str(), nullptr, 16) / std::pow(16.0, hex.size());
}

class StarPageTelescopeTest : public testing::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  }
  testing::NexStarMount mount_;
};

TEST_F(StarPageTelescopeTest, AConnectedMountTakesTheStarsPlaceOfDateFromItsPage) {
  CoordinatesDetailedView coordinates;
  const double ra = 4.87, de = 0.677;  // Vega, J2000
  Value::Dictionary vega;
  vega.set("kind", "S");
  vega.set("rightAscension", ra);
  vega.set("declination", de);
  coordinates.setObject(Value(std::move(vega)));
  ui::Button& button = *coordinates.gotoActionButton()->telescopeControlButton();
  EXPECT_EQ(button.alpha(), 0.3);

  WifiSerialConnection& link = makeLink(mount_, 0);
  ASSERT_TRUE(connectAndConfirm(link));
  ASSERT_TRUE(until([&] { return button.alpha() == 1; })) << "the row follows the mount's answer";

  const std::size_t before = mount_.commands().size();
  button.sendActionsForControlEvents(ui::kTouchDown);
  ASSERT_TRUE(until([&] {
    for (std::size_t i = before; i < mount_.commands().size(); ++i)
      if (mount_.commands()[i].rfind('R', 0) == 0) return true;
    return false;
  }));
  std::string gotoCommand;
  for (std::size_t i = before; i < mount_.commands().size(); ++i)
    if (mount_.commands()[i].rfind('R', 0) == 0) gotoCommand = mount_.commands()[i];
  const std::size_t comma = gotoCommand.find(',');
  ASSERT_NE(comma, std::string::npos) << gotoCommand;
  const RaDec ofDate = CatalogPlace::shared().toDate(ra, de);
  double sentRa = starPageTurns(gotoCommand.substr(1, comma - 1)) * 2 * M_PI;
  double sentDe = starPageTurns(gotoCommand.substr(comma + 1)) * 2 * M_PI;
  if (sentDe > M_PI) sentDe -= 2 * M_PI;
  // The place of date, not the catalogue's (they differ by about 0.3 degrees in 2026),
  // within the field's step.
  // (Right ascensions compared a whole turn apart or not: the place of date reads -pi..pi.)
  EXPECT_NEAR(std::remainder(sentRa - ofDate.ra, 2 * M_PI), 0, 2e-4) << gotoCommand;
  EXPECT_NEAR(sentDe, ofDate.de, 2e-4) << gotoCommand;
  EXPECT_GT(std::fabs(std::remainder(sentRa - ra, 2 * M_PI)), 1e-3) << "the J2000 place was sent";

  link.disconnect();
  ASSERT_TRUE(until([&] { return button.alpha() == 0.3; })) << "a closed link dims the button";
}

}  // namespace
}  // namespace velmora
