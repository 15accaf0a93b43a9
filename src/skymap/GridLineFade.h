#pragma once
// One fading reference element of the sky map (a grid, an equator, the meridian, the
// ecliptic, the zenith circle, the cardinal icons): a boolean settings key switches
// it, an eased value fades its alpha slot in or out over 0.5 s, its colour and alpha
// are read live from the map appearance at every use, and a field-of-view factor
// hides it on narrow views.
//
//   GridLineFade(owner, setup)    builds the element for its renderer (delegate of the fade)
//   Setup                         settings key, alpha slot, colour slots, zoom curve, start rule
//   keyHasChanged                 reads the key and starts the fade in or out
//   fadeIn / fadeOut              0.5 s to the theme value ("EaseOut") / to 0 ("EaseIn");
//                                 before the owner's view has drawn a frame, at once
//   alpha                         live alpha x field-of-view factor (0..1)
//   setColor                      glColor4f of the live colour with the given alpha
//   animatedValue / red / green / blue / alphaSlot / fovFactor   the parts, for the owner
//
// Main thread only. The element stops observing its key and stops its fade when destroyed.
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"

namespace velmora {

class AnimatedValue;
class OpenGLRenderer;
class SettingsManager;

class GridLineFade {
 public:
  // Field-of-view curve (degrees in, factor out) of FOVComputer.
  struct FovCurve {
    float fov00, fov01, fov11, fov10, value00, value10;
  };
  // Lines of the sky map: 1 at 20 deg and wider, 0 at 4 deg and narrower.
  static constexpr FovCurve kLineCurve{180, 100, 20, 4, 1, 0};
  // The coordinate grids on a phone: the same, from a narrower start.
  static constexpr FovCurve kPhoneGridCurve{90, 30, 20, 4, 1, 0};

  struct Setup {
    const char* key;       // the boolean settings key that switches the element
    int alphaSlot;         // map appearance alpha slot (0..53)
    int red, green, blue;  // map appearance colour slots
    FovCurve curve = kLineCurve;
    // YES: the fade starts at the theme value when the key is on; NO: at 0.
    bool startFromSettings = true;
    // YES: the fade writes the live alpha slot at every step (the element's alpha is
    // the slot's); NO: it stands alone and alpha() reads the fade itself.
    bool linkToSlot = true;
    // Slot whose theme value a fade in reaches (-1: alphaSlot).
    int themeSlot = -1;
    // NO: no field-of-view factor (always 1).
    bool fovFactor = true;
  };

  GridLineFade(OpenGLRenderer& owner, const Setup& setup);
  ~GridLineFade();
  GridLineFade(const GridLineFade&) = delete;
  GridLineFade& operator=(const GridLineFade&) = delete;

  // Reads the settings key: on fades in, off fades out.
  void keyHasChanged();
  void fadeIn();
  void fadeOut();

  // Opacity to draw with (0..1): the live alpha (or the fade's value when not linked)
  // times the field-of-view factor.
  float alpha() const;
  // Sets the GL colour to the live colour with alpha `a` (0..1).
  void setColor(float a) const;

  AnimatedValue& animatedValue() { return *value_; }
  const float* red() const { return red_; }
  const float* green() const { return green_; }
  const float* blue() const { return blue_; }
  const float* alphaSlot() const { return alpha_; }
  const float* fovFactor() const { return fovFactor_; }

 private:
  float themeValue() const;
  void fadeTo(float target, const char* type);

  Setup setup_;
  OpenGLRenderer* owner_;
  SettingsManager* settings_;
  std::unique_ptr<AnimatedValue> value_;
  const float* red_;
  const float* green_;
  const float* blue_;
  const float* alpha_;
  const float* fovFactor_;
  ObserverToken keyToken_;
};

}  // namespace velmora
