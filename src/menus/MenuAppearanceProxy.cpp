#include "menus/MenuAppearanceProxy.h"

#include "platform/ui/Screen.h"

namespace velmora {

MenuAppearanceProxy& MenuAppearanceProxy::proxy() {
  static MenuAppearanceProxy& s = *new MenuAppearanceProxy();
  return s;
}

float MenuAppearanceProxy::menuItemsMargin() const {
  return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? 13.0f : 7.0f;
}

}  // namespace velmora
