#include "settingsmenus/InputFieldPage.h"

#include "menus/ModalViewNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "settingsmenus/InputLook.h"

namespace velmora {

InputFieldPage::~InputFieldPage() {
  if (textField_) textField_->setDelegate(nullptr);
}

void InputFieldPage::loadView() {
  ModalViewContent::loadView();
  const std::shared_ptr<ui::View>& view = this->view();
  // The field is as wide as the page, never drawn past it.
  view->setClipsToBounds(true);
  view->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  textField_ = std::make_shared<ui::TextField>();
  textField_->setDelegate(this);
  textField_->setOpaque(false);
  textField_->setBackgroundColor(graphics::Color::clear());
  textField_->setUserInteractionEnabled(true);
  view->addSubview(textField_);
  layoutSubviews();
  setUpField(*textField_);
  // Editing needs a window: the field starts here when the view is already shown, else as
  // the page appears.
  textField_->becomeFirstResponder();
}

void InputFieldPage::viewDidAppear(bool) {
  if (textField_) textField_->becomeFirstResponder();
}

void InputFieldPage::layoutSubviews() {
  if (!textField_) return;  // the view is being built
  const ui::Rect bounds = view()->bounds();
  textField_->setFrame({0, (bounds.height() * 0.5 - kFieldHeight) * 0.5, bounds.width(), kFieldHeight});
}

void InputFieldPage::updateAppearance() {
  const InputLook look = InputLook::current();
  textField_->setFont(look.menuTitleFont);
  textField_->setTextAlignment(graphics::TextAlignment::Center);
  textField_->setTextColor(look.actuatorColor);
}

void InputFieldPage::closeEditing() {
  // Resigning asks textFieldShouldEndEditing, which applies the value.
  if (textField_->isEditing())
    textField_->resignFirstResponder();
  else
    applyAtEndOfEditing();
}

bool InputFieldPage::textFieldShouldEndEditing(ui::TextField&) {
  applyAtEndOfEditing();
  return true;
}

bool InputFieldPage::textFieldShouldReturn(ui::TextField& field) {
  applyAtEndOfEditing();
  NotificationCenter::defaultCenter().post(kHideModalView);
  field.resignFirstResponder();
  return true;
}

}  // namespace velmora
