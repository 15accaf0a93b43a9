#pragma once
// The transparent overlay of the map above the main view: the sky view's and the space
// view's text overlays, switched with the view mode, the sky map's target tools handed
// to the sky view and, while a story is read, the book reader. A touch that none of its
// children claims falls through to the map view below.
//
//   MapOverlay(frame)            clear, resizes with its superview
//   setDelegate                  who switches the views (not owned)
//   mapTargetToolsSkyView        the sky map's target tools (owned by the overlay)
//   viewModeIsSkyview            the mode the last view-mode notification announced
//   timeAndCoordinatesOverlay / timeAndDistanceOverlay / bookReader   the children
//   spaceSliderIsHidden          the scale slider is pushed aside while the time slider is open
#include <memory>
#include <string>

#include "menus/ViewModeDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "skymap/SkyMapTools.h"

namespace velmora {

class TimeAndCoordinatesOverlay;
class TimeAndDistanceOverlay;

// The sky map's target tools (selection target, path finder). Empty until the map
// tools are built; the sky view hands them its touches.
class MapTargetTools : public SkyMapTools {
 public:
  bool isActive() const override { return false; }
};

// The story player's place in the overlay: it covers the overlay, takes no touches and
// remembers the story folder it was opened on.
class BookReader : public ui::View {
 public:
  BookReader(ui::Rect frame, std::string bookFolder);
  const std::string& bookFolder() const { return bookFolder_; }
  void playFirstTime() { played_ = true; }
  bool hasPlayed() const { return played_; }
  bool pointInside(ui::Point, const ui::Event*) const override { return false; }

 private:
  std::string bookFolder_;
  bool played_ = false;
};

inline constexpr char kBookFolderKey[] = "bookFolder";

class MapOverlay : public ui::View {
 public:
  explicit MapOverlay(ui::Rect frame);
  ~MapOverlay() override;

  void setDelegate(MapOverlayDelegate* delegate) { delegate_ = delegate; }
  MapOverlayDelegate* delegate() const { return delegate_; }
  MapTargetTools* mapTargetToolsSkyView() { return &targetToolsSkyView_; }
  bool viewModeIsSkyview() const { return skyviewMode_; }

  TimeAndCoordinatesOverlay* timeAndCoordinatesOverlay() const { return timeAndCoordinates_; }
  TimeAndDistanceOverlay* timeAndDistanceOverlay() const { return timeAndDistance_; }
  BookReader* bookReader() const { return bookReader_; }
  bool spaceSliderIsHidden() const { return spaceSliderIsHidden_; }

  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;

 private:
  void viewModeWillChangeToSkyview();
  void viewModeWillChangeToSpaceview();
  void showBookReader(const Notification& notification);
  void hideBookReader();

  MapOverlayDelegate* delegate_ = nullptr;
  MapTargetTools targetToolsSkyView_;
  bool skyviewMode_ = true;
  bool spaceSliderIsHidden_ = false;
  // Children owned by the view tree; cleared when removed.
  TimeAndCoordinatesOverlay* timeAndCoordinates_ = nullptr;
  TimeAndDistanceOverlay* timeAndDistance_ = nullptr;
  BookReader* bookReader_ = nullptr;
  ObserverToken toSkyview_, toSpaceview_, showReader_, hideReader_, timeSlider_, timeSliderClosed_;
};

}  // namespace velmora
