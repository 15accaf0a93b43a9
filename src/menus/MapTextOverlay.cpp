/*
 * Builds an overlay's two labels and keeps them in step with the clock, the display settings and
 * the look. A time change refreshes just the time label here, while a change of a display key
 * refreshes both and asks for a new layout. Subclasses supply the right-hand text and call start()
 * themselves, because the constructor leaves both labels empty.
 */
#include "menus/MapTextOverlay.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "menus/OverlayTexts.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

std::shared_ptr<ui::Label> overlayLabel(MenuAppearanceProxy& proxy, graphics::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setOpaque(false);
  label->setUserInteractionEnabled(false);
  label->setFont(proxy.isIPad() ? ui::Font::named("HelveticaNeue-Light", 14) : ui::Font::named("HelveticaNeue", 10));
  label->setTextColor(proxy.textColor());
  label->setNumberOfLines(4);
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

MapTextOverlay::MapTextOverlay(ui::Rect frame, TimeManager& timeManager)
    : ui::View(frame),
      proxy_(MenuAppearanceProxy::proxy()),
      settings_(SettingsManager::sharedManager()),
      timeManager_(timeManager),
      timeFormatter_("H'h' mm'm' ss's'"),
      dateFormatter_(DateFormatter::mediumDatePattern("en_US")) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  timeLabel_ = overlayLabel(proxy_, graphics::TextAlignment::Left);
  rightLabel_ = overlayLabel(proxy_, graphics::TextAlignment::Right);
  addSubview(timeLabel_);
  addSubview(rightLabel_);
  // Registers a bare pointer, which the destructor takes back; the time manager must therefore
  // outlive the overlay.
  timeManager_.addObserver(this);
  for (const char* key : {kAzimuthalCoordinatesKey, kEquatorialCoordinatesKey, kGalacticCoordinatesKey, kFOVDisplayKey,
                          kLocalTimeDisplayKey, kJulianDateDisplayKey, kSiderealTimeDisplayKey}) {
    // The callback reaches the pure virtual updateRightLabel, so no key may change before the
    // subclass is constructed. Layout is requested because the new text can need a different size.
    settingsTokens_.push_back(settings_.addObserver(key, nullptr, [this](const Notification&) {
      updateTimeLabel();
      updateRightLabel();
      setNeedsLayout();
    }));
  }
  settingsTokens_.push_back(
      settings_.addObserver(kNightVision, nullptr, [this](const Notification&) { updateAppearance(); }));
}

MapTextOverlay::~MapTextOverlay() { timeManager_.removeObserver(this); }

void MapTextOverlay::start() {
  updateTimeLabel();
  updateRightLabel();
}

void MapTextOverlay::updateTimeLabel() {
  const TimeDisplay display{settings_.boolForKey(kLocalTimeDisplayKey), settings_.boolForKey(kSiderealTimeDisplayKey),
                            settings_.boolForKey(kJulianDateDisplayKey)};
  // Read once, so that the day and the clock time come from the same moment. Parts that are
  // switched off are not computed; an empty string or 0.0 takes their place.
  const Date date = timeManager_.date();
  timeLabel_->setText(timeLabelText(display, display.localTime ? dateFormatter_.string(date) : std::string(),
                                    display.localTime ? timeFormatter_.string(date) : std::string(),
                                    display.siderealTime ? timeManager_.localSiderealTimeString() : std::string(),
                                    display.julianDate ? timeManager_.julianDate() : 0.0));
}

void MapTextOverlay::updateAppearance() {
  timeLabel_->setTextColor(proxy_.textColor());
  rightLabel_->setTextColor(proxy_.textColor());
}

ui::Size MapTextOverlay::measure(const ui::Label& label, double width) const {
  // Without text the label takes no room at all. Otherwise the size is capped: a label asking for
  // 150 points within a width of 120 gets 120.
  if (label.text().empty()) return {0, 0};
  ui::Size size = label.sizeThatFits({width, bounds().size.height});
  size.width = std::min(size.width, width);
  size.height = std::min(size.height, bounds().size.height);
  return size;
}

}  // namespace velmora
