/*
 * Turns Value trees into property lists and back, in two encodings: XML, through pugixml, and the
 * binary form that opens with "bplist00". Readers and writers are recursive structs made for one
 * call: a failing step leaves its reason in the struct's error member and returns false up the
 * recursion, and the public functions turn that into a failed Result. parsePropertyList picks the
 * reader by the leading bytes. The file functions add logging around these, and writing encodes
 * the whole value in memory before the file is touched. Both forms share one limit on nesting, so
 * that recursion stays bounded.
 */
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

#include "platform/foundation/CivilDate.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace velmora {
namespace {

// ---------------------------------------------------------------------------
// ISO 8601 dates (proleptic Gregorian, UTC).

// Dates beyond +-1e7 years carry no meaning; refusing them keeps the arithmetic in range.
constexpr double kMaxDateMagnitude = 3.0e14;

// Shifts the date to Unix seconds and splits it with floor, so that the fraction lies in [0, 1)
// before 1970 too: -0.25 becomes second -1 and fraction 0.75, written 1969-12-31T23:59:59.75Z. The
// range test has to come first, as the casts to integers rely on it.
Result<std::string> formatIsoDate(Date date) {
  if (!std::isfinite(date) || std::fabs(date) > kMaxDateMagnitude)
    return Result<std::string>::failure("date out of range");
  double unix = date + kUnixEpochOffset;
  double whole = std::floor(unix);
  double frac = unix - whole;
  std::int64_t secs = static_cast<std::int64_t>(whole);
  // Integer division rounds towards zero, so negative seconds are rounded down by hand to keep the
  // second of the day within 0 to 86399: -1 gives day -1 and second 86399, while -86400 gives day
  // -1 and second 0.
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t sod = secs - days * 86400;
  const CivilDate civil = civilFromDays(days);
  const std::int64_t y = civil.year;
  const unsigned m = civil.month, d = civil.day;
  char buf[96];
  // The sign is printed apart because %04lld would count a minus in its width: year -5 has to come
  // out as -0005, since parseIsoDate wants at least four digits after the sign.
  const char* sign = y < 0 ? "-" : "";
  std::snprintf(buf, sizeof buf, "%s%04lld-%02u-%02uT%02d:%02d:%02d", sign, static_cast<long long>(y < 0 ? -y : y), m,
                d, static_cast<int>(sod / 3600), static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60));
  std::string out = buf;
  // Sub-second part to the microsecond, only when there is one.
  long long micros = std::llround(frac * 1e6);
  // A fraction such as 0.9999997 rounds up to 1000000, which would print seven digits and end as
  // ".1" once its zeros are stripped. It is held at the last microsecond instead of being carried
  // into the seconds already printed.
  if (micros >= 1000000) micros = 999999;
  if (micros > 0) {
    char f[16];
    std::snprintf(f, sizeof f, ".%06lld", micros);
    // 250000 microseconds become ".250000" and then ".25". As micros is above zero there is a
    // digit other than 0, so the stripping stops before it reaches the point.
    std::string fs = f;
    while (fs.back() == '0') fs.pop_back();
    out += fs;
  }
  out += 'Z';
  return out;
}

// Reads exactly count digits and moves pos only when all of them are there. Overflow is not looked
// for: the callers ask for at most eight digits.
bool parseDigits(std::string_view s, size_t& pos, size_t count, std::int64_t* out) {
  if (pos + count > s.size()) return false;
  std::int64_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  *out = v;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS[.fff]Z" (optional sign and longer years accepted).
bool parseIsoDate(std::string_view s, Date* out) {
  size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) negative = s[pos++] == '-';
  size_t yearStart = pos;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
  // The digits are counted before they are converted because the year is the one field of variable
  // length. Eight digits at most keep the later sums in seconds far inside 64 bits.
  size_t yearLen = pos - yearStart;
  if (yearLen < 4 || yearLen > 8) return false;
  std::int64_t year = 0;
  // A cursor of its own rereads the year, as pos already stands on the character after it.
  size_t p = yearStart;
  if (!parseDigits(s, p, yearLen, &year)) return false;
  if (negative) year = -year;
  std::int64_t mo, d, h, mi, sec;
  // The character is consumed even when it does not match, which makes no difference here because
  // a failed expect ends the parse.
  auto expect = [&](char c) { return pos < s.size() && s[pos++] == c; };
  // The fields are read in order by short-circuit evaluation, so mo to sec, left without initial
  // values, are used only once the whole chain has succeeded.
  if (!expect('-') || !parseDigits(s, pos, 2, &mo) || !expect('-') || !parseDigits(s, pos, 2, &d) || !expect('T') ||
      !parseDigits(s, pos, 2, &h) || !expect(':') || !parseDigits(s, pos, 2, &mi) || !expect(':') ||
      !parseDigits(s, pos, 2, &sec))
    return false;
  double frac = 0;
  // Takes a fraction of whatever length, digit by digit: ".25" adds 2 * 0.1 and 5 * 0.01. A point
  // with no digit after it is refused.
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    double scale = 0.1;
    size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      frac += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return false;
  }
  if (!expect('Z') || pos != s.size()) return false;
  // Second 60 is let through for leap seconds; 23:59:60 adds up to 86400 and so lands on the next
  // midnight. Hours, minutes and seconds need no lower bound because parseDigits takes no sign.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return false;
  std::int64_t days = daysFromCivil(year, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  double unix = static_cast<double>(days) * 86400.0 + static_cast<double>(h * 3600 + mi * 60 + sec) + frac;
  *out = unix - kUnixEpochOffset;
  return true;
}

