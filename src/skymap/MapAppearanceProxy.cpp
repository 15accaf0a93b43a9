/*
 * Fills the live array of 395 floats from theme files and keeps it in step with the visibility
 * settings, night vision and a running transition. A theme is read and validated into a local
 * array, then remembered unmasked and unconverted in themeParameters_. Its opacities are then
 * masked by the settings and its colours turned red when night vision is on. The result either
 * replaces the live array at once or becomes stopParameters_, towards which the eased value's
 * callbacks move the live array step by step. The live array is overwritten in place, never
 * reallocated, so addresses handed out stay valid.
 */
#include "skymap/MapAppearanceProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/ReferenceMapAppearance.h"

namespace velmora {

namespace {

const char* statusText(MapAppearanceProxy::ThemeFileStatus status) {
  switch (status) {
    case MapAppearanceProxy::ThemeFileStatus::kMissing: return "missing";
    case MapAppearanceProxy::ThemeFileStatus::kWrongSize: return "wrong size";
    case MapAppearanceProxy::ThemeFileStatus::kNotFinite: return "value not finite";
    case MapAppearanceProxy::ThemeFileStatus::kOk: break;
  }
  return "ok";
}

void logRefusedTheme(const std::string& name, MapAppearanceProxy::ThemeFileStatus status) {
  logLine("Warning %s is not coherent with NB_MAP_APPEARANCE_PARAMETERS=%d (%s); theme not applied", name.c_str(),
          kNbMapAppearanceParameters, statusText(status));
}

}  // namespace

// The lock is held while the store is built, so two first callers cannot build two. Nothing run
// from the constructor may call sharedProxy() again, because std::mutex is not recursive.
MapAppearanceProxy& MapAppearanceProxy::sharedProxy() {
  static std::mutex creation;
  std::lock_guard<std::mutex> lock(creation);
  static std::atomic<MapAppearanceProxy*> shared{nullptr};
  return SharedInstances::obtain(shared, [] { return new MapAppearanceProxy(SettingsManager::sharedManager()); });
}

MapAppearanceProxy::MapAppearanceProxy(SettingsManager& settings, std::string bundleDir)
    : settings_(settings), bundleDir_(std::move(bundleDir)), animationTime_(std::make_unique<AnimatedValue>(this)) {
  animationTime_->setValue(0);
  // Read before any theme is loaded: both loading paths test this flag to decide whether to
  // convert the colours.
  nightVision_ = settings_.boolForKey(kNightVisionKey);
  readCatalogue();
  std::string selected = settings_.objectForKey(kSelectedMapAppearanceKey).string();
  // With no stored name, the default theme goes through loadAppearanceTheme, which stores its name
  // and writes its presence slots to the settings. A stored theme goes through initWithTheme,
  // which writes no setting, so the user's own visibility choices survive a restart.
  if (selected.empty()) {
    loadDefaultTheme();
  } else if (!initWithTheme(selected) && selected != kReferenceTheme) {
    // The user's settings stay as they are: only the colours fall back.
    logLine("MapAppearanceProxy: theme %s unreadable, using %s", selected.c_str(), kReferenceTheme);
    initWithTheme(kReferenceTheme);
  }
  nightVisionToken_ =
      settings_.addObserver(kNightVisionKey, nullptr, [this](const Notification&) { nightVisionHasChanged(); });
}

MapAppearanceProxy::~MapAppearanceProxy() {
  // The observer captures this, so it is dropped first.
  nightVisionToken_.reset();
  animationTime_->stopAnimation();
}

std::string MapAppearanceProxy::themePath(const std::string& name) const {
  // A theme is a file of the bundle itself, never a path elsewhere.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return {};
  std::string file = name + kThemeFileExtension;
  // A refused name yields an empty path above, which readThemeFile reports as kMissing, so callers
  // need no check of their own.
  if (bundleDir_.empty()) return Paths::bundleResource(file);
  return bundleDir_ + "/" + file;
}

void MapAppearanceProxy::readCatalogue() {
  std::string path =
      bundleDir_.empty() ? Paths::bundleResource(kMapAppearanceCatalogue) : bundleDir_ + "/" + kMapAppearanceCatalogue;
  Value::Array themes;
  auto list = readPropertyListFile(path, 1u << 20);
  if (path.empty() || !list.ok() || !list.value().isArray()) {
    logLine("MapAppearanceProxy: no readable %s; the theme menu stays empty", kMapAppearanceCatalogue);
  } else {
    // Entries without both strings cannot be shown or loaded.
    for (const Value& entry : list.value().array()) {
      if (entry["name"].isString() && entry["fileBaseName"].isString() && !entry["fileBaseName"].string().empty())
        themes.push_back(entry);
      else
        logLine("MapAppearanceProxy: catalogue entry without name or fileBaseName skipped");
    }
  }
  // Always an array, empty when the catalogue could not be read, so a menu can iterate over it
  // without testing.
  availableThemes_ = Value(std::move(themes));
}

MapAppearanceProxy::ThemeFileStatus MapAppearanceProxy::readThemeFile(const std::string& path, MapAppearance& out) {
  if (path.empty()) return ThemeFileStatus::kMissing;
  // The limit is one byte over the exact size, so a file of 1581 bytes is still read and then
  // fails the size test below.
  auto bytes = readFile(path, kThemeFileBytes + 1);
  if (!bytes.ok()) {
    // A file larger than the limit is refused by the reader: tell it apart from a missing one.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? ThemeFileStatus::kWrongSize : ThemeFileStatus::kMissing;
  }
  const std::string& b = bytes.value();
  if (b.size() != kThemeFileBytes) return ThemeFileStatus::kWrongSize;
  // Values gather in a local array, so a bad float in the very last slot still leaves the caller's
  // array untouched.
  MapAppearance values{};
  for (int i = 0; i < kNbMapAppearanceParameters; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + 4 * i;
    // Assembled byte by byte, which makes the result independent of the machine's byte order: 00
    // 00 80 3F gives 0x3F800000, that is 1.0.
    std::uint32_t bits =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) return ThemeFileStatus::kNotFinite;
    values[i] = v;
  }
  out = values;
  return ThemeFileStatus::kOk;
}

