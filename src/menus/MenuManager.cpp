#include "menus/MenuManager.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace velmora {

namespace {
// A layer over the whole screen that only its subviews (the menus) may take touches on.
class PassThroughView : public ui::View {
 public:
  using ui::View::View;
  ui::View* hitTest(ui::Point p, const ui::Event* event) override {
    ui::View* hit = ui::View::hitTest(p, event);
    return hit == this ? nullptr : hit;
  }
};
}  // namespace

void MenuManager::loadView() {
  auto view = std::make_shared<PassThroughView>(ui::Screen::main().bounds());
  view->setBackgroundColor(std::nullopt);
  view->setOpaque(false);
  view->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setView(view);
}

void MenuManager::menuIconPressed(int tag) {
  if (!viewModeDelegate_) return;
  if (tag == kSpaceViewIconTag) {
    viewModeDelegate_->spaceViewRequested();
  } else if (tag == kSkyViewIconTag) {
    viewModeDelegate_->skyViewRequested();
  } else {
    return;
  }
  // The requested view may not exist yet (it is created when the old one is gone):
  // show its icons now.
  skyViewIcons_ = tag == kSkyViewIconTag;
}

void MenuManager::showIcons() { skyViewIcons_ = !viewModeDelegate_ || viewModeDelegate_->skyViewIsDisplayed(); }

}  // namespace velmora
