/*
 * Shows a login and a password field and moves their values to and from SettingsManager. loadView
 * builds the views with preset texts, then dispatchValues puts stored values over them;
 * viewWillDisappear calls gatherValues, which writes the fields back under the same two keys.
 * layoutSubviews places the fields and the hint text by device and orientation.
 */
#include "shopmenus/VelmoraShareCredentialsView.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

VelmoraShareCredentialsView::VelmoraShareCredentialsView() { setTitle("velmoraShare"); }

void VelmoraShareCredentialsView::loadView() {
  ModalViewContent::loadView();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  loginField_ = std::make_shared<VelmoraShareEditorField>();
  loginField_->setType(kEditorFieldText);
  loginField_->setLegendText(localized("Login"));
  // The presets must be set before dispatchValues runs below, or they would cover the stored login
  // and password.
  loginField_->setStringValue(kVelmoraShareExampleLogin);
  view()->addSubview(loginField_);

  passwordField_ = std::make_shared<VelmoraShareEditorField>();
  passwordField_->setType(kEditorFieldSecret);
  passwordField_->setLegendText(localized("Password"));
  passwordField_->setStringValue(kVelmoraSharePlaceholderPassword);
  view()->addSubview(passwordField_);

  velmoraShareInfo_ = std::make_shared<ui::TextView>();
  velmoraShareInfo_->setBackgroundColor(std::nullopt);
  velmoraShareInfo_->setTextAlignment(graphics::TextAlignment::Left);
  velmoraShareInfo_->setFont(proxy.catalogListSmallFontAttributes().font.value_or(graphics::Font::systemFont(12)));
  velmoraShareInfo_->setTextColor(proxy.textColor());
  velmoraShareInfo_->setEditable(false);
  velmoraShareInfo_->setSelectable(false);
  velmoraShareInfo_->setScrollEnabled(false);
  velmoraShareInfo_->setTextContainerInset({});
  velmoraShareInfo_->setText(localized("hintVelmoraShare") + "\n" + localized("hintVelmoraShareAccount"));
  view()->addSubview(velmoraShareInfo_);
  dispatchValues();
  layoutSubviews();
}

void VelmoraShareCredentialsView::layoutSubviews() {
  // A layout pass may come before loadView has made the fields; there is nothing to place then.
  if (!loginField_) return;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double vw = view()->bounds().width(), vh = view()->bounds().height();
  const double gap = proxy.topScreenGapSize(), m = proxy.menuItemsMargin();
  if (proxy.isIPad()) {
    // The column takes the middle half of the width. With gap = 20 and m = 10 the login field
    // starts at 30, the password field at 80 and the hint at 150.
    loginField_->setFrame({vw / 4, gap + m, vw / 2, 50});
    const double py = loginField_->frame().y() + 50;
    passwordField_->setFrame({vw / 4, py, vw / 2, 50});
    velmoraShareInfo_->setFrame({vw / 4, py + 50 + gap, vw / 2, vh - (py + 50)});
  } else {
    // In portrait with m = 10 the login field starts at 10, the password field at 50 and the hint
    // at 100; landscape saves 5 points a field.
    const double fh = ui::isLandscape(ui::Screen::main().orientation()) ? 35 : 40;
    loginField_->setFrame({m, m, vw - 2 * m, fh});
    const double py = loginField_->frame().y() + fh;
    passwordField_->setFrame({m, py, vw - 2 * m, fh});
    velmoraShareInfo_->setFrame({m, py + fh + m, vw - 2 * m, vh - (py + fh - m)});
  }
}

// Leaving the page is what stores the values; this class has no separate save step.
void VelmoraShareCredentialsView::viewWillDisappear(bool animated) {
  ModalViewContent::viewWillDisappear(animated);
  gatherValues();
}

// A setting that is missing or not a string leaves the field's present text as it is.
void VelmoraShareCredentialsView::dispatchValues() {
  SettingsManager& settings = SettingsManager::sharedManager();
  const Value login = settings.objectForKey(kVelmoraShareLoginKey);
  if (login.isString()) loginField_->setStringValue(login.string());
  const Value password = settings.objectForKey(kVelmoraSharePasswordKey);
  if (password.isString()) passwordField_->setStringValue(password.string());
}

void VelmoraShareCredentialsView::gatherValues() {
  if (!loginField_) return;
  SettingsManager& settings = SettingsManager::sharedManager();
  // Each field is checked on its own, so an empty login does not keep the password from being
  // stored.
  if (std::string login = loginField_->stringValue(); !login.empty())
    settings.setObject(kVelmoraShareLoginKey, Value(login));
  if (std::string password = passwordField_->stringValue(); !password.empty())
    settings.setObject(kVelmoraSharePasswordKey, Value(password));
}

}  // namespace velmora
