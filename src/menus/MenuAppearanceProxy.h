#pragma once
// The shared look of the menus. For now only the spacing between menu items.
//
//   MenuAppearanceProxy::proxy    the shared look (created on first use)
//   menuItemsMargin               points between menu items: 13 on a tablet, 7 on a phone
// Main thread only.
namespace velmora {

class MenuAppearanceProxy {
 public:
  static MenuAppearanceProxy& proxy();

  // Margin between menu items, points, for the main screen's idiom.
  float menuItemsMargin() const;
};

}  // namespace velmora
