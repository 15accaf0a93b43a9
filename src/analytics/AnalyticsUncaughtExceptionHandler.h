#pragma once
// Reporting of the first uncaught failure of the process: while installed, a failure
// that nothing catches becomes a fatal exception hit (its type and the functions of its
// call stack, at most 150 characters), sent through the default tracker with an immediate
// dispatch; the failing thread's run loop turns for 5 s so that the hit can go out, then
// the handler that was installed before takes over (ending the process).
//
//   installAnalyticsUncaughtExceptionHandler / removeAnalyticsUncaughtExceptionHandler
//   AnalyticsUncaughtExceptionHandler()   the process's terminate handler
//   analyticsExceptionFromCurrent()       the failure being handled, described
#include <optional>

#include "analytics/AnalyticsHitParameters.h"

namespace velmora {

void installAnalyticsUncaughtExceptionHandler();
void removeAnalyticsUncaughtExceptionHandler();
[[noreturn]] void AnalyticsUncaughtExceptionHandler();
// Reports a failure as the handler does, without ending the process (false when one was
// already reported). The seconds to keep the run loop turning are a parameter for tests.
bool reportAnalyticsUncaughtException(const AnalyticsException* exception, double graceSeconds = 5.0);
std::optional<AnalyticsException> analyticsExceptionFromCurrent();

}  // namespace velmora
