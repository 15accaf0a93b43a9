// A test program that crashes says which case it was running and where: CTest shows a
// crashed program's output, which otherwise ends with the last case that passed.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/UnderSanitizer.h"

namespace {

using velmora::testing::kUnderAddressSanitizer;

void crashTheCaseWith(int signal) { raise(signal); }

TEST(CrashReport, NamesTheRunningCaseAndItsStack) {
  // Under AddressSanitizer, its own report says where instead.
  struct Case {
    int signal;
    const char* said;
  };
  const Case cases[] = {
      {SIGSEGV, kUnderAddressSanitizer ? "AddressSanitizer"
                                       : R"(\[  CRASH   \] CrashReport\.NamesTheRunningCaseAndItsStack: signal 11 )"},
      {SIGABRT,
       kUnderAddressSanitizer ? "" : R"(\[  CRASH   \] CrashReport\.NamesTheRunningCaseAndItsStack: signal 6 )"},
      {SIGBUS,
       kUnderAddressSanitizer ? "AddressSanitizer" : R"(signal 7 \(Bus error\), in this thread:.*\[0x[0-9a-f]+\])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    EXPECT_DEATH(crashTheCaseWith(c.signal), c.said);
  }
}

}  // namespace