// ---------------------------------------------------------------------------
// Base64

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each. A rest of one or two bytes is shifted to
// the top of the 24-bit group and filled out with '=': the byte 0x4D gives the indices 19 and 16,
// hence "TQ==". The reserved size rounds up to whole groups, so four bytes reserve eight
// characters.
std::string base64Encode(const Value::Bytes& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    // The top index needs no mask, since v holds no more than 24 bits.
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i + 1 == in.size()) {
    unsigned v = in[i] << 16;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    unsigned v = (in[i] << 16) | (in[i + 1] << 8);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Appends the decoded bytes to *out, which may already hold some of them when the result is false.
// Blanks are skipped wherever they stand, as property lists wrap and indent their data. The number
// of '=' is not checked, so "TQ" and "TQ==" decode alike.
bool base64Decode(std::string_view in, Value::Bytes* out) {
  unsigned acc = 0;
  int bits = 0;
  bool padding = false;
  for (char c : in) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    if (padding) return false;  // data after padding
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      return false;
    // acc works as a shift register: bits counts the low bits not yet handed out, at most 12 after
    // a character is added, and older ones drop off the top. For "TQ", 19 and 16 make 1232 with 12
    // bits; shifted right by 4 that is 77, or 0x4D, and the 4 bits left over are dropped.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<std::uint8_t>((acc >> bits) & 0xff));
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// XML

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // Blank or empty text ends here, so the search from the end below is sure to find a character.
  // The result is a view into the caller's text and must not outlive it.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// All character data directly inside an element (text and CDATA, in order).
std::string textOf(pugi::xml_node node) {
  std::string out;
  // Text and CDATA are separate nodes even when they stand side by side: ab<![CDATA[<c>]]> yields
  // "ab<c>". Taking only the first child would cut such a value short.
  for (pugi::xml_node c : node.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return out;
}

// Lets the reader refuse markup inside keys and scalars. textOf looks only at direct children, so
// the text of a nested element would otherwise be lost without an error.
bool hasElementChild(pugi::xml_node node) {
  for (pugi::xml_node c : node.children())
    if (c.type() == pugi::node_element) return true;
  return false;
}

// Builds a Value from a parsed element by recursive descent. The nodes point into the pugixml
// document, which has to stay alive while read runs; the text is copied into the values.
struct XmlReader {
  std::string error;

  // Keeps the first reason only and returns false, so that a caller can write "return fail(...)"
  // and the innermost failure is the one reported.
  bool fail(pugi::xml_node node, const std::string& what) {
    if (error.empty()) {
      error = what;
      if (node)
        error += std::string(" (element <") + node.name() + "> at offset " + std::to_string(node.offset_debug()) + ")";
    }
    return false;
  }

  // *out is assigned only when the element was read completely. depth is 0 for the outermost value
  // and grows by one for each container around the current one.
  bool read(pugi::xml_node node, int depth, Value* out) {
    if (depth > kMaxPropertyListDepth) return fail(node, "nesting too deep");
    std::string_view name = node.name();
    if (name == "dict") {
      Value::Dictionary dict;
      // Keys and values have to alternate: an empty handle means that a <key> comes next, a set
      // one that its value does. Of two <key> elements in a row, the second is therefore read as a
      // value and refused as an unknown element.
      pugi::xml_node pendingKey;
      for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        if (!pendingKey) {
          if (std::string_view(c.name()) != "key") return fail(c, "dictionary entry without <key>");
          if (hasElementChild(c)) return fail(c, "element inside <key>");
          pendingKey = c;
          continue;
        }
        Value v;
        if (!read(c, depth + 1, &v)) return false;
        // A repeated key keeps its first position and takes the last value.
        dict.set(textOf(pendingKey), std::move(v));
        pendingKey = pugi::xml_node();
      }
      // A key is still waiting when the children ran out, so the last one had no value.
      if (pendingKey) return fail(pendingKey, "<key> without a value");
      *out = Value(std::move(dict));
      return true;
    }
    if (name == "array") {
      Value::Array array;
      for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        Value v;
        if (!read(c, depth + 1, &v)) return false;
        array.push_back(std::move(v));
      }
      *out = Value(std::move(array));
      return true;
    }
    if (name == "true" || name == "false") {
      if (hasElementChild(node) || !trim(textOf(node)).empty()) return fail(node, "content in a boolean");
      *out = Value(name == "true");
      return true;
    }
    // Only scalars should get this far, but an unknown element with elements inside it is refused
    // here too, before its name is looked at.
    if (hasElementChild(node)) return fail(node, "element inside a scalar");
    // The text stays untrimmed because blanks belong to a string; the number and date branches
    // trim it themselves, and base64Decode skips blanks.
    std::string text = textOf(node);
    if (name == "string") {
      *out = Value(std::move(text));
      return true;
    }
    if (name == "integer") {
      std::string_view t = trim(text);
      bool negative = false;
      // The sign is taken off by hand because from_chars accepts neither '+' nor, for an unsigned
      // type, '-'. This also allows a sign before a hexadecimal prefix: "-0x10" is -16.
      if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
      }
      int base = 10;
      // Something must follow the prefix. A bare "0x" stays decimal, stops at the x and is refused
      // as malformed.
      if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
      }
      std::uint64_t u = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), u, base);
      if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return fail(node, "malformed integer");
      if (negative) {
        // The lowest 64-bit integer has the magnitude 2^63, one more than the highest, hence the +
        // 1. Negating in unsigned arithmetic below avoids the signed overflow that -2^63 would
        // cause on the way.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1u)
          return fail(node, "integer out of range");
        *out = Value(static_cast<std::int64_t>(0 - u));
      } else {
        // Values above INT64_MAX keep their 64 bits (unsigned counters written by others).
        *out = Value(static_cast<std::int64_t>(u));
      }
      return true;
    }
    if (name == "real") {
      std::string_view t = trim(text);
      // from_chars takes no leading '+', yet XmlWriter writes positive infinity as "+infinity";
      // without this step such a value could not be read back.
      if (!t.empty() && t[0] == '+') t.remove_prefix(1);
      double d = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
      if (t.empty() || p != t.data() + t.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return fail(node, "malformed real");
      // from_chars leaves d unchanged when the number does not fit a double, so strtod supplies
      // the nearest meaning: "1e999" becomes infinity and "1e-999" becomes 0.
      if (ec == std::errc::result_out_of_range) d = std::strtod(std::string(t).c_str(), nullptr);
      *out = Value(d);
      return true;
    }
    if (name == "date") {
      Date d = 0;
      if (!parseIsoDate(trim(text), &d)) return fail(node, "malformed date");
      *out = Value::date(d);
      return true;
    }
    if (name == "data") {
      Value::Bytes bytes;
      if (!base64Decode(text, &bytes)) return fail(node, "malformed base64 data");
      *out = Value(std::move(bytes));
      return true;
    }
    return fail(node, "unknown element");
  }
};

