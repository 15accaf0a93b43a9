/*
 * Resolves the parameters of a tracker and flattens them into the dictionary of one hit. A lookup
 * takes the stored value first and computes one only when the name is not stored. What all models
 * share (defaults, forced values, the list of required names, the screen-view counter and the
 * cache-buster) sits in one ModelClass behind modelClass(), while each model has its own
 * parameters and a shared pointer to the data store. Building a dictionary is not a pure read: it
 * advances the cache-buster, and computing some parameters may write to the store.
 */
#include "analytics/AnalyticsTrackerModel.h"

#include <mutex>
#include <random>

#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsStringUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SharedInstances.h"

#ifndef VELMORA_APPLICATION_NAME
#define VELMORA_APPLICATION_NAME "Velmora"
#endif
#ifndef VELMORA_APPLICATION_VERSION
#define VELMORA_APPLICATION_VERSION "0.1"
#endif

namespace velmora {
namespace {

std::shared_ptr<AnalyticsAdIdentifierAccess>& registeredAccess() {
  static std::atomic<std::shared_ptr<AnalyticsAdIdentifierAccess>*> a{nullptr};
  return SharedInstances::obtain(a, [] { return new std::shared_ptr<AnalyticsAdIdentifierAccess>; });
}

// State common to all models. The defaults are copied into each model when it is constructed,
// whereas the counters are read live, so models of different trackers draw from the same numbers.
struct ModelClass {
  HitParameters defaults;
  HitParameters forced{{"&v", "1"}, {"&_v", "mi3.1.0"}};
  std::vector<std::string> required;
  std::shared_ptr<AnalyticsAdIdentifierAccess> adAccess;
  std::atomic<int32_t> screenViews{1};
  std::once_flag cacheBusterOnce;
  std::atomic<uint64_t> cacheBuster{0};

