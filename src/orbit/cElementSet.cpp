#include "orbit/cElementSet.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "orbit/OrbitMath.h"
#include "platform/foundation/Log.h"

namespace velmora::OrbitLib {
namespace {

constexpr std::size_t kLineLength = 69;

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

std::string trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

// The 8-column exponent form "sMMMMMsE" (blank or sign, five mantissa digits,
// exponent sign and digit) as a decimal text "s0.MMMMMeSE".
std::string exponentForm(std::string_view f) {
  std::string text;
  text += f[0];
  text += "0.";
  text += f.substr(1, 5);
  text += 'e';
  text += trimLeft(f.substr(6, 2));
  return text;
}

// True when `text`, blanks at either end aside, is a complete decimal number:
// [sign] digits [. digits] [e [sign] digits], with at least one mantissa digit.
// An all-blank text is accepted only when `blankIsZero`; the exponent only in
// the exponent-form fields (elsewhere it could make a field infinite).
bool isNumber(std::string_view text, bool blankIsZero, bool allowExponent = false) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return blankIsZero;
  if (text[i] == '+' || text[i] == '-') ++i;
  int digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (allowExponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

// Reads the number at the start of `text` as atof would (leading blanks skipped,
// reading stops where the number ends, no number gives 0), whatever the C locale.
double readNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (result.ec != std::errc()) return 0.0;
  return value;
}

bool isAngleField(int field) {
  return field == cElementSet::FLD_I || field == cElementSet::FLD_RAAN || field == cElementSet::FLD_ARGPER ||
         field == cElementSet::FLD_M;
}

}  // namespace

cElementSet::cElementSet(std::string name, std::string line1, std::string line2, Checksums checksums)
    : m_Name(trimRight(std::move(name))), m_Line1(std::move(line1)), m_Line2(std::move(line2)) {
  m_Error = check(checksums);
  if (m_Error == OrbitError::LineTooShort || m_Error == OrbitError::BadLineNumber) {
    logLine("WARNING: element set \"%s\" rejected: %s", m_Name.c_str(), describe(m_Error));
    return;  // the fields stay empty
  }
  cutFields();
  if (m_Error == OrbitError::None) {
    // Fields are cut; now every numeric field must read as a number.
    static constexpr int kRequired[] = {FLD_EPOCHYEAR, FLD_EPOCHDAY, FLD_I,         FLD_RAAN,
                                        FLD_E,         FLD_ARGPER,   FLD_M,         FLD_MMOTION,
                                        FLD_MMOTIONDT, FLD_BSTAR,    FLD_MMOTIONDT2};
    for (int field : kRequired) {
      // The two exponent-form fields may be left blank (they read as zero).
      const bool blankIsZero = field == FLD_MMOTIONDT2 || field == FLD_BSTAR;
      std::string_view text = m_Fields[field];
      if (blankIsZero && m_Line1.compare(field == FLD_BSTAR ? 53 : 44, 8, "        ") == 0) continue;
      if (!isNumber(text, false, blankIsZero)) {
        m_Error = OrbitError::NonNumericField;
        break;
      }
    }
    // The epoch is unsigned; the sign column of the first derivative; the
    // eccentricity digits.
    for (std::size_t i = 18; i < 32; ++i) {
      if (m_Line1[i] == '-' || m_Line1[i] == '+') m_Error = OrbitError::NonNumericField;
    }
    const char sign = m_Line1[33];
    if (sign != ' ' && sign != '+' && sign != '-') m_Error = OrbitError::NonNumericField;
    for (std::size_t i = 26; i < 33; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(m_Line2[i]))) m_Error = OrbitError::NonNumericField;
    }
    if (!isNumber(m_Fields[FLD_SET], true) || !isNumber(m_Fields[FLD_ORBITNUM], true)) {
      m_Error = OrbitError::NonNumericField;
    }
    if (m_Error == OrbitError::None && !(fieldValue(FLD_MMOTION, U_NATIVE) > 0.0)) {
      m_Error = OrbitError::MeanMotionOutOfRange;
    }
  }
  if (m_Error != OrbitError::None) {
    logLine("WARNING: element set \"%s\" (%s) rejected: %s", m_Name.c_str(), m_Fields[FLD_NORADNUM].c_str(),
            describe(m_Error));
  }
}

OrbitError cElementSet::check(Checksums checksums) const {
  if (m_Line1.size() < kLineLength || m_Line2.size() < kLineLength) return OrbitError::LineTooShort;
  if (m_Line1[0] != '1' || m_Line2[0] != '2') return OrbitError::BadLineNumber;
  if (checksums == Checksums::Verify) {
    for (const std::string* line : {&m_Line1, &m_Line2}) {
      if ((*line)[68] - '0' != checksum(*line)) return OrbitError::BadChecksum;
    }
  }
  return OrbitError::None;
}

int cElementSet::checksum(const std::string& line) {
  int sum = 0;
  for (std::size_t i = 0; i < 68 && i < line.size(); ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9')
      sum += c - '0';
    else if (c == '-')
      sum += 1;
  }
  return sum % 10;
}

void cElementSet::cutFields() {
  const std::string_view l1 = m_Line1;
  const std::string_view l2 = m_Line2;
  m_Fields[FLD_NORADNUM] = std::string(l1.substr(2, 5));
  m_Fields[FLD_INTLDESC] = std::string(l1.substr(9, 8));
  m_Fields[FLD_SET] = trimLeft(l1.substr(64, 4));
  m_Fields[FLD_EPOCHYEAR] = std::string(l1.substr(18, 2));
  m_Fields[FLD_EPOCHDAY] = std::string(l1.substr(20, 12));
  m_Fields[FLD_ORBITNUM] = trimLeft(l2.substr(63, 5));
  m_Fields[FLD_I] = trimLeft(l2.substr(8, 8));
  m_Fields[FLD_RAAN] = trimLeft(l2.substr(17, 8));
  m_Fields[FLD_E] = "0." + std::string(l2.substr(26, 7));
  m_Fields[FLD_ARGPER] = trimLeft(l2.substr(34, 8));
  m_Fields[FLD_M] = trimLeft(l2.substr(43, 8));
  m_Fields[FLD_MMOTION] = trimLeft(l2.substr(52, 11));
  m_Fields[FLD_MMOTIONDT] = (l1[33] == '-' ? "-0" : "0") + std::string(l1.substr(34, 10));
  m_Fields[FLD_MMOTIONDT2] = exponentForm(l1.substr(44, 8));
  m_Fields[FLD_BSTAR] = exponentForm(l1.substr(53, 8));
}

const std::string& cElementSet::fieldText(int field) const {
  static const std::string& empty = *new std::string;
  if (field < 0 || field >= FLD_COUNT) return empty;
  return m_Fields[field];
}

double cElementSet::fieldValue(int field, int unit) const {
  if (field < 0 || field >= FLD_COUNT) return 0.0;
  const int slot = field + (unit == U_RAD ? 0 : FLD_COUNT);
  if (m_Cached & (1u << slot)) return m_Cache[slot];
  double value = readNumber(m_Fields[field]);
  if (unit == U_RAD && isAngleField(field)) value *= kDegreesToRadians;
  m_Cache[slot] = value;
  m_Cached |= 1u << slot;
  return value;
}

}  // namespace velmora::OrbitLib
