/*
 * Turns a set of observing conditions into a row of weather pictures, a sky brightness chip with
 * two labels, and a sentence. The free functions choose the picture, colour and words; the views
 * show the results. Each view takes the conditions through setConditions, where null means there
 * is nothing to show. MenuBortleScaleView measures its texts after every change and its layout
 * reads the measured boxes, so measuring has to come first.
 */
#include "settingsmenus/ObservingConditionViews.h"

#include <cstdio>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// The icons, the labels and the accepted forecast length all follow this number.
constexpr int kDays = 5;

// Whole classes and 4.5 are exact in a float, so the comparisons with == below can be relied on
// for them.
float bortleOf(const Value& conditions) {
  return static_cast<float>(conditions["lightPollution"]["bortleScale"].toDouble());
}

bool present(const Value& day, const char* key) { return day[key].toInteger() != 0; }

}  // namespace

// --- what a value shows -------------------------------------------------------------------------

std::string weatherPictureName(const Value& day, bool iPad) {
  // The first match wins, so rain hides snow and snow hides clouds. A phone's day with snow and
  // clouds but no rain gives "weatherCloudsSnowWhiteIphone.png".
  const char* stem = present(day, "rain")     ? "weatherCloudsRainWhite"
                     : present(day, "snow")   ? "weatherCloudsSnowWhite"
                     : present(day, "clouds") ? "weatherCloudsWhite"
                                              : "weatherClearSkyWhite";
  return std::string(stem) + (iPad ? "Ipad.png" : "Iphone.png");
}

graphics::Color bortleChipColor(float b, bool nightVision) {
  // Exact classes only: the service answers whole classes and 4.5.
  struct Row {
    float bortle;
    graphics::Color day;
    double nightRed;
  };
  // At night only the red part is used, and it rises with the class. Classes 6 and 7 share one red
  // by day but differ at night, 0.6 against 0.7.
  static const Row rows[] = {
      {1, graphics::Color::black(), 0.0},          {2, graphics::Color::darkGray(), 0.1},
      {3, graphics::Color::rgba(0, 0, 1), 0.2},    {4, graphics::Color::rgba(0, 1, 0), 0.3},
      {4.5f, graphics::Color::rgba(1, 1, 0), 0.4}, {5, graphics::Color::rgba(1, 0.5, 0), 0.5},
      {6, graphics::Color::rgba(1, 0, 0), 0.6},    {7, graphics::Color::rgba(1, 0, 0), 0.7},
      {8, graphics::Color::whiteColor(), 0.8},
  };
  // A value outside the table, such as 9 or 4.2, falls through to white by day and the strongest
  // red at night.
  for (const Row& row : rows)
    if (b == row.bortle) return nightVision ? graphics::Color::rgba(row.nightRed, 0, 0) : row.day;
  return nightVision ? graphics::Color::rgba(0.9, 0, 0) : graphics::Color::whiteColor();
}

// These texts also serve as the keys given to localized(), so the wording, with its trailing
// blank, must match the translations. Any value not tested here gets the last sentence.
const char* bortleSentence(float b) {
  if (b == 1) return "Clear skies and exceptional conditions of observation. ";
  if (b == 2) return "Clear skies and truly dark observation site. ";
  if (b == 3) return "Rural sky and good observation site. ";
  if (b == 4 || b == 4.5f) return "Rural or suburban sky and good observation site. ";
  if (b == 5) return "Suburban sky and moderate observation conditions. ";
  if (b == 6) return "Bright Suburban sky and poor observation conditions. ";
  if (b == 7) return "Suburban or urban sky and poor observation conditions. ";
  if (b == 8) return "City sky and bad observation conditions. ";
  return "Inner-city sky and no observation possible. ";
}

// --- weather ------------------------------------------------------------------------------------

void WeatherIcon::setWeather(const Value& day) {
  pictureName_ = weatherPictureName(day, MenuAppearanceProxy::proxy().isIPad());
  setImage(menuImage(pictureName_));
  setNeedsDisplay();
}

// An iPad's label shows a short weekday name and the day of the month; the narrower phone label
// shows the day alone.
MenuWeatherView::MenuWeatherView(ui::Rect frame)
    : MenuItem(frame),
      dateFormatter_(proxy_.isIPad() ? "EEEEEE d" : "d", TimeZone::device(), Locale::identifier()),
      iconSize_(proxy_.isIPad() ? 35 : 22) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  for (int i = 0; i < kDays; ++i) {
    auto icon = std::make_shared<WeatherIcon>();
    icon->setColor(proxy_.textColor());
    addSubview(icon);
    weatherIcons_.push_back(icon);
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(std::nullopt);
    label->setOpaque(false);
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setTextColor(proxy_.textColor());
    label->setFont(graphics::Font::named("HelveticaNeue-Light", 12));
    label->setAlpha(0.5);
    addSubview(label);
    dayLabels_.push_back(label);
  }
  // The extra 20 in width is the four 5-point gaps between five icons, and the extra 20 in height
  // is the label row. On a phone this gives 130 by 42; the side margin is not counted.
  neededSize_ = {kDays * iconSize_ + 20, iconSize_ + 20};
}

void MenuWeatherView::layoutSubviews() {
  const float m = proxy_.listSideMargin();
  for (int i = 0; i < kDays; ++i) {
    const double x = m + i * (iconSize_ + 5);
    weatherIcons_[i]->setFrame({x, 0, iconSize_, iconSize_});
    dayLabels_[i]->setFrame({x, iconSize_, iconSize_, 20});
  }
}

