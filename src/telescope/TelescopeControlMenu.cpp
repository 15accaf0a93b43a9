/*
 * Shows the telescope's hand-control pad and turns touches into calls on the connection manager. A
 * button reports a press and a release to the menu: an arrow starts slewing and then stops it,
 * while a rate button acts at the press alone. In the other direction, the manager's reports
 * enable or dim the buttons and switch the notice. createLayout makes the views, layoutSubviews
 * places them, and a rotation drops and rebuilds them. The button tags, the rows of kPadButtons
 * and the slots of buttons_ share one order, which the index arithmetic relies on.
 */
#include "telescope/TelescopeControlMenu.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "telescope/ConnectionManagerPage.h"

namespace velmora {

namespace {

// A null held image also marks the rates, whose released name is passed through idiomImageName
// before use.
struct PadButton {
  int tag;
  const char* released;
  const char* held;  // arrows only
};

// Arrows, then the rates from the fastest; the rates' names take the idiom's ending.
constexpr PadButton kPadButtons[] = {
    {TelescopeControlMenu::kUp, "telescopeControlArrowUp.png", "telescopeControlArrowOnUp.png"},
    {TelescopeControlMenu::kDown, "telescopeControlArrowDown.png", "telescopeControlArrowOnDown.png"},
    {TelescopeControlMenu::kLeft, "telescopeControlArrowLeft.png", "telescopeControlArrowOnLeft.png"},
    {TelescopeControlMenu::kRight, "telescopeControlArrowRight.png", "telescopeControlArrowOnRight.png"},
    {TelescopeControlMenu::kFast, "slewFast", nullptr},
    {TelescopeControlMenu::kMedium, "slewMedium", nullptr},
    {TelescopeControlMenu::kSlow, "slewSlow", nullptr},
    {TelescopeControlMenu::kTracking, "slewTracking", nullptr},
};

// Relies on the four arrow tags being consecutive, from kUp to kRight.
bool isArrow(int tag) { return tag >= TelescopeControlMenu::kUp && tag <= TelescopeControlMenu::kRight; }

// The cross is a grid of three by three arrow sides with empty corners and centre: 3 * 91 = 273.
constexpr double kArrowSide = 91, kCrossSide = 273;
constexpr double kIconsInDuration = 0.2, kIconsOutDuration = 0.5;

}  // namespace

// --- button ---------------------------------------------------------------------------------------

TelescopeControlButton::TelescopeControlButton(TelescopeControlButtonTarget* target, const std::string& iconName,
                                               int tag)
    : target_(target), tag_(tag) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  iconImage_ = std::make_shared<ColoredImageView>();
  iconImage_->setColor(MenuAppearanceProxy::proxy().actuatorColor());
  // The icon covers the whole button, so it must let touches through to the control beneath it.
  iconImage_->setUserInteractionEnabled(false);
  addSubview(iconImage_);
  setIconName(iconName);
}

void TelescopeControlButton::setIconName(const std::string& name) {
  iconName_ = name;
  iconImage_->setImage(menuImage(name));
  iconImage_->setNeedsDisplay();
}

void TelescopeControlButton::setFrame(const ui::Rect& frame) {
  ui::Control::setFrame(frame);
  // The icon is placed in the button's own coordinates: a button at {100, 50, 91, 91} gives it {0,
  // 0, 91, 91}.
  iconImage_->setFrame({0, 0, frame.width(), frame.height()});
}

void TelescopeControlButton::setSelected(bool on) {
  ui::Control::setSelected(on);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  iconImage_->setColor(on ? proxy.baseColor() : proxy.actuatorColor());
}

void TelescopeControlButton::setEnabled(bool on) {
  ui::Control::setEnabled(on);
  iconImage_->setAlpha(on ? 1.0 : 0.3);
}

void TelescopeControlButton::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  // A disabled button sends no press, and since held_ stays false its later release is silent too.
  if (!isEnabled() || touches.empty()) return;
  held_ = true;
  if (target_) target_->telescopeControlButtonPressed(*this);
  ui::Control::touchesBegan(touches, event);
  iconImage_->setAlpha(0.3);
}

