/*
 * Builds an outlined button, hidden at first, that runs the given action when a touch ends inside
 * it. The border takes the title's colour, and both are read once here, so a later change of look
 * leaves them as they are.
 */
#include "menus/RetryButton.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"

namespace velmora {

std::shared_ptr<ui::Button> makeRetryButton(const graphics::Font& font, std::function<void()> action) {
  const MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  auto button = std::make_shared<ui::Button>();
  button->setBackgroundColor(std::nullopt);
  button->setTitle(localized("shopRetry"));
  button->setTitleColor(proxy.actuatorColor());
  button->setFont(font);
  button->setBorderWidth(1);
  button->setBorderColor(proxy.actuatorColor());
  button->setCornerRadius(6);
  button->addTarget([action = std::move(action)](ui::Control&) { action(); }, ui::kTouchUpInside);
  button->setHidden(true);
  return button;
}

}  // namespace velmora
