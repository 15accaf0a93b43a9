#include "menus/MenuAppearanceProxy.h"

namespace velmora {

MenuAppearanceProxy& MenuAppearanceProxy::proxy() {
    static MenuAppearanceProxy& s = *new MenuAppearanceProxy();
    return s;
}

}  // namespace velmora
