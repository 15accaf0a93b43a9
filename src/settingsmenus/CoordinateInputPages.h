#pragma once
// The present place's latitude and longitude pages ("Latitude", "Longitude"): a coordinate
// picker in the keyboard's place and the angle as "33° 30' 0\" S ". Every turn of a wheel
// writes the angle (GeolocationManager setLocationLatitude / setLocationLongitude), and so
// does the end of editing; the latitude page writes it once more as it disappears.
//
// A desktop keyboard may type into the field: a typed angle in decimal degrees, optionally
// followed by its hemisphere letter ("-33.5", "33.5 S"), is taken when editing ends; one
// beyond 90 degrees of latitude or 180 of longitude, or no angle at all, is refused: the
// field shows the previous angle again and the place keeps it. A stored angle beyond those
// limits is never written back. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "settingsmenus/CoordinatePickerView.h"
#include "settingsmenus/InputFieldPage.h"

namespace velmora {

// Degrees of a typed angle ("-33.5", "33.5 S", "48,85 n"), or nothing when it is no angle
// within 90 degrees (a latitude) or 180 (a longitude). Shared by the pages and the
// location menu's coordinate rows.
std::optional<float> readTypedCoordinate(const std::string& text, bool latitude);
// Whether every character may be part of such an angle: digits, separators, signs,
// blanks and the two hemisphere letters.
bool isTypedCoordinateText(const std::string& text, bool latitude);

class CoordinateInputPage : public InputFieldPage {
 public:
  ~CoordinateInputPage() override;
  CoordinatePickerView& picker() { return *picker_; }
  // A wheel turned: the field shows the picker's angle, which the place takes.
  void coordinateHasChanged(CoordinatePickerView& picker);
  // Degrees of a typed text, or nothing when it is no angle within the limit.
  std::optional<float> readTypedAngle(const std::string& text) const;

  bool textFieldShouldChangeCharacters(ui::TextField&, std::size_t start, std::size_t length,
                                       const std::string& replacement) override;

 protected:
  CoordinateInputPage(const char* titleKey, bool latitude);
  void setUpField(ui::TextField& field) override;
  void applyAtEndOfEditing() override;
  // Writes the angle to the place, unless it is beyond the limit (then false, and a log line).
  bool apply(float degrees);
  // Writes the picker's angle, as apply does.
  void applyPickerValue();

 private:
  std::string format(float degrees) const;
  const bool latitude_;
  std::shared_ptr<CoordinatePickerView> picker_;
  bool typed_ = false;
};

class LatitudeInputModalViewContent : public CoordinateInputPage {
 public:
  LatitudeInputModalViewContent() : CoordinateInputPage("Latitude", true) {}
  void viewWillDisappear(bool animated) override;
};

class LongitudeInputModalViewContent : public CoordinateInputPage {
 public:
  LongitudeInputModalViewContent() : CoordinateInputPage("Longitude", false) {}
};

}  // namespace velmora
