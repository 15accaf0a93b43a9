/*
 * Writes and reads decimal numbers through two ICU formats built from the same settings, one with
 * the affixes for writing and one without for reading. The fields hold the settings; each setter
 * changes them and rebuilds both formats from scratch. If ICU cannot supply them, both are left
 * null, and writing gives an empty text and reading no value. Reading strips the affixes by hand,
 * then requires ICU to consume all that is left.
 */
#include "platform/foundation/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/internal/IcuSupport.h"

namespace velmora {

struct NumberFormatter::Impl {
  std::unique_ptr<icu::DecimalFormat> format;  // with the prefixes and suffixes
  std::unique_ptr<icu::DecimalFormat> bare;    // the number alone, for reading
};

namespace {

// Strips ASCII blanks only; a no-break space stays and counts as part of the text.
std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWith(std::string_view s, std::string_view p) { return !p.empty() && s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  // The size check comes first because the unsigned subtraction would wrap for a text shorter than
  // the suffix. An empty affix never matches, here and in startsWith.
  return !p.empty() && s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

std::unique_ptr<icu::DecimalFormat> makeFormat(const std::string& locale, const std::string& grouping,
                                               const std::string& decimal) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc(locale.c_str());
  auto symbols = std::make_unique<icu::DecimalFormatSymbols>(loc, status);
  if (U_FAILURE(status)) return nullptr;
  // An empty separator leaves the one from the locale in place.
  if (!grouping.empty()) {
    symbols->setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icu_support::toUnicode(grouping));
    symbols->setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol, icu_support::toUnicode(grouping));
  }
  if (!decimal.empty()) {
    symbols->setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, icu_support::toUnicode(decimal));
    symbols->setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, icu_support::toUnicode(decimal));
  }
  // The format takes ownership of the symbols, hence the release.
  auto format = std::make_unique<icu::DecimalFormat>(u"#,##0.###", symbols.release(), status);
  if (U_FAILURE(status)) return nullptr;
  format->setLenient(false);
  // A tie goes to the even digit: with no fraction digits, 2.5 is written as 2 and 3.5 as 4.
  format->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
  return format;
}

}  // namespace

