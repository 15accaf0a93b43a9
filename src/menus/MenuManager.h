#pragma once
// The menu controller: its view is a transparent layer on top of the screen that
// lets touches through; it holds the two menu actions of the view switch (menu icon
// tags 9 and 10), which drive the root controller. It shows no menu.
//
//   setViewModeDelegate     who switches the views (not owned)
//   menuIconPressed(tag)    9: space view, 10: sky map
//   showIcons               picks the icon set of the shown view
#include "menus/ViewModeDelegate.h"
#include "platform/ui/ViewController.h"

namespace velmora {

class MenuManager : public ui::ViewController {
 public:
  static constexpr int kSpaceViewIconTag = 9;
  static constexpr int kSkyViewIconTag = 10;

  MenuManager() = default;
  void loadView() override;

  void setViewModeDelegate(ViewModeDelegate* delegate) { viewModeDelegate_ = delegate; }
  ViewModeDelegate* viewModeDelegate() const { return viewModeDelegate_; }
  void menuIconPressed(int tag);
  void showIcons();
  // True when the icon set of the sky map is shown (false: the space view's).
  bool showsSkyViewIcons() const { return skyViewIcons_; }

 private:
  ViewModeDelegate* viewModeDelegate_ = nullptr;
  bool skyViewIcons_ = true;
};

}  // namespace velmora