// Why a value of itself (its elements aside) has no XML form; nullptr when it has one.
const char* xmlFormProblem(const Value& v) {
  // NUL characters are refused because pugixml is given C strings: "a", NUL, "b" would be written
  // as "a" alone. Numbers, booleans, data and arrays have no problem of their own; the elements of
  // a container are left to the callers' recursion.
  switch (v.type()) {
    case Value::Type::Null: return "a null value has no property-list form";
    case Value::Type::String:
      return v.string().find('\0') != std::string::npos ? "a string with a NUL character has no XML form" : nullptr;
    case Value::Type::Date: {
      Date d = v.dateValue();
      return !std::isfinite(d) || std::fabs(d) > kMaxDateMagnitude ? "date out of range" : nullptr;
    }
    case Value::Type::Dictionary:
      for (const auto& entry : v.dictionary())
        if (entry.first.find('\0') != std::string::npos) return "a key with a NUL character has no XML form";
      return nullptr;
    default: return nullptr;
  }
}

// The same at a depth of nesting, with the reason in `error`.
bool hasOwnXmlForm(const Value& v, int depth, std::string& error) {
  const char* problem = depth > kMaxPropertyListDepth ? "nesting too deep" : xmlFormProblem(v);
  if (problem) error = problem;
  return !problem;
}

// Walks the tree as XmlWriter::write does, container first and then its elements, but builds no
// document. Both go through hasOwnXmlForm, so a new rule belongs there if the check and the writer
// are to keep agreeing.
bool checkXmlForm(const Value& v, int depth, std::string& error) {
  if (!hasOwnXmlForm(v, depth, error)) return false;
  if (v.isArray())
    for (const Value& e : v.array())
      if (!checkXmlForm(e, depth + 1, error)) return false;
  if (v.isDictionary())
    for (const auto& [key, e] : v.dictionary())
      if (!checkXmlForm(e, depth + 1, error)) return false;
  return true;
}

// Appends a value to a pugixml tree. On failure the nodes added so far stay in the tree, so the
// caller has to drop the whole document.
struct XmlWriter {
  std::string error;

