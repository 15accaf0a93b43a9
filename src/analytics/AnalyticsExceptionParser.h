#pragma once
// Short descriptions of uncaught failures for exception hits (class operations only).
//
//   exceptionDescription(e, max)  the failure's name, then "\nTrace:" and one function per line
//   symbolFromStackFrame(line)    the function or method of one call-stack line, or none
//   callStackSymbols()            the current thread's call stack in the line form read above
//   demangle(name)                a readable type or function name
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsHitParameters.h"

namespace velmora {

class AnalyticsExceptionParser {
 public:
  AnalyticsExceptionParser() = delete;

  // maxLength in UTF-16 code units; 0 means no limit.
  static std::string exceptionDescription(const AnalyticsException& exception, size_t maxLength);
  static std::optional<std::string> symbolFromStackFrame(std::string_view frame);
  // The calling thread's frames as "<n> <image> 0x<address> <symbol> + <offset>", where the
  // symbol is the demangled function name without its parameter list and without spaces.
  // The frames of raising and reporting the failure come first, so that the first frame
  // of the failing code is the third line.
  static std::vector<std::string> callStackSymbols();
  // The readable name of a type ("std::runtime_error").
  static std::string demangle(const char* mangledName);
};

}  // namespace velmora
