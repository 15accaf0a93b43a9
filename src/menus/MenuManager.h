#pragma once
// The controller of everything the user drives through menus. Its view is the menu
// container (the icon bar and the sliding menu panel) on top of the screen; it decides
// which icons the bar shows for the sky map and for the space view, answers the icons'
// presses, switches between the two main views through its view-mode delegate,
// presents and dismisses the modal panel, and answers the notifications through which
// the map, its tools and the stories ask for a menu.
//
//   setViewModeDelegate         who switches the views (not owned)
//   loadView                    the container over the main screen, with the sky map's icons
//   setMenuMaker(tag, maker)    how the menu of a tag 0 to 7 is made: the menus live in
//                               libraries above this one, so the program registers them
//   setCatalogObjectMenuMaker   how a catalogue menu opened on a shown object is made
//   menuForTag(tag)             a new menu for tags 0 to 7 that have a maker, nothing
//                               otherwise (the icon then deselects)
//   iconPressed(icon)           8 asks for the time slider, 9 the space view, 10 the sky map;
//                               the icon of the shown menu closes it, another replaces it
//   showSkymapIcons / showSpacemapIcons / showIcons (the set of the view on display)
//   switchToSkyView / switchToSpaceView   close the menu, ask the delegate, change the icons
// Observed on the default centre: SHOW_MODAL_VIEW, HIDE_MODAL_VIEW, SHOW_CATALOG_OBJECT,
// SHOW_BOOK_READER, HIDE_BOOK_READER, TARGET_TOOL_REQUEST_TELESCOPE(_CONTROL),
// TARGET_TOOL_REQUEST_TIME_SLIDER(_CLOSED), TARGET_TOOL_TOGGLE_VELMORASHARE_SLIDER,
// REQUEST_VELMORASHARE_SLIDERCLOSED, MAP_SEARCH_REQUESTED, STORY_SHOP_DISPLAY_REQUEST,
// MAP_SELECTION_DROPPED (the page a tap on the map opened closes).
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "menus/CatalogObjectMenu.h"
#include "menus/IconContainer.h"
#include "menus/IconTarget.h"
#include "menus/ViewModeDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace velmora {

class Menu;
class MenuContainer;

class MenuManager : public ui::ViewController, public IconTarget {
 public:
  static constexpr int kFindIconTag = 0;
  static constexpr int kTimeControlIconTag = 8;
  static constexpr int kSpaceViewIconTag = 9;
  static constexpr int kSkyViewIconTag = 10;

  MenuManager();
  ~MenuManager() override;
  void loadView() override;

  void setViewModeDelegate(ViewModeDelegate* delegate) { viewModeDelegate_ = delegate; }
  ViewModeDelegate* viewModeDelegate() const { return viewModeDelegate_; }
  MenuContainer& menuContainer();

  using MenuMaker = std::function<std::shared_ptr<Menu>()>;
  void setMenuMaker(int tag, MenuMaker maker);
  void setCatalogObjectMenuMaker(CatalogObjectMenuMaker maker) { catalogObjectMaker_ = std::move(maker); }
  std::shared_ptr<Menu> menuForTag(int tag) const;
  void iconPressed(Icon& icon) override;
  void showSkymapIcons();
  void showSpacemapIcons();
  void showIcons();
  // True when the icon set of the sky map is shown (false: the space view's).
  bool showsSkyViewIcons() const { return skyViewIcons_; }
  void switchToSkyView();
  void switchToSpaceView();
  // Closes the topmost thing open, one a call: a help (acknowledged), the modal panel's
  // page to the one it was opened from, else the panel, a page the menu shows over the
  // screen, a step inside the menu, the menu, the time slider, the photo strip. False when
  // nothing was open. What Esc does on a computer.
  bool backOut();

  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

 private:
  std::shared_ptr<Icon> icon(const char* name, int tag);
  void showMenu(std::shared_ptr<Menu> menu, int tag);
  void showModalView(const Notification& n);
  void hideModalView();
  void showCatalogObject(const Notification& n);
  void targetIconPressed(const Notification& n);
  void mapSearchRequested();

  ViewModeDelegate* viewModeDelegate_ = nullptr;
  MenuContainer* menuContainer_ = nullptr;  // the root view, held by the controller
  bool skyViewIcons_ = true;
  std::vector<ObserverToken> observers_;
  std::map<int, MenuMaker> makers_;
  CatalogObjectMenuMaker catalogObjectMaker_;
  std::weak_ptr<Menu> objectMenuFromMap_;  // the last page a tap on the map opened
};

}  // namespace velmora