void TelescopeControlButton::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  release();
  ui::Control::touchesEnded(touches, event);
}

void TelescopeControlButton::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  // A touch the system takes away ends the hold too: the mount must not go on slewing.
  release();
  ui::Control::touchesCancelled(touches, event);
}

// held_ pairs each reported release with an earlier press. A button disabled while held still
// reports its release, so the stop is sent, but it stays dimmed at 0.3.
void TelescopeControlButton::release() {
  if (!held_) return;
  held_ = false;
  iconImage_->setAlpha(isEnabled() ? 1.0 : 0.3);
  if (target_) target_->telescopeControlButtonReleased(*this);
}

// --- menu -----------------------------------------------------------------------------------------

TelescopeControlMenu::TelescopeControlMenu(ConnectionManager& manager)
    : Menu("TelescopeControlMenu"), connectionManager_(manager) {
  // Reports can arrive from here on, before loadView has made any view, so the report handlers
  // must cope with missing buttons, notice and container.
  connectionManager_.addObserver(this);
  layoutHasIcons_ = true;
  hasPermanentHeader_ = false;
  tag_ = kTag;
  const ui::Rect screen = ui::Screen::main().bounds();
  // Both span the screen along the way the menu opens.
  const float size = static_cast<float>(ui::mainScreenIsLandscape() ? screen.width() : screen.height());
  useFullOnlyBehaviors(size, 300, static_cast<float>(screen.height()), isIPad_);
}

TelescopeControlMenu::~TelescopeControlMenu() {
  connectionManager_.removeObserver(this);
  clearHeaderBar();
  clearLayout();
}

void TelescopeControlMenu::loadView() {
  // The root view has to be in place first, because createLayout adds its views to it; frames are
  // set last, once everything exists.
  auto root = installClearRootView(*this);
  createLayout();
  createHeaderBar();
  layoutSubviews();
}

void TelescopeControlMenu::clearLayout() {
  for (auto& b : buttons_) b.reset();
  notice_.reset();
  // The button's action captures this menu, so it is cut off in case the button outlives the menu
  // elsewhere.
  if (settingsButton_) settingsButton_->removeAllTargets();
  settingsButton_.reset();
  if (isViewLoaded()) {
    // Works on a copy of the list, since removing a view changes the original. It takes out every
    // subview, not just those made by createLayout.
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
  }
  mainContainer_.reset();
  iconSeparator_.reset();
  iconsMask_.reset();
}

void TelescopeControlMenu::createLayout() {
  clearLayout();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  mainContainer_->setOpaque(false);
  view()->addSubview(mainContainer_);

  const bool connected = connectionManager_.telescopeIsConnected();
  const int rate = connectionManager_.slewRate();
  // Slot i holds the button with tag kUp + i, which is what button() counts on; a new row or a new
  // order must be matched in the tag enum and the array size.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const PadButton& p = kPadButtons[i];
    const std::string icon = p.held ? std::string(p.released) : idiomImageName(p.released);
    buttons_[i] = std::make_shared<TelescopeControlButton>(this, icon, p.tag);
    buttons_[i]->setEnabled(connected);
    // A rate of 2 selects tag 27, kSlow, since kFast is 25. A rate outside 0 to 3 leaves all four
    // unselected.
    if (!isArrow(p.tag)) buttons_[i]->setSelected(p.tag - kFast == rate);
    view()->addSubview(buttons_[i]);
  }

  settingsButton_ = std::make_shared<ui::Button>();
  settingsButton_->setBackgroundColor(std::nullopt);
  settingsButton_->setTitle(localized("Settings"));
  settingsButton_->setTitleColor(proxy.actuatorColor());
  settingsButton_->setFont(proxy.catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12)));
  settingsButton_->addTarget([this](ui::Control&) { settingsButtonPressed(); }, ui::kTouchDown);
  view()->addSubview(settingsButton_);

  notice_ = std::make_shared<ui::Label>();
  notice_->setBackgroundColor(std::nullopt);
  notice_->setTextColor(proxy.textColor());
  notice_->setFont(proxy.catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12)));
  notice_->setTextAlignment(graphics::TextAlignment::Center);
  notice_->setNumberOfLines(4);
  view()->addSubview(notice_);
  // linkLost_ is not reset by a rebuild, so the notice keeps its wording after a rotation.
  refreshNotice(connected);
  createIconSeparator();
}

