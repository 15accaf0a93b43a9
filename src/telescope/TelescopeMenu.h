#pragma once
// The telescope-view menu (tag 6): while it is open the sky map is seen through the
// observer's eyepiece. It covers the map with the eyepiece mask, has the projection apply
// the selected optics (field and flip) while it shows and remove them when it goes, shows
// the pointing and field in its header, and holds the optics configuration list.
//
//   modes                     0 map (mask over the map, list off screen at the right),
//                             1 selection (everything one list column to the left, the
//                             list shows), 2 edition (list over the width in its edition
//                             mode, title and close button in the header); each change a
//                             0.4 s animation, the mode stored when it ends
//   selectionButtonPressed    map -> selection; any other mode -> map
//   opticsConfigurationSelectorRequiresEdition   selection -> edition (ignored otherwise)
//   editionCloseButtonPressed -> map
//   pointInside(windowPoint)  while a help shows: yes; else the mask's answer (the clear
//                             circle lets the map take its touches)
//   helps                     the list help first, then the map help, each once
//
//   TelescopeInfoView         "R.A. <hms>  De. <dms>\nFov <dms>" of the projection, kept
//                             up to date, with the optics summary under it
// Main thread only.
#include <memory>

#include "menus/Menu.h"
#include "menus/MenuTitle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "telescope/EyepieceMasking.h"
#include "telescope/OpticsConfigurationSelector.h"
#include "telescope/OpticsSummaryView.h"

namespace velmora {

class ProjectionManager;

class TelescopeInfoView : public ui::View, public OpticsManagerObserver {
 public:
  explicit TelescopeInfoView(ui::Rect frame = {});
  ~TelescopeInfoView() override;
  void updateCoordinatesAndTimeLabel();
  void opticsManagerHasUpdatedConfiguration() override {}
  void layoutSubviews() override;
  const ui::Label& coordinatesAndTimeLabel() const { return *label_; }
  OpticsSummaryView& opticsSummaryView() const { return *summary_; }

 private:
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<OpticsSummaryView> summary_;
  ObserverToken projectionToken_;
  std::vector<ObserverToken> settingTokens_;
};

class TelescopeMenu : public Menu, public OpticsConfigurationSelectorDelegate {
 public:
  static constexpr int kTag = 6;
  enum Mode { kMapMode = 0, kSelectionMode = 1, kEditionMode = 2 };
  static constexpr double kModeDuration = 0.4;

  TelescopeMenu();
  ~TelescopeMenu() override;

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void layoutSubviews() override;
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  bool pointInside(ui::Point p) override;
  void willClose() override {}
  void helpHasBeenAcknownleged(int tag) override;

  void selectionButtonPressed();
  void editionCloseButtonPressed();
  void opticsConfigurationSelectorRequiresEdition() override;
  // One mode back the way it came: edition to selection, selection to the map.
  bool goBack() override;

  int telescopeMenuMode() const { return mode_; }
  double availableHeight();
  EyepieceMasking* eyepieceMasking() const { return mask_.get(); }
  OpticsConfigurationSelector* opticsConfigurationSelector() const { return selector_.get(); }
  TelescopeInfoView* telescopeInfoView() const { return infoView_.get(); }
  ui::Button* selectionButton() const { return selectionButton_.get(); }
  ui::Button* editionCloseButton() const { return editionCloseButton_.get(); }
  MenuTitle* menuTitle() const { return menuTitle_.get(); }

 private:
  void createLayout();
  void clearLayout();
  void createHeaderBar();
  void clearHeaderBar();
  void clearHeaderViews();
  void layoutForMode(int mode);
  void animateToMode(int mode);
  void displayHelp();

  int mode_ = kMapMode;
  std::shared_ptr<ui::View> mainContainer_, selectorBackground_;
  std::shared_ptr<EyepieceMasking> mask_;
  std::shared_ptr<OpticsConfigurationSelector> selector_;
  std::shared_ptr<TelescopeInfoView> infoView_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<ui::Button> selectionButton_, editionCloseButton_;
};

}  // namespace velmora
