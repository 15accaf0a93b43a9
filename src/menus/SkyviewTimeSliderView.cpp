/*
 * Turns the movement of a fly wheel into a map date. The date is the reference date plus the
 * wheel's phase times the scale of the chosen mode, never a sum of small steps, so reference and
 * phase have to be reset together. After each change made here the button titles are read back
 * from the time manager. Construction puts the manager in fast-time mode and willBeRemoved takes
 * it out again; the destructor does not, so willBeRemoved has to be called before the slider is
 * dropped.
 */
#include "menus/SkyviewTimeSliderView.h"

#include <cmath>
#include <cstdio>

#include "menus/HelpDisplayManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {
constexpr double kSecondsPerHourPoint = 36;       // hour mode: 50 points are 30 minutes
constexpr double kSecondsPerDayPoint = 8640;      // day mode: 10 points a day
constexpr double kSecondsPerMonthPoint = 259200;  // month mode: 3 days a point
constexpr double kDay = 86400;
}  // namespace

TimeManager& SkyviewTimeSliderView::sharedTimeManager() { return TimeManager::sharedManager(); }

SkyviewTimeSliderView::SkyviewTimeSliderView(ui::Rect frame, TimeManager& timeManager)
    : ui::View(frame), timeManager_(timeManager) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  timeManager_.setTimeMode(TimeManager::kTimeModeFastTime);
  auto& proxy = MenuAppearanceProxy::proxy();
  const bool night = SettingsManager::sharedManager().boolForKey(kNightVision);
  const bool pad = proxy.isIPad();
  initialTimeInterval_ = timeManager_.date();
  // The time and the date lie over the horizon's letters and the star names: on the
  // helps' dark backing they stay readable.
  auto backing = HelpDisplayManager::makeBacking(HelpDisplayManager::kSolidBackingAlpha);
  backing_ = backing.get();
  addSubview(backing);

  auto button = [&](ui::Button*& field, std::function<void()> action) {
    auto b = std::make_shared<ui::Button>(ui::Rect());
    b->setTitleColor(proxy.actuatorColor());
    b->addTarget([action = std::move(action)](ui::Control&) { action(); }, ui::kTouchDown);
    field = b.get();
    addSubview(b);
  };
  button(now_, [this] { nowButtonPressed(); });
  now_->setImage(menuImage(night ? idiomImageName("nowButtonNightvision") : idiomImageName("nowButton")));
  const auto font = proxy.catalogListSmallFontAttributes().font;
  button(hour_, [this] { modeButtonPressed(0); });
  button(day_, [this] { modeButtonPressed(1); });
  button(month_, [this] { modeButtonPressed(2); });
  for (ui::Button* b : {hour_, day_, month_})
    if (font) b->setFont(*font);
  button(close_, [this] { closeButtonPressed(); });
  // The close pictures are crossed between the idioms, as the map tools' close button.
  close_->setImage(
      menuImage(std::string("closeButton") + (night ? "Nightvision" : "") + (pad ? "Iphone.png" : "Ipad.png")));

  auto separator = std::make_shared<ColoredImageView>();
  separator->setColor(proxy.baseColor());
  separator->setImage(menuImage(idiomImageName("timeSliderSeparator")));
  separator_ = separator.get();
  addSubview(separator);
  auto marker = std::make_shared<ColoredImageView>();
  marker->setColor(proxy.holo2Color());
  marker->setImage(menuImage(idiomImageName("timeSliderMarker")));
  marker_ = marker.get();
  addSubview(marker);
  updateButtons();

  auto wheel = std::make_shared<FlyWheelView>(ui::Rect());
  wheel->setDelegate(this);
  wheel_ = wheel.get();
  addSubview(wheel);
}

// The wheel belongs to the base view's children and can outlive this part of the object, so it
// must not keep a pointer to a destroyed delegate.
SkyviewTimeSliderView::~SkyviewTimeSliderView() { wheel_->setDelegate(nullptr); }

ui::Button& SkyviewTimeSliderView::modeButton(int mode) const {
  return mode == 0 ? *hour_ : mode == 1 ? *day_ : *month_;
}

