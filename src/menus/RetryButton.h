#pragma once
// The "Try again" button of the places that say a server could not be reached (the
// downloads and stories menus, the photo strip, the catalogue's Photos list): the shared
// look's action colour, a thin border and rounded corners, hidden until a failure shows it.
#include <functional>
#include <memory>

#include "platform/graphics/Text.h"
#include "platform/ui/Control.h"

namespace velmora {

std::shared_ptr<ui::Button> makeRetryButton(const graphics::Font& font, std::function<void()> action);

}  // namespace velmora
