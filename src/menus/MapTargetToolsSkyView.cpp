/*
 * Runs the ring of map tools from the first touch to its closing. A one-finger touch starts a
 * one-shot timer, and when that fires the icons spread from the finger to a ring; a drag, a lift
 * or a second finger before then merely stops the timer. A press on an icon goes through
 * iconPressed, which posts a request or flips a setting and then contracts the ring. The layouts
 * work from touchPoint_, and the hit test from targetFrame_ and isActive_, which changes only when
 * an animation completes.
 */
#include "menus/MapTargetToolsSkyView.h"

#include <cmath>
#include <numbers>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuImages.h"
#include "menus/TargetButton.h"
#include "menus/ViewModeDelegate.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

// The tag is what an icon reports when pressed and what the switch in iconPressed selects on, so a
// new row needs a case there too; without one, a press would just close the ring and send the
// event.
struct ToolEntry {
  int tag;
  const char* icon;    // picture stem, the idiom's suffix appended
  const char* border;  // border picture stem
  const char* label;   // analytics label
};

// In flower order: the first sits right of the centre, the others follow clockwise.
constexpr ToolEntry kTools[] = {
    {6, "telescopeIcon", "telescopeIconBorder", "TELESCOPE_TAG"},
    {7, "remoteControlIcon", "remoteControlIconBorder", "TELESCOPECONTROL_TAG"},
    {8, "timeControlIcon", "timeControlIconBorder", "TIMESLIDER_TAG"},
    {11, "rulerIcon", "rulerIconBorder", "SHOWRULER_TAG"},
    {14, "telradIcon", "telradIconBorder", "TELRAD_TAG"},
    {15, "mapFinderIcon", "mapFinderIconBorder", "FINDER_TAG"},
    {16, "velmoraShareIcon", "velmoraShareIconBorder", "PHOTOS_TAG"},
};

// A null result means the tag has no row, which is also the case for kCloseTag.
const ToolEntry* toolOfTag(int tag) {
  for (const ToolEntry& t : kTools)
    if (t.tag == tag) return &t;
  return nullptr;
}

// The close button's pictures are crossed: the tablet shows the phone's and the other
// way round, the size of each picture fitting the other idiom's icon.
std::string closeButtonImageName() {
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  const bool night = SettingsManager::sharedManager().boolForKey(kNightVision);
  // A tablet with night vision on gets "closeButtonNightvisionIphone.png", a phone with it off
  // "closeButtonIpad.png".
  std::string name = "closeButton";
  if (night) name += "Nightvision";
  return name + (pad ? "Iphone.png" : "Ipad.png");
}

Value tagInfo(int tag) { return Value(Value::Dictionary{{"tag", tag}}); }

void sendToolEvent(const char* label) {
  if (auto tracker = Analytics::sharedInstance().defaultTracker())
    tracker->send(
        AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", label, AnalyticsNumber())
            .build());
}

}  // namespace

