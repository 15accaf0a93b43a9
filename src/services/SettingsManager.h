#pragma once
// The settings store: the only road to the persistent configuration.
//
// Contents
//   settings keys written by the first-run reset
//   SettingsManager::sharedManager        the one store (created on first use)
//   setBool / setInteger / setFloat / setDouble / setObject / setValue
//                                         write at once, then post the key (while shouldNotify);
//                                         a value the store refuses (UserDefaults::set) posts nothing
//   removeObjectForKey                    removes, posts nothing
//   boolForKey / integerForKey / floatForKey / doubleForKey / objectForKey / valueForKey
//                                         absent -> NO, 0, 0, 0, null
//   dictionaryRepresentation              everything the user defaults see
//   addObserver / notificationCenter      observation on the store's private centre:
//                                         the notification name is the settings key
//   shouldNotify / setShouldNotify
//   registerDefaults                      restores a snapshot of numbers, posting what changed
//   resetDefaultsIfNeeded                 first-run and full reset, called first at launch
//
// Notifications carry the key as name, no sender and no user info; observers read
// the new value back through the store. Posting is synchronous: an observer runs
// inside the setter, on the setter's thread. Reads are safe from any thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace velmora {

// Keys of the first-run reset.
inline constexpr char kFullDefaultsReset[] = "FullDefaultsReset";
inline constexpr char kFullStoriesReset[] = "FullStoriesReset";
inline constexpr char kVisibleOnly[] = "VisibleOnly";
inline constexpr char kCompassIsActivated[] = "CompassIsActivated";
inline constexpr char kFlatMode[] = "FlatMode";
inline constexpr char kConstellationNameType[] = "ConstellationNameType";
inline constexpr char kHorizonSilhouetteType[] = "HorizonSilhouetteType";

class SettingsManager {
 public:
  static SettingsManager& sharedManager();

  // Over any user defaults (tests); the shared store uses UserDefaults::standard().
  explicit SettingsManager(UserDefaults& defaults);
  SettingsManager(const SettingsManager&) = delete;
  SettingsManager& operator=(const SettingsManager&) = delete;

  void setBool(std::string_view key, bool value);
  void setInteger(std::string_view key, std::int64_t value);
  void setFloat(std::string_view key, float value);
  void setDouble(std::string_view key, double value);
  // A property-list value; a null value removes the key (and still posts).
  void setObject(std::string_view key, Value value);
  void setValue(std::string_view key, Value value) { setObject(key, std::move(value)); }
  void removeObjectForKey(std::string_view key);

  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  Value objectForKey(std::string_view key) const;
  Value valueForKey(std::string_view key) const { return objectForKey(key); }
  Value::Dictionary dictionaryRepresentation() const;

  // Observes the key `name` ("" = every key). Dropping the token removes the observer.
  [[nodiscard]] ObserverToken addObserver(std::string name, const void* object, NotificationCenter::Callback callback);
  NotificationCenter& notificationCenter() { return notificationCenter_; }

  bool shouldNotify() const { return shouldNotify_.load(); }
  void setShouldNotify(bool notify) { shouldNotify_.store(notify); }

  // For each key in order: numbers only (bool, integer, real) are stored; the key is
  // posted when its value differs from the stored one (absent counts as different).
  void registerDefaults(const Value::Dictionary& values);

  // Full reset when FullDefaultsReset reads YES or was never stored: the settings
  // domain is removed, the cache folders of downloads, photo sharing and nearby
  // towns are deleted and the first-run values written. Otherwise, when
  // FullStoriesReset reads YES, it is set back to NO. Nothing at all while the user
  // defaults refuse to save (their file exists but could not be read). Works on the
  // standard user defaults directly and posts nothing.
  static void resetDefaultsIfNeeded();
  static void resetDefaultsIfNeeded(UserDefaults& defaults, const std::string& cachesFolder);

 private:
  void post(std::string_view key);

  UserDefaults& defaults_;
  NotificationCenter notificationCenter_;
  std::atomic<bool> shouldNotify_{true};
};

}  // namespace velmora
