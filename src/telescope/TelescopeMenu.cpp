/*
 * Shows the sky map through an eyepiece mask and slides an optics list in from the right. One
 * integer, mode_, picks the frames: the buttons, the list's edition request and goBack go through
 * animateToMode, which runs layoutForMode in an animation and stores the mode once that ends.
 * createLayout must run before createHeaderBar, and both before layoutForMode, which uses the two
 * buttons without a null check. A rotation takes the views down and builds them again, while mode_
 * stays. The header's info view refreshes itself from projection and settings notifications.
 */
#include "telescope/TelescopeMenu.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/Formatters.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kMenuIconsInDuration = 0.2, kMenuIconsOutDuration = 0.5;
constexpr char kSelectHelp[] = "TelescopeMenu_SelectAndEditConfiguration_help";
constexpr char kHorizonHelp[] = "TelescopeMenu_Horizon_help";

// Image names are stem, optional night part, then device: "backButton" at night on a pad gives
// backButtonNightvisionIpad.png, "backIcon" by day on a phone gives backIconIphone.png.
std::string nightName(const char* stem, bool night, bool pad) {
  return std::string(stem) + (night ? "Nightvision" : "") + (pad ? "Ipad.png" : "Iphone.png");
}

}  // namespace

// --- info view ------------------------------------------------------------------------------------

TelescopeInfoView::TelescopeInfoView(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setOpaque(false);
  label_->setTextColor(proxy.textColor());
  label_->setFont(proxy.isIPad() ? graphics::Font::named("HelveticaNeue-Light", 14)
                                 : graphics::Font::named("HelveticaNeue", 10));
  label_->setNumberOfLines(4);
  addSubview(label_);
  summary_ = std::make_shared<OpticsSummaryView>(ui::Rect{}, OpticsManager::sharedManager());
  addSubview(summary_);
  OpticsManager::sharedManager().addObserver(this);
  // This callback replaces the text but asks for no new layout, so the label keeps its frame while
  // the map moves.
  projectionToken_ = ProjectionManager::sharedManager().notificationCenter().addObserver(
      SKYMAP_PROJECTION_HAS_CHANGED, nullptr, [this](const Notification&) { updateCoordinatesAndTimeLabel(); });
  for (const char* key : {"AzimuthalCoordinates", "EquatorialCoordinates", "GalacticCoordinates", "FOVDisplay",
                          "LocalTimeDisplay", "JulianDateDisplay", "SiderealTimeDisplay"})
    settingTokens_.push_back(SettingsManager::sharedManager().addObserver(key, nullptr, [this](const Notification&) {
      updateCoordinatesAndTimeLabel();
      setNeedsLayout();
    }));
  // The notifications tell only of changes, so the first text has to be set here.
  updateCoordinatesAndTimeLabel();
}

TelescopeInfoView::~TelescopeInfoView() {
  // The callbacks capture this, so their tokens are dropped before the label they write to is
  // destroyed. The optics manager was given a plain pointer and has to be told separately.
  projectionToken_.reset();
  settingTokens_.clear();
  OpticsManager::sharedManager().removeObserver(this);
}

void TelescopeInfoView::updateCoordinatesAndTimeLabel() {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  const RaDec eq = projection.eyeViewEq();
  label_->setText("R.A. " + HMSFormatter::stringForAngleInRadian(eq.ra) + "  De. " +
                  DMSFormatter::stringForDeclinationInRadian(eq.de) + "\nFov " +
                  DMSFormatter::stringForDeclinationInRadian(projection.fov()));
}

void TelescopeInfoView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height(), m = MenuAppearanceProxy::proxy().menuItemsMargin();
  const ui::Size text = label_->sizeThatFits({std::max(0.0, w - 2 * m), h});
  // Centres the text and the 20-point summary row as one block: with h 64 and a text height of 24,
  // y is 10, the label ends at 34 and the summary fills 34 to 54.
  const double y = label_->text().empty() ? (h - 20) / 2 : (h - (text.height + 20)) / 2;
  // The 10 points beyond the fitted width leave room for text that grows a little before the next
  // layout.
  label_->setFrame({m, y, text.width + 10, text.height});
  summary_->setFrame({m, y + text.height, w, 20});
}

// --- menu -----------------------------------------------------------------------------------------

TelescopeMenu::TelescopeMenu() : Menu("TelescopeMenu") {
  layoutHasIcons_ = true;
  hasPermanentHeader_ = false;
  tag_ = kTag;
  const ui::Rect screen = ui::Screen::main().bounds();
  // The size follows the orientation: the screen's width in landscape, its height in portrait.
  const float size = static_cast<float>(ui::mainScreenIsLandscape() ? screen.width() : screen.height());
  useFullOnlyBehaviors(size, 300, static_cast<float>(screen.height()), isIPad_);
}

