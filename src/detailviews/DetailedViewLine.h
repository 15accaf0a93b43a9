#pragma once
// The lines of the object pages: a legend at the left and a value at the right, both
// across the line between the margins; 30 points high, 17 when mini.
//
// Contents
//   DetailedViewLine           setLegend / setValue in the line font (mini font for a mini
//                              line); a value prefix, when set, goes before the next value
//                              in the list-info font, followed by a blank
//   DateDetailedViewLine       a date with the short date and time styles
//   HMSDetailedViewLine        an angle in hours, minutes and seconds of time
//   DistanceDetailedViewLine   "Distance": light years
//   DMSDetailedViewLine        a signed angle in degrees, minutes and seconds of arc
//   DegreesDetailedViewLine    decimal degrees
//   MagnitudeDetailedViewLine  "Magnitude"
//   SpectrumDetailedViewLine   "Spectrum": the class in the star's colour (the plain text
//                              colour when the line was made in night vision)
//   FluxDetailedViewLine       one photometric band, coloured, with a bar of its brightness
//                              against a reference magnitude; "__ __" and no bar while loading
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"

namespace velmora {

class DetailedViewLine : public DetailedViewElement {
 public:
  explicit DetailedViewLine(bool mini = false);
  void setLegend(const std::string& legend);
  const std::string& legend() const { return legend_; }
  void setValue(const std::string& value);
  // The text the value label shows (the prefix and its blank included).
  const std::string& value() const { return valueLabel_->text(); }
  void setValuePrefix(std::optional<std::string> prefix) { valuePrefix_ = std::move(prefix); }
  const std::optional<std::string>& valuePrefix() const { return valuePrefix_; }
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }
  float neededHeight() const override { return mini() ? 17.f : 30.f; }
  void layoutSubviews() override;

 protected:
  graphics::TextAttributes lineFont() const;

 private:
  std::string legend_;
  std::shared_ptr<ui::Label> legendLabel_;
  std::shared_ptr<ui::Label> valueLabel_;
  std::optional<std::string> valuePrefix_;
};

class DateDetailedViewLine : public DetailedViewLine {
 public:
  explicit DateDetailedViewLine(bool mini = false);
  // Seconds since 2001-01-01 UTC, in the device's time zone.
  void setDate(Date date);
};

class HMSDetailedViewLine : public DetailedViewLine {
 public:
  explicit HMSDetailedViewLine(bool mini = false) : DetailedViewLine(mini) {}
  void setAngleInDegree(float degrees);
  void setAngleInRadian(float radians);
};

class DistanceDetailedViewLine : public DetailedViewLine {
 public:
  DistanceDetailedViewLine();
  void setDistance(float lightYears);
};

class DMSDetailedViewLine : public DetailedViewLine {
 public:
  explicit DMSDetailedViewLine(bool mini = false) : DetailedViewLine(mini) {}
  void setAngleInDegree(float degrees);
  void setAngleInRadian(float radians);
};

class DegreesDetailedViewLine : public DetailedViewLine {
 public:
  explicit DegreesDetailedViewLine(bool mini = false) : DetailedViewLine(mini) {}
  void setAngleInDegree(float degrees);
  void setAngleInRadian(float radians);
};

class MagnitudeDetailedViewLine : public DetailedViewLine {
 public:
  explicit MagnitudeDetailedViewLine(bool mini = false);
  void setMagnitude(float magnitude);
};

class SpectrumDetailedViewLine : public DetailedViewLine {
 public:
  SpectrumDetailedViewLine();
  // A packed spectral code (see SpectrumFormatter) and the star colour 0xRRGGBB.
  void setSpectrumCode(std::int32_t code, std::uint32_t color);
  void setSpectrumString(const std::string& spectrum, std::uint32_t color);

 private:
  void colourValue(std::uint32_t color);
  bool nightVision_ = false;
};

class FluxDetailedViewLine : public DetailedViewLine {
 public:
  static constexpr float kNoMagnitude = -99.f;
  FluxDetailedViewLine();
  void setMagnitude(float magnitude, float referenceMagnitude, const std::string& band);
  void markAsLoading();
  float magnitudeValue() const { return magnitudeValue_; }
  float referenceMagnitude() const { return referenceMagnitude_; }
  const std::shared_ptr<ui::View>& barView() const { return barView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> barView_;
  float magnitudeValue_ = kNoMagnitude;
  float referenceMagnitude_ = 1.f;
};

}  // namespace velmora