void TelescopeControlMenu::refreshNotice(bool connected) {
  if (!notice_) return;
  notice_->setHidden(connected);
  notice_->setText(localized(linkLost_ ? "The link to the telescope was lost." : "No telescope is connected.") + "\n" +
                   localized("Connect one with Settings, at the top right."));
}

void TelescopeControlMenu::connectionManagerHasConnected() {
  linkLost_ = false;
  setPadEnabled(true);
  refreshNotice(true);
  layoutSubviews();
}

void TelescopeControlMenu::connectionManagerHasDisconnected() {
  // Set before refreshNotice, which chooses its text by it. The new layout then follows because
  // the notice's height depends on that text.
  linkLost_ = true;
  setPadEnabled(false);
  refreshNotice(false);
  layoutSubviews();
}

void TelescopeControlMenu::createHeaderBar() {
  clearHeaderBar();
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(localized("Telescope"), "");
  if (headerView_) headerView_->addSubview(menuTitle_);
}

void TelescopeControlMenu::clearHeaderBar() {
  if (menuTitle_) menuTitle_->removeFromSuperview();
  menuTitle_.reset();
}

TelescopeControlButton* TelescopeControlMenu::button(int tag) const {
  // Tag 24 gives slot 3. A valid tag still yields nullptr while the layout is cleared, so callers
  // outside a finished layout must check.
  if (tag < kUp || tag > kTracking) return nullptr;
  return buttons_[static_cast<std::size_t>(tag - kUp)].get();
}

double TelescopeControlMenu::availableHeight() {
  if (!isViewLoaded()) return 0;
  double h = view()->bounds().height();
  // The strip of icons takes height in portrait only, and only while it is shown.
  if (!ui::mainScreenIsLandscape() && layoutHasIcons_) h -= MenuAppearanceProxy::proxy().iconContainerSize();
  return h;
}

