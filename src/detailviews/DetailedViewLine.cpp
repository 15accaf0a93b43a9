/*
 * Turns dates, angles, distances, magnitudes and spectra into text and lays it out as a legend and
 * a value on one line. The typed lines format their number and pass it to setValue, which writes
 * the text in the line font and lays the line out at once. Colours are applied to the finished
 * text afterwards, because new text brings the line font's colour back. The brightness bar is
 * worked out at layout from the stored magnitudes.
 */
#include "detailviews/DetailedViewLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "services/Formatters.h"

namespace velmora {

namespace {

graphics::Color colorOf(const FormatterColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

}  // namespace

// --- the generic line ---------------------------------------------------------------------

DetailedViewLine::DetailedViewLine(bool mini)
    : DetailedViewElement(mini),
      legendLabel_(std::make_shared<ui::Label>()),
      valueLabel_(std::make_shared<ui::Label>()) {
  // Both labels normally cover the same rectangle, the value above the legend, and only their
  // alignment keeps the texts apart. An opaque background on the value would hide the legend.
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setTextAlignment(graphics::TextAlignment::Left);
  valueLabel_->setBackgroundColor(std::nullopt);
  valueLabel_->setTextAlignment(graphics::TextAlignment::Right);
  // A legend and a value longer together than the line share it, both a little smaller.
  for (const auto& label : {legendLabel_, valueLabel_}) {
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
  }
  addSubview(legendLabel_);
  addSubview(valueLabel_);
}

graphics::TextAttributes DetailedViewLine::lineFont() const {
  return mini() ? proxy_.detailedViewMiniFontAttributes() : proxy_.detailedViewFontAttributes();
}

// Lays out at once because the split of the line depends on the widths of both texts.
void DetailedViewLine::setLegend(const std::string& legend) {
  legend_ = legend;
  legendLabel_->setAttributedText(graphics::AttributedString(legend, lineFont()));
  layoutSubviews();
}

// The prefix is read only here, so setting one later changes nothing until the next value. Prefix
// "B" with value "5.2" shows "B 5.2", the first two characters in the list-info font.
void DetailedViewLine::setValue(const std::string& value) {
  if (!valuePrefix_) {
    valueLabel_->setAttributedText(graphics::AttributedString(value, lineFont()));
  } else {
    graphics::AttributedString text(*valuePrefix_ + " ", proxy_.catalogListInfoFontAttributes());
    text.append(value, lineFont());
    valueLabel_->setAttributedText(std::move(text));
  }
  layoutSubviews();
}

void DetailedViewLine::layoutSubviews() {
  const ui::Rect r{margin(), 0, bounds().size.width - 2 * margin(), bounds().size.height};
  constexpr double kGap = 6;
  const double legend = legendLabel_->sizeThatFits({0, 0}).width, value = valueLabel_->sizeThatFits({0, 0}).width;
  // An empty text needs no share, so the other gets the whole line. This also keeps the division
  // below from having a zero divisor.
  if (legend <= 0 || value <= 0 || legend + kGap + value <= r.width()) {
    legendLabel_->setFrame(r);
    valueLabel_->setFrame(r);
    return;
  }
  // Too long for the line together: each takes its share, so that neither runs into the other.
  const double room = std::max(0.0, r.width() - kGap), legendWidth = std::floor(room * legend / (legend + value));
  legendLabel_->setFrame({r.x(), r.y(), legendWidth, r.height()});
  valueLabel_->setFrame({r.x() + legendWidth + kGap, r.y(), room - legendWidth, r.height()});
}

// --- typed lines ---------------------------------------------------------------------------

DateDetailedViewLine::DateDetailedViewLine(bool mini) : DetailedViewLine(mini) {}

void DateDetailedViewLine::setDate(Date date) {
  // The short date and time styles of the user's locale (24 hours where the locale
  // counts so, as the graphs do); the formatter is made again when the locale changes.
  thread_local std::string locale;
  thread_local std::unique_ptr<DateFormatter> formatter;
  const std::string now = Locale::identifier();
  if (!formatter || now != locale) {
    locale = now;
    formatter =
        std::make_unique<DateFormatter>(DateFormatter::shortDateTimePattern(locale), TimeZone::device(), locale);
  }
  // Set on each call, since the kept formatter would otherwise stay in the zone it was made with
  // after the device changes zone.
  formatter->setTimeZone(TimeZone::device());
  setValue(formatter->string(date));
}

void HMSDetailedViewLine::setAngleInDegree(float degrees) { setValue(HMSFormatter::stringForAngleInDegree(degrees)); }
void HMSDetailedViewLine::setAngleInRadian(float radians) { setValue(HMSFormatter::stringForAngleInRadian(radians)); }

DistanceDetailedViewLine::DistanceDetailedViewLine() : DetailedViewLine(false) { setLegend(localized("Distance")); }
void DistanceDetailedViewLine::setDistance(float lightYears) {
  setValue(DistanceFormatter::stringForDistanceInLy(lightYears));
}

void DMSDetailedViewLine::setAngleInDegree(float degrees) {
  setValue(DMSFormatter::stringForDeclinationInDegree(degrees));
}
void DMSDetailedViewLine::setAngleInRadian(float radians) {
  setValue(DMSFormatter::stringForDeclinationInRadian(radians));
}

void DegreesDetailedViewLine::setAngleInDegree(float degrees) {
  setValue(DegreesFormatter::stringForAngleInDegree(degrees));
}
void DegreesDetailedViewLine::setAngleInRadian(float radians) {
  setValue(DegreesFormatter::stringForAngleInRadian(radians));
}

MagnitudeDetailedViewLine::MagnitudeDetailedViewLine(bool mini) : DetailedViewLine(mini) {
  setLegend(localized("Magnitude"));
}
void MagnitudeDetailedViewLine::setMagnitude(float magnitude) {
  setValue(MagnitudeFormatter::stringForMagnitude(magnitude));
}

SpectrumDetailedViewLine::SpectrumDetailedViewLine() : DetailedViewLine(false), nightVision_(proxy_.nightVision()) {
  setLegend(localized("Spectrum"));
}

// A code the formatter has no text for shows an empty value. Colouring comes second, as setValue
// writes the text anew.
void SpectrumDetailedViewLine::setSpectrumCode(std::int32_t code, std::uint32_t color) {
  setValue(SpectrumFormatter::stringForSpectrumCode(code).value_or(""));
  colourValue(color);
}

void SpectrumDetailedViewLine::setSpectrumString(const std::string& spectrum, std::uint32_t color) {
  setValue(spectrum);
  colourValue(color);
}

// Rebuilds the text run by run, changing only the foreground colour, so that a prefix keeps its
// own font but takes the colour too. Night vision is the state at the line's creation and
// overrides the given colour.
void SpectrumDetailedViewLine::colourValue(std::uint32_t color) {
  const graphics::Color c =
      nightVision_ ? proxy_.textColor() : colorOf(SpectrumFormatter::colorFromSpectrumColorCode(color));
  // The colour goes into the text itself: its runs carry the line font's colour.
  std::optional<graphics::AttributedString> text = valueLabel()->attributedText();
  if (!text) return;
  graphics::AttributedString recoloured;
  for (const auto& run : text->runs()) {
    graphics::TextAttributes a = run.attributes;
    a.foregroundColor = c;
    recoloured.append(text->string().substr(run.start, run.length), a);
  }
  valueLabel()->setAttributedText(std::move(recoloured));
}

// The bar is a faint outline without a fill: it is added after the labels and so lies above them,
// and the texts have to show through.
FluxDetailedViewLine::FluxDetailedViewLine() : DetailedViewLine(false), barView_(std::make_shared<ui::View>()) {
  barView_->setBackgroundColor(std::nullopt);
  barView_->setBorderWidth(1);
  barView_->setBorderColor(proxy_.textColor());
  barView_->setAlpha(0.3);
  addSubview(barView_);
}

// Call it after setLegend, which would put the line font's colour back over the band's.
void FluxDetailedViewLine::setMagnitude(float magnitude, float referenceMagnitude, const std::string& band) {
  setValue(band + " " + MagnitudeFormatter::stringForMagnitude(magnitude));
  magnitudeValue_ = magnitude;
  referenceMagnitude_ = referenceMagnitude;
  legendLabel()->setTextColor(colorOf(MagnitudeFormatter::colorFromFluxKind(band)));
  // The legend's own runs carry the line font's colour: the band colour replaces it.
  if (auto text = legendLabel()->attributedText()) {
    graphics::TextAttributes a = lineFont();
    a.foregroundColor = colorOf(MagnitudeFormatter::colorFromFluxKind(band));
    legendLabel()->setAttributedText(graphics::AttributedString(text->string(), a));
  }
  // setValue above has already laid the line out with the previous magnitudes; this brings the bar
  // up to the new ones.
  setNeedsLayout();
}

// Storing kNoMagnitude makes the next layout give the bar an empty frame. The legend keeps its
// band colour.
void FluxDetailedViewLine::markAsLoading() {
  setValue("__ __");
  magnitudeValue_ = kNoMagnitude;
  setNeedsLayout();
}

void FluxDetailedViewLine::layoutSubviews() {
  DetailedViewLine::layoutSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  // Without this test the marker -99 would count as an enormous brightness and fill the bar.
  // Infinite or NaN magnitudes give no usable length either.
  if (magnitudeValue_ == kNoMagnitude || !std::isfinite(magnitudeValue_) || !std::isfinite(referenceMagnitude_)) {
    barView_->setFrame({});
    return;
  }
  const double right = w - 2 * proxy_.menuItemsMargin() - 100;
  const double longest = std::max(0.0, right - margin());
  // Smaller magnitudes are brighter, by a factor of about 2.512 for each step. Equal magnitudes
  // give a tenth of the longest bar, and 2.5 brighter fills it; beyond that it is capped. With
  // longest = 185 that is 18.5 for equal ones, about 46.5 for one magnitude brighter and 185 from
  // 2.5 on.
  const double length = std::min(longest, std::pow(2.512, referenceMagnitude_ - magnitudeValue_) * longest / 10);
  barView_->setFrame({right - length, (h - 12) / 2, length, 12});
}

}  // namespace velmora
