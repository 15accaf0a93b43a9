#pragma once
// The shared look of the menus. For now only the spacing between menu items.
//
//   MenuAppearanceProxy::proxy    the shared look (created on first use)
//   menuItemsMargin               points between menu items: 13 on an iPad, 7 on an iPhone
//   setIsIPad                     the device idiom (the application sets it at start-up)
// Main thread only.
namespace velmora {

class MenuAppearanceProxy {
public:
    static MenuAppearanceProxy& proxy();

    // Margin between menu items, points.
    float menuItemsMargin() const { return isIPad_ ? 13.0f : 7.0f; }
    void setIsIPad(bool isIPad) { isIPad_ = isIPad; }

private:
    bool isIPad_ = true;
};

}  // namespace velmora
