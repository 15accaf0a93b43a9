/*
 * Builds and lays out the panel page on which the user chooses a telescope link. loadView creates
 * the controls, wires each one to a press method and then calls layoutSubviews for the first
 * placement; later layout passes move the same controls. The press methods ask the connection
 * manager for a link, or build a log page, and push the result onto the panel. The page holds the
 * manager only by reference, so the manager must outlive it.
 */
#include "telescope/ConnectionManagerPage.h"

#include <algorithm>

#include "menus/Menu.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "telescope/ConnectionManager.h"
#include "telescope/ConnectionManagerDebugger.h"
#include "telescope/QuorvatConnection.h"
#include "telescope/WifiSerialConnection.h"

namespace velmora {

namespace {

graphics::Font smallListFont() {
  // The theme's font is optional; without one the list falls back to the 12 point system font.
  return MenuAppearanceProxy::proxy().catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12));
}

}  // namespace

// --- kind button --------------------------------------------------------------------------------

ConnectionKindButton::ConnectionKindButton() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  icon_ = std::make_shared<ColoredImageView>();
  icon_->setColor(proxy.textColor());
  // Neither the icon nor the label takes touches, so a touch on them goes to the button, whose
  // targets are the ones that fire.
  icon_->setUserInteractionEnabled(false);
  addSubview(icon_);
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setOpaque(false);
  label_->setTextAlignment(graphics::TextAlignment::Center);
  label_->setNumberOfLines(1);
  label_->setTextColor(proxy.textColor());
  label_->setFont(smallListFont());
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
}

void ConnectionKindButton::setText(const std::string& text) {
  label_->setText(text);
  // The label's height is measured from its text in layoutSubviews, so new text needs a new layout
  // pass.
  setNeedsLayout();
}

void ConnectionKindButton::setIconName(const std::string& name) {
  iconName_ = name;
  icon_->setImage(menuImage(name));
  // The icon's frame comes from the theme and not from the picture, so a redraw is enough here.
  icon_->setNeedsDisplay();
}

void ConnectionKindButton::layoutSubviews() {
  const double w = bounds().width();
  const double side = MenuAppearanceProxy::proxy().shopButtonWidth();
  // A square at the top, centred across: in a button 150 wide a side of 70 starts at x = 40. The
  // name goes directly below, as high as its text measures at the button's width.
  icon_->setFrame({(w - side) / 2, 0, side, side});
  const double textHeight = label_->sizeThatFits({w, 1000}).height;
  label_->setFrame({0, side, w, textHeight});
}

// --- page ---------------------------------------------------------------------------------------

ConnectionManagerPage::ConnectionManagerPage() : ConnectionManagerPage(ConnectionManager::sharedManager()) {}

ConnectionManagerPage::ConnectionManagerPage(ConnectionManager& manager) : manager_(manager) {
  setTitle(localized("Telescope"));
}

void ConnectionManagerPage::loadView() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  auto root = installClearRootView(*this);

  serialWifiButton_ = std::make_shared<ConnectionKindButton>();
  serialWifiButton_->setText(localized("Wifi interface"));
  serialWifiButton_->setIconName("wifiBigIconIpad.png");
  // The callback holds a bare pointer to the page, so the button must not fire once the page is
  // gone. The same holds for the other two targets.
  serialWifiButton_->addTarget([this](ui::Control&) { serialWifiButtonPressed(); }, ui::kTouchDown);
  root->addSubview(serialWifiButton_);

  quorvatButton_ = std::make_shared<ConnectionKindButton>();
  quorvatButton_->setText("Quorvat 6");  // the desktop program's own name
  quorvatButton_->setIconName("quorvatBigIconIpad.png");
  quorvatButton_->addTarget([this](ui::Control&) { quorvatButtonPressed(); }, ui::kTouchDown);
  root->addSubview(quorvatButton_);

  sunWarningText_ = std::make_shared<ui::TextView>();
  sunWarningText_->setBackgroundColor(std::nullopt);
  sunWarningText_->setOpaque(false);
  sunWarningText_->setTextColor(proxy.baseColor());
  sunWarningText_->setFont(smallListFont());
  sunWarningText_->setTextAlignment(graphics::TextAlignment::Center);
  sunWarningText_->setAlpha(0.5);
  sunWarningText_->setEditable(false);
  sunWarningText_->setSelectable(false);
  // With scrolling off, text beyond the frame could not be reached, so layoutSubviews sizes the
  // view from its measured text.
  sunWarningText_->setScrollEnabled(false);
  sunWarningText_->setText(localized("SunWarning"));
  root->addSubview(sunWarningText_);

  debugButton_ = std::make_shared<ui::Button>();
  debugButton_->setBackgroundColor(std::nullopt);
  debugButton_->setTitle(localized("Debug"));
  debugButton_->setTitleColor(proxy.actuatorColor());
  debugButton_->setFont(smallListFont());
  debugButton_->addTarget([this](ui::Control&) { debugButtonPressed(); }, ui::kTouchDown);
  root->addSubview(debugButton_);
  layoutSubviews();
}

void ConnectionManagerPage::layoutSubviews() {
  // Nothing can be placed before loadView has run. Testing the first button is enough for
  // loadView's own call, which comes after the last control is made.
  if (!isViewLoaded() || !serialWifiButton_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const ui::Rect b = view()->bounds();
  const double w = b.width(), h = b.height();
  const bool pad = proxy.isIPad();
  const double s = pad ? 150 : 90, m = proxy.menuItemsMargin();
  // The two buttons and the gap between them are centred as one group: with w = 768, s = 150 and m
  // = 10 the group is 310 wide, so the buttons start at 229 and 389.
  const double left = (w - (2 * s + m)) / 2;
  serialWifiButton_->setFrame({left, (h - s) / 2, s, s});
  quorvatButton_->setFrame({left + s + m, (h - s) / 2, s, s});
  const double buttonHeight = pad ? 20 : 17;
  debugButton_->setFrame(
      {ui::mainScreenIsLandscape() ? 0.0 : w - 100, proxy.menuHandleHeight() / 2.0, 100, buttonHeight});
  // The text gets 20 points of spare height and ends 20 points above the bottom: text measuring 40
  // in a page 600 high gives a view 60 high at y = 520.
  const double textHeight = std::min(h, sunWarningText_->sizeThatFits({w, h}).height) + 20;
  sunWarningText_->setFrame({0, h - textHeight - 20, w, textHeight});
}

void ConnectionManagerPage::serialWifiButtonPressed() {
  std::shared_ptr<WifiSerialConnection> link = manager_.wifiSerialConnection();
  // A link the manager still holds but that is not the active one is replaced and not reused. The
  // comparison is by address, so it asks for the same object and not just the same kind.
  if (!link || manager_.activeConnection() != link.get()) link = manager_.makeWifiSerialConnection();
  pushContentView(link);
}

void ConnectionManagerPage::quorvatButtonPressed() {
  std::shared_ptr<QuorvatConnection> link = manager_.quorvatConnection();
  if (!link || manager_.activeConnection() != link.get()) link = manager_.makeQuorvatConnection();
  pushContentView(link);
}

void ConnectionManagerPage::debugButtonPressed() {
  // Built anew on each press, because the log page reads the file only when it is constructed.
  pushContentView(std::make_shared<ConnectionManagerDebugger>(manager_.debugLogPath()));
}

}  // namespace velmora
