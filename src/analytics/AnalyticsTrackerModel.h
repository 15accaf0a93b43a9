#pragma once
// The parameters of one tracker, and the final parameter dictionary of a hit.
//
//   value(name) / setValue(value, name)   stored parameter, else computed one
//   buildDictionary()                     required + stored + forced parameters, "&cid", new "&z"
//   willSendScreenView()                  advances the screen-view counter ("&a")
//   copyWithOverride(parameters)          the hand-over of one hit to the dispatcher
//   defaultParameters / forcedParameters / requiredParameters   the process-wide tables
//   AnalyticsAdIdentifierAccess           the optional advertising-identifier component
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsHitParameters.h"

namespace velmora {

class AnalyticsDataStore;

// A component that knows the advertising identifier. The desktop has none; one may be
// registered before the first tracker model is made.
class AnalyticsAdIdentifierAccess {
 public:
  virtual ~AnalyticsAdIdentifierAccess() = default;
  virtual std::optional<std::string> retrieveId() = 0;
  virtual bool retrieveTrackingFlag() = 0;
};
void registerAnalyticsAdIdentifierAccess(std::shared_ptr<AnalyticsAdIdentifierAccess> access);

class AnalyticsTrackerModel {
 public:
  // With no store a new one is made (for tests), with a warning.
  explicit AnalyticsTrackerModel(std::shared_ptr<AnalyticsDataStore> dataStore);

  std::optional<std::string> objectForKeyedSubscript(std::string_view name) const;
  // A missing value is stored as the null marker.
  void setObjectForKeyedSubscript(HitValue value, std::string_view name);
  HitValue valueForKey(std::string_view name) const;  // as stored (null marker kept), else computed
  void setValue(HitValue value, std::string_view name) { setObjectForKeyedSubscript(std::move(value), name); }

  HitParameters buildDictionary() const;
  void willSendScreenView();
  AnalyticsTrackerModel copyWithOverride(const HitParameters& parameters) const;

  // Computed parameters.
  std::optional<std::string> language() const;
  std::optional<std::string> screenResolution() const;
  std::optional<std::string> dataSource() const { return "app"; }
  std::optional<std::string> clientId() const;
  std::optional<std::string> adCounterId() const;
  std::optional<std::string> cacheBuster() const;
  std::optional<std::string> crc() const;
  std::optional<std::string> idfa() const;
  std::optional<std::string> adTargetingEnabled() const;

  static const HitParameters& defaultParameters();
  static const HitParameters& forcedParameters();
  static const std::vector<std::string>& requiredParameters();
  static bool hasAdIdentifierComponent();
  // The screen-view counter (tests).
  static int32_t screenViewCounter();
  static void setScreenViewCounter(int32_t value);

  bool allowIDFACollection() const { return allowIDFACollection_; }
  void setAllowIDFACollection(bool allow) { allowIDFACollection_ = allow; }
  const HitParameters& parameters() const { return parameters_; }
  void setParameters(HitParameters parameters) { parameters_ = std::move(parameters); }
  const std::shared_ptr<AnalyticsDataStore>& dataStore() const { return dataStore_; }
  void setDataStore(std::shared_ptr<AnalyticsDataStore> store) { dataStore_ = std::move(store); }

 private:
  std::optional<std::string> computed(std::string_view name) const;

  bool allowIDFACollection_ = false;
  HitParameters parameters_;
  std::shared_ptr<AnalyticsDataStore> dataStore_;
};

}  // namespace velmora
