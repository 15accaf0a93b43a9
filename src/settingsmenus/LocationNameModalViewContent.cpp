/*
 * Fills a page's single text field with the userName of the present place, and gives the edited
 * text back to GeolocationManager when editing ends.
 */
#include "settingsmenus/LocationNameModalViewContent.h"

#include "platform/foundation/Localized.h"
#include "services/GeolocationManager.h"
#include "settingsmenus/InputLook.h"

namespace velmora {

LocationNameModalViewContent::LocationNameModalViewContent() { setTitle(localized("Location")); }

void LocationNameModalViewContent::setUpField(ui::TextField& field) {
  const InputLook look = InputLook::current();
  field.setTintColor(look.actuatorColor);
  field.setKeyboardAppearance(ui::KeyboardAppearance::Dark);
  // Place names are often not dictionary words, and autocorrection could replace them while the
  // user types.
  field.setAutocorrects(false);
  field.setFont(look.menuTitleFont);
  field.setTextAlignment(graphics::TextAlignment::Center);
  field.setTextColor(look.actuatorColor);
  field.setText(GeolocationManager::sharedManager().presentLocation()["userName"].toString());
}

void LocationNameModalViewContent::applyAtEndOfEditing() {
  GeolocationManager::sharedManager().setLocationName(textField().text());
}

}  // namespace velmora
