#pragma once
// Decimal numbers as text and back (through ICU).
//
// Contents
//   NumberFormatter(locale)          decimal style; the locale gives the separators
//   minimum / maximum fraction digits (rounded half to even), grouping (separator and
//   size, on or off), positive and negative prefix and suffix
//   string(number)                   the number as text, with its prefix and suffix
//   number(text)                     the text read back; empty when it is not a whole number
//
// Reading is strict so that a caller can tell a number from anything else: the text must
// be one number in this formatter's separators, surrounded by nothing but white space
// and, optionally, the prefix and the suffix (a user typing a value leaves the units out).
// "12,5" where the decimal separator is "." is no number, nor is "abc" or "12 apples".
// The caller decides what an unreadable entry means. Not thread-safe: one per thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class NumberFormatter {
 public:
  // "en_US_POSIX" keeps "." and "," whatever the user's language; pass Locale's identifier
  // for the user's own separators.
  explicit NumberFormatter(std::string locale = "en_US_POSIX");
  ~NumberFormatter();
  NumberFormatter(const NumberFormatter&) = delete;
  NumberFormatter& operator=(const NumberFormatter&) = delete;

  int minimumFractionDigits() const { return minFraction_; }
  void setMinimumFractionDigits(int n);
  int maximumFractionDigits() const { return maxFraction_; }
  void setMaximumFractionDigits(int n);
  bool usesGroupingSeparator() const { return grouping_; }
  void setUsesGroupingSeparator(bool on);
  // Empty: the locale's separator.
  const std::string& groupingSeparator() const { return groupingSeparator_; }
  void setGroupingSeparator(std::string separator);
  int groupingSize() const { return groupingSize_; }
  void setGroupingSize(int digits);
  const std::string& decimalSeparator() const { return decimalSeparator_; }  // empty: the locale's
  void setDecimalSeparator(std::string separator);
  const std::string& positivePrefix() const { return posPrefix_; }
  void setPositivePrefix(std::string s);
  const std::string& positiveSuffix() const { return posSuffix_; }
  void setPositiveSuffix(std::string s);
  const std::string& negativePrefix() const { return negPrefix_; }  // default "-"
  void setNegativePrefix(std::string s);
  const std::string& negativeSuffix() const { return negSuffix_; }
  void setNegativeSuffix(std::string s);

  // Not-a-number and infinities give the empty text.
  std::string string(double number) const;
  std::optional<double> number(std::string_view text) const;

 private:
  void rebuild();
  std::string locale_;
  int minFraction_ = 0, maxFraction_ = 3, groupingSize_ = 3;
  bool grouping_ = false;
  std::string groupingSeparator_, decimalSeparator_;
  std::string posPrefix_, posSuffix_, negPrefix_ = "-", negSuffix_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