  ModelClass() {
    std::string name = VELMORA_APPLICATION_NAME;
    std::string identifier = Paths::bundleIdentifier();
    // The bundle identifier stands in for the name only when the build defines an empty
    // application name.
    if (!name.empty()) {
      defaults["&an"] = name;
    } else if (!identifier.empty()) {
      defaults["&an"] = identifier;
    } else {
      ANALYTICS_LOG_WARNING("could not load application name or identifier.");
    }
    std::string version = VELMORA_APPLICATION_VERSION;
    if (!version.empty()) defaults["&av"] = version;
    if (!identifier.empty()) defaults["&aid"] = identifier;
    defaults["analyticsVersion"] = kAnalyticsVersion;

    adAccess = registeredAccess();
    if (!adAccess) ANALYTICS_LOG_VERBOSE("idfa class missing, won't collect idfa");
    required.push_back("&ul");
    // The order of this list matters, because buildDictionary computes values in it. idfa() may
    // count a change and replace the client id, so it comes before "&_crc" and "&cid", which then
    // report the new state.
    if (adAccess) {
      required.push_back("&idfa");
      required.push_back("&ate");
    }
    for (const char* n : {"&sr", "&a", "&_crc", "&cid", "&ds"}) required.push_back(n);
    // Default names are required too, so one that setParameters has dropped still appears in the
    // dictionary, with a null value.
    for (const auto& entry : defaults) required.push_back(entry.first);

    std::random_device device;
    // The draw plus one gives 1 to 2147483646, so the counter starts positive and can advance at
    // least once before it wraps.
    std::uniform_int_distribution<int32_t> counter(0, 2147483645);
    screenViews.store(counter(device) + 1);
  }
};

// Made on first use from what was registered by then; a reset (tests) makes it anew.
ModelClass& modelClass() {
  static std::atomic<ModelClass*> c{nullptr};
  return SharedInstances::obtain(c, [] { return new ModelClass; });
}

}  // namespace

void registerAnalyticsAdIdentifierAccess(std::shared_ptr<AnalyticsAdIdentifierAccess> access) {
  // Replaces only the registered pointer. A ModelClass that already exists keeps the one it copied
  // when it was made, along with the required names chosen from it.
  registeredAccess() = std::move(access);
}

AnalyticsTrackerModel::AnalyticsTrackerModel(std::shared_ptr<AnalyticsDataStore> dataStore)
    : parameters_(modelClass().defaults), dataStore_(std::move(dataStore)) {
  if (!dataStore_) {
    ANALYTICS_LOG_WARNING("nil dataStore, new dataStore instance being created for testing.");
    dataStore_ = AnalyticsDataStore::dataStore();
  }
}

const HitParameters& AnalyticsTrackerModel::defaultParameters() { return modelClass().defaults; }
const HitParameters& AnalyticsTrackerModel::forcedParameters() { return modelClass().forced; }
const std::vector<std::string>& AnalyticsTrackerModel::requiredParameters() { return modelClass().required; }
bool AnalyticsTrackerModel::hasAdIdentifierComponent() { return modelClass().adAccess != nullptr; }
int32_t AnalyticsTrackerModel::screenViewCounter() { return modelClass().screenViews.load(); }
void AnalyticsTrackerModel::setScreenViewCounter(int32_t value) { modelClass().screenViews.store(value); }

std::optional<std::string> AnalyticsTrackerModel::computed(std::string_view name) const {
  if (name == "&ul") return language();
  if (name == "&sr") return screenResolution();
  if (name == "&a") return adCounterId();
  if (name == "&_crc") return crc();
  if (name == "&cid") return clientId();
  if (name == "&ds") return dataSource();
  // Without a component these two names are unknown, like any other name that is not listed here.
  if (hasAdIdentifierComponent()) {
    if (name == "&idfa") return idfa();
    if (name == "&ate") return adTargetingEnabled();
  }
  return std::nullopt;
}

std::optional<std::string> AnalyticsTrackerModel::objectForKeyedSubscript(std::string_view name) const {
  auto it = parameters_.find(std::string(name));
  // A stored null marker ends the lookup as well: after "&ul" is set to null, the result is none
  // and not the system language.
  if (it != parameters_.end()) return it->second;
  return computed(name);
}

HitValue AnalyticsTrackerModel::valueForKey(std::string_view name) const { return objectForKeyedSubscript(name); }

void AnalyticsTrackerModel::setObjectForKeyedSubscript(HitValue value, std::string_view name) {
  parameters_[std::string(name)] = std::move(value);
}

HitParameters AnalyticsTrackerModel::buildDictionary() const {
  HitParameters result;
  // Later writes win: computed values first, then stored ones, then forced ones. A caller that
  // sets "&v" to "2" therefore still gets "1" in the result.
  for (const std::string& name : requiredParameters()) result[name] = valueForKey(name);
  for (const auto& [k, v] : parameters_) result[k] = v;
  for (const auto& [k, v] : forcedParameters()) result[k] = v;
  auto cid = result.find("&cid");
  // A stored null or empty client id has overwritten the computed one above, so it is asked for
  // again from the store. It stays null if the store has none.
  if (cid == result.end() || !cid->second || cid->second->empty()) result["&cid"] = clientId();
  // Written last, so a stored "&z" never survives and each build carries the next number.
  result["&z"] = cacheBuster();
  return result;
}

void AnalyticsTrackerModel::willSendScreenView() {
  std::atomic<int32_t>& counter = modelClass().screenViews;
  int32_t current = counter.load();
  // Wraps to 1, since adding to INT32_MAX would be signed overflow: 2147483646 goes to 2147483647,
  // then to 1. The test below catches a negative value given to setScreenViewCounter, as -5 would
  // otherwise become -4.
  int32_t next = current == INT32_MAX ? 1 : current + 1;
  if (next < 0) next = 1;
  counter.store(next);
}

AnalyticsTrackerModel AnalyticsTrackerModel::copyWithOverride(const HitParameters& parameters) const {
  // The copy has its own parameters but shares the data store. A null in the override is stored as
  // a null marker and hides the model's value in the copy only.
  AnalyticsTrackerModel copy(*this);
  for (const auto& [k, v] : parameters) copy.setObjectForKeyedSubscript(v, k);
  return copy;
}

std::optional<std::string> AnalyticsTrackerModel::language() const { return AnalyticsHitUtil::systemLanguage(); }

std::optional<std::string> AnalyticsTrackerModel::screenResolution() const {
  return AnalyticsHitUtil::systemScreenResolution();
}

std::optional<std::string> AnalyticsTrackerModel::clientId() const {
  return dataStore_ ? dataStore_->clientId() : std::nullopt;
}

std::optional<std::string> AnalyticsTrackerModel::adCounterId() const {
  return std::to_string(static_cast<uint32_t>(modelClass().screenViews.load()));
}

std::optional<std::string> AnalyticsTrackerModel::cacheBuster() const {
  ModelClass& c = modelClass();
  // Two 32-bit draws form the 64-bit starting number, made once for each ModelClass. Later calls
  // only add one, and the unsigned counter wraps to 0 at its end.
  std::call_once(c.cacheBusterOnce, [&c] {
    std::random_device device;
    uint64_t high = device(), low = device();
    c.cacheBuster.store((high << 32) | (low & 0xFFFFFFFFu));
  });
  return AnalyticsStringUtil::uintString(c.cacheBuster.fetch_add(1));
}

std::optional<std::string> AnalyticsTrackerModel::crc() const {
  if (!dataStore_) return "0";
  int64_t last = dataStore_->lastChangeTimeStamp();
  int64_t now = static_cast<int64_t>(analyticsNowSince1970());
  // The count covers a window of one day in seconds. With a last time of 1000, a call at 87400
  // keeps the count, and one at 87401 resets it to 0 and opens a new window from then.
  if (now - last > 86400) {
    dataStore_->setLastChangeTimeStamp(now);
    dataStore_->setIdfaChangeCount(0);
  }
  return std::to_string(dataStore_->idfaChangeCount());
}

std::optional<std::string> AnalyticsTrackerModel::idfa() const {
  std::shared_ptr<AnalyticsAdIdentifierAccess> access = modelClass().adAccess;
  if (!allowIDFACollection_ || !access || !dataStore_) return std::nullopt;
  std::optional<std::string> id = access->retrieveId();
  if (!id) return std::nullopt;
  std::string hash = AnalyticsHitUtil::hashIdfa(*id, dataStore_->clientId().value_or(""));
  std::optional<std::string> stored = dataStore_->hashedIdfa();
  // With no hash stored yet, this is the first sighting: the hash is saved, but no change is
  // counted and the client id stays.
  if (!stored || *stored != hash) {
    if (stored) {
      // The advertising identifier changed: count it and start a new client.
      dataStore_->setIdfaChangeCount(dataStore_->idfaChangeCount() + 1);
      dataStore_->setClientId(AnalyticsHitUtil::generateClientId());
    }
    // Hashed again because the client id may just have been replaced. Saving the earlier hash
    // would make the next call see a difference and count another change.
    dataStore_->setHashedIdfa(AnalyticsHitUtil::hashIdfa(*id, dataStore_->clientId().value_or("")));
  }
  return id;
}

std::optional<std::string> AnalyticsTrackerModel::adTargetingEnabled() const {
  std::shared_ptr<AnalyticsAdIdentifierAccess> access = modelClass().adAccess;
  // Without consent to collect or without a component the value is none, which differs from "0",
  // the answer of a component whose flag is off.
  if (!allowIDFACollection_ || !access) return std::nullopt;
  return access->retrieveTrackingFlag() ? "1" : "0";
}

}  // namespace velmora