  bool write(const Value& v, pugi::xml_node parent, int depth) {
    if (!hasOwnXmlForm(v, depth, error)) return false;
    switch (v.type()) {
      // Not reached, as hasOwnXmlForm has already refused null; the case keeps the switch
      // complete.
      case Value::Type::Null: return false;
      case Value::Type::Bool: parent.append_child(v.toBool() ? "true" : "false"); return true;
      case Value::Type::Integer: {
        char buf[32];
        // to_chars writes no terminating NUL, so the text ends at r.ptr and is copied into a
        // string before pugixml gets it.
        auto r = std::to_chars(buf, buf + sizeof buf, v.toInteger());
        parent.append_child("integer").text().set(std::string(buf, r.ptr).c_str());
        return true;
      }
      case Value::Type::Real: {
        double d = v.toDouble();
        std::string text;
        // The words for values that are not finite are spelled out in forms that XmlReader's
        // from_chars understands, its '+' aside.
        if (std::isnan(d))
          text = "nan";
        else if (std::isinf(d))
          text = d > 0 ? "+infinity" : "-infinity";
        else {
          char buf[64];
          // Without a precision, to_chars gives the shortest text that reads back as the same
          // double: 0.1 stays "0.1", and nothing is lost in a round trip.
          auto r = std::to_chars(buf, buf + sizeof buf, d);
          text.assign(buf, r.ptr);
        }
        parent.append_child("real").text().set(text.c_str());
        return true;
      }
      case Value::Type::String: {
        pugi::xml_node n = parent.append_child("string");
        // An empty string gets no text node; the reader's textOf yields "" for an element without
        // children, so the value survives.
        if (!v.string().empty()) n.append_child(pugi::node_pcdata).set_value(v.string().c_str());
        return true;
      }
      case Value::Type::Data: parent.append_child("data").text().set(base64Encode(v.data()).c_str()); return true;
      case Value::Type::Date: {
        auto text = formatIsoDate(v.dateValue());
        if (!text) {
          error = text.error();
          return false;
        }
        parent.append_child("date").text().set(text->c_str());
        return true;
      }
      case Value::Type::Array: {
        pugi::xml_node n = parent.append_child("array");
        for (const Value& e : v.array())
          if (!write(e, n, depth + 1)) return false;
        return true;
      }
      case Value::Type::Dictionary: {
        pugi::xml_node n = parent.append_child("dict");
        for (const auto& [key, value] : v.dictionary()) {
          // Key and value are appended as neighbours, in the dictionary's own order, which is the
          // pairing the reader depends on.
          pugi::xml_node k = n.append_child("key");
          if (!key.empty()) k.append_child(pugi::node_pcdata).set_value(key.c_str());
          if (!write(value, n, depth + 1)) return false;
        }
        return true;
      }
    }
    return false;
  }
};

// pugixml hands over its output in pieces, so each call has to append.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// ---------------------------------------------------------------------------
// Binary ("bplist00"): header, objects, offset table, 32-byte trailer. Every
// offset, count, length and reference is checked against the buffer before use.

constexpr size_t kTrailerSize = 32;
// Bound what a small file may expand to through shared references.
constexpr size_t kMaxBinaryNodes = 4u << 20;
constexpr std::uint64_t kMinPayloadBudget = 64u << 20;  // string and data bytes; at least 4x the input

// Joins n bytes, the highest first: 01 02 gives 258. It checks no bounds, so the caller must have
// shown that n bytes are there, and n must not exceed 8 or the top bytes are shifted out.
std::uint64_t readBigEndian(const unsigned char* p, size_t n) {
  std::uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Writes one to four bytes by the size of the code point: U+20AC becomes E2 82 AC. Surrogates are
// not checked here; the UTF-16 branch of readObject replaces lone ones before calling.
void appendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-8 to UTF-16 code units; false at the first invalid sequence (an overlong
// form, a surrogate, a code point beyond U+10FFFF, a cut or stray byte).
bool utf8ToUtf16(const std::string& s, std::vector<std::uint16_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0;
    size_t len = 1;
    // The lead byte fixes the sequence length and gives the top bits. A continuation byte in first
    // place, or one of 0xF8 and above, matches no form and leaves len at 0.
    if (c < 0x80)
      cp = c;
    else if ((c >> 5) == 0x6)
      len = 2, cp = c & 0x1F;
    else if ((c >> 4) == 0xE)
      len = 3, cp = c & 0x0F;
    else if ((c >> 3) == 0x1E)
      len = 4, cp = c & 0x07;
    else
      len = 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2)
        valid = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    // These forms have well-shaped bytes but a forbidden value: C0 AF decodes to 0x2F, which has
    // to be written in one byte.
    if (valid && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (!valid) return false;
    i += len;
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<std::uint16_t>(cp));
    }
  }
  return true;
}

// The cast matters where char is signed: there a byte above 0x7F would be negative and pass the
// comparison. Empty text counts as ASCII.
bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Decodes one buffer. The caller sets data and size and calls read once; read fills the other
// layout fields from the trailer and checks them, and the remaining methods rely on that. Values
// copy what they need, so the buffer has to last only until read returns.
struct BinaryReader {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t offsetSize = 0, refSize = 0;
  std::uint64_t objectCount = 0, tableOffset = 0;
  std::vector<char> inProgress;  // cycle detection
  // Counts visits, not distinct objects: one referenced from many places is decoded and counted
  // anew for each.
  size_t nodes = 0;
  std::uint64_t payloadBytes = 0;  // string and data bytes produced so far

  // Charged before the bytes are copied, so that an oversized result is refused before memory is
  // taken for it. A 1 MiB string referenced 100 times passes the 64 MiB floor and fails; for
  // inputs above 16 MiB the fourfold size is the higher limit.
  bool spend(std::uint64_t bytes) {
    payloadBytes += bytes;
    if (payloadBytes > std::max<std::uint64_t>(kMinPayloadBudget, 4 * static_cast<std::uint64_t>(size)))
      return fail("too much data");
    return true;
  }
  std::string error;

  bool fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Looks an object number up in the offset table. An accepted offset lies behind the 8-byte
  // header and before the table, so the marker byte there can be read. The table itself was
  // checked against the buffer in read.
  bool objectOffset(std::uint64_t index, size_t* out) {
    if (index >= objectCount) return fail("object reference out of range");
    std::uint64_t off = readBigEndian(data + tableOffset + index * offsetSize, offsetSize);
    if (off < 8 || off >= tableOffset) return fail("object offset out of range");
    *out = static_cast<size_t>(off);
    return true;
  }