// The icons and the close button are made before updateAppearance and updateIcons run, because
// those two use closeButton_, rulerIcon_ and telradIcon_ without a null check. The table must
// therefore keep its rows for tags 11 and 14.
MapTargetToolsSkyView::MapTargetToolsSkyView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  for (const ToolEntry& tool : kTools) {
    // The callback holds a bare this, so an icon must not outlive this view.
    auto icon = std::make_shared<MapTargetIcon>([this](MapTargetIcon& i) { iconPressed(i.tag()); },
                                                idiomImageName(tool.icon), idiomImageName(tool.border), tool.tag);
    // Icons start transparent and are first placed and shown when a touch opens the ring.
    icon->setAlpha(0);
    icons_.push_back(icon.get());
    if (tool.tag == 11) rulerIcon_ = icon.get();
    if (tool.tag == 14) telradIcon_ = icon.get();
    addSubview(icon);
  }
  auto close = std::make_shared<ui::Button>(ui::Rect());
  close->setTag(kCloseTag);
  close->setAlpha(0);
  // The button acts as the finger comes down, without waiting for the lift.
  close->addTarget([this](ui::Control& c) { iconPressed(c.tag()); }, ui::kTouchDown);
  closeButton_ = close.get();
  addSubview(close);
  updateAppearance();
  updateIcons();

  auto& center = NotificationCenter::defaultCenter();
  toSkyview_ =
      center.addObserver(kViewModeWillChangeToSkyview, nullptr, [this](const Notification&) { viewModeWillChange(); });
  toSpaceview_ = center.addObserver(kViewModeWillChangeToSpaceview, nullptr,
                                    [this](const Notification&) { viewModeWillChange(); });
  // A menu about to appear closes an open ring just as a change of view mode does.
  menuShown_ =
      center.addObserver(kMenuContainerWillDisplayMenu, nullptr, [this](const Notification&) { viewModeWillChange(); });
  nightVision_ = SettingsManager::sharedManager().notificationCenter().addObserver(
      kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

MapTargetToolsSkyView::~MapTargetToolsSkyView() {
  // The timer was scheduled on the main run loop, so it is stopped here rather than left to fire
  // after the view is gone.
  if (delayTimer_) delayTimer_->invalidate();
}

void MapTargetToolsSkyView::updateAppearance() {
  closeButton_->setImage(menuImage(closeButtonImageName()));
  closeButton_->setNeedsDisplay();
}

// The pictures show what a press would do, not the present state: with the ruler on, its icon is
// "rulerOffIcon". It has to run again after each toggle made here.
void MapTargetToolsSkyView::updateIcons() {
  auto& settings = SettingsManager::sharedManager();
  const bool ruler = settings.boolForKey(kShowRulerKey), telrad = settings.boolForKey(kTelradKey);
  rulerIcon_->setIconName(idiomImageName(ruler ? "rulerOffIcon" : "rulerIcon"));
  rulerIcon_->setBorderName(idiomImageName(ruler ? "rulerOffIconBorder" : "rulerIconBorder"));
  telradIcon_->setIconName(idiomImageName(telrad ? "telradOffIcon" : "telradIcon"));
  telradIcon_->setBorderName(idiomImageName(telrad ? "telradOffIconBorder" : "telradIconBorder"));
}

bool MapTargetToolsSkyView::pointInside(ui::Point p, const ui::Event*) const {
  // The ring claims touches only once it is fully open, and goes on claiming them until the
  // closing animation has finished. targetFrame_ keeps its last value after closing, so isActive_
  // must be tested as well.
  return isActive_ && targetFrame_.contains(p);
}

// --- the long touch ------------------------------------------------------------------

void MapTargetToolsSkyView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  // Counts all fingers of the event, not just the new ones, so a second finger that lands later is
  // noticed too. If no timer is pending, the ring may be opening or open, and it is contracted.
  if (event.allTouches().size() >= 2) {
    // A second finger: the map is being pinched, not held.
    if (!stopDelayTimer()) contractToTouchedPointAnimation();
    return;
  }
  if (isActive_ || touches.empty()) return;
  touchPoint_ = touches.front()->locationInView(this);
  // At most one timer may be pending; an older one would open the ring too early for the new
  // touch.
  stopDelayTimer();
  std::weak_ptr<View> self = weak_from_this();
  delayTimer_ = Timer::schedule(
      kLongTouchDelay, false,
      [this, self](Timer&) {
        // The raw this may be used only after the weak pointer has locked.
        if (self.lock()) delayTimerAction();
      },
      RunLoop::main());
}

void MapTargetToolsSkyView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (isActive_ || touches.empty()) return;
  // Measured from where the finger came down: a slow drag moves a point or two per
  // event and is a drag all the same, not a finger held still.
  const ui::Point now = touches.front()->locationInView(this);
  // The limit itself still counts as still: from (100, 100) to (103, 104) is exactly 5 points and
  // keeps the touch, while (104, 104) is about 5.7 and ends it.
  if (std::hypot(now.x - touchPoint_.x, now.y - touchPoint_.y) <= kMoveTolerance) return;
  // With no timer left to stop, the delay has already run out and the ring may be growing, so it
  // is folded back to the finger.
  if (!stopDelayTimer()) contractToTouchedPointAnimation();
}

void MapTargetToolsSkyView::touchesEnded(const ui::TouchSet&, const ui::Event&) { endOfTouch(); }

// The system took the finger away: the long touch ends as on a lift, so that a pending
// timer cannot open the flower under a finger that is no longer there.
void MapTargetToolsSkyView::touchesCancelled(const ui::TouchSet&, const ui::Event&) { endOfTouch(); }

