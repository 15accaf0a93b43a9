/*
 * Gives menus a shared base: one dynamic behavior for each screen orientation, the line and mask
 * of the icon bar, and a redraw when night vision switches. dynamicBehavior() chooses by the
 * orientation at the moment of the call, so its result must not be kept across a rotation. The
 * synchronize methods carry the state of the current behavior over to the other one.
 */
#include "menus/Menu.h"

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {}  // namespace

Menu::Menu(std::string screenName)
    : proxy_(MenuAppearanceProxy::proxy()),
      settingsManager_(SettingsManager::sharedManager()),
      helpDisplayManager_(HelpDisplayManager::sharedManager()),
      isIPad_(proxy_.isIPad()),
      screenName_(std::move(screenName)) {
  nightVision_ =
      settingsManager_.addObserver(kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
  if (auto tracker = Analytics::sharedInstance().defaultTracker()) {
    // The name is set before the screen view is sent, so that the event carries it. This happens
    // on construction, whether or not the menu is ever displayed.
    tracker->set("&cd", screenName_);
    tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  }
}

Menu::~Menu() = default;

// Replaces both behaviors with new ones, so a delegate has to be set after this call.
// portraitIcons affects just the portrait one.
void Menu::useFullOnlyBehaviors(float size, float landscapeStart, float portraitStart, bool portraitIcons) {
  auto landscape = std::make_unique<FullOnlyBehavior>(size);
  landscape->setLandscapeMode(true);
  landscape->setInitialPosition(landscapeStart);
  auto portrait = std::make_unique<FullOnlyBehavior>(size);
  if (!portraitIcons) portrait->setIconsAreDisplayed(false);
  portrait->setInitialPosition(portraitStart);
  dynamicBehaviorLandscape_ = std::move(landscape);
  dynamicBehaviorPortrait_ = std::move(portrait);
  // Must follow the two moves, because dynamicBehavior() returns one of these members and is used
  // here without a null check.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
}

std::shared_ptr<ui::View> installClearRootView(ui::ViewController& controller) {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  controller.setView(root);
  return root;
}

DynamicBehavior* Menu::dynamicBehavior() const {
  return ui::mainScreenIsLandscape() ? dynamicBehaviorLandscape_.get() : dynamicBehaviorPortrait_.get();
}

// Reaches only the behaviors that exist at the time of the call.
void Menu::setDynamicBehaviorDelegate(DynamicBehaviorDelegate* delegate) {
  if (dynamicBehaviorPortrait_) dynamicBehaviorPortrait_->setDelegate(delegate);
  if (dynamicBehaviorLandscape_) dynamicBehaviorLandscape_->setDelegate(delegate);
}

// Night vision can switch before the icon bar or the view exists, hence a test for each.
void Menu::updateAppearance() {
  if (iconSeparator_) iconSeparator_->setColor(proxy_.baseColor());
  if (iconsMask_) iconsMask_->setBackgroundColor(proxy_.backgroundColor());
  if (isViewLoaded()) view()->setNeedsDisplay();
}

void Menu::createIconSeparator() {
  iconsMask_ = std::make_shared<ui::View>(ui::Rect{});
  iconsMask_->setBackgroundColor(proxy_.backgroundColor());
  iconSeparator_ = std::make_shared<ColoredImageView>(ui::Rect{});
  iconSeparator_->setColor(proxy_.baseColor());
  iconSeparator_->setAutoresizingMask(ui::kAutoresizingNone);
  // The mask goes in before the line, so that the line is drawn on top of it.
  view()->addSubview(iconsMask_);
  view()->addSubview(iconSeparator_);
}

void Menu::layoutIconSeparator() {
  // Line and mask are created together, so this one test covers both.
  if (!iconSeparator_) return;
  ui::Rect f = view()->frame();
  double w = f.width(), h = f.height(), s = proxy_.iconContainerSize();
  if (ui::mainScreenIsLandscape()) {
    iconSeparator_->setImage(menuImage(isIPad_ ? "iconBarLandscapeIpad.png" : "iconBarLandscapeIphone.png"));
    // With s = 60 the line stands at x = 60, or at -1, just off the left edge, when there are no
    // icons. In portrait with h = 480 it lies at y = 420, or at 480, just below the bottom.
    iconSeparator_->setFrame({layoutHasIcons_ ? s : -1, 0, 1, h});
    iconsMask_->setFrame({0, 0, s, h});
  } else {
    iconSeparator_->setImage(menuImage(isIPad_ ? "iconBarPortraitIpad.png" : "iconBarPortraitIphone.png"));
    iconSeparator_->setFrame({0, layoutHasIcons_ ? h - s : h, w, 1});
    iconsMask_->setFrame({0, h - s, w, s});
  }
  iconsMask_->setHidden(!layoutHasIcons_);
}

// The current orientation is the source: in landscape, the portrait behavior is updated. If either
// is missing, nothing happens.
void Menu::synchronizeBehaviors() {
  DynamicBehavior* source = dynamicBehavior();
  DynamicBehavior* target =
      source == dynamicBehaviorLandscape_.get() ? dynamicBehaviorPortrait_.get() : dynamicBehaviorLandscape_.get();
  if (source && target) target->synchronizeWithBehavior(*source);
}

void Menu::synchronizeBehaviorsWithoutPosition() {
  DynamicBehavior* source = dynamicBehavior();
  DynamicBehavior* target =
      source == dynamicBehaviorLandscape_.get() ? dynamicBehaviorPortrait_.get() : dynamicBehaviorLandscape_.get();
  if (source && target) target->synchronizeWithBehaviorWithoutPositions(*source);
}

}  // namespace velmora