  // Length of a data, string or container object whose marker is at pos; *pos moves past it.
  bool length(size_t* pos, unsigned low, std::uint64_t* out) {
    size_t p = *pos + 1;
    // Counts up to 14 sit in the marker's low half. 0xF means that an integer object with the
    // count follows: 5F 10 14 is an ASCII string of 20 characters, and pos moves on by three
    // bytes.
    if (low != 0xF) {
      *out = low;
      *pos = p;
      return true;
    }
    if (p >= tableOffset) return fail("truncated length");
    unsigned char m = data[p];
    if ((m & 0xF0) != 0x10 || (m & 0x0F) > 3) return fail("malformed length");
    size_t n = size_t(1) << (m & 0x0F);
    if (p + 1 + n > tableOffset) return fail("truncated length");
    *out = readBigEndian(data + p + 1, n);
    *pos = p + 1 + n;
    return true;
  }

  // Divides rather than multiplies because count comes from the file and count * unit could wrap
  // round. pos must not lie beyond tableOffset, or the subtraction would wrap instead.
  bool fits(size_t pos, std::uint64_t count, std::uint64_t unit) {
    if (unit != 0 && count > (tableOffset - pos) / unit) return fail("object runs past its end");
    return true;
  }

  bool readObject(std::uint64_t index, int depth, Value* out) {
    if (depth > kMaxPropertyListDepth) return fail("nesting too deep");
    if (++nodes > kMaxBinaryNodes) return fail("too many values");
    size_t pos = 0;
    if (!objectOffset(index, &pos)) return false;
    // The mark is set only while a container's elements are being read. An object shared by two
    // containers is therefore fine, but one met again below itself would recurse for ever. A
    // failure leaves marks set, which is of no account as the whole read is given up.
    if (inProgress[index]) return fail("a container holds itself");
    unsigned char marker = data[pos];
    unsigned high = marker >> 4, low = marker & 0x0F;
    switch (high) {
      case 0x0:
        if (marker == 0x00)
          *out = Value();
        else if (marker == 0x08)
          *out = Value(false);
        else if (marker == 0x09)
          *out = Value(true);
        else
          return fail("unknown object marker");
        return true;
      // The low half is the exponent of the size: 0 to 4 mean 1, 2, 4, 8 and 16 bytes. One, two
      // and four bytes are read as unsigned, so FF is 255, while eight bytes of FF are -1.
      case 0x1: {
        if (low > 4) return fail("malformed integer");
        size_t n = size_t(1) << low;
        if (!fits(pos + 1, n, 1)) return false;
        // 16-byte integers keep their low 64 bits; 8-byte ones are signed.
        std::uint64_t v = readBigEndian(data + pos + 1 + (n == 16 ? 8 : 0), n == 16 ? 8 : n);
        *out = Value(static_cast<std::int64_t>(v));
        return true;
      }
      case 0x2: {
        if (low != 2 && low != 3) return fail("malformed real");
        size_t n = size_t(1) << low;
        if (!fits(pos + 1, n, 1)) return false;
        std::uint64_t bits = readBigEndian(data + pos + 1, n);
        // readBigEndian has already put the bits into a native integer, so copying them into a
        // float or double gives the right number whatever the machine's byte order.
        if (n == 4) {
          std::uint32_t b32 = static_cast<std::uint32_t>(bits);
          float f;
          std::memcpy(&f, &b32, 4);
          *out = Value(static_cast<double>(f));
        } else {
          double d;
          std::memcpy(&d, &bits, 8);
          *out = Value(d);
        }
        return true;
      }
      case 0x3: {
        // When the size is at fault, fits has recorded its own reason first, and that one is
        // reported rather than this one.
        if (marker != 0x33 || !fits(pos + 1, 8, 1)) return fail("malformed date");
        std::uint64_t bits = readBigEndian(data + pos + 1, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        *out = Value::date(d);
        return true;
      }
      case 0x4: {
        std::uint64_t n;
        // The order counts: length moves pos to the first byte of content, fits shows that n bytes
        // are there, and spend charges them; only then are they copied.
        if (!length(&pos, low, &n) || !fits(pos, n, 1) || !spend(n)) return false;
        *out = Value(Value::Bytes(data + pos, data + pos + n));
        return true;
      }
      case 0x5: {
        std::uint64_t n;
        if (!length(&pos, low, &n) || !fits(pos, n, 1) || !spend(n)) return false;
        const unsigned char* p = data + pos;
        std::string s;
        if (std::all_of(p, p + n, [](unsigned char c) { return c < 0x80; })) {
          s.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        } else {
          s.reserve(static_cast<size_t>(n));
          for (size_t i = 0; i < n; ++i) appendUtf8(p[i], s);  // bytes above 0x7F as Latin-1
        }
        *out = Value(std::move(s));
        return true;
      }
      case 0x6: {
        std::uint64_t n;
        // n counts 16-bit units, not bytes. fits has bounded it by the buffer before spend doubles
        // it, so 2 * n cannot overflow.
        if (!length(&pos, low, &n) || !fits(pos, n, 2) || !spend(2 * n)) return false;
        std::string s;
        for (size_t i = 0; i < n; ++i) {
          std::uint32_t u = static_cast<std::uint32_t>(readBigEndian(data + pos + 2 * i, 2));
          // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
          // or U+1F600, and the extra step of i skips the second unit. A surrogate without its
          // partner becomes U+FFFD below.
          if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            std::uint32_t lo = static_cast<std::uint32_t>(readBigEndian(data + pos + 2 * (i + 1), 2));
            if (lo >= 0xDC00 && lo < 0xE000) {
              appendUtf8(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00), s);
              ++i;
              continue;
            }
          }
          appendUtf8(u >= 0xD800 && u < 0xE000 ? 0xFFFD : u, s);
        }
        *out = Value(std::move(s));
        return true;
      }
      case 0x8: {
        // The low half is the byte count less one. The id is kept as a dictionary with the single
        // key CF$UID, and BinaryWriter writes that back as an ordinary dictionary.
        size_t n = low + 1;
        if (n > 8 || !fits(pos + 1, n, 1)) return fail("malformed reference id");
        Value::Dictionary d;
        d.set("CF$UID", Value(static_cast<std::int64_t>(readBigEndian(data + pos + 1, n))));
        *out = Value(std::move(d));
        return true;
      }
      case 0xA:
      case 0xC: {  // array, or set read as an array
        std::uint64_t n;
        if (!length(&pos, low, &n) || !fits(pos, n, refSize)) return false;
        inProgress[index] = 1;
        Value::Array array;
        // The capacity reserved up front is capped because n is only what the file claims, and
        // nested arrays could each reserve a large block before one element was read. Longer
        // arrays grow as they fill.
        array.reserve(static_cast<size_t>(std::min<std::uint64_t>(n, 4096)));
        for (std::uint64_t i = 0; i < n; ++i) {
          Value v;
          if (!readObject(readBigEndian(data + pos + i * refSize, refSize), depth + 1, &v)) return false;
          array.push_back(std::move(v));
        }
        inProgress[index] = 0;
        *out = Value(std::move(array));
        return true;
      }
      case 0xD: {
        std::uint64_t n;
        // All key references come first and the value references after them, hence twice refSize
        // for each entry. With two entries and one-byte references, the keys are at pos and pos +
        // 1 and their values at pos + 2 and pos + 3.
        if (!length(&pos, low, &n) || !fits(pos, n, 2 * refSize)) return false;
        inProgress[index] = 1;
        Value::Dictionary dict;
        for (std::uint64_t i = 0; i < n; ++i) {
          Value key, v;
          if (!readObject(readBigEndian(data + pos + i * refSize, refSize), depth + 1, &key)) return false;
          if (!key.isString()) return fail("dictionary key is not a string");
          if (!readObject(readBigEndian(data + pos + (n + i) * refSize, refSize), depth + 1, &v)) return false;
          dict.set(key.string(), std::move(v));
        }
        inProgress[index] = 0;
        *out = Value(std::move(dict));
        return true;
      }
      default: return fail("unknown object marker");
    }
  }

  bool read(Value* out) {
    // The last digit of "bplist00" is left out of the comparison, so another one in its place is
    // accepted.
    if (size < 8 + kTrailerSize || std::memcmp(data, "bplist0", 7) != 0) return fail("not a binary property list");
    const unsigned char* t = data + size - kTrailerSize;
    offsetSize = t[6];
    refSize = t[7];
    objectCount = readBigEndian(t + 8, 8);
    std::uint64_t top = readBigEndian(t + 16, 8);
    tableOffset = readBigEndian(t + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return fail("malformed trailer");
    std::uint64_t tableEnd = size - kTrailerSize;
    // The table can start at byte 9 at the earliest, after the header and one byte of object.
    // Dividing keeps a huge objectCount from overflowing, and also limits the inProgress array
    // below to the size of the input.
    if (objectCount == 0 || top >= objectCount || tableOffset < 9 || tableOffset > tableEnd ||
        objectCount > (tableEnd - tableOffset) / offsetSize)
      return fail("malformed trailer");
    inProgress.assign(static_cast<size_t>(objectCount), 0);
    return readObject(top, 0, out);
  }
};

