/*
 * Hooks std::terminate to turn an uncaught C++ exception into a fatal hit before the process ends.
 * The handler describes the current exception, passes it to the reporting function, and calls the
 * handler saved at installation only if that function reports success. In all other cases, and if
 * the saved handler returns, it aborts. The saved handler and the flag that admits a single report
 * are atomics, as failures can occur on several threads at once.
 */
#include "analytics/AnalyticsUncaughtExceptionHandler.h"

#include <cxxabi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "analytics/AnalyticsExceptionParser.h"
#include "analytics/AnalyticsLogger.h"

namespace velmora {
namespace {

std::atomic<std::terminate_handler> gPreviousHandler{nullptr};
// Goes from 0 to 1 at the first report and is not set back, so a process gets one report at most.
std::atomic<int32_t> gHandling{0};

std::string exceptionText(const AnalyticsException& e) {
  return e.name + (e.reason.empty() ? std::string() : ": " + e.reason);
}

}  // namespace

void installAnalyticsUncaughtExceptionHandler() {
  std::terminate_handler current = std::get_terminate();
  // Installing twice must not save this handler as its own predecessor, or it would end up calling
  // itself.
  if (current == &AnalyticsUncaughtExceptionHandler) return;
  gPreviousHandler.store(current);
  std::set_terminate(&AnalyticsUncaughtExceptionHandler);
}

void removeAnalyticsUncaughtExceptionHandler() {
  // If something else has installed a handler since, that one is left in place and nothing is
  // restored.
  if (std::get_terminate() != &AnalyticsUncaughtExceptionHandler) return;
  std::set_terminate(gPreviousHandler.load());
}

std::optional<AnalyticsException> analyticsExceptionFromCurrent() {
  std::exception_ptr current = std::current_exception();
  if (!current) return std::nullopt;
  AnalyticsException e;
  try {
    // Rethrowing is the way to reach the type and message behind an exception_ptr. Objects not
    // derived from std::exception land in the second catch, where the C++ ABI still gives the
    // type, but there is no reason text.
    std::rethrow_exception(current);
  } catch (const std::exception& failure) {
    e.name = AnalyticsExceptionParser::demangle(typeid(failure).name());
    e.reason = failure.what();
  } catch (...) {
    std::type_info* type = abi::__cxa_current_exception_type();
    e.name = type ? AnalyticsExceptionParser::demangle(type->name()) : "unknown exception";
  }
  e.callStackSymbols = AnalyticsExceptionParser::callStackSymbols();
  return e;
}

bool reportAnalyticsUncaughtException(const AnalyticsException* exception, double graceSeconds) {
  int32_t expected = 0;
  // Only one caller wins the exchange. A second failing thread, or a failure while reporting, gets
  // false, and its handler goes straight to abort.
  if (!gHandling.compare_exchange_strong(expected, 1, std::memory_order_seq_cst)) {
    ANALYTICS_LOG_WARNING("Bailing on multiple uncaught exceptions: %s",
                          exception ? exceptionText(*exception).c_str() : "(null)");
    return false;
  }
  if (!exception) return false;
  ANALYTICS_LOG_WARNING("Uncaught exception: %s", exceptionText(*exception).c_str());
  std::string description = AnalyticsExceptionParser::exceptionDescription(*exception, 150);
  HitParameters hit = AnalyticsDictionaryBuilder::analytics_exceptionWithDescription(description, true).build();
  Analytics& analytics = Analytics::sharedInstance();
  // analytics_send is used because it records no usage letter: the application did not make this
  // call.
  if (std::shared_ptr<AnalyticsTracker> tracker = analytics.defaultTracker()) tracker->analytics_send(hit);
  analytics.dispatch();
  // Keep this thread's run loop turning so that what the hit's request needs of it runs.
  auto t0 = std::chrono::steady_clock::now();
  auto limit = std::chrono::duration<double>(graceSeconds);
  RunLoop& loop = RunLoop::current();
  // The loop turns in slices of 10 ms and at least once, even with a grace of 0. The steady clock
  // keeps the wait unaffected by changes to the system time.
  do {
    loop.runFor(0.01);
  } while (std::chrono::steady_clock::now() - t0 < limit);
  return true;
}

void AnalyticsUncaughtExceptionHandler() {
  std::optional<AnalyticsException> exception = analyticsExceptionFromCurrent();
  if (reportAnalyticsUncaughtException(exception ? &*exception : nullptr)) {
    if (std::terminate_handler previous = gPreviousHandler.load()) previous();
  }
  std::abort();
}

}  // namespace velmora