void TelescopeControlMenu::layoutSubviews() {
  // The container doubles as the sign that a layout exists; without this return the button() calls
  // below would dereference null before loadView or during a rotation.
  if (!mainContainer_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double vw = view()->bounds().width();
  const double sw = ui::Screen::main().bounds().width();
  const double a = availableHeight();
  // Here r is the side of a rate button, m the margin and c the size of the icon strip.
  const double r = isIPad_ ? 75 : 50, m = proxy.menuItemsMargin(), c = proxy.iconContainerSize();
  const double buttonHeight = isIPad_ ? 20 : 17;
  double x0, y0;
  const bool landscape = ui::mainScreenIsLandscape();
  if (landscape) {
    x0 = (sw - c - 3 * r) / 2;
    y0 = (a - kCrossSide) / 2;
  } else {
    x0 = (vw - kCrossSide) / 2;
    // The extra 2 * r leaves room under the cross for the row of rates. With a height of 420 and r
    // = 50, y0 is (420 - 273 - 100) / 2 = 23.5.
    y0 = (a - kCrossSide - 2 * r) / 2;
  }
  button(kUp)->setFrame({x0 + kArrowSide, y0, kArrowSide, kArrowSide});
  button(kDown)->setFrame({x0 + kArrowSide, y0 + 2 * kArrowSide, kArrowSide, kArrowSide});
  button(kLeft)->setFrame({x0, y0 + kArrowSide, kArrowSide, kArrowSide});
  button(kRight)->setFrame({x0 + 2 * kArrowSide, y0 + kArrowSide, kArrowSide, kArrowSide});
  // In portrait the rates form a centred row starting 318.5 below y0, which is 45.5 under the
  // cross. With vw = 320, r = 50 and m = 10 the row is 260 wide and its buttons start at 30, 100,
  // 170 and 240.
  for (int i = 0; i < 4; ++i) {
    TelescopeControlButton* b = button(kFast + i);
    if (landscape)
      b->setFrame({x0 + kCrossSide + r, (a - (4 * r + 6 * m)) / 2 + i * (r + m), r, r});
    else
      b->setFrame({(vw - (4 * r + 6 * m)) / 2 + i * (r + 2 * m), y0 + 318.5, r, r});
  }
  settingsButton_->setFrame({sw - 100, landscape ? 10.0 : double(proxy.menuHandleHeight()), 100, buttonHeight});
  // The notice over the cross (in landscape the rates stand beside it, on the right),
  // below the settings button, as high as its lines.
  const double noticeWidth = landscape ? kCrossSide + 2 * r : vw - 2 * m;
  const double noticeX = landscape ? x0 - r : m;
  // The height of 1000 only gives the text room to be measured; a result of 57.3 becomes 58 + 2 =
  // 60.
  const double noticeHeight = std::ceil(notice_->sizeThatFits({noticeWidth, 1000}).height) + 2;
  // Reads the settings button's frame, so that must be set earlier. With y0 = 100, a height of 60
  // and m = 10 the notice would start at 30, but a settings button ending at 40 pushes it down to
  // 45, and it then reaches into the cross's area.
  const double noticeY = std::max(settingsButton_->frame().maxY() + m / 2, y0 - noticeHeight - m);
  notice_->setFrame({noticeX, noticeY, noticeWidth, noticeHeight});
  mainContainer_->setFrame({0, 0, landscape ? vw - m : vw, a});
  layoutIconSeparator();
  if (menuTitle_ && headerView_) {
    menuTitle_->setFrame({m, 0, headerView_->bounds().width() - 2 * m, double(proxy.topScreenGapSize())});
    menuTitle_->setAlpha(1);
  }
}

void TelescopeControlMenu::setLayoutWithIcons(bool animated) {
  // A repeated call would otherwise start the animation again. The flag is changed before the
  // animation because availableHeight reads it during layoutSubviews.
  if (layoutHasIcons_) return;
  Menu::setLayoutWithIcons(animated);
  layoutHasIcons_ = true;
  ui::View::animate(kIconsInDuration, [this] { layoutSubviews(); });
}

void TelescopeControlMenu::setLayoutWithoutIcons(bool animated) {
  if (!layoutHasIcons_) return;
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  ui::View::animate(kIconsOutDuration, [this] { layoutSubviews(); });
}

void TelescopeControlMenu::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  synchronizeBehaviors();
  // Between this and the rebuild after the turn there is no container, so a layout pass in the
  // meantime does nothing.
  clearLayout();
  clearHeaderBar();
}

void TelescopeControlMenu::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (!isViewLoaded()) return;
  createLayout();
  createHeaderBar();
  layoutSubviews();
}

void TelescopeControlMenu::telescopeControlButtonPressed(TelescopeControlButton& button) {
  const int tag = button.buttonTag();
  // For an arrow, tag - kUp is both the table row and the slew direction: left, tag 23, gives 2.
  // For a rate, tag - kFast is the rate: medium, tag 26, gives 1.
  if (isArrow(tag)) {
    button.setIconName(kPadButtons[tag - kUp].held);
    connectionManager_.startSlewing(tag - kUp);
    return;
  }
  connectionManager_.setSlewRate(tag - kFast);
  // The parameter hides the method of the same name, hence the explicit this.
  for (int t = kFast; t <= kTracking; ++t) this->button(t)->setSelected(t == tag);
}

void TelescopeControlMenu::telescopeControlButtonReleased(TelescopeControlButton& button) {
  const int tag = button.buttonTag();
  if (!isArrow(tag)) return;
  button.setIconName(kPadButtons[tag - kUp].released);
  // The stop names no direction, so it does not depend on which arrow was let go.
  connectionManager_.stopSlewingAllDirections();
}

void TelescopeControlMenu::setPadEnabled(bool on) {
  for (auto& b : buttons_)
    if (b) b->setEnabled(on);
}

void TelescopeControlMenu::settingsButtonPressed() {
  auto panel = std::make_shared<ModalViewController>();
  auto page = std::make_shared<ConnectionManagerPage>(connectionManager_);
  page->setHasBackButton(false);
  panel->setModalViewContent(page);
  // The notification carries a bare pointer; the local shared pointer keeps the panel alive for
  // the length of the post.
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
}

}  // namespace velmora
