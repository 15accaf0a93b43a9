#pragma once
// What the two text overlays along the top of the map share: a time label at the top
// left and a right-aligned label at the top right, both refreshed from the time
// manager and the display settings, both in the look's text colour.
//
//   MapTextOverlay(frame)   clear, observes the time manager and the display keys
//   timeLabel / rightLabel  the two labels (owned)
//   updateTimeLabel         date and time, sidereal time, Julian date as the keys say
//   updateRightLabel        the subclass's text (coordinates, distance)
//   measure                 a label's text size within a width and the overlay's height
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "services/TimeManager.h"

namespace velmora {

class MenuAppearanceProxy;
class SettingsManager;

// Settings keys of what the overlays show.
inline constexpr char kAzimuthalCoordinatesKey[] = "AzimuthalCoordinates";
inline constexpr char kEquatorialCoordinatesKey[] = "EquatorialCoordinates";
inline constexpr char kGalacticCoordinatesKey[] = "GalacticCoordinates";
inline constexpr char kFOVDisplayKey[] = "FOVDisplay";
inline constexpr char kLocalTimeDisplayKey[] = "LocalTimeDisplay";
inline constexpr char kJulianDateDisplayKey[] = "JulianDateDisplay";
inline constexpr char kSiderealTimeDisplayKey[] = "SiderealTimeDisplay";

class MapTextOverlay : public ui::View, public TimeManagerObserver {
 public:
  ~MapTextOverlay() override;
  MapTextOverlay(const MapTextOverlay&) = delete;
  MapTextOverlay& operator=(const MapTextOverlay&) = delete;

  ui::Label& timeLabel() { return *timeLabel_; }
  ui::Label& rightLabel() { return *rightLabel_; }
  const ui::Label& timeLabel() const { return *timeLabel_; }
  const ui::Label& rightLabel() const { return *rightLabel_; }

  void updateTimeLabel();
  virtual void updateRightLabel() = 0;
  // Labels back to the look's text colour (night vision).
  void updateAppearance();

  void timeManagerHasChangedTimeMode(TimeManager&, int) override {}
  void timeManagerTimeHasChanged(TimeManager&, Date, int) override { updateTimeLabel(); }
  void timeManagerRequestMapComputing(TimeManager&, Date, int) override {}

 protected:
  MapTextOverlay(ui::Rect frame, TimeManager& timeManager);
  // Fills both labels; subclasses call it once their own state is set.
  void start();
  // The size of a label's text laid out within `width` and the overlay's height.
  ui::Size measure(const ui::Label& label, double width) const;

  MenuAppearanceProxy& proxy_;
  SettingsManager& settings_;

 private:
  TimeManager& timeManager_;
  std::shared_ptr<ui::Label> timeLabel_, rightLabel_;
  DateFormatter timeFormatter_, dateFormatter_;
  std::vector<ObserverToken> settingsTokens_;
};

}  // namespace velmora
