/*
 * Edits one coordinate of the present place in a text field that has coordinate wheels as its
 * input view. The picker holds the current angle for both ways of input. A turned wheel updates
 * the field and the place at once, whereas typed text only sets typed_ and is read when editing
 * ends, moving the wheels before the place is written. Each write to the place goes through apply,
 * which checks the limit.
 */
#include "settingsmenus/CoordinateInputPages.h"

#include <cctype>
#include <cmath>

#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NumberFormatter.h"
#include "services/Formatters.h"
#include "services/GeolocationManager.h"

namespace velmora {

namespace {

const ui::Rect kPickerFrame{0, 0, 320, 180};

}  // namespace

CoordinateInputPage::CoordinateInputPage(const char* titleKey, bool latitude) : latitude_(latitude) {
  setTitle(localized(titleKey));
}

std::string CoordinateInputPage::format(float degrees) const {
  return latitude_ ? LatitudeFormatter::stringForAngleInDegree(degrees)
                   : LongitudeFormatter::stringForAngleInDegree(degrees);
}

CoordinateInputPage::~CoordinateInputPage() {
  // The keyboard may hold the picker a little longer than the page lives.
  if (picker_) {
    // Both targets capture this page by plain pointer, so a picker that outlives it must not call
    // them any more.
    picker_->setTargetForChange(nullptr);
    picker_->setTargetOnClose(nullptr);
  }
}

void CoordinateInputPage::setUpField(ui::TextField& field) {
  field.setTintColor(graphics::Color::clear());  // no caret: the wheels edit
  GeolocationManager& place = GeolocationManager::sharedManager();
  const float degrees = latitude_ ? place.presentLocationLatitude() : place.presentLocationLongitude();
  field.setText(format(degrees));
  updateAppearance();
  picker_ = std::make_shared<CoordinatePickerView>(kPickerFrame);
  field.setInputView(picker_);
  // The mode comes before setValue, which chooses rows by it. A new picker is in longitude mode,
  // where a latitude of 90 would select row 90, while the latitude wheel ends at row 89.
  if (latitude_)
    picker_->setAsLatitudePicker();
  else
    picker_->setAsLongitudePicker();
  picker_->setValue(degrees);
  picker_->setTargetForChange(
      [this](PickerFrameView& p) { coordinateHasChanged(static_cast<CoordinatePickerView&>(p)); });
  picker_->setTargetOnClose([this](PickerFrameView&) { closeEditing(); });
}

void CoordinateInputPage::coordinateHasChanged(CoordinatePickerView& picker) {
  textField().setText(format(picker.value()));
  updateAppearance();
  apply(picker.value());
  // The field now holds the formatted angle, not typed decimal degrees, so the end of editing must
  // take the picker's value instead of parsing the text.
  typed_ = false;
}

bool CoordinateInputPage::apply(float degrees) {
  const float limit = latitude_ ? 90.0f : 180.0f;
  // The limit itself passes: 90 and 180 are accepted. NaN needs the isfinite test, since its
  // comparison with the limit is false.
  if (!std::isfinite(degrees) || std::fabs(degrees) > limit) {
    logLine("inputs: %s %g refused, beyond %g degrees", latitude_ ? "latitude" : "longitude", double(degrees),
            double(limit));
    return false;
  }
  GeolocationManager& place = GeolocationManager::sharedManager();
  if (latitude_)
    place.setLocationLatitude(degrees);
  else
    place.setLocationLongitude(degrees);
  return true;
}

std::optional<float> readTypedCoordinate(const std::string& typed, bool latitude) {
  std::string text = typed;
  // The casts to unsigned char are required: the cctype functions are undefined for the negative
  // values that non-ASCII bytes have where char is signed.
  auto trim = [&text] {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
  };
  trim();
  double sign = 1;
  if (!text.empty()) {
    const char last = char(std::toupper(static_cast<unsigned char>(text.back())));
    const char positive = latitude ? 'N' : 'E', negative = latitude ? 'S' : 'W';
    if (last == positive || last == negative) {
      // For "33.5 S" the letter sets the sign to -1, the second trim leaves "33.5" and the result
      // is -33.5.
      sign = last == negative ? -1 : 1;
      text.pop_back();
      trim();
    }
  }
  // The locale's decimal separator, or the point.
  std::optional<double> number = NumberFormatter(Locale::identifier()).number(text);
  if (!number) number = NumberFormatter("en_US_POSIX").number(text);
  if (!number) return std::nullopt;
  const double degrees = sign * *number;
  if (sign < 0 && *number < 0) return std::nullopt;  // "-33.5 S" says south twice
  if (!std::isfinite(degrees) || std::fabs(degrees) > (latitude ? 90.0 : 180.0)) return std::nullopt;
  return float(degrees);
}

// Judges characters, not their order, so unfinished input such as "-" can be typed;
// readTypedCoordinate decides later whether the whole is an angle. An empty text passes, which
// lets deletions through.
bool isTypedCoordinateText(const std::string& text, bool latitude) {
  for (char c : text) {
    const char u = char(std::toupper(static_cast<unsigned char>(c)));
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ',' && c != '-' && c != '+' && c != ' ' &&
        u != (latitude ? 'N' : 'E') && u != (latitude ? 'S' : 'W'))
      return false;
  }
  return true;
}

std::optional<float> CoordinateInputPage::readTypedAngle(const std::string& typed) const {
  return readTypedCoordinate(typed, latitude_);
}

bool CoordinateInputPage::textFieldShouldChangeCharacters(ui::TextField&, std::size_t, std::size_t,
                                                          const std::string& replacement) {
  if (!isTypedCoordinateText(replacement, latitude_)) return false;
  typed_ = true;
  return true;
}

void CoordinateInputPage::applyAtEndOfEditing() {
  if (!picker_) return;
  if (typed_) {
    typed_ = false;
    if (std::optional<float> degrees = readTypedAngle(textField().text())) {
      // The picker keeps the typed angle itself, not its rounding to whole seconds, so a typed
      // latitude of 90 is written as 90 although the wheels have no such row.
      picker_->setValue(*degrees);
    } else {
      logLine("inputs: \"%s\" refused as a %s", textField().text().c_str(), latitude_ ? "latitude" : "longitude");
      textField().setText(format(picker_->value()));
      return;  // the place keeps its angle
    }
    textField().setText(format(picker_->value()));
  }
  apply(picker_->value());
}

void CoordinateInputPage::applyPickerValue() {
  // Without a picker the field was never set up, and there is no angle to write.
  if (picker_) apply(picker_->value());
}

void LatitudeInputModalViewContent::viewWillDisappear(bool) { applyPickerValue(); }

}  // namespace velmora
