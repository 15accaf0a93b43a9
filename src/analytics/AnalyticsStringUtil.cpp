/*
 * Converts between plain values and the text used in URLs: it trims, formats numbers and amounts,
 * and encodes and decodes query parameters. Decoding a URL runs in stages: the characters are
 * checked, the query is cut out, split into pieces, and each name and value is decoded and
 * verified as UTF-8. The functions share no state and return new strings or tables, so they can be
 * called in any order. Input that does not decode gives an empty optional, or is left out of the
 * table when it is one piece of a query.
 */
#include "analytics/AnalyticsStringUtil.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace velmora {
namespace {

// Covers ASCII white space only, whatever the locale; the bytes of a non-ASCII space are kept.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks that bytes form valid UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The leading bits give the number of continuation bytes: 110 one, 1110 two, 11110 three. A
    // stray continuation byte such as 0x80 fits none of these and is refused.
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else
      return false;
    // The last byte of the sequence sits at i + extra and must lie inside the text, so a lone 0xC3
    // at the end is refused before anything past it is read.
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Each length has a smallest code point it may hold. C0 AF decodes to 0x2F, which fits in one
    // byte, so it is refused as overlong.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;
    // ED A0 80 has a proper shape but decodes to 0xD800, a surrogate, and is refused here.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Characters a URL may hold as they stand (RFC 3986 reserved and unreserved, and "%").
bool urlCharacter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    // A percent sign is accepted whatever follows it; percentDecode() judges the digits later.
    case '%': return true;
    default: return false;
  }
}

}  // namespace

std::string AnalyticsStringUtil::urlParams(std::optional<std::string_view> url) {
  if (!url) return {};
  size_t q = url->find('?');
  if (q == std::string_view::npos) return {};
  // A fragment stays in the result: "a?b#c" gives "b#c", unlike decodeParametersFromUrl(), which
  // cuts it off.
  return std::string(url->substr(q + 1));
}

std::string AnalyticsStringUtil::trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && isBlank(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

std::string AnalyticsStringUtil::intString(int64_t value) {
  // The longest 64-bit value takes 20 characters, sign included, so 32 bytes leave room for the
  // terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
  return buffer;
}

std::string AnalyticsStringUtil::uintString(uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRIu64, value);
  return buffer;
}

std::string AnalyticsStringUtil::decimalString(double value, int decimals) {
  // printf treats a negative precision as if none were given and would print six decimals.
  if (decimals < 0) decimals = 0;
  // The first call only measures, since a large double can run to hundreds of digits.
  int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.resize(static_cast<size_t>(n));
  // Without a point the zeros are significant: 100 with no decimals must stay "100". With two
  // decimals 2.5 goes from "2.50" to "2.5", and 3 from "3.00" to "3".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

std::string AnalyticsStringUtil::currencyMicrosString(int64_t micros) {
  const char* sign = micros < 0 ? "-" : "";
  // The magnitude of the most negative amount does not fit a signed number.
  uint64_t m = micros < 0 ? 0 - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
  uint64_t units = m / 1000000;
  unsigned fraction = static_cast<unsigned>(m % 1000000);
  char buffer[64];
  if (fraction == 0) {
    std::snprintf(buffer, sizeof buffer, "%s%" PRIu64, sign, units);
    return buffer;
  }
  char digits[8];
  // Padding to six digits keeps the leading zeros: 1050000 leaves 50000, written "050000" and
  // trimmed to "05", for "1.05". Unpadded it would read "1.5".
  std::snprintf(digits, sizeof digits, "%06u", fraction);
  std::string frac(digits);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // Below one unit the zero before the point is left out, so callers must expect ".5" and not
  // "0.5".
  if (m < 1000000) {
    std::snprintf(buffer, sizeof buffer, "%s.%s", sign, frac.c_str());
  } else {
    std::snprintf(buffer, sizeof buffer, "%s%" PRIu64 ".%s", sign, units, frac.c_str());
  }
  return buffer;
}

std::string AnalyticsStringUtil::percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // The byte must be unsigned, because a negative char shifted right would index before the
    // start of the hex table.
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      // A literal plus takes the branch below and becomes "%2B", so percentDecode() can tell it
      // from a space.
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out;
}

std::optional<std::string> AnalyticsStringUtil::percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must exist, so "%4" at the end fails the whole text. For "%41" the digits 4
      // and 1 give 65, the letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  // Checked on the finished text, because one character may be spread over several escapes, as in
  // "%C3%A9".
  if (!validUtf8(out)) return std::nullopt;
  return out;
}

std::map<std::string, std::string> AnalyticsStringUtil::decodeParametersFromQuery(std::string_view query) {
  std::map<std::string, std::string> result;
  size_t start = 0;
  while (true) {
    size_t amp = query.find('&', start);
    std::string_view piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    size_t eq = piece.find('=');
    std::optional<std::string> name, value;
    if (eq == std::string_view::npos) {
      name = percentDecode(piece);
      value = std::string();
    } else {
      // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c".
      name = percentDecode(piece.substr(0, eq));
      value = percentDecode(piece.substr(eq + 1));
    }
    // Assignment, not insertion, lets the later piece win: "a=1&a=2" leaves "2".
    if (name && value) result[*name] = *value;
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return result;
}

std::optional<std::map<std::string, std::string>> AnalyticsStringUtil::decodeParametersFromUrl(std::string_view url) {
  if (url.empty()) return std::nullopt;
  for (char c : url) {
    if (!urlCharacter(static_cast<unsigned char>(c))) return std::nullopt;
  }
  size_t q = url.find('?');
  if (q == std::string_view::npos) return std::map<std::string, std::string>{};
  std::string_view query = url.substr(q + 1);
  size_t hash = query.find('#');
  if (hash != std::string_view::npos) query = query.substr(0, hash);
  // An empty query is caught here because decodeParametersFromQuery() would store one entry with
  // an empty name for it.
  if (query.empty()) return std::map<std::string, std::string>{};
  return decodeParametersFromQuery(query);
}

std::string AnalyticsStringUtil::stripLeadingAmpersand(std::string_view text) {
  // Removes one ampersand at most: "&&cd" becomes "&cd".
  if (!text.empty() && text.front() == '&') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace velmora