void MapAppearanceProxy::makeNightVisionFrom(MapAppearance& values) { makeNightVisionColors(values); }

bool MapAppearanceProxy::readTheme(const std::string& name, MapAppearance& out) const {
  ThemeFileStatus status = readThemeFile(themePath(name), out);
  if (status == ThemeFileStatus::kOk) return true;
  logRefusedTheme(name, status);
  if (name != kReferenceTheme) return false;
  // The one theme the map can always have: its values are built in.
  logLine("MapAppearanceProxy: using the built-in values of %s", kReferenceTheme);
  out = referenceMapAppearance();
  return true;
}

bool MapAppearanceProxy::initWithTheme(const std::string& name) {
  MapAppearance values;
  if (!readTheme(name, values)) return false;
  loadedTheme_ = name;
  themeParameters_ = values;
  if (nightVision_) {
    // The day-time colours are kept before conversion, since the mean of three channels cannot be
    // undone.
    parametersBeforeNightVision_ = values;
    makeNightVisionFrom(values);
  }
  parameters_ = values;
  stopParameters_ = parameters_;
  setAlphaFromSettings(parameters_);
  postColorsRefresh();
  return true;
}

bool MapAppearanceProxy::loadAppearanceTheme(const std::string& name, bool animated) {
  // Validated first, so that a damaged file changes nothing at all (neither the
  // stored name nor the user's visibility settings).
  MapAppearance working;
  if (!readTheme(name, working)) return false;
  loadedTheme_ = name;
  settings_.setObject(kSelectedMapAppearanceKey, Value(name));
  themeParameters_ = working;
  // Must come before the mask on the next line, which reads back the settings written here; in the
  // other order the new theme would be masked by the old theme's visibility.
  applyItemPresenceToSettings(working);
  setAlphaFromSettings(working);
  if (nightVision_) {
    parametersBeforeNightVision_ = working;
    makeNightVisionFrom(working);
  }
  if (animated) {
    stopParameters_ = working;
    startTransition();
  } else {
    animationTime_->stopAnimation();
    animationInProgress_ = false;
    parameters_ = working;
    stopParameters_ = parameters_;
    postColorsRefresh();
  }
  return true;
}

// Opacities come from themeParameters_, which must already hold the theme. A shown item with theme
// opacity 0.4 gets 0.4, not 1, and a hidden one gets 0. Items without a visibility key, such as
// comets, keep the opacity they have in the array.
void MapAppearanceProxy::setAlphaFromSettings(MapAppearance& values) {
  for (const VisibilityKey& v : kVisibilityKeys) {
    bool shown = std::strcmp(v.key, kConstellationNameTypeKey) == 0 ? settings_.integerForKey(v.key) != 0
                                                                    : settings_.boolForKey(v.key);
    values[alphaSlot(v.item)] = shown ? themeParameters_[alphaSlot(v.item)] : 0.0f;
  }
  postColorsRefresh();
}

void MapAppearanceProxy::applyItemPresenceToSettings(const MapAppearance& values) {
  bool notify = settings_.shouldNotify();
  settings_.setShouldNotify(false);
  for (const VisibilityKey& v : kVisibilityKeys) {
    float presence = values[presenceSlot(v.item)];
    if (std::strcmp(v.key, kConstellationNameTypeKey) == 0) {
      // The integer part of a finite value (validated on reading), kept in a sane range.
      double type = std::trunc(std::clamp(double(presence), -1e9, 1e9));
      settings_.setInteger(v.key, std::int64_t(type));
    } else {
      settings_.setBool(v.key, presence != 0.0f);
    }
  }
  // The earlier flag is restored instead of true, so a caller that had already silenced
  // notifications keeps them silent.
  settings_.setShouldNotify(notify);
}