void MenuWeatherView::setConditions(const Value* conditions) {
  if (!conditions) {
    for (int i = 0; i < kDays; ++i) {
      weatherIcons_[i]->setHidden(true);
      dayLabels_[i]->setHidden(true);
    }
  } else if (const Value& days = (*conditions)["weather"]; days.isArray() && days.array().size() == kDays) {
    // This index is good for all three lists, because the branch is entered only when the forecast
    // has exactly kDays entries.
    for (int i = 0; i < kDays; ++i) {
      const Value& day = days[static_cast<size_t>(i)];
      weatherIcons_[i]->setHidden(false);
      dayLabels_[i]->setHidden(false);
      weatherIcons_[i]->setWeather(day);
      // The timestamp counts seconds from the Unix epoch and Date from its own origin, so the
      // offset between them is taken off first.
      dayLabels_[i]->setText(dateFormatter_.string(Date(day["timestamp"].toDouble() - kUnixEpochOffset)));
    }
  }
  // Any other forecast length leaves the row as it was.
  layoutSubviews();
}

// --- sky brightness -------------------------------------------------------------------------------

MenuBortleScaleView::MenuBortleScaleView(ui::Rect frame) : MenuItem(frame), indicatorWidth_(proxy_.isIPad() ? 30 : 20) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  bortleScaleIndicator_ = std::make_shared<ui::View>();
  bortleScaleIndicator_->setCornerRadius(4);
  addSubview(bortleScaleIndicator_);
  auto makeLabel = [this](int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(std::nullopt);
    label->setOpaque(false);
    label->setNumberOfLines(lines);
    label->setLineBreakMode(graphics::LineBreakMode::WordWrap);
    label->setTextAlignment(graphics::TextAlignment::Left);
    label->setTextColor(proxy_.altColor());
    label->setFont(*proxy_.catalogListSmallFontAttributes().font);
    label->setAlpha(0.5);
    addSubview(label);
    return label;
  };
  bortleScaleLabel_ = makeLabel(1);
  // Zero means no limit on lines: the luminosity text contains a line break and may wrap as well.
  luminosityLabel_ = makeLabel(0);
}

void MenuBortleScaleView::setConditions(const Value* conditions) {
  const bool shown = conditions != nullptr;
  if (shown) {
    const float b = bortleOf(*conditions);
    bortleScaleIndicator_->setBackgroundColor(bortleChipColor(b, settingsManager_.boolForKey(kNightVision)));
    // snprintf cuts a translation too long for this buffer and still ends it with a zero byte.
    char text[160];
    // One decimal keeps the half class visible: 4.5 reads "4.5" and 4 reads "4.0".
    std::snprintf(text, sizeof text, "%s %0.1f", localized("Bortle scale").c_str(), b);
    bortleScaleLabel_->setText(text);
    const Value& light = (*conditions)["lightPollution"];
    std::snprintf(text, sizeof text, "%0.2f mag/arcsec\u00b2\n%0.2f  mcd/m\u00b2", light["magarcsec"].toDouble(),
                  light["mcdm2"].toDouble());
    luminosityLabel_->setText(text);
  }
  bortleScaleIndicator_->setHidden(!shown);
  bortleScaleLabel_->setHidden(!shown);
  luminosityLabel_->setHidden(!shown);
  // The boxes are measured from the new texts before the layout that uses them.
  computeNeededSizes();
  layoutSubviews();
}

void MenuBortleScaleView::computeNeededSizes() {
  const float w = proxy_.standardMenuColumWidth(), m = proxy_.listSideMargin();
  const graphics::TextAttributes small = proxy_.catalogListSmallFontAttributes();
  // Sizes are rounded up so that a fraction of a point cannot clip the text, and the height stops
  // at 120. An empty text takes no room.
  auto box = [&](const std::string& text, double width) -> ui::Rect {
    if (text.empty()) return {};
    ui::Size s = graphics::measureText(graphics::AttributedString(text, small), width);
    return {0, 0, std::ceil(s.width), std::min(std::ceil(s.height), 120.0)};
  };
  // The three margins are the ones left of the chip, between chip and label, and right of the
  // label; layoutSubviews uses the same sum.
  neededFrameBortleScale_ = box(bortleScaleLabel_->text(), w - 3 * m - indicatorWidth_);
  neededFrameLuminosity_ = box(luminosityLabel_->text(), w - 2 * m);
  neededSize_ = {w + 2 * m, neededFrameLuminosity_.height() + neededFrameBortleScale_.height()};
}

void MenuBortleScaleView::layoutSubviews() {
  const float m = proxy_.listSideMargin();
  const double width = bounds().width(), hc = neededFrameBortleScale_.height();
  // The chip is as high as the label less 3 points above and below: a label 17 high gives a chip
  // of 11. Before any text is measured the height is zero, and the max keeps the chip's from going
  // negative.
  bortleScaleIndicator_->setFrame({m, 3, indicatorWidth_, std::max(0.0, hc - 6)});
  bortleScaleLabel_->setFrame({indicatorWidth_ + 2 * m, 0, width - 3 * m - indicatorWidth_, hc});
  luminosityLabel_->setFrame({m, hc, neededFrameLuminosity_.width(), neededFrameLuminosity_.height()});
}

// --- sentence -------------------------------------------------------------------------------------

void MenuConditionTextView::setConditions(const Value* conditions) {
  // Null conditions clear the sentence, so no old verdict stays on show.
  setText(conditions ? localized(bortleSentence(bortleOf(*conditions))) : std::string());
}

}  // namespace velmora
