// The product button shows its product's state and lets only a useful touch through;
// the progress ring shows a percentage or a warning; both turn red in night vision.
#include <gtest/gtest.h>

#include "ProductsTestSupport.h"
#include "content/ExtensionsProductManager.h"
#include "content/ProductButton.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"

using namespace velmora;

namespace {

// A product whose states the test sets, counting the touches that reach it.
class ButtonTestProduct : public Product {
 public:
  explicit ButtonTestProduct(ProductManager& manager) : Product(manager) {}
  std::string kind() const override { return "TestPackage"; }
  void set(int transition, int state, int version, int shop, float progress = 0.5f) {
    productTransitionStatus_ = transition;
    productState_ = state;
    productVersionStatus_ = version;
    productShopState_ = shop;
    progress_ = progress;
    tellButton();
  }
  float downloadProgress() const override { return progress_; }
  void productButtonhasBeenTouched() override { ++touches; }
  int touches = 0;

 private:
  float progress_ = 0;
};

bool isRedOnly(graphics::Color c) { return c.red > 0 && c.green == 0 && c.blue == 0; }

class ProductButtonTest : public ::testing::Test {
 protected:
  ~ProductButtonTest() override { MenuAppearanceProxy::proxy().setNightVision(false); }
  void touch(ui::Control& button) { button.touchesBegan({}, ui::Event(0, {})); }

  velmora::testing::ShopHome shop_;
  ExtensionsProductManager manager_;
  ButtonTestProduct product_{manager_};
};

}  // namespace

TEST(ProductPercent, ATransferShowsAtMost99) {
  EXPECT_EQ(productPercentText(1.0f), "99%");
  EXPECT_EQ(productPercentText(0.5f), "50%");  // 49.5 rounds up
  EXPECT_EQ(productPercentText(0.0f), "0%");
}

TEST_F(ProductButtonTest, StatesLabelsPicturesAndTouches) {
  struct Case {
    const char* what;
    int transition, state, version, shop;
    const char* label;
    bool check, arrow, touchCounts;
  } cases[] = {
      {"transferring", 0, 2, 2, 1, "50%", false, false, false},
      // A failed transfer offers the retry arrow alone: the share it had reached is stale.
      {"failed, old package whole", 1, 3, 1, 1, "", false, true, true},
      {"failed", 1, 1, 2, 1, "", false, true, true},
      {"failed, part of the package here", 1, 2, 2, 1, "", false, true, true},
      {"incomplete", 3, 2, 2, 1, "50%", false, true, true},
      {"update available", 3, 3, 1, 1, "", false, true, true},
      {"installed, up to date", 3, 3, 2, 1, "", true, false, false},
      // Nothing of it is here: an offer to fetch it, no transfer share.
      {"listed, not installed", 3, 1, 2, 1, "Get", false, false, true},
  };
  // Views live in shared pointers (their subviews refer back to them).
  auto shared = std::make_shared<ProductButton>(ui::Rect{{0, 0}, {53, 53}});
  ProductButton& button = *shared;
  button.setProduct(&product_);
  EXPECT_EQ(product_.productButton(), &button);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    product_.set(c.transition, c.state, c.version, c.shop);
    EXPECT_EQ(button.label().text(), c.label);
    EXPECT_EQ(button.checkShown(), c.check);
    EXPECT_EQ(button.arrowShown(), c.arrow);
    const int before = product_.touches;
    touch(button);
    EXPECT_EQ(product_.touches - before, c.touchCounts ? 1 : 0);
  }
  // Unbinding: the product no longer reaches the button.
  button.setProduct(nullptr);
  EXPECT_EQ(product_.productButton(), nullptr);
}

TEST_F(ProductButtonTest, StoryButtonPlaysInstalledStories) {
  auto shared = std::make_shared<StoryProductButton>(ui::Rect{{0, 0}, {53, 53}});
  StoryProductButton& button = *shared;
  button.setProduct(&product_);
  product_.set(3, 3, 1, 1);
  EXPECT_EQ(button.label().text(), localized("Play"));
  EXPECT_FALSE(button.arrowShown());
  touch(button);
  EXPECT_EQ(product_.touches, 1);
  product_.set(0, 1, 2, 1, 0.25f);
  EXPECT_EQ(button.label().text(), "25%");
  touch(button);
  EXPECT_EQ(product_.touches, 1);
  // Cut short with part of it here: the arrow retries, without the stale share.
  product_.set(1, 2, 2, 1, 0.25f);
  EXPECT_EQ(button.label().text(), "");
  EXPECT_TRUE(button.arrowShown());
  product_.set(3, 2, 2, 1, 0.25f);
  EXPECT_EQ(button.label().text(), "25%");
  // Listed, nothing here: an offer to fetch it, no transfer share.
  product_.set(3, 1, 2, 1);
  EXPECT_EQ(button.label().text(), localized("Get"));
  touch(button);
  EXPECT_EQ(product_.touches, 2);
}

TEST_F(ProductButtonTest, RingPercentWarningAndNightRed) {
  auto sharedRing = std::make_shared<CircleProgressView>(ui::Rect{{0, 0}, {53, 53}});
  CircleProgressView& ring = *sharedRing;
  ring.setPercent(137);
  EXPECT_EQ(ring.label().text(), "137%");
  EXPECT_FLOAT_EQ(ring.progress(), 1.37f);
  ring.setShowError(false);
  EXPECT_EQ(ring.label().text(), "\u26A0\uFE0E");
  ring.setPercent(42.5f);
  EXPECT_EQ(ring.label().text(), "43%");

  auto shared = std::make_shared<ProductButton>(ui::Rect{{0, 0}, {53, 53}});
  ProductButton& button = *shared;
  button.setProduct(&product_);
  product_.set(0, 2, 2, 1);
  EXPECT_FALSE(isRedOnly(button.label().textColor()));
  MenuAppearanceProxy::proxy().setNightVision(true);
  product_.set(0, 2, 2, 1);
  EXPECT_TRUE(isRedOnly(button.label().textColor()));
  ring.setPercent(10);
  EXPECT_TRUE(isRedOnly(ring.label().textColor()));
  button.setProduct(nullptr);
}