// What a lift does depends on when it comes. At 0.3 s the timer is still pending and is stopped;
// at 0.5 s the ring is growing and is folded back; at 0.7 s it is open and stays, waiting for a
// press.
void MapTargetToolsSkyView::endOfTouch() {
  if (isActive_) return;
  if (!stopDelayTimer()) contractToTouchedPointAnimation();
}

// The result tells callers whether the touch was still waiting; false means the timer has fired or
// was never started.
bool MapTargetToolsSkyView::stopDelayTimer() {
  if (!delayTimer_) return false;
  delayTimer_->invalidate();
  delayTimer_.reset();
  return true;
}

void MapTargetToolsSkyView::delayTimerAction() {
  // Cleared first, so that a lift during the growing animation finds no timer and contracts the
  // ring.
  delayTimer_.reset();
  expandAnimation();
}

void MapTargetToolsSkyView::viewModeWillChange() {
  if (isActive_) contractToCenterAnimation();
}

// --- tools ---------------------------------------------------------------------------

bool MapTargetToolsSkyView::close() {
  if (!isActive_) return false;
  iconPressed(kCloseTag);
  return true;
}

void MapTargetToolsSkyView::iconPressed(int tag) {
  auto& center = NotificationCenter::defaultCenter();
  auto& settings = SettingsManager::sharedManager();
  // Handled before the table lookup, since the close button has no row there; it sends no
  // analytics event.
  if (tag == kCloseTag) {
    contractToCenterAnimation();
    updateIcons();
    return;
  }
  const ToolEntry* tool = toolOfTag(tag);
  if (!tool) {
    // An unknown tag leaves the ring as it is and sends nothing.
    updateIcons();
    return;
  }
  switch (tag) {
    case 6: center.post(kTargetToolRequestTelescope, nullptr, tagInfo(6)); break;
    case 7: center.post(kTargetToolRequestTelescopeControl, nullptr, tagInfo(7)); break;
    case 8: center.post(kTargetToolRequestTimeSlider, nullptr, tagInfo(8)); break;
    case 11: settings.setBool(kShowRulerKey, !settings.boolForKey(kShowRulerKey)); break;
    case 14: settings.setBool(kTelradKey, !settings.boolForKey(kTelradKey)); break;
    case 15: {
      // The last search an object page stored; without one the request carries no
      // place and the receivers that need one ignore it.
      Value stored = settings.objectForKey(kSearchRequestKey);
      center.post(kMapSearchRequested, nullptr, stored.isDictionary() ? stored : Value());
      break;
    }
    case 16: center.post(kTargetToolToggleVelmoraShareSlider, nullptr, tagInfo(16)); break;
  }
  contractToCenterAnimation();
  sendToolEvent(tool->label);
  // Comes after the switch so that the ruler and Telrad pictures follow a setting just flipped.
  updateIcons();
}

// --- layouts and animations ----------------------------------------------------------

// The open flower's centre: the finger's point pulled in so that the flower stays on
// screen and off the menus' icon bar (along the bottom in portrait, the left in landscape).
ui::Point MapTargetToolsSkyView::flowerCentre() const {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), m = proxy.iconMargin(), c = proxy.iconContainerSize();
  // R is half the side of the ring's square. With s = 50, m = 10, c = 60 and a 320 by 480 portrait
  // screen, R is 85: a touch at (30, 400) gives x = 85, as 30 - 85 is negative, and y = 480 - 85 -
  // 60 = 335, as 485 lies past 420. In landscape the smallest x would be 85 + 60 = 145.
  const double W = bounds().size.width, H = bounds().size.height, R = (3 * s + 2 * m) / 2;
  const double x = touchPoint_.x, y = touchPoint_.y;
  double cx, cy;
  if (ui::isLandscape(ui::Screen::main().orientation())) {
    cx = x - R < c ? R + c : x + R > W ? W - R : x;
    cy = y - R < 0 ? R : y + R > H ? H - R : y;
  } else {
    cx = x - R < 0 ? R : x + R > W ? W - R : x;
    cy = y - R < 0 ? R : y + R > H - c ? H - R - c : y;
  }
  return {cx, cy};
}

