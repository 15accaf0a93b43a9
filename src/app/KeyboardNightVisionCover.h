#pragma once
// In night vision the interface is red but the platform draws its keyboard in its
// own colours: a red view under the keyboard window, exactly where the keyboard is,
// moving with it, makes the translucent keyboard show red.
//
//   KeyboardNightVisionCover   observes the keyboard notifications while it lives
//   matchInterfaceOrientation  a keyboard frame (fixed portrait points) in the current
//                              orientation, over the actual screen size
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace velmora {

class KeyboardNightVisionCover {
 public:
  KeyboardNightVisionCover();
  ~KeyboardNightVisionCover();
  KeyboardNightVisionCover(const KeyboardNightVisionCover&) = delete;
  KeyboardNightVisionCover& operator=(const KeyboardNightVisionCover&) = delete;

  static ui::Rect matchInterfaceOrientation(const ui::Rect& frame);
  // The red view while a keyboard is shown in night vision (owned by the main window).
  ui::View* keyboardAnimationCover() const { return cover_.lock().get(); }

 private:
  void keyboardWillShow(const Notification& note);
  void keyboardWillHide(const Notification& note);
  void keyboardDidHide(const Notification& note);

  std::weak_ptr<ui::View> cover_;
  ObserverToken willShow_, willHide_, didHide_;
};

}  // namespace velmora
