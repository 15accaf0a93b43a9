#pragma once
// The observing conditions of the present place, as the location menu shows them. Each
// view is given the conditions dictionary of the place (or nothing) and draws it; none
// keeps a copy.
//
// Contents
//   WeatherIcon             one day's pictogram, a mask in the view's colour: rain before
//                           snow before clouds before a clear sky
//   MenuWeatherView         five days in a row, a pictogram over each day's date; only a
//                           forecast of exactly five days is shown (another count leaves
//                           the row as it was), nothing hides the row's days
//   MenuBortleScaleView     a colour chip of the sky's Bortle class, "Bortle scale 4.5"
//                           and the sky brightness in mag/arcsec² and mcd/m²
//   MenuConditionTextView   one sentence on what the class means for observing
//
// The conditions dictionary: "weather" (days of "timestamp" (seconds since 1970), "rain",
// "snow", "clouds", non-zero meaning present) and "lightPollution" ("bortleScale",
// "magarcsec", "mcdm2"). A missing field reads as 0: a dictionary without light pollution
// shows class 0.0, the chip and the sentence of an unknown class. The chip's colour
// follows night vision as it is when the conditions are given. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ColoredImageView.h"
#include "menus/MenuItem.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "settingsmenus/LegendMenuLabel.h"

namespace velmora {

// The picture of a day: "weatherCloudsRainWhite", "weatherCloudsSnowWhite",
// "weatherCloudsWhite" or "weatherClearSkyWhite", then "Ipad.png" or "Iphone.png".
std::string weatherPictureName(const Value& day, bool iPad);
// The chip of a Bortle class: the day colours by class (1 black ... 8 white), in night vision
// the red of the class (0 for class 1 to 0.8 for class 8); any other value (4.5 aside) is
// white, or red 0.9.
graphics::Color bortleChipColor(float bortle, bool nightVision);
// The sentence of a Bortle class (untranslated key, ending with a blank).
const char* bortleSentence(float bortle);

class WeatherIcon : public ColoredImageView {
 public:
  explicit WeatherIcon(ui::Rect frame = {}) : ColoredImageView(frame) {}
  void setWeather(const Value& day);
  const std::string& pictureName() const { return pictureName_; }

 private:
  std::string pictureName_;
};

class MenuWeatherView : public MenuItem {
 public:
  explicit MenuWeatherView(ui::Rect frame = {});

  ui::Size standardSize() const override { return neededSize_; }
  ui::Size expandedSize() const override { return neededSize_; }
  void layoutSubviews() override;
  // nullptr hides the days.
  void setConditions(const Value* conditions);

  const std::vector<std::shared_ptr<WeatherIcon>>& weatherIcons() const { return weatherIcons_; }
  const std::vector<std::shared_ptr<ui::Label>>& dayLabels() const { return dayLabels_; }
  float iconSize() const { return iconSize_; }

 private:
  std::vector<std::shared_ptr<WeatherIcon>> weatherIcons_;
  std::vector<std::shared_ptr<ui::Label>> dayLabels_;
  ui::Size neededSize_;
  DateFormatter dateFormatter_;
  float iconSize_;
};

class MenuBortleScaleView : public MenuItem {
 public:
  explicit MenuBortleScaleView(ui::Rect frame = {});

  void computeNeededSizes();
  ui::Size standardSize() const override { return neededSize_; }
  ui::Size expandedSize() const override { return neededSize_; }
  void layoutSubviews() override;
  void setConditions(const Value* conditions);

  ui::View& bortleScaleIndicator() const { return *bortleScaleIndicator_; }
  ui::Label& bortleScaleLabel() const { return *bortleScaleLabel_; }
  ui::Label& luminosityLabel() const { return *luminosityLabel_; }

 private:
  std::shared_ptr<ui::View> bortleScaleIndicator_;
  std::shared_ptr<ui::Label> bortleScaleLabel_, luminosityLabel_;
  float indicatorWidth_;
  ui::Size neededSize_;
  ui::Rect neededFrameBortleScale_, neededFrameLuminosity_;
};

class MenuConditionTextView : public LegendMenuLabel {
 public:
  MenuConditionTextView() = default;
  void setConditions(const Value* conditions);
};

}  // namespace velmora