void SkyviewTimeSliderView::layoutSubviews() {
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  const double W = bounds().size.width, H = bounds().size.height;
  // On a phone 320 wide: c = 300, b = 10, e = 40 and f = 80, so the mode buttons start at 40, 120
  // and 200, and close spans 280 to 310, the right end of the row.
  const double c = pad ? 450 : 300, b = (W - c) / 2, e = b + 30, f = (c - 60) / 3, top = pad ? 15 : 0;
  now_->setFrame(ui::Rect(b, top, 30, 30));
  hour_->setFrame(ui::Rect(e, 0, f, 30));
  day_->setFrame(ui::Rect(e + f, 0, f, 30));
  month_->setFrame(ui::Rect(e + 2 * f, 0, f, 30));
  close_->setFrame(ui::Rect(e + 3 * f, top, 30, 30));
  const double sw = pad ? 389 : 237;
  separator_->setFrame(ui::Rect(b + (c - sw) / 2, 30, sw, 1));
  // Read after the mode buttons got their frames above; the marker, 22 wide, is centred under the
  // chosen one.
  const ui::Rect chosen = modeButton(updateMode_).frame();
  marker_->setFrame(ui::Rect(chosen.origin.x + (chosen.size.width - 22) / 2, 32, 22, 17));
  // Behind the row of buttons and the marker's track under it.
  const double p = HelpDisplayManager::kBackingPadding / 2;
  // 49 is the marker's lower edge, 32 + 17.
  backing_->setFrame(ui::Rect(b - p, -p, c + 2 * p, 49 + 2 * p));
  wheel_->setFrame(ui::Rect(0, H - 40, W, 40));
}

void SkyviewTimeSliderView::updateButtons() {
  const DateComponents c = timeManager_.dateComponents();
  char text[32];
  std::snprintf(text, sizeof text, "%02dh %02dm", c.hour, c.minute);
  hour_->setTitle(text);
  day_->setTitle(dateFormatter_.string(timeManager_.date()));
  std::snprintf(text, sizeof text, "%02d", c.year);
  month_->setTitle(text);
}

void SkyviewTimeSliderView::flywheelHasMovedBy(FlyWheelView&, float phase) {
  timeManager_.stopTimeEvents();
  // Whole days and the offsets in double precision: a float holds whole seconds only up
  // to 194 days, so long drags would leave whole days.
  const double x = phase;
  // Hour mode is continuous: 50 points give 1800 s. The other modes round to the nearest whole
  // day, which keeps the reference's time of day: in day mode 14 points are 1.4 days and give 1,
  // 16 give 2; in month mode 0.4 of a point is 1.2 days and gives 1.
  double seconds;
  if (updateMode_ == 0)
    seconds = kSecondsPerHourPoint * x;
  else if (updateMode_ == 1)
    seconds = kDay * std::round(x * kSecondsPerDayPoint / kDay);
  else
    seconds = kDay * std::round(x * kSecondsPerMonthPoint / kDay);
  // A phase that is NaN or infinite leaves the date and the titles as they were.
  if (!std::isfinite(seconds)) return;
  timeManager_.setDate(initialTimeInterval_ + seconds);
  updateButtons();
}

bool SkyviewTimeSliderView::scrollWheel(const ui::WheelInput& wheel) {
  // Both axes are added, so a diagonal scroll with opposite signs cancels out. The turn goes to
  // the wheel rather than straight to the date, which keeps phase and date in step.
  wheel_->turnBy(float(kPointsPerNotch * (wheel.dy + wheel.dx)));
  return true;
}

void SkyviewTimeSliderView::nowButtonPressed() {
  // The wheel is stopped and its phase cleared before the date is set, so that a running fling
  // does not carry on from the new reference.
  wheel_->stopWheel();
  wheel_->resetPhase();
  timeManager_.setDate(Clock::current()->now());
  initialTimeInterval_ = timeManager_.date();
  updateButtons();
  initialTimeInterval_ = timeManager_.date();
  timeManager_.setAsRealTime();
}

// The date shown becomes the new reference and the phase returns to zero. Without this the old
// phase would be read at the new scale: 50 points, 30 minutes in hour mode, would jump to 5 days
// in day mode.
void SkyviewTimeSliderView::modeButtonPressed(int mode) {
  updateMode_ = mode;
  initialTimeInterval_ = timeManager_.date();
  wheel_->setPhase(0);  // the date's offset from the new reference
  // Only the marker's place depends on the mode, so with unchanged bounds it alone moves in the
  // animation.
  ui::View::animate(kMarkerAnimation, [this] { layoutSubviews(); });
}

void SkyviewTimeSliderView::closeButtonPressed() {
  willBeRemoved();
  // Posted last: an observer may remove the slider in response, and no member is touched
  // afterwards.
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
}

void SkyviewTimeSliderView::willBeRemoved() {
  // Only fast-time mode is replaced; a mode set by something else in the meantime is kept.
  if (timeManager_.timeMode() == TimeManager::kTimeModeFastTime)
    timeManager_.setTimeMode(TimeManager::kTimeModeFixedDate);
  wheel_->stopWheel();
}

}  // namespace velmora
