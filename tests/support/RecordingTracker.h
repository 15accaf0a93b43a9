// A tracker for tests that look at what the program reports: it keeps the parameters
// set on it as a real tracker does and hands every sent hit to the test's own filter.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/AnalyticsTracker.h"

namespace velmora::testing {

class RecordingTracker : public AnalyticsTracker {
 public:
  explicit RecordingTracker(std::string name = "recorder") : name_(std::move(name)) {}

  void set(std::string_view name, HitValue value) override { params_[std::string(name)] = std::move(value); }
  std::optional<std::string> get(std::string_view name) override {
    auto it = params_.find(std::string(name));
    return it == params_.end() ? std::nullopt : it->second;
  }
  void send(const HitParameters& hit) override { record(hit); }
  std::string name() const override { return name_; }
  bool allowIDFACollection() const override { return false; }
  void setAllowIDFACollection(bool) override {}
  void analytics_set(std::string_view name, HitValue value) override { set(name, std::move(value)); }
  void analytics_send(const HitParameters& hit) override { send(hit); }

  // A field of a hit, `missing` when the hit has none or it holds no value.
  static std::string field(const HitParameters& hit, const char* key, const char* missing = "-") {
    auto it = hit.find(key);
    return it == hit.end() ? std::string(missing) : it->second.value_or(missing);
  }
  static bool isEvent(const HitParameters& hit) { return field(hit, "&t") == "event"; }
  static bool isScreenView(const HitParameters& hit) { return field(hit, "&t") == "screenview"; }

 protected:
  virtual void record(const HitParameters& hit) = 0;

 private:
  HitParameters params_;
  std::string name_;
};

// The screen names of the screen views sent, in order.
class ScreenViewRecorder : public RecordingTracker {
 public:
  std::vector<std::string> sent;

 protected:
  void record(const HitParameters& hit) override {
    if (isScreenView(hit)) sent.push_back(get("&cd").value_or("?"));
  }
};

}  // namespace velmora::testing
