#pragma once
// Logging of the analytics client.
//
//   AnalyticsLogger         the logger interface (levels 0 none .. 4 verbose)
//   AnalyticsDefaultLogger  writes "LEVEL: message" lines through velmora::logLine
//   sharedAnalyticsLogger() the logger every class of the client writes to
//   ANALYTICS_LOG_*(fmt...) one formatted line "VelmoraAnalytics 3.10 <function> (<file>:<line>): msg"
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

inline constexpr const char* kAnalyticsClientName = "VelmoraAnalytics";
inline constexpr const char* kAnalyticsVersion = "3.10";

enum AnalyticsLogLevel : uint32_t {
  kAnalyticsLogLevelNone = 0,
  kAnalyticsLogLevelError = 1,
  kAnalyticsLogLevelWarning = 2,
  kAnalyticsLogLevelInfo = 3,
  kAnalyticsLogLevelVerbose = 4,
};

class AnalyticsLogger {
 public:
  virtual ~AnalyticsLogger() = default;
  virtual void verbose(const std::string& message) = 0;
  virtual void info(const std::string& message) = 0;
  virtual void warning(const std::string& message) = 0;
  virtual void error(const std::string& message) = 0;
  virtual uint32_t logLevel() const = 0;
  virtual void setLogLevel(uint32_t level) = 0;
};

// Writes a message when its level is at most the logger's level (2, warning, at creation).
class AnalyticsDefaultLogger : public AnalyticsLogger {
 public:
  void verbose(const std::string& message) override;
  void info(const std::string& message) override;
  void warning(const std::string& message) override;
  void error(const std::string& message) override;
  uint32_t logLevel() const override;
  void setLogLevel(uint32_t level) override;

 private:
  std::atomic<uint32_t> logLevel_{kAnalyticsLogLevelWarning};
};

// The client's shared logger (Analytics::logger / setLogger read and write it).
// Created on first use as an AnalyticsDefaultLogger; safe from any thread.
std::shared_ptr<AnalyticsLogger> sharedAnalyticsLogger();
void setSharedAnalyticsLogger(std::shared_ptr<AnalyticsLogger> logger);

// Formats one line "VelmoraAnalytics 3.10 <function> (<file>:<line>): <message>" and
// hands it to the shared logger at the given level.
void analyticsLog(uint32_t level, const char* function, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Hands a message to the shared logger unformatted (no line prefix).
void analyticsLogPlain(uint32_t level, const std::string& message);

// printf-style formatting into a std::string.
std::string analyticsFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora

#define ANALYTICS_LOG_(level, ...) ::velmora::analyticsLog(level, __PRETTY_FUNCTION__, __FILE__, __LINE__, __VA_ARGS__)
#define ANALYTICS_LOG_ERROR(...) ANALYTICS_LOG_(::velmora::kAnalyticsLogLevelError, __VA_ARGS__)
#define ANALYTICS_LOG_WARNING(...) ANALYTICS_LOG_(::velmora::kAnalyticsLogLevelWarning, __VA_ARGS__)
#define ANALYTICS_LOG_INFO(...) ANALYTICS_LOG_(::velmora::kAnalyticsLogLevelInfo, __VA_ARGS__)
#define ANALYTICS_LOG_VERBOSE(...) ANALYTICS_LOG_(::velmora::kAnalyticsLogLevelVerbose, __VA_ARGS__)
