#pragma once
// The map appearance store: the live 395 floats (colours, opacities, item presence,
// label sizes) that every layer of the sky map reads through pointers, the themes
// that fill them, the night-vision conversion, the 0.5 s eased transitions between
// two appearances, and the item-visibility settings kept in step with the theme.
//
// Contents
//   MapAppearanceObserver                 told when a transition has finished
//   MapAppearanceProxy::sharedProxy       the one store (created on first use, never destroyed)
//   valueForIndex / themeValueForIndex    a live slot's address / the loaded theme's value
//   nightVision / animationInProgress / animationProgress   addresses of the live state
//   setImmediateValue                     writes a live slot and its transition target
//   loadAppearanceTheme / loadDefaultTheme   a theme of the bundle, animated or at once
//   availableThemes                       the theme catalogue (array of {"name", "fileBaseName"})
//   setNightVision / nightVisionHasChanged   red-only appearance on and off
//   setDelegate                           asked to redraw at each transition step
//   addObserver / removeObserver
//   animatedValueHasChangedToValue / valueHasAnimated   the transition's steps and end
//   readThemeFile                         a validated theme file
//
// Every change that layers caching colours must see is announced by posting
// REQUEST_MAP_COLORS_REFRESH on the default notification centre.
//
// A theme file that is not exactly 1580 bytes, or that holds a value that is not a
// finite number, is refused as a whole with a log line: the live appearance, the
// loaded theme, the stored theme name and the visibility settings stay as they
// were. When the stored theme cannot be read at start-up the reference theme is
// loaded instead; and the reference theme itself, when its file is missing or
// refused, takes its built-in values (skymap/ReferenceMapAppearance.h), so the map
// is never left without colours.
//
// Main thread only; transitions are stepped every 0.05 s by an eased value on the main run loop.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "services/ObserverList.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLRenderer.h"  // OpenGLRendererDelegate, AnimatedValueDelegate

namespace velmora {

class AnimatedValue;
class SettingsManager;

class MapAppearanceObserver {
 public:
  virtual ~MapAppearanceObserver() = default;
  virtual void mapAnimationIsFinished() = 0;
};

class MapAppearanceProxy : public AnimatedValueDelegate {
 public:
  static constexpr double kTransitionDuration = 0.5;  // seconds, eased in and out

  enum class ThemeFileStatus { kOk, kMissing, kWrongSize, kNotFinite };

  static MapAppearanceProxy& sharedProxy();

  // A store over the given settings, reading its themes from `bundleDir` ("" = the
  // application bundle). The shared store uses the shared settings and the bundle.
  MapAppearanceProxy(SettingsManager& settings, std::string bundleDir = {});
  ~MapAppearanceProxy() override;
  MapAppearanceProxy(const MapAppearanceProxy&) = delete;
  MapAppearanceProxy& operator=(const MapAppearanceProxy&) = delete;

  // --- access for layers (no copy; the addresses live as long as the store) -------
  // The live value of a slot 0..394 (an out-of-range slot gets a scratch float at 0).
  float* valueForIndex(int slot);
  // The loaded theme's value of a slot, before visibility mask and night vision (0 out of range).
  float themeValueForIndex(int slot) const;
  const bool* nightVision() const { return &nightVision_; }
  const bool* animationInProgress() const { return &animationInProgress_; }
  const float* animationProgress() const { return &animationProgress_; }  // 0..1
  // Writes the live value of a slot and the value a running transition ends at.
  void setImmediateValue(float value, int slot);

  const MapAppearance& parameters() const { return parameters_; }
  const MapAppearance& themeParameters() const { return themeParameters_; }
  const std::string& loadedTheme() const { return loadedTheme_; }

  // --- themes -------------------------------------------------------------------
  // Loads the bundle's "<name>.bin"; the theme's presence slots become the user's
  // visibility settings. Animated: every slot eases to the new theme over 0.5 s.
  // False when the file was refused (see above); never for the reference theme.
  bool loadAppearanceTheme(const std::string& name, bool animated);
  bool loadAppearanceTheme(const std::string& name) { return loadAppearanceTheme(name, false); }
  bool loadDefaultTheme() { return loadAppearanceTheme(kReferenceTheme); }
  // The catalogue read once at creation: dictionaries with "name" and "fileBaseName".
  const Value& availableThemes() const { return availableThemes_; }

  // --- night vision (always immediate; `animated` is accepted for callers) ----------
  void setNightVision(bool on, bool animated);
  // Follows the settings key NightVision.
  void nightVisionHasChanged();

  // --- owner and observers -------------------------------------------------------
  // Asked to redraw at each transition step (the sky view; not owned, nullptr to clear).
  void setDelegate(OpenGLRendererDelegate* delegate) { delegate_ = delegate; }
  OpenGLRendererDelegate* delegate() const { return delegate_; }
  void addObserver(MapAppearanceObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(MapAppearanceObserver* observer) { observers_.removeObserver(observer); }

  // --- transition (the eased value's delegate) -----------------------------------
  // One step at eased progress t (0..1): live = start + t * (stop - start).
  void animatedValueHasChangedToValue(AnimatedValue* animation, float t) override;
  // The end of a transition: last step, visibility settings written, observers told.
  void valueHasAnimated(AnimatedValue* animation) override;

  // --- helpers (also used by tests and tools) ----------------------------------------
  // Reads and validates a theme file into `out` (untouched unless kOk).
  static ThemeFileStatus readThemeFile(const std::string& path, MapAppearance& out);
  // Colours k = 0..91 become (mean of R, G, B; 0; 0); alphas, presence and sizes stay.
  static void makeNightVisionFrom(MapAppearance& values);

 private:
  std::string themePath(const std::string& name) const;
  // The theme's file (the built-in values for the reference theme when its file is
  // refused); false, with a log line, when refused.
  bool readTheme(const std::string& name, MapAppearance& out) const;
  void readCatalogue();
  bool initWithTheme(const std::string& name);
  void setAlphaFromSettings(MapAppearance& values);
  void applyItemPresenceToSettings(const MapAppearance& values);
  void startTransition();
  void finishTransition();
  void postColorsRefresh();

  MapAppearance parameters_{};
  MapAppearance themeParameters_{};
  MapAppearance startParameters_{};
  MapAppearance stopParameters_{};
  MapAppearance deltaParameters_{};
  MapAppearance parametersBeforeNightVision_{};
  float scratch_ = 0;

  SettingsManager& settings_;
  std::string bundleDir_;
  OpenGLRendererDelegate* delegate_ = nullptr;
  std::string loadedTheme_;
  bool nightVision_ = false;
  Value availableThemes_;
  bool animationInProgress_ = false;
  float animationProgress_ = 0;
  std::unique_ptr<AnimatedValue> animationTime_;  // 0 to 1 during a transition
  ObserverList<MapAppearanceObserver> observers_;
  ObserverToken nightVisionToken_;
};

}  // namespace velmora