TelescopeMenu::~TelescopeMenu() {
  // The selector holds this menu as its delegate, and the buttons' targets capture it; both ties
  // are cut here, before the members go.
  clearHeaderBar();
  clearLayout();
}

void TelescopeMenu::loadView() {
  auto root = installClearRootView(*this);
  createLayout();
  // In landscape the header's buttons are children of the root view, which createLayout empties
  // first. Made in the other order, they would be taken off again.
  createHeaderBar();
  layoutSubviews();
}

void TelescopeMenu::viewDidAppear(bool animated) {
  Menu::viewDidAppear(animated);
  ProjectionManager::sharedManager().applyOpticsConfiguration();
}

void TelescopeMenu::viewWillDisappear(bool animated) {
  Menu::viewWillDisappear(animated);
  ProjectionManager::sharedManager().removeOpticsConfiguration();
}

void TelescopeMenu::clearLayout() {
  if (isViewLoaded()) {
    // The list is a copy, so removing views does not disturb the loop.
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
  }
  // Only the delegate is cut here; the selector itself stays until clearHeaderBar drops it or
  // createLayout replaces it.
  if (selector_) selector_->setDelegate(nullptr);
  mainContainer_.reset();
  iconSeparator_.reset();
  iconsMask_.reset();
}

void TelescopeMenu::createLayout() {
  clearLayout();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  mainContainer_->setOpaque(false);
  view()->addSubview(mainContainer_);
  // The order of adding is the stacking order: mask over the container, then the list's
  // background, then the list, so that the list is never behind its own background.
  mask_ = std::make_shared<EyepieceMasking>();
  view()->addSubview(mask_);
  selectorBackground_ = std::make_shared<ui::View>(ui::Rect{});
  selectorBackground_->setBackgroundColor(proxy.backgroundColor());
  view()->addSubview(selectorBackground_);
  selector_ = std::make_shared<OpticsConfigurationSelector>(ui::Rect{}, OpticsManager::sharedManager(),
                                                            &ProjectionManager::sharedManager());
  selector_->setDelegate(this);
  view()->addSubview(selector_);
  createIconSeparator();
}

void TelescopeMenu::createHeaderBar() {
  clearHeaderViews();
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(localized("Telescope"), "");
  infoView_ = std::make_shared<TelescopeInfoView>();
  // In portrait the buttons go into the header, which may be null; they are then still created,
  // because layoutForMode sets their frames regardless, but have no parent.
  ui::View* buttonHolder = ui::mainScreenIsLandscape() ? view().get() : headerView_;
  if (headerView_) {
    headerView_->addSubview(menuTitle_);
    headerView_->addSubview(infoView_);
  }
  selectionButton_ = std::make_shared<ui::Button>();
  selectionButton_->setBackgroundColor(std::nullopt);
  selectionButton_->addTarget([this](ui::Control&) { selectionButtonPressed(); }, ui::kTouchDown);
  editionCloseButton_ = std::make_shared<ui::Button>();
  editionCloseButton_->setBackgroundColor(std::nullopt);
  const bool night = settingsManager_.boolForKey("NightVision");
  editionCloseButton_->setImage(
      menuImage(isIPad_ ? nightName("backButton", night, true) : nightName("backIcon", night, false)));
  editionCloseButton_->addTarget([this](ui::Control&) { editionCloseButtonPressed(); }, ui::kTouchDown);
  if (buttonHolder) {
    buttonHolder->addSubview(selectionButton_);
    buttonHolder->addSubview(editionCloseButton_);
  }
}

void TelescopeMenu::clearHeaderBar() {
  clearHeaderViews();
  mask_.reset();
  if (selector_) selector_->setDelegate(nullptr);
  selector_.reset();
  selectorBackground_.reset();
}

void TelescopeMenu::clearHeaderViews() {
  // Any of these may be null, before the first build or after an earlier clear, so calling this
  // twice does no harm.
  for (ui::View* v : std::initializer_list<ui::View*>{infoView_.get(), menuTitle_.get(), selectionButton_.get(),
                                                      editionCloseButton_.get()})
    if (v) v->removeFromSuperview();
  // The targets capture this; removing them keeps a button that is still held elsewhere from
  // calling back into the menu.
  if (selectionButton_) selectionButton_->removeAllTargets();
  if (editionCloseButton_) editionCloseButton_->removeAllTargets();
  infoView_.reset();
  menuTitle_.reset();
  selectionButton_.reset();
  editionCloseButton_.reset();
}

double TelescopeMenu::availableHeight() {
  if (!isViewLoaded()) return 0;
  double h = view()->bounds().height();
  // Only portrait gives up height to the icon bar: a view 480 high with a bar of 50 leaves 430,
  // while landscape keeps 480.
  if (!ui::mainScreenIsLandscape() && layoutHasIcons_) h -= MenuAppearanceProxy::proxy().iconContainerSize();
  return h;
}

