#include "services/SettingsManager.h"

#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

SettingsManager& SettingsManager::sharedManager() {
  static std::atomic<SettingsManager*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new SettingsManager(UserDefaults::standard()); });
}

SettingsManager::SettingsManager(UserDefaults& defaults) : defaults_(defaults) {}

void SettingsManager::post(std::string_view key) {
  if (shouldNotify_.load()) notificationCenter_.post(key);
}

void SettingsManager::setBool(std::string_view key, bool value) {
  if (defaults_.set(key, Value(value))) post(key);
}

void SettingsManager::setInteger(std::string_view key, std::int64_t value) {
  if (defaults_.set(key, Value(value))) post(key);
}

void SettingsManager::setFloat(std::string_view key, float value) {
  if (defaults_.set(key, Value(value))) post(key);
}

void SettingsManager::setDouble(std::string_view key, double value) {
  if (defaults_.set(key, Value(value))) post(key);
}

void SettingsManager::setObject(std::string_view key, Value value) {
  if (defaults_.set(key, std::move(value))) post(key);
}

void SettingsManager::removeObjectForKey(std::string_view key) { defaults_.remove(key); }

bool SettingsManager::boolForKey(std::string_view key) const { return defaults_.boolForKey(key); }
std::int64_t SettingsManager::integerForKey(std::string_view key) const { return defaults_.integerForKey(key); }
float SettingsManager::floatForKey(std::string_view key) const { return defaults_.floatForKey(key); }
double SettingsManager::doubleForKey(std::string_view key) const { return defaults_.doubleForKey(key); }
Value SettingsManager::objectForKey(std::string_view key) const { return defaults_.object(key); }
Value::Dictionary SettingsManager::dictionaryRepresentation() const { return defaults_.dictionaryRepresentation(); }

ObserverToken SettingsManager::addObserver(std::string name, const void* object,
                                           NotificationCenter::Callback callback) {
  return notificationCenter_.addObserver(std::move(name), object, std::move(callback));
}

void SettingsManager::registerDefaults(const Value::Dictionary& values) {
  for (const auto& [key, value] : values) {
    if (!value.isNumber()) continue;  // strings, arrays, dictionaries, data and dates are not restored
    Value stored = defaults_.object(key);
    bool changed = stored.isNull() || !numberEquals(stored, value);
    defaults_.set(key, value);
    if (changed) post(key);
  }
}

void SettingsManager::resetDefaultsIfNeeded() { resetDefaultsIfNeeded(UserDefaults::standard(), Paths::caches()); }

void SettingsManager::resetDefaultsIfNeeded(UserDefaults& defaults, const std::string& cachesFolder) {
  if (defaults.savesRefused()) {
    // The settings file is there but unreadable: this is no first run, and what
    // the reset would delete belongs to settings this run cannot see.
    logLine("SettingsManager: settings unreadable; no reset");
    return;
  }
  Value full = defaults.object(kFullDefaultsReset);
  if (full.isNull() || full.toBool()) {
    // A first run writes the defaults as a matter of course; only a reset asked for is news.
    if (full.isNull())
      debugLine("settings: first run, the default settings are written and the caches cleared");
    else
      logLine("Settings reset to their defaults, as asked; downloaded content and caches cleared");
    defaults.removePersistentDomain();
    for (const char* folder : {"FilesRepository", "Products", "ShopProducts", "VelmoraShareRemenantCache",
                               "VelmoraShareTransientCache", "vicinitiesRepository"}) {
      // Only the user's own, no link followed: another user's link there is removed, never
      // what it leads to. A folder that cannot be deleted is skipped.
      static_cast<void>(removeOwnTree(cachesFolder + "/" + folder));
    }
    defaults.set(kFullDefaultsReset, Value(false));
    defaults.set(kVisibleOnly, Value(true));
    defaults.set(kCompassIsActivated, Value(true));
    defaults.set(kFlatMode, Value(false));
    defaults.set(kConstellationNameType, Value(1));
    defaults.set(kHorizonSilhouetteType, Value(3));
    return;
  }
  if (defaults.boolForKey(kFullStoriesReset)) {
    debugLine("settings: the stories' reset flag is cleared");
    defaults.set(kFullStoriesReset, Value(false));
  }
}

}  // namespace velmora
