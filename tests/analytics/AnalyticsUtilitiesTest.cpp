// Text, hashing, identifiers, exception descriptions and the logger of the analytics client.
#include <gtest/gtest.h>

#include <regex>

#include "analytics/AnalyticsExceptionParser.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsStringUtil.h"
#include "analytics/AnalyticsUtil.h"
#include "support/LogCapture.h"

namespace velmora {
namespace {

// These values pin the hash rule down: the empty text gives 1, and a character c adds c + c *
// 16384. Bits 21 to 27 of the running value, when set, are folded into its low bits by xor.
TEST(AnalyticsHitUtil, HitHashValues) {
  EXPECT_EQ(AnalyticsHitUtil::hitHash(""), 1u);
  EXPECT_EQ(AnalyticsHitUtil::hitHash("a"), 97u + 97u * 16384u);
  // Characters are taken from the last to the first ("b", then "a"); the value was worked
  // out by hand from the rule and checked with a short script.
  EXPECT_EQ(AnalyticsHitUtil::hitHash("ab"), 104356048u);
  // A base letter with a combining accent counts once, by its base letter.
  EXPECT_EQ(AnalyticsHitUtil::hitHash("e\xCC\x81"), AnalyticsHitUtil::hitHash("e"));
  // A character outside the basic plane contributes its high surrogate.
  EXPECT_EQ(AnalyticsHitUtil::hitHash("\xF0\x9F\x98\x80"), 907024397u);  // first unit 0xD83D
}

TEST(AnalyticsHitUtil, IdentifiersAndHashes) {
  std::string id = AnalyticsHitUtil::generateClientId();
  // The form of a random (version 4) UUID in lower case: the third group starts with 4, the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_NE(id, AnalyticsHitUtil::generateClientId());
  // md5("ABC:xyz")
  EXPECT_EQ(AnalyticsHitUtil::hashIdfa("ABC", "xyz"), "84380811baaa751989658ae382fa0632");
  // The colon between identifier and client id is hashed even when both are empty.
  EXPECT_EQ(AnalyticsHitUtil::hashIdfa("", ""), "853ae90f0351324bd73ea615e6487517");  // md5(":")
}

TEST(AnalyticsHitUtil, DeviceFacts) {
  // With no language known the answer falls back to "en". Otherwise the first in the list counts,
  // in lower case.
  EXPECT_EQ(AnalyticsHitUtil::systemLanguageFromLanguages({}), "en");
  EXPECT_EQ(AnalyticsHitUtil::systemLanguageFromLanguages({"FR-CA", "en"}), "fr-ca");
  EXPECT_EQ(AnalyticsHitUtil::systemCountryFromLocale("de_CH.UTF-8"), "ch");
  EXPECT_EQ(AnalyticsHitUtil::systemCountryFromLocale("C"), std::nullopt);
  EXPECT_EQ(AnalyticsHitUtil::userAgentStringWithProduct("P", "1.0", "x86_64", "Linux", "6.1", "en", "us"),
            "P/1.0 (x86_64; U; CPU Linux 6.1 like Mac OS X; en-us)");
  // Must come before the size is set: the size is kept statically, and "0x0" is the answer while
  // none has been given.
  EXPECT_EQ(AnalyticsHitUtil::systemScreenResolution(), "0x0");
  AnalyticsHitUtil::setMainScreenSize(1024.9, 768.2);
  // Fractions are cut off, not rounded: 1024.9 becomes 1024.
  EXPECT_EQ(AnalyticsHitUtil::systemScreenResolution(), "1024x768");
  EXPECT_EQ(AnalyticsHitUtil::millisecondsElapsedFrom(10.0, 11.5), 1500);
  EXPECT_EQ(AnalyticsHitUtil::millisecondsElapsedFrom(11.5, 10.0), -1500);
  // Only the start is compared, as the rest depends on the machine. The test service checks the
  // same prefix and answers 400 without it.
  EXPECT_EQ(AnalyticsHitUtil::userAgentString().rfind("VelmoraAnalytics/3.10 (", 0), 0u);
}

TEST(AnalyticsStringUtil, NumbersAsText) {
  // The second argument is the largest number of decimals, not a fixed one: trailing zeros and a
  // bare decimal point are left out.
  EXPECT_EQ(AnalyticsStringUtil::decimalString(2.5, 3), "2.5");
  EXPECT_EQ(AnalyticsStringUtil::decimalString(2.0, 2), "2");
  EXPECT_EQ(AnalyticsStringUtil::decimalString(120.0, 0), "120");
  EXPECT_EQ(AnalyticsStringUtil::currencyMicrosString(12500000), "12.5");
  // A zero before the decimal point is left out, so minus half a unit is "-.5", while an amount of
  // zero is still "0".
  EXPECT_EQ(AnalyticsStringUtil::currencyMicrosString(-500000), "-.5");
  EXPECT_EQ(AnalyticsStringUtil::currencyMicrosString(3000000), "3");
  EXPECT_EQ(AnalyticsStringUtil::currencyMicrosString(0), "0");
  // The lowest value has no positive counterpart in 64 bits, so it cannot simply be negated. Its
  // 19 digits are also more than a double holds exactly.
  EXPECT_EQ(AnalyticsStringUtil::currencyMicrosString(INT64_MIN), "-9223372036854.775808");
  EXPECT_EQ(AnalyticsStringUtil::intString(-42), "-42");
  EXPECT_EQ(AnalyticsStringUtil::uintString(UINT64_MAX), "18446744073709551615");
}

TEST(AnalyticsStringUtil, EncodingAndDecoding) {
  EXPECT_EQ(AnalyticsStringUtil::percentEncode("a b'c\xC3\xA9-._~&="), "a+b%27c%C3%A9-._~%26%3D");
  EXPECT_EQ(AnalyticsStringUtil::percentDecode("a+b%27c%C3%A9"), "a b'c\xC3\xA9");
  EXPECT_EQ(AnalyticsStringUtil::percentDecode("%C3"), std::nullopt);  // not UTF-8
  EXPECT_EQ(AnalyticsStringUtil::percentDecode("%4"), std::nullopt);   // truncated
  EXPECT_EQ(AnalyticsStringUtil::percentDecode("%zz"), std::nullopt);
  // Five parts leave three entries: the second "a" replaces the first, "flag" gets an empty value,
  // and "bad" is dropped because its value is not UTF-8. The size is checked first, as operator[]
  // could add entries.
  auto q = AnalyticsStringUtil::decodeParametersFromQuery("a=1&flag&b=x%20y&a=2&bad=%C3");
  EXPECT_EQ(q.size(), 3u);
  EXPECT_EQ(q["a"], "2");
  EXPECT_EQ(q["flag"], "");
  EXPECT_EQ(q["b"], "x y");
  // An empty query still gives one entry, with an empty key. In the test service a blank line in a
  // batch body therefore counts as a hit without its required parameters.
  EXPECT_EQ(AnalyticsStringUtil::decodeParametersFromQuery("").count(""), 1u);
  EXPECT_EQ(AnalyticsStringUtil::urlParams("http://h/p?"), "");
  EXPECT_EQ(AnalyticsStringUtil::urlParams("http://h/p?x=1?y"), "x=1?y");
  EXPECT_EQ(AnalyticsStringUtil::urlParams(std::nullopt), "");
  // Text that is not a URL gives no value at all, while a URL without a query gives an empty map.
  EXPECT_EQ(AnalyticsStringUtil::decodeParametersFromUrl("not a url"), std::nullopt);
  EXPECT_EQ(AnalyticsStringUtil::decodeParametersFromUrl("http://h/p")->size(), 0u);
  EXPECT_EQ(AnalyticsStringUtil::decodeParametersFromUrl("http://h/p?u=v#frag")->at("u"), "v");
  EXPECT_EQ(AnalyticsStringUtil::trim(" \t\n name \r\n"), "name");
  EXPECT_EQ(AnalyticsStringUtil::stripLeadingAmpersand("&&t"), "&t");
}

// The reason is a fixed text, so if it ever got into a description the exact comparisons below
// would fail.
AnalyticsException exceptionWithFrames(std::string name, std::vector<std::string> frames) {
  return AnalyticsException{std::move(name), "reason is never reported", std::move(frames)};
}

// A symbol is the text between the address and the offset, and it may contain spaces. Frames of
// the raising machinery, and frames without a symbol, give none.
TEST(AnalyticsExceptionParser, FramesAndDescriptions) {
  EXPECT_EQ(AnalyticsExceptionParser::symbolFromStackFrame("3   App  0x000f1234 main + 42"), "main");
  EXPECT_EQ(AnalyticsExceptionParser::symbolFromStackFrame("3   App  0x000f1234 -[Menu init] + 42"), "-[Menu init]");
  EXPECT_EQ(AnalyticsExceptionParser::symbolFromStackFrame("1 CF 0x1 +[NSException raise:format:] + 7"), std::nullopt);
  EXPECT_EQ(AnalyticsExceptionParser::symbolFromStackFrame("1 libstdc++.so 0x1 __cxa_throw + 7"), std::nullopt);
  EXPECT_EQ(AnalyticsExceptionParser::symbolFromStackFrame("3 App 0x1"), std::nullopt);

  // Two lines or fewer: the name alone; the reason never appears.
  EXPECT_EQ(
      AnalyticsExceptionParser::exceptionDescription(exceptionWithFrames("E", {"0 a 0x1 f + 1", "1 a 0x1 g + 1"}), 150),
      "E");
  // The first two frames are skipped by position, which is why "raiser" is missing although it has
  // a symbol. The third is left out as raising machinery and the last for want of a symbol, so two
  // names remain.
  AnalyticsException e = exceptionWithFrames(
      "std::runtime_error", {"0 a 0x1 raiser + 1", "1 a 0x1 __cxa_throw + 1", "2 a 0x1 __cxa_throw + 1",
                             "3 App 0x2 velmora::crash + 8", "4 App 0x3 -[Menu init] + 9", "5 App 0x4"});
  EXPECT_EQ(AnalyticsExceptionParser::exceptionDescription(e, 0),
            "std::runtime_error\nTrace:\nvelmora::crash\n-[Menu init]");

  std::vector<std::string> many = {"0 a 0x1 x + 1", "1 a 0x1 y + 1"};
  for (int i = 0; i < 40; ++i)
    many.push_back(std::to_string(i + 2) + " App 0x5 function_number_" + std::to_string(i) + " + 1");
  std::string full = AnalyticsExceptionParser::exceptionDescription(exceptionWithFrames("LongFailure", many), 0);
  AnalyticsException longFailure = exceptionWithFrames("LongFailure", many);
  std::string cut = AnalyticsUtil::descriptionFromException(&longFailure).value();
  // Guards the comparison below: with a shorter text the cut would be the whole description and
  // nothing would be tested. A limit of 0, as used for the full text, means no cut.
  ASSERT_GT(full.size(), 150u);
  EXPECT_EQ(cut, full.substr(0, 150));
}

// Uses the real stack of the process, whose frame texts vary with platform and build. It therefore
// asks only that there are more than the two skipped frames and that at least one gives a symbol.
TEST(AnalyticsExceptionParser, CapturedStackNamesThisFunction) {
  std::vector<std::string> frames = AnalyticsExceptionParser::callStackSymbols();
  ASSERT_GT(frames.size(), 2u);
  bool parsed = false;
  for (const auto& f : frames) parsed = parsed || AnalyticsExceptionParser::symbolFromStackFrame(f).has_value();
  EXPECT_TRUE(parsed);
}

TEST(AnalyticsUtil, ErrorText) {
  AnalyticsError error{"NSSQLiteErrorDomain", 11, "database disk image is malformed", {}};
  EXPECT_EQ(AnalyticsUtil::descriptionFromError(&error), "NSSQLiteErrorDomain 11: database disk image is malformed");
  EXPECT_EQ(AnalyticsUtil::descriptionFromError(nullptr), std::nullopt);
  // A true value is written as "1", a whole number without decimals, and an empty number gives no
  // text.
  EXPECT_EQ(AnalyticsUtil::valueForNumber(AnalyticsNumber(true)), "1");
  EXPECT_EQ(AnalyticsUtil::valueForNumber(AnalyticsNumber(2.5)), "2.5");
  EXPECT_EQ(AnalyticsUtil::valueForNumber(AnalyticsNumber(3.0)), "3");
  EXPECT_EQ(AnalyticsUtil::valueForNumber(AnalyticsNumber()), std::nullopt);
}

TEST(AnalyticsLogger, LevelsAndLineFormat) {
  testing::LogCapture log;
  AnalyticsDefaultLogger logger;
  // Level 2, the default, lets warnings and errors through. Level 0 drops even errors, and 4 lets
  // verbose lines through.
  EXPECT_EQ(logger.logLevel(), 2u);
  logger.verbose("v");
  logger.info("i");
  logger.warning("w");
  logger.error("e");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"WARNING: w", "ERROR: e"}));
  logger.setLogLevel(0);
  logger.error("dropped");
  EXPECT_EQ(log.lines().size(), 2u);
  logger.setLogLevel(4);
  logger.verbose("v");
  EXPECT_EQ(log.lines().back(), "VERBOSE: v");

  log.clear();
  ANALYTICS_LOG_ERROR("Datastore error: %s", "boom");
  std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  // The macro adds the function, file and line of the call. The line number is left open, but the
  // test name and the file name are part of the pattern, so renaming either breaks it.
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex("ERROR: VelmoraAnalytics 3\\.10 .*LevelsAndLineFormat.* "
                                            "\\(AnalyticsUtilitiesTest\\.cpp:[0-9]+\\): Datastore error: boom")))
      << lines[0];
}

}  // namespace
}  // namespace velmora