void MapTargetToolsSkyView::openLayout() {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), m = proxy.iconMargin(), D = 3 * s + 2 * m;
  const ui::Point c = flowerCentre();
  // An icon's centre lies s + m from the middle and its edge s / 2 further, which is exactly D /
  // 2, so this square encloses the whole ring.
  targetFrame_ = ui::Rect(c.x - D / 2, c.y - D / 2, D, D);
  std::vector<MapTargetIcon*> shown;
  for (MapTargetIcon* icon : icons_)
    if (!icon->isHidden()) shown.push_back(icon);
  // Hidden icons leave no gap, as the angle is divided among the shown ones: four would sit right,
  // below, left and above. With none shown the loop is skipped and nothing is divided by zero.
  const std::size_t n = shown.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Screen y runs down, so growing angles turn clockwise.
    const float a = float(double(i) * 2 * std::numbers::pi / double(n));
    shown[i]->setFrame(ui::Rect(c.x + (s + m) * std::cos(a) - s / 2, c.y + (s + m) * std::sin(a) - s / 2, s, s));
    shown[i]->setAlpha(1);
  }
  closeButton_->setFrame(ui::Rect(c.x - s / 2, c.y - s / 2, s, s));
  closeButton_->setAlpha(1);
}

// Stacks the shown icons and the close button, transparent, on one spot; both closed layouts end
// here and differ just in the point they pass.
void MapTargetToolsSkyView::placeAllAt(ui::Point centre) {
  const double s = MenuAppearanceProxy::proxy().iconSize();
  const ui::Rect r(centre.x - s / 2, centre.y - s / 2, s, s);
  for (MapTargetIcon* icon : icons_) {
    if (icon->isHidden()) continue;
    icon->setFrame(r);
    icon->setAlpha(0);
  }
  closeButton_->setFrame(r);
  closeButton_->setAlpha(0);
}

// Near a screen edge the ring's centre differs from the finger's point, so an open ring closes on
// its own middle.
void MapTargetToolsSkyView::closedLayoutAfterOpening() { placeAllAt(flowerCentre()); }

void MapTargetToolsSkyView::closedLayoutBeforeOpening() {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), R = (3 * s + 2 * proxy.iconMargin()) / 2;
  const double W = bounds().size.width, H = bounds().size.height, x = touchPoint_.x, y = touchPoint_.y;
  // Keeps a whole icon within the width: with s = 50 and W = 320, a touch at x = 10 gives 25 and
  // one at x = 310 gives 295.
  const double px = x - s / 2 < 0 ? s / 2 : x + s / 2 > W ? W - s / 2 : x;
  const double py = y - s / 2 < 0 ? s / 2 : y + R > H ? H - s / 2 : y;
  placeAllAt({px, py});
}

void MapTargetToolsSkyView::expandAnimation() {
  cancellingGrowingAnimation_ = false;
  // Done outside the animation, so that the icons jump to the finger and grow from there instead
  // of travelling from where the last ring closed.
  closedLayoutBeforeOpening();
  std::weak_ptr<View> self = weak_from_this();
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::EaseIn;
  View::animate(
      kAnimationDuration, [this] { openLayout(); },
      [this, self](bool) {
        // A contraction begun in the meantime has set the flag, and this late completion must not
        // then declare the ring open.
        if (self.lock() && !cancellingGrowingAnimation_) isActive_ = true;
      },
      0, options);
}

void MapTargetToolsSkyView::contractToCenterAnimation() { contract(true); }
void MapTargetToolsSkyView::contractToTouchedPointAnimation() { contract(false); }

void MapTargetToolsSkyView::contract(bool toCentre) {
  // Set before the animation starts, so that the completion of an opening still under way sees it.
  cancellingGrowingAnimation_ = true;
  std::weak_ptr<View> self = weak_from_this();
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::EaseIn;
  View::animate(
      kAnimationDuration,
      [this, toCentre] {
        if (toCentre)
          closedLayoutAfterOpening();
        else
          closedLayoutBeforeOpening();
      },
      [this, self](bool) {
        // Until this runs the ring still counts as open, and a new touch starts no timer.
        if (self.lock()) isActive_ = false;
      },
      0, options);
}

}  // namespace velmora
