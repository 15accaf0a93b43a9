// A test program that crashes says which case it was running and where: CTest shows a
// crashed program's output, which otherwise ends with the last case that passed.
#include <gtest/gtest.h>
#include <signal.h>

namespace {

void crashTheCaseWith(int signal) { raise(signal); }

TEST(CrashReport, NamesTheRunningCaseAndItsStack) {
  // Under AddressSanitizer, its own report says where instead.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kAsan = true;
#elif defined(__has_feature)
  constexpr bool kAsan = __has_feature(address_sanitizer);
#else
  constexpr bool kAsan = false;
#endif
  struct Case {
    int signal;
    const char* said;
  };
  const Case cases[] = {
      {SIGSEGV,
       kAsan ? "AddressSanitizer" : R"(\[  CRASH   \] CrashReport\.NamesTheRunningCaseAndItsStack: signal 11 )"},
      {SIGABRT, kAsan ? "" : R"(\[  CRASH   \] CrashReport\.NamesTheRunningCaseAndItsStack: signal 6 )"},
      {SIGBUS, kAsan ? "AddressSanitizer" : R"(signal 7 \(Bus error\), in this thread:.*\[0x[0-9a-f]+\])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    EXPECT_DEATH(crashTheCaseWith(c.signal), c.said);
  }
}

}  // namespace
