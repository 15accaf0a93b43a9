#pragma once
// The flower of map tools of the sky view: a one-finger touch held still for 0.4 s opens
// a ring of seven tool icons around the finger (0.2 s), with a close button in its
// centre. The sky view hands this view its touches (it takes none by itself); while the
// flower is open the map overlay lets touches inside the flower reach the icons.
//
//   MapTargetToolsSkyView(frame)   transparent, covers the map overlay
//   isActive                       the flower is fully open (the sky view selects nothing)
//   targetFrame                    the square that the open flower covers
//   icons / closeButton            the tools in flower order (first to the right, then
//                                  clockwise) and the centre button
//   pointInside                    only inside the open flower
//   iconPressed                    a tool's action (notification or settings toggle), then
//                                  the flower closes and the tool's analytics event is sent
//   close                          the open flower closes as on its close button
//   touches*                       the long-touch recogniser; a cancelled touch ends it
//                                  like a lift
// Main thread only.
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "skymap/SkyMapTools.h"

namespace velmora {

class MapTargetIcon;

inline constexpr char kTargetToolRequestTelescope[] = "TARGET_TOOL_REQUEST_TELESCOPE";
inline constexpr char kTargetToolRequestTelescopeControl[] = "TARGET_TOOL_REQUEST_TELESCOPE_CONTROL";
inline constexpr char kTargetToolToggleVelmoraShareSlider[] = "TARGET_TOOL_TOGGLE_VELMORASHARE_SLIDER";
inline constexpr char kShowRulerKey[] = "showRuler";
inline constexpr char kTelradKey[] = "Telrad";
inline constexpr char kSearchRequestKey[] = "SearchRequest";

class MapTargetToolsSkyView : public ui::View, public SkyMapTools {
 public:
  static constexpr double kLongTouchDelay = 0.4;  // seconds the finger rests before the flower opens
  static constexpr double kAnimationDuration = 0.2;
  static constexpr double kMoveTolerance = 5;  // points from the touch-down that keep the long touch
  static constexpr int kCloseTag = 12;

  explicit MapTargetToolsSkyView(ui::Rect frame);
  ~MapTargetToolsSkyView() override;

  bool isActive() const override { return isActive_; }
  bool close() override;
  bool isWaiting() const { return delayTimer_ != nullptr; }
  ui::Rect targetFrame() const { return targetFrame_; }
  const std::vector<MapTargetIcon*>& icons() const { return icons_; }
  ui::Button& closeButton() const { return *closeButton_; }

  void iconPressed(int tag);
  void updateIcons();
  void updateAppearance();

  bool pointInside(ui::Point p, const ui::Event* event) const override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  ui::Point flowerCentre() const;
  void openLayout();
  void closedLayoutBeforeOpening();
  void closedLayoutAfterOpening();
  void placeAllAt(ui::Point centre);
  void delayTimerAction();
  void expandAnimation();
  void contractToCenterAnimation();
  void contractToTouchedPointAnimation();
  void contract(bool toCentre);
  bool stopDelayTimer();
  void endOfTouch();
  void viewModeWillChange();

  std::shared_ptr<Timer> delayTimer_;
  ui::Point touchPoint_;
  ui::Rect targetFrame_;
  bool isActive_ = false, cancellingGrowingAnimation_ = false;
  std::vector<MapTargetIcon*> icons_;  // owned by the view tree
  MapTargetIcon* rulerIcon_ = nullptr;
  MapTargetIcon* telradIcon_ = nullptr;
  ui::Button* closeButton_ = nullptr;
  ObserverToken toSkyview_, toSpaceview_, menuShown_, nightVision_;
};

}  // namespace velmora