NumberFormatter::NumberFormatter(std::string locale) : locale_(std::move(locale)), impl_(std::make_unique<Impl>()) {
  rebuild();
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::rebuild() {
  impl_->format = makeFormat(locale_, groupingSeparator_, decimalSeparator_);
  impl_->bare = makeFormat(locale_, groupingSeparator_, decimalSeparator_);
  if (!impl_->format || !impl_->bare) {
    logLine("number formatter: locale \"%s\" has no number symbols", locale_.c_str());
    impl_->format.reset();
    impl_->bare.reset();
    return;
  }
  // Both formats get the same digits and grouping, so that reading follows the form used for
  // writing.
  for (icu::DecimalFormat* f : {impl_->format.get(), impl_->bare.get()}) {
    f->setMinimumFractionDigits(minFraction_);
    f->setMaximumFractionDigits(maxFraction_);
    f->setGroupingUsed(grouping_);
    f->setGroupingSize(groupingSize_);
  }
  // Only the writing format gets the affixes. The bare one keeps ICU's default minus sign, which
  // number() relies on when a negative suffix is left out.
  impl_->format->setPositivePrefix(icu_support::toUnicode(posPrefix_));
  impl_->format->setPositiveSuffix(icu_support::toUnicode(posSuffix_));
  impl_->format->setNegativePrefix(icu_support::toUnicode(negPrefix_));
  impl_->format->setNegativeSuffix(icu_support::toUnicode(negSuffix_));
}

void NumberFormatter::setMinimumFractionDigits(int n) {
  minFraction_ = std::clamp(n, 0, 15);
  // The other bound moves along so that minimum never exceeds maximum: with a maximum of 3, a
  // minimum of 5 makes both 5.
  maxFraction_ = std::max(maxFraction_, minFraction_);
  rebuild();
}

void NumberFormatter::setMaximumFractionDigits(int n) {
  maxFraction_ = std::clamp(n, 0, 15);
  // Likewise, with a minimum of 2, a maximum of 0 makes both 0.
  minFraction_ = std::min(minFraction_, maxFraction_);
  rebuild();
}

void NumberFormatter::setUsesGroupingSeparator(bool on) {
  grouping_ = on;
  rebuild();
}

void NumberFormatter::setGroupingSeparator(std::string separator) {
  groupingSeparator_ = std::move(separator);
  rebuild();
}

void NumberFormatter::setGroupingSize(int digits) {
  groupingSize_ = std::clamp(digits, 1, 9);
  rebuild();
}

void NumberFormatter::setDecimalSeparator(std::string separator) {
  decimalSeparator_ = std::move(separator);
  rebuild();
}

void NumberFormatter::setPositivePrefix(std::string s) {
  posPrefix_ = std::move(s);
  rebuild();
}
void NumberFormatter::setPositiveSuffix(std::string s) {
  posSuffix_ = std::move(s);
  rebuild();
}
void NumberFormatter::setNegativePrefix(std::string s) {
  negPrefix_ = std::move(s);
  rebuild();
}
void NumberFormatter::setNegativeSuffix(std::string s) {
  negSuffix_ = std::move(s);
  rebuild();
}

std::string NumberFormatter::string(double number) const {
  if (!impl_->format || !std::isfinite(number)) return {};
  icu::UnicodeString out;
  impl_->format->format(number, out);
  return icu_support::toUtf8(out);
}

std::optional<double> NumberFormatter::number(std::string_view text) const {
  if (!impl_->bare) return std::nullopt;
  std::string_view s = trimmed(text);
  // The prefix and suffix may be typed or left out; the negative ones make the number negative.
  double sign = 1;
  // Blanks around the affixes do not count: a suffix " km" is compared as "km", so "5km" and "5
  // km" both match.
  std::string_view negPrefix = trimmed(negPrefix_), negSuffix = trimmed(negSuffix_);
  std::string_view posPrefix = trimmed(posPrefix_), posSuffix = trimmed(posSuffix_);
  // Negative needs every non-empty negative affix to be present. The last condition covers a
  // negative form that has no prefix and the same suffix as the positive one: the text cannot tell
  // them apart, so it is not taken as negative here.
  bool negative = (!negPrefix.empty() || !negSuffix.empty()) && (negPrefix.empty() || startsWith(s, negPrefix)) &&
                  (negSuffix.empty() || endsWith(s, negSuffix)) && !(negPrefix.empty() && negSuffix == posSuffix);
  if (negative) {
    if (!negPrefix.empty()) s.remove_prefix(negPrefix.size());
    if (!negSuffix.empty()) s.remove_suffix(negSuffix.size());
    sign = -1;
  } else {
    // Also reached by a negative number typed without its unit. With prefix "-" and suffix " km"
    // on the negative side, "-5" lacks the suffix, comes here unsigned, and the bare format reads
    // the minus itself.
    if (startsWith(s, posPrefix)) s.remove_prefix(posPrefix.size());
    if (endsWith(s, posSuffix)) s.remove_suffix(posSuffix.size());
  }
  // Removing "km" from "5 km" leaves a blank at the end, which strict reading to the last
  // character would refuse.
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  icu::UnicodeString u = icu_support::toUnicode(s);
  icu::Formattable result;
  icu::ParsePosition pos(0);
  impl_->bare->parse(u, result, pos);
  // ICU may stop early without an error: for "12 apples" it reads 12 and stops short of the end,
  // so the position has to be compared with the length.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // ICU may return an integer type for whole numbers; getDouble converts it.
  double value = result.getDouble(status);
  if (U_FAILURE(status) || !std::isfinite(value)) return std::nullopt;
  return sign * value;
}

}  // namespace velmora
