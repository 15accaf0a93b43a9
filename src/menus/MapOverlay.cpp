#include "menus/MapOverlay.h"

namespace velmora {

MapOverlay::MapOverlay(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setHidden(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  auto& center = NotificationCenter::defaultCenter();
  toSkyview_ =
      center.addObserver(kViewModeWillChangeToSkyview, nullptr, [this](const Notification&) { skyviewMode_ = true; });
  toSpaceview_ = center.addObserver(kViewModeWillChangeToSpaceview, nullptr,
                                    [this](const Notification&) { skyviewMode_ = false; });
}

ui::View* MapOverlay::hitTest(ui::Point p, const ui::Event* event) {
  ui::View* hit = ui::View::hitTest(p, event);
  return hit == this ? nullptr : hit;
}

}  // namespace velmora
