// The photo-sharing credentials page: what it shows first, what it stores when it goes
// away, and that an emptied password keeps the stored one.
#include <gtest/gtest.h>

#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "shopmenus/VelmoraShareCredentialsView.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

// Drives the credentials page without a window, calling its view and disappearance by hand and
// reading the result back from the shared settings manager. Three pages are made in turn over the
// same settings, so each block starts from what the one before it stored, and their order matters.
class CredentialsPageTest : public ::testing::Test {
 protected:
  CredentialsPageTest() {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
  }
  std::string stored(const char* key) {
    const Value v = SettingsManager::sharedManager().objectForKey(key);
    return v.isString() ? v.string() : "<none>";
  }
  velmora::testing::TemporaryHome home_{"credentials"};
};

}  // namespace

TEST_F(CredentialsPageTest, StoresWhatItShowsAndKeepsAPasswordLeftEmpty) {
  {
    auto page = std::make_shared<VelmoraShareCredentialsView>();
    page->view();
    EXPECT_EQ(page->title(), "velmoraShare");
    EXPECT_EQ(page->loginField().stringValue(), kVelmoraShareExampleLogin);
    EXPECT_EQ(page->passwordField().stringValue(), kVelmoraSharePlaceholderPassword);
    // Nothing was typed, so this call alone must store the initial values checked below.
    page->viewWillDisappear(false);
  }
  EXPECT_EQ(stored(kVelmoraShareLoginKey), kVelmoraShareExampleLogin);
  EXPECT_EQ(stored(kVelmoraSharePasswordKey), kVelmoraSharePlaceholderPassword);

  {
    auto page = std::make_shared<VelmoraShareCredentialsView>();
    page->view();
    page->loginField().textField().setText("   ");  // blank: the login goes back to its initial value
    page->passwordField().textField().setText("");  // emptied: nothing stored
    page->viewWillDisappear(false);
  }
  EXPECT_EQ(stored(kVelmoraShareLoginKey), kVelmoraShareExampleLogin);
  // Had the emptied field been written, this would read "" instead of the password the first page
  // stored.
  EXPECT_EQ(stored(kVelmoraSharePasswordKey), kVelmoraSharePlaceholderPassword);

  // Both values differ from the initial ones, so a page ignoring the settings would fail here.
  SettingsManager::sharedManager().setObject(kVelmoraShareLoginKey, Value("ann@example.org"));
  SettingsManager::sharedManager().setObject(kVelmoraSharePasswordKey, Value("s3cret"));
  auto page = std::make_shared<VelmoraShareCredentialsView>();
  page->view();
  EXPECT_EQ(page->loginField().stringValue(), "ann@example.org");
  EXPECT_EQ(page->passwordField().stringValue(), "s3cret");
  EXPECT_TRUE(page->info().text().find('\n') != std::string::npos) << "the two hints, one per line";
}