// Works in two passes: collect numbers the objects and records their references, then write emits
// them in that order. objects points into the caller's tree, which must not change in between.
// objects, children and keyIndex run in parallel, so an entry added to one needs an entry in the
// other two.
struct BinaryWriter {
  std::string error;
  std::vector<const Value*> objects;                 // in object-number order
  std::vector<std::vector<std::uint64_t>> children;  // per object: references (dict: keys then values)
  std::vector<std::string> keyStrings;               // dictionary keys written as string objects
  std::vector<std::int64_t> keyIndex;                // per object: index into keyStrings, or -1

  // Numbers a value before its contents, so the root is object 0. Equal values and repeated keys
  // are not merged; each occurrence becomes an object of its own.
  bool collect(const Value& v, int depth, std::uint64_t* id) {
    if (depth > kMaxPropertyListDepth) {
      error = "nesting too deep";
      return false;
    }
    if (v.isNull()) {
      error = "a null value has no property-list form";
      return false;
    }
    if (v.isString() && !checkText(v.string(), "a string")) return false;
    *id = objects.size();
    objects.push_back(&v);
    children.emplace_back();
    keyIndex.push_back(-1);
    if (v.isArray()) {
      // The references are gathered in a local list because the recursion adds to children, and a
      // reference held into that vector could be left dangling when it grows.
      std::vector<std::uint64_t> refs;
      for (const Value& e : v.array()) {
        std::uint64_t c;
        if (!collect(e, depth + 1, &c)) return false;
        refs.push_back(c);
      }
      children[*id] = std::move(refs);
    } else if (v.isDictionary()) {
      std::vector<std::uint64_t> keys, values;
      for (const auto& [k, e] : v.dictionary()) {
        if (!checkText(k, "a key")) return false;
        keys.push_back(objects.size());
        // A key has no Value to point to, so its entry is null and keyIndex leads to its text.
        // {"a": 1, "b": 2} numbers the dictionary 0, then "a" 1, its value 2, "b" 3 and its value
        // 4, with the references 1, 3, 2, 4.
        objects.push_back(nullptr);
        children.emplace_back();
        keyIndex.push_back(static_cast<std::int64_t>(keyStrings.size()));
        keyStrings.push_back(k);
        std::uint64_t c;
        if (!collect(e, depth + 1, &c)) return false;
        values.push_back(c);
      }
      keys.insert(keys.end(), values.begin(), values.end());
      children[*id] = std::move(keys);
    }
    return true;
  }

