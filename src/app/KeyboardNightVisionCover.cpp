/*
 * Slides a red view along with the platform's keyboard while night vision is on. Will-show adds a
 * fresh view to the front window and animates it from the keyboard's begin frame to its end frame,
 * will-hide animates it to the frame the keyboard leaves for, and did-hide takes it out. Both hide
 * handlers lock the weak reference first, as the view may already be gone.
 */
#include "app/KeyboardNightVisionCover.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {
constexpr char kNightVision[] = "NightVision";

ui::AnimationOptions optionsOf(const Value& info) {
  ui::AnimationOptions options;
  // A curve outside 0 to 3, such as 7, keeps the default instead of being cast to the enumeration.
  int curve = static_cast<int>(info[ui::kKeyboardAnimationCurveUserInfoKey].toDouble(0));
  if (curve >= 0 && curve <= 3) options.curve = static_cast<ui::AnimationCurve>(curve);
  return options;
}

// Animates even where the caller turned animations off, as the keyboard slides anyway.
void animateFrame(ui::View& view, const ui::Rect& to, const Value& info) {
  // The switch is shared by all views, so the caller's setting is kept here and put back once the
  // animation is started.
  bool enabled = ui::View::areAnimationsEnabled();
  ui::View::setAnimationsEnabled(true);
  double duration = info[ui::kKeyboardAnimationDurationUserInfoKey].toDouble(0);
  // The block captures by reference the view and a frame local to the caller, so it must run
  // before this function returns.
  ui::View::animate(
      duration, [&] { view.setFrame(to); }, {}, 0, optionsOf(info));
  ui::View::setAnimationsEnabled(enabled);
}
}  // namespace

KeyboardNightVisionCover::KeyboardNightVisionCover() {
  auto& center = NotificationCenter::defaultCenter();
  willShow_ = center.addObserver(ui::kKeyboardWillShowNotification, nullptr,
                                 [this](const Notification& n) { keyboardWillShow(n); });
  willHide_ = center.addObserver(ui::kKeyboardWillHideNotification, nullptr,
                                 [this](const Notification& n) { keyboardWillHide(n); });
  didHide_ = center.addObserver(ui::kKeyboardDidHideNotification, nullptr,
                                [this](const Notification& n) { keyboardDidHide(n); });
}

KeyboardNightVisionCover::~KeyboardNightVisionCover() {
  // The window's share keeps the view alive, so without this the red view would outlast its
  // controller.
  if (auto cover = cover_.lock()) cover->removeFromSuperview();
}

ui::Rect KeyboardNightVisionCover::matchInterfaceOrientation(const ui::Rect& frame) {
  // The screen's own size, not a fixed tablet size, so that the cover lands on the
  // keyboard on every device.
  return ui::Screen::main().fixedToOriented(frame);
}

void KeyboardNightVisionCover::keyboardWillShow(const Notification& note) {
  auto& windows = ui::Application::shared().windows();
  // With fewer than two windows there is no window above the front one for the cover to lie under.
  if (!SettingsManager::sharedManager().boolForKey(kNightVision) || windows.size() < 2) return;
  ui::Rect begin = matchInterfaceOrientation(ui::rectFromValue(note.userInfo[ui::kKeyboardFrameBeginUserInfoKey]));
  ui::Rect end = matchInterfaceOrientation(ui::rectFromValue(note.userInfo[ui::kKeyboardFrameEndUserInfoKey]));
  auto cover = std::make_shared<ui::View>(begin);
  // The cover lies over the main window's content and must not take its touches.
  cover->setUserInteractionEnabled(false);
  cover->setBackgroundColor(graphics::Color::rgba(1, 0, 0, 1));
  windows.front()->addSubview(cover);
  // A further will-show replaces the reference; the earlier cover stays in the window.
  cover_ = cover;
  animateFrame(*cover, end, note.userInfo);
}

void KeyboardNightVisionCover::keyboardWillHide(const Notification& note) {
  auto cover = cover_.lock();
  if (!SettingsManager::sharedManager().boolForKey(kNightVision) || !cover) return;
  ui::Rect end = matchInterfaceOrientation(ui::rectFromValue(note.userInfo[ui::kKeyboardFrameEndUserInfoKey]));
  animateFrame(*cover, end, note.userInfo);
}

void KeyboardNightVisionCover::keyboardDidHide(const Notification&) {
  if (!SettingsManager::sharedManager().boolForKey(kNightVision)) return;
  if (auto cover = cover_.lock()) cover->removeFromSuperview();
  cover_.reset();
}

}  // namespace velmora
