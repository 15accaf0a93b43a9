#pragma once
// One store file of the hit store: an SQLite database holding one of the two layouts,
// with unsaved changes kept in an open transaction until save().
//
//   open(path, model, error)      opens or creates the file; none when it is not a store of
//                                 that layout (or cannot be read)
//   hasChanges / save             unsaved changes and their commit
//   insertHit / fetchHits / hitIdsNotLaterThan / deleteHit / countHits    hits
//   property / setProperty        the properties (old layout only)
// Used on one thread at a time (the analytics thread).
struct sqlite3;

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsCoreDataUtil.h"
#include "analytics/AnalyticsUtil.h"

namespace velmora {

struct AnalyticsStoredHit {
  int64_t id = 0;
  std::optional<double> timestamp;  // seconds since 1970 (UTC)
  std::string parameters;           // current layout: JSON object of the parameters
  std::string parametersData;       // old layout: archived parameters
  std::string dispatchUrl;          // old layout
  std::string analyticsVersion;     // old layout
};

struct AnalyticsStoredProperty {
  std::optional<std::string> string;
  std::optional<int64_t> number;
};

class AnalyticsStoreContext {
 public:
  ~AnalyticsStoreContext();
  AnalyticsStoreContext(const AnalyticsStoreContext&) = delete;
  AnalyticsStoreContext& operator=(const AnalyticsStoreContext&) = delete;

  static std::unique_ptr<AnalyticsStoreContext> open(const std::string& path, const AnalyticsModel& model,
                                                     AnalyticsError* error);
  // Removes a store file and its journal files; errors are ignored.
  static void removeStoreFiles(const std::string& path);

  const std::string& path() const { return path_; }
  const AnalyticsModel& model() const { return model_; }
  bool isOldLayout() const { return model_.version == AnalyticsCoreDataUtil::kOldSchemaVersion; }

  bool hasChanges() const { return inTransaction_; }
  bool save(AnalyticsError* error);

  // Current layout.
  std::optional<int64_t> insertHit(double timestamp, const std::string& parametersJson, AnalyticsError* error);
  // Old layout (used to lay out files written by an earlier version, and by tests).
  std::optional<int64_t> insertOldHit(double timestamp, const std::string& parametersData,
                                      const std::string& dispatchUrl, const std::string& analyticsVersion,
                                      AnalyticsError* error);
  // Oldest first (by timestamp, then by identifier); limit 0 = all.
  std::optional<std::vector<AnalyticsStoredHit>> fetchHits(size_t limit, AnalyticsError* error);
  std::optional<std::vector<int64_t>> hitIdsNotLaterThan(double cutoff, AnalyticsError* error);
  std::optional<std::vector<int64_t>> allHitIds(AnalyticsError* error);
  // True when the hit was there and is deleted, false when there was none; none on error.
  std::optional<bool> deleteHit(int64_t id, AnalyticsError* error);
  // -1 on error.
  int64_t countHits(AnalyticsError* error);

  std::optional<AnalyticsStoredProperty> property(const std::string& name, AnalyticsError* error);
  bool setProperty(const std::string& name, const AnalyticsStoredProperty& value, AnalyticsError* error);

 private:
  AnalyticsStoreContext(sqlite3* db, std::string path, AnalyticsModel model);
  bool begin(AnalyticsError* error);
  bool exec(const char* sql, AnalyticsError* error);
  void fail(AnalyticsError* error) const;

  sqlite3* db_;
  std::string path_;
  AnalyticsModel model_;
  bool inTransaction_ = false;
};

}  // namespace velmora