float* MapAppearanceProxy::valueForIndex(int slot) {
  if (slot < 0 || slot >= kNbMapAppearanceParameters) {
    logLine("MapAppearanceProxy: slot %d out of range 0..%d", slot, kNbMapAppearanceParameters - 1);
    // Reset at each such call, because one scratch float serves all bad slots and an earlier
    // caller may have written to it.
    scratch_ = 0;
    return &scratch_;
  }
  return &parameters_[slot];
}

float MapAppearanceProxy::themeValueForIndex(int slot) const {
  if (slot < 0 || slot >= kNbMapAppearanceParameters) return 0;
  return themeParameters_[slot];
}

void MapAppearanceProxy::setImmediateValue(float value, int slot) {
  if (slot < 0 || slot >= kNbMapAppearanceParameters) return;
  parameters_[slot] = value;
  stopParameters_[slot] = value;
  // A running transition must not pull the slot back towards its old start.
  startParameters_[slot] = value;
  // With start = value and delta = 0, each later step computes value + t * 0, so the slot holds
  // still while the others move.
  deltaParameters_[slot] = 0;
}

void MapAppearanceProxy::setNightVision(bool on, bool /*animated*/) {
  // Converting twice would lose the day-time appearance kept for switching back.
  if (on == nightVision_) return;
  // A running transition would overwrite the converted colours with its own targets:
  // it is brought to its end first.
  if (animationTime_->animationInProgress()) {
    animationTime_->stopAnimation();
    finishTransition();
  }
  if (on) {
    nightVision_ = true;
    parametersBeforeNightVision_ = parameters_;
    // A colour (0.9, 0.3, 0.6) becomes (0.6, 0, 0).
    makeNightVisionFrom(parameters_);
    stopParameters_ = parameters_;
  } else {
    nightVision_ = false;
    // The mask is computed afresh, because items may have been shown or hidden since the day-time
    // copy was taken.
    setAlphaFromSettings(parametersBeforeNightVision_);
    parameters_ = parametersBeforeNightVision_;
    stopParameters_ = parameters_;
  }
  postColorsRefresh();
}

void MapAppearanceProxy::nightVisionHasChanged() { setNightVision(settings_.boolForKey(kNightVisionKey), true); }

// Expects stopParameters_ to be set. Starting from the live values lets a new theme chosen halfway
// through a transition continue without a jump.
void MapAppearanceProxy::startTransition() {
  startParameters_ = parameters_;
  for (int i = 0; i < kNbMapAppearanceParameters; ++i) deltaParameters_[i] = stopParameters_[i] - startParameters_[i];
  Value::Dictionary step;
  step["Duration"] = Value(kTransitionDuration);
  step["StartValue"] = Value(0.0);
  step["StopValue"] = Value(1.0);
  step["Type"] = Value("EaseInOut");
  animationTime_->startAnimationWithEvolution(Value(Value::Array{Value(std::move(step))}));
}

void MapAppearanceProxy::animatedValueHasChangedToValue(AnimatedValue*, float t) {
  // A slot going from 0.2 to 0.8 has delta 0.6 and stands at 0.5 when t is 0.5.
  for (int i = 0; i < kNbMapAppearanceParameters; ++i) parameters_[i] = startParameters_[i] + t * deltaParameters_[i];
  if (delegate_) delegate_->rendererNeedsDisplay(nullptr);
  animationInProgress_ = true;
  animationProgress_ = t;
}

void MapAppearanceProxy::valueHasAnimated(AnimatedValue*) { finishTransition(); }

void MapAppearanceProxy::finishTransition() {
  // The last step lands exactly on the target, free of rounding.
  parameters_ = stopParameters_;
  if (delegate_) delegate_->rendererNeedsDisplay(nullptr);
  animationInProgress_ = false;
  animationProgress_ = 1;
  // Relies on the exact landing above: a constellation name type of 2 left at 1.9999999 by
  // rounding would be cut to 1, and a presence just off 0 would count as shown.
  applyItemPresenceToSettings(parameters_);
  postColorsRefresh();
  // Observers come last, so they find the final values, flags and settings in place.
  observers_.dispatch([](MapAppearanceObserver* o) { o->mapAnimationIsFinished(); });
}

void MapAppearanceProxy::postColorsRefresh() { NotificationCenter::defaultCenter().post(kRequestMapColorsRefresh); }

}  // namespace velmora
