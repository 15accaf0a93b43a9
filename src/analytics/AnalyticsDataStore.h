#pragma once
// The hit store: hits waiting to be sent and four small properties of the client, in
// two SQLite files under the Library folder. New hits go to "analytics-v3.sql"; hits an
// earlier version left in "analytics-v2.sql" are read and sent first; the properties
// live in "analytics-v2.sql" for good.
//
//   dataStore() / databaseFullPath(name)
//   addHit / fetchHitsWithLimit / deleteHitsWithIds / deleteAllHits / hitCount / save
//   clientId, hashedIdfa, idfaChangeCount, lastChangeTimeStamp (+ setters)
//   performBlockAndWait(task, error)   runs a task on the analytics thread while the caller waits
//
// Every operation may be called from any thread; its work runs on the analytics thread,
// in posting order, behind the set-up posted at creation. Added and deleted hits stay
// unsaved (visible to this store only) until save().
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHitParameters.h"
#include "analytics/AnalyticsStoreContext.h"
#include "analytics/AnalyticsUtil.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {

// Posted by the application hosts when the application resigns active or terminates.
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

inline constexpr const char* kAnalyticsCurrentStoreName = "analytics-v3.sql";
inline constexpr const char* kAnalyticsOldStoreName = "analytics-v2.sql";

// A hit to store: its parameters and, when known, the time it was queued.
struct AnalyticsHitToStore {
  HitParameters parameters;
  std::optional<double> timestamp;  // seconds since 1970 (UTC)
};

class AnalyticsDataStore : public std::enable_shared_from_this<AnalyticsDataStore> {
 public:
  // A task runs on the analytics thread; it returns false and fills the error on failure.
  using Task = std::function<bool(AnalyticsError& error)>;

  static std::shared_ptr<AnalyticsDataStore> dataStore();
  // <Library>/<name>
  static std::string databaseFullPath(const std::string& name);

  ~AnalyticsDataStore();
  AnalyticsDataStore(const AnalyticsDataStore&) = delete;
  AnalyticsDataStore& operator=(const AnalyticsDataStore&) = delete;

  // Opens both files and reads the properties (analytics thread only; posted at creation).
  bool setUpCoreData();
  bool isSetUp() const { return setUp_.load(); }

  void addHit(const AnalyticsHitToStore& hit);
  std::optional<std::vector<HitDescription>> fetchHitsWithLimit(size_t limit, AnalyticsError* error);
  bool deleteHitsWithIds(const std::vector<AnalyticsHitId>& ids, AnalyticsError* error);
  bool deleteAllHits(AnalyticsError* error);
  // -1 when counting failed.
  int64_t hitCount(AnalyticsError* error);
  bool save(AnalyticsError* error);
  void onExit();

  std::optional<std::string> clientId();
  void setClientId(const std::string& clientId);
  std::optional<std::string> hashedIdfa();
  void setHashedIdfa(const std::string& hashedIdfa);
  int64_t idfaChangeCount();
  void setIdfaChangeCount(int64_t count);
  // Seconds since 1970 (UTC) at which the change count was last reset.
  int64_t lastChangeTimeStamp();
  void setLastChangeTimeStamp(int64_t seconds);

  uint32_t maxHitCount() const { return maxHitCount_.load(); }
  void setMaxHitCount(uint32_t count) { maxHitCount_.store(count); }

  // False when the task did not run (no current store); the task's error goes to the
  // error place, or is logged as "Datastore error: %@" when there is none.
  bool performBlockAndWait(const Task& task, AnalyticsError* error);

  // Hit parameters as stored (JSON object of strings and nulls) and back.
  static std::string encodeParameters(const HitParameters& parameters);
  static std::optional<HitParameters> decodeParameters(const std::string& text);
  // The parameters of a hit left by an earlier version: archived dictionary keys get
  // their "&", a plain-HTTP URL adds "useSecure" "0".
  static std::optional<HitParameters> oldHitParameters(const AnalyticsStoredHit& hit);

 private:
  AnalyticsDataStore();
  void start();
  bool runTask(const Task& task, AnalyticsError& error);
  std::unique_ptr<AnalyticsStoreContext> contextWithModel(const AnalyticsModel& model, const std::string& path);
  AnalyticsStoreContext* currentContext() const;
  bool removeStaleHits(AnalyticsStoreContext& context, AnalyticsError& error);
  bool deleteExcessHits(AnalyticsError& error);
  std::optional<HitDescription> describe(const AnalyticsStoredHit& hit, bool old) const;
  std::optional<AnalyticsStoredProperty> readProperty(const std::string& name);
  void writeProperty(const std::string& name, AnalyticsStoredProperty value);
  void waitForSetUp();

  std::atomic<bool> setUp_{false};
  std::mutex memoryMutex_;  // guards the in-memory property values
  std::optional<std::string> clientId_;
  std::optional<std::string> hashedIdfa_;
  int64_t lastChangeTimeStamp_ = 0;
  int64_t idfaChangeCount_ = 0;
  std::atomic<uint32_t> maxHitCount_{2000};
  // Analytics thread only.
  std::unique_ptr<AnalyticsStoreContext> oldContext_;
  std::unique_ptr<AnalyticsStoreContext> context_;
  bool readingOldStore_ = false;
  ObserverToken resignObserver_;
  ObserverToken terminateObserver_;
};

}  // namespace velmora
