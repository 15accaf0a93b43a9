#pragma once
// The space view's scale slider: a column of 50 graduations along the right edge on
// which a finger chooses the camera's distance from the Sun, 5e-6 light years at the
// bottom to 7.9e7 at the top on a double logarithm. While the finger is down the
// graduations near it lengthen and the names of the nearby scale stops fade in left of
// the slider; the lift posts GOTO_DISTANCE_ON_SPACEVIEW {targetDistance: light years}.
//
//   SpaceViewSlider(frame, stopsFile)   the stops of the bundle's
//                                       spaceSliderDistancesDescriptors.xml by default;
//                                       a file with a stop without a positive distance
//                                       is refused whole (a log line, no stops)
//   sliderFromDistance / distanceFromSlider   the mapping (0 at the bottom, 1 at the top)
//   distancesLabels                     one label per stop, alpha by the finger; each name
//                                       stands at its stop's height unless it would cover
//                                       another name or the top reserve (setTopReserve),
//                                       then as near to it as they leave room
//   touches*                            a cancelled touch ends the gesture without a post
// Night vision is read once, at creation. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

inline constexpr char kGotoDistanceOnSpaceviewRequest[] = "GOTO_DISTANCE_ON_SPACEVIEW";
inline constexpr char kTargetDistanceKey[] = "targetDistance";

class SpaceViewSlider : public ui::View {
 public:
  struct Stop {
    float distance;  // light years from the Sun
    std::string name;
  };

  explicit SpaceViewSlider(ui::Rect frame, const std::string& stopsFile = defaultStopsFile());

  static std::string defaultStopsFile();
  // Light years -> height fraction from the bottom (0 up to 6e-7 light years).
  static float sliderFromDistance(float lightYears);
  // Height fraction from the bottom -> light years (beyond the ends outside 0..1).
  static float distanceFromSlider(float p);

  // The height at the top of the slider that the names leave free (the distance
  // read-out's lines lie there).
  void setTopReserve(double points);
  double topReserve() const { return topReserve_; }

  const std::vector<Stop>& stops() const { return stops_; }
  const std::vector<ui::Label*>& distancesLabels() const { return labels_; }
  bool fingerIsPressed() const { return fingerIsPressed_; }
  float fingerPos() const { return fingerPos_; }

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  static std::vector<Stop> readStops(const std::string& path);
  void processUserTouch(const ui::Touch& touch);
  void setDistancesLabelsAlpha();

  std::vector<Stop> stops_;
  std::vector<ui::Label*> labels_;  // owned by the view tree
  bool fingerIsPressed_ = false, nightVision_ = false;
  float fingerPos_ = 0;
  double topReserve_ = 0;
};

}  // namespace velmora
