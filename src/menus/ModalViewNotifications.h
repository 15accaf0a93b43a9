#pragma once
// The names by which a page asks for the modal panel to close: the menu manager closes it
// and the menu that opened it refreshes its values. Posted on the default centre, with no
// object and no user info.
namespace velmora {

inline constexpr char kHideModalView[] = "HIDE_MODAL_VIEW";

}  // namespace velmora