  // Text is stored as ASCII or UTF-16: bytes that are not UTF-8 have no faithful
  // form, and replacing them would change the value without a word.
  bool checkText(const std::string& text, const char* what) {
    // The converted units are thrown away; only whether the conversion succeeds matters here, and
    // putString does it again when writing.
    std::vector<std::uint16_t> units;
    if (isAscii(text) || utf8ToUtf16(text, units)) return true;
    error = std::string(what) + " that is not valid UTF-8 has no binary property-list form";
    return false;
  }

  static void putBigEndian(std::string& out, std::uint64_t v, size_t n) {
    for (size_t i = n; i-- > 0;) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  // Takes the smallest size that holds the number: 300 becomes 11 01 2C. Negative numbers need all
  // eight bytes because shorter forms are read back as unsigned.
  static void putInteger(std::string& out, std::int64_t i) {
    if (i < 0 || i > 0xFFFFFFFFll) {
      out += '\x13';
      putBigEndian(out, static_cast<std::uint64_t>(i), 8);
    } else if (i > 0xFFFF) {
      out += '\x12';
      putBigEndian(out, static_cast<std::uint64_t>(i), 4);
    } else if (i > 0xFF) {
      out += '\x11';
      putBigEndian(out, static_cast<std::uint64_t>(i), 2);
    } else {
      out += '\x10';
      out += static_cast<char>(i);
    }
  }

  static void putMarker(std::string& out, unsigned high, std::uint64_t count) {
    // A count of 15 already needs the long form, as 0xF in the low half is the sign that an
    // integer follows: 14 ASCII characters start with 5E, 15 with 5F 10 0F.
    if (count < 15) {
      out += static_cast<char>((high << 4) | count);
    } else {
      out += static_cast<char>((high << 4) | 0xF);
      putInteger(out, static_cast<std::int64_t>(count));
    }
  }

  static void putString(std::string& out, const std::string& s) {
    if (isAscii(s)) {
      putMarker(out, 0x5, s.size());
      out += s;
      return;
    }
    std::vector<std::uint16_t> units;
    utf8ToUtf16(s, units);  // checked by collect
    // The count is in UTF-16 units, not in bytes of the original text, so a character beyond
    // U+FFFF counts as two.
    putMarker(out, 0x6, units.size());
    for (std::uint16_t u : units) putBigEndian(out, u, 2);
  }

  bool write(const Value& root, std::string* out) {
    std::uint64_t top;
    if (!collect(root, 0, &top)) return false;
    const std::uint64_t count = objects.size();
    // References hold object numbers up to count - 1, so one width chosen from count serves them
    // all.
    size_t refSize = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : count <= 0xFFFFFFFFull ? 4 : 8;
    std::string& o = *out;
    o = "bplist00";
    std::vector<std::uint64_t> offsets(count);
    for (std::uint64_t id = 0; id < count; ++id) {
      offsets[id] = o.size();
      // Has to come before the dereference below, since the object pointer of a key is null.
      if (keyIndex[id] >= 0) {
        putString(o, keyStrings[static_cast<size_t>(keyIndex[id])]);
        continue;
      }
      const Value& v = *objects[id];
      switch (v.type()) {
        case Value::Type::Bool: o += v.toBool() ? '\x09' : '\x08'; break;
        case Value::Type::Integer: putInteger(o, v.toInteger()); break;
        // Reals and dates are both stored as eight-byte doubles and differ only in the marker,
        // 0x23 or 0x33.
        case Value::Type::Real:
        case Value::Type::Date: {
          double d = v.isReal() ? v.toDouble() : v.dateValue();
          std::uint64_t bits;
          std::memcpy(&bits, &d, 8);
          o += v.isReal() ? '\x23' : '\x33';
          putBigEndian(o, bits, 8);
          break;
        }
        case Value::Type::String: putString(o, v.string()); break;
        case Value::Type::Data:
          putMarker(o, 0x4, v.data().size());
          o.append(reinterpret_cast<const char*>(v.data().data()), v.data().size());
          break;
        case Value::Type::Array:
        case Value::Type::Dictionary:
          // The count is that of the entries; for a dictionary, children holds twice as many
          // references, keys before values, as readObject expects.
          putMarker(o, v.isArray() ? 0xA : 0xD, v.size());
          for (std::uint64_t c : children[id]) putBigEndian(o, c, refSize);
          break;
        case Value::Type::Null: break;  // refused by collect
      }
    }
    std::uint64_t tableOffset = o.size();
    // Every object starts before the table, so a width that holds tableOffset holds all the
    // offsets.
    size_t offsetSize = tableOffset <= 0xFF ? 1 : tableOffset <= 0xFFFF ? 2 : tableOffset <= 0xFFFFFFFFull ? 4 : 8;
    for (std::uint64_t off : offsets) putBigEndian(o, off, offsetSize);
    // Six zero bytes, two width bytes and three eight-byte numbers make up the 32 bytes that
    // BinaryReader::read takes from the end of the data.
    o.append(6, '\0');
    o += static_cast<char>(offsetSize);
    o += static_cast<char>(refSize);
    putBigEndian(o, count, 8);
    putBigEndian(o, top, 8);
    putBigEndian(o, tableOffset, 8);
    return true;
  }
};

}  // namespace