void TelescopeMenu::layoutSubviews() {
  layoutForMode(mode_);
  displayHelp();
}

void TelescopeMenu::layoutForMode(int mode) {
  // Between willRotate and didRotate the mask and the selector are null, so a layout asked for in
  // that time does nothing.
  if (!mainContainer_ || !mask_ || !selector_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool landscape = ui::mainScreenIsLandscape();
  const double vw = view()->bounds().width(), a = availableHeight();
  const double sw = ui::Screen::main().bounds().width();
  const double W = proxy.standardMenuColumWidth(), g = proxy.topScreenGapSize(), m = proxy.menuItemsMargin(),
               c = proxy.iconContainerSize();
  // Without a header the view's width and the top gap stand in for its size.
  const double hw = headerView_ ? headerView_->bounds().width() : vw;
  const double hh = headerView_ ? headerView_->bounds().height() : g;
  const double xb = landscape ? vw - g : hw - g;
  mainContainer_->setFrame({0, 0, landscape ? vw - m : vw, a});
  layoutIconSeparator();

  const bool night = settingsManager_.boolForKey("NightVision");
  // Keeps 2 * m + 20 free on both sides for the buttons: a header 320 wide with a margin of 10
  // gives 320 - 2 * 40 = 240.
  const double infoWidth = hw - 2 * (2 * m + 20);
  if (mode == kSelectionMode) {
    // Mask and list move left together by one column: with a screen 1024 wide and a column of 320,
    // the mask starts at -320 and the list at 704, so the strip has no gap.
    mask_->setFrame({-W, 0, sw, a});
    selector_->setFrame({sw - W, 0, W, a});
    selector_->setMode(OpticsConfigurationSelector::kSelectionMode);
    // As wide as the screen although only one column of it shows. On the way to edition it slides
    // to 0 and covers the full width without having to grow.
    selectorBackground_->setFrame({sw - W, 0, sw, a});
    // In landscape the button moves left with the list's edge: 1024 - 64 - 320 puts it at 640. In
    // portrait it keeps its place at the right end of the header.
    selectionButton_->setFrame({landscape ? vw - g - W : hw - g, 0, g, g});
    selectionButton_->setAlpha(1);
    selectionButton_->setImage(menuImage(nightName("eyepieceListCloseButton", night, isIPad_)));
    editionCloseButton_->setFrame({0, 0, g, g});
    editionCloseButton_->setAlpha(0);
    if (infoView_) infoView_->setFrame({m, 0, infoWidth, hh});
    if (menuTitle_) menuTitle_->setAlpha(0);
  } else if (mode == kMapMode) {
    mask_->setFrame({0, 0, sw, a});
    selector_->setFrame({sw, 0, W, a});
    selector_->setMode(OpticsConfigurationSelector::kSelectionMode);
    selectorBackground_->setFrame({sw, 0, sw, a});
    selectionButton_->setFrame({xb, 0, g, g});
    selectionButton_->setAlpha(1);
    selectionButton_->setImage(menuImage(nightName("eyepieceListButton", night, isIPad_)));
    editionCloseButton_->setFrame({0, 0, g, g});
    editionCloseButton_->setAlpha(0);
    if (infoView_) infoView_->setFrame({m, 0, infoWidth, hh});
    if (menuTitle_) menuTitle_->setAlpha(0);
  } else {
    // The mask goes a full screen to the left. The list's mode is not touched in this branch;
    // animateToMode switches it after the slide.
    mask_->setFrame({-sw, 0, sw, a});
    if (landscape)
      selector_->setFrame({c + m, 0, sw - c - m, a});
    else
      selector_->setFrame({m, 0, sw - m, a});
    selectorBackground_->setFrame({0, 0, sw, a});
    selectionButton_->setFrame({xb, 0, g, g});
    selectionButton_->setAlpha(0);
    editionCloseButton_->setFrame({landscape ? vw - g : 0.0, 0, g, g});
    editionCloseButton_->setAlpha(1);
    // Parked one header width to the left, so the title can take the place of the coordinates.
    if (infoView_) infoView_->setFrame({-hw, 0, infoWidth, hh});
    if (menuTitle_) menuTitle_->setAlpha(1);
  }
  if (!isIPad_ && !landscape) {
    // The two sets of insets mirror each other because the buttons sit at opposite ends of the
    // header.
    selectionButton_->setImageEdgeInsets({0, 40, 0, 10});
    editionCloseButton_->setImageEdgeInsets({0, 10, 0, 40});
  } else {
    selectionButton_->setImageEdgeInsets({0, 0, 0, 0});
    editionCloseButton_->setImageEdgeInsets({0, 0, 0, 0});
  }
  if (menuTitle_) menuTitle_->setFrame({2 * m + 20, 0, hw - (2 * m + 20), g});
}

void TelescopeMenu::animateToMode(int mode) {
  ui::View::animate(
      kModeDuration, [this, mode] { layoutForMode(mode); },
      [this, mode](bool) {
        // Until this runs mode_ still names the old mode, and whatever reads it during the slide
        // acts on that. The finished flag is ignored, so the mode is stored either way.
        mode_ = mode;
        if (mode == kEditionMode && selector_) selector_->setMode(OpticsConfigurationSelector::kEditionMode);
      });
}

// A second press during the slide from the map still finds kMapMode and asks for selection again,
// not for the way back.
void TelescopeMenu::selectionButtonPressed() { animateToMode(mode_ == kMapMode ? kSelectionMode : kMapMode); }

void TelescopeMenu::editionCloseButtonPressed() { animateToMode(kMapMode); }

bool TelescopeMenu::goBack() {
  // False tells the caller that there was no step to undo here.
  if (mode_ == kMapMode) return false;
  animateToMode(mode_ == kEditionMode ? kSelectionMode : kMapMode);
  return true;
}

void TelescopeMenu::opticsConfigurationSelectorRequiresEdition() {
  // A request made while the list is still sliding in is dropped too, since mode_ is then still
  // kMapMode.
  if (mode_ != kSelectionMode) return;
  animateToMode(kEditionMode);
}

bool TelescopeMenu::pointInside(ui::Point p) {
  if (helpDisplayManager_ && helpDisplayManager_->isDisplayingHelp()) return true;
  // During a rotation there is no mask, and the answer is false.
  return mask_ && mask_->pointInsideWindow(p);
}

void TelescopeMenu::displayHelp() {
  if (!helpDisplayManager_ || !isViewLoaded()) return;
  const double vw = view()->bounds().width(), vh = view()->bounds().height();
  const double g = MenuAppearanceProxy::proxy().topScreenGapSize();
  if (helpDisplayManager_->helpNeededForKey(kSelectHelp)) {
    // The point is the centre of the top right square of side g, where map mode puts the list
    // button in landscape: a width of 1024 and g 64 give (992, 32). The last argument, 0, is the
    // tag that comes back in helpHasBeenAcknownleged.
    helpDisplayManager_->displayHelp(localized("helpMessage19", "text"), ui::Point{vw - g / 2, g / 2}, 1, this, 0);
  } else if (helpDisplayManager_->helpNeededForKey(kHorizonHelp)) {
    helpDisplayManager_->displayHelp(localized("helpMessage20", "text"), ui::Point{vw / 2, vh / 2 - 50}, 1, 2, this, 1);
    helpDisplayManager_->displayTouchDescriptor(8, ui::Point{vw / 2, vh / 2}, this, 1);
  }
}

void TelescopeMenu::helpHasBeenAcknownleged(int tag) {
  if (!helpDisplayManager_) return;
  if (tag == 0) {
    // The help has to be marked as displayed before layoutSubviews below, which calls displayHelp
    // again: that is how the map help follows the list help, and without the mark the same one
    // would return.
    helpDisplayManager_->helpHasBeenDisplayedForKey(kSelectHelp);
    helpDisplayManager_->clearHelpScreen();
  } else if (tag == 1) {
    helpDisplayManager_->helpHasBeenDisplayedForKey(kHorizonHelp);
    helpDisplayManager_->closeHelpSession();
  } else {
    return;
  }
  layoutSubviews();
}

void TelescopeMenu::setLayoutWithIcons(bool animated) {
  if (layoutHasIcons_) return;
  Menu::setLayoutWithIcons(animated);
  // Set before the animation, because availableHeight reads it while layoutForMode computes the
  // new frames.
  layoutHasIcons_ = true;
  ui::View::animate(kMenuIconsInDuration, [this] { layoutForMode(mode_); });
}

void TelescopeMenu::setLayoutWithoutIcons(bool animated) {
  if (!layoutHasIcons_) return;
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  ui::View::animate(kMenuIconsOutDuration, [this] { layoutForMode(mode_); });
}

void TelescopeMenu::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  synchronizeBehaviors();
  // Everything is rebuilt rather than moved, since the buttons' parent depends on the orientation.
  // clearHeaderBar also drops the mask and selector, which turns layoutForMode off until
  // didRotate.
  clearHeaderBar();
  clearLayout();
}

void TelescopeMenu::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (!isViewLoaded()) return;
  createLayout();
  createHeaderBar();
  // mode_ was kept, so the new views are placed for the mode that was showing before.
  layoutSubviews();
}

}  // namespace velmora
