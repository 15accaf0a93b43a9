#pragma once
// What the menus and the map overlay ask of the root controller to switch between
// the sky map and the space view.
namespace velmora {

class MapOverlayDelegate {
 public:
  virtual void skyViewRequested() = 0;
  virtual void spaceViewRequested() = 0;

 protected:
  ~MapOverlayDelegate() = default;
};

class ViewModeDelegate : public MapOverlayDelegate {
 public:
  virtual bool skyViewIsDisplayed() const = 0;
  virtual bool spaceViewIsDisplayed() const = 0;

 protected:
  ~ViewModeDelegate() = default;
};

inline constexpr char kViewModeWillChangeToSkyview[] = "VIEW_MODE_WILL_CHANGE_TO_SKYVIEW";
inline constexpr char kViewModeWillChangeToSpaceview[] = "VIEW_MODE_WILL_CHANGE_TO_SPACEVIEW";

}  // namespace velmora