// Blank text nodes are kept by parse_ws_pcdata, since a string made only of spaces would otherwise
// come back empty. The blanks between elements that this keeps as well are passed over by the
// reader, which looks only at elements inside containers.
Result<Value> parseXmlPropertyList(std::string_view text) {
  pugi::xml_document doc;
  // Line ends are kept as written: our writer emits a string's carriage returns raw.
  pugi::xml_parse_result parsed = doc.load_buffer(
      text.data(), text.size(), (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol, pugi::encoding_auto);
  if (!parsed)
    return Result<Value>::failure(std::string("malformed XML: ") + parsed.description() + " at offset " +
                                  std::to_string(parsed.offset));
  pugi::xml_node root = doc.document_element();
  if (!root) return Result<Value>::failure("empty XML document");
  // A document whose root is the value itself, without <plist> around it, is accepted; with the
  // wrapper, exactly one element has to be inside.
  pugi::xml_node valueNode = root;
  if (std::string_view(root.name()) == "plist") {
    valueNode = pugi::xml_node();
    for (pugi::xml_node c : root.children()) {
      if (c.type() != pugi::node_element) continue;
      if (valueNode) return Result<Value>::failure("more than one value in <plist>");
      valueNode = c;
    }
    if (!valueNode) return Result<Value>::failure("empty <plist>");
  }
  XmlReader reader;
  Value out;
  if (!reader.read(valueNode, 0, &out)) return Result<Value>::failure(reader.error);
  return out;
}

Result<std::string> writeXmlPropertyList(const Value& value) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  XmlWriter writer;
  if (!writer.write(value, plist, 0)) return Result<std::string>::failure(writer.error);
  StringWriter sink;
  doc.save(sink, "\t", pugi::format_indent, pugi::encoding_utf8);
  // The text is moved out explicitly because a member of a local object is not moved by a plain
  // return.
  return std::move(sink.out);
}

// Answers whether writeXmlPropertyList could express the value, and if not why, without the cost
// of building a document.
Status checkXmlPropertyListForm(const Value& value) {
  std::string error;
  if (!checkXmlForm(value, 0, error)) return Status::failure(error);
  return Status::success();
}

Result<Value> parseBinaryPropertyList(std::string_view bytes) {
  BinaryReader reader;
  reader.data = reinterpret_cast<const unsigned char*>(bytes.data());
  reader.size = bytes.size();
  Value out;
  if (!reader.read(&out)) return Result<Value>::failure(reader.error);
  return out;
}

Result<std::string> writeBinaryPropertyList(const Value& value) {
  BinaryWriter writer;
  std::string out;
  if (!writer.write(value, &out)) return Result<std::string>::failure(writer.error);
  return out;
}

Result<Value> parsePropertyList(std::string_view bytes) {
  // Six letters are enough to choose the binary reader, which then wants "bplist0". A file
  // starting "bplist1" thus fails as not being a binary property list rather than as malformed
  // XML.
  if (bytes.size() >= 8 && bytes.substr(0, 6) == "bplist") return parseBinaryPropertyList(bytes);
  return parseXmlPropertyList(bytes);
}

// Failures to read and to parse are both logged here with the path and also returned, so the
// caller need not log them again. Input longer than maxBytes is left to readFile.
Result<Value> readPropertyListFile(const std::string& path, std::size_t maxBytes) {
  auto bytes = readFile(path, maxBytes);
  if (!bytes) {
    logLine("property list %s could not be read: %s", path.c_str(), bytes.error().c_str());
    return Result<Value>::failure(bytes.error());
  }
  auto parsed = parsePropertyList(*bytes);
  if (!parsed) logLine("property list %s is malformed: %s", path.c_str(), parsed.error().c_str());
  return parsed;
}

// A value with no form in the chosen format is refused before writeFileAtomically is called, so
// whatever stood at path stays as it was. Either failure is logged with the path and returned.
Status writePropertyListFile(const std::string& path, const Value& value, PropertyListFormat format) {
  auto bytes = format == PropertyListFormat::Xml ? writeXmlPropertyList(value) : writeBinaryPropertyList(value);
  if (!bytes) {
    logLine("property list %s not written: %s", path.c_str(), bytes.error().c_str());
    return Status::failure(bytes.error());
  }
  Status s = writeFileAtomically(path, *bytes);
  if (!s) logLine("property list %s not written: %s", path.c_str(), s.error().c_str());
  return s;
}

}  // namespace velmora
