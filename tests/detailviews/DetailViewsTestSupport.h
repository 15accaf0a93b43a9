#pragma once
// What the object pages' tests share: a fresh home (the settings file is the test's own),
// the real bundle, a screen of a given idiom, a manual clock, a holder that records what
// its elements ask, and a page whose look-up name the test chooses.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/ObjectDetailedView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class DetailEnvironment {
 public:
  explicit DetailEnvironment(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Phone,
                             const char* mapDisplayMode = "skyview")
      : home_("detailviews"), clock_(std::make_shared<ManualClock>(818737200.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::Portrait, 1);
    SettingsManager::sharedManager().setObject("MapDisplayMode", Value(mapDisplayMode));
    MenuAppearanceProxy::proxy().setNightVision(false);
  }
  ~DetailEnvironment() {
    MenuAppearanceProxy::proxy().setNightVision(false);
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
};

// Records the requests of the elements it holds, and opens sections as the page does.
class RecordingHolder : public DetailedViewElementHolder {
 public:
  std::vector<std::string> requests;
  void detailedViewElementRequestsLayout(DetailedViewElement&) override { requests.push_back("layout"); }
  void detailedViewElementRequestsExtension(DetailedViewElement& e) override {
    requests.push_back("extension");
    e.setExtented(!e.extented());
  }
  void detailedViewElementRequestsFullScreen(DetailedViewElement&) override { requests.push_back("fullScreen"); }
};

// A detailed page of the base sections that looks up the name it is given.
class LookupPage : public ObjectDetailedView {
 public:
  LookupPage() : ObjectDetailedView("LookupPage") {}
  std::optional<std::string> lookupName;
  std::optional<std::string> simbadRequestName() override { return lookupName; }
};

}  // namespace velmora::testing
