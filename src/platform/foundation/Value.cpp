/*
 * Holds one dynamically typed value as a tag plus a union: scalars sit inline, while strings,
 * data, arrays and dictionaries are heap objects owned by a single Value. Copying, moving and
 * destruction go through copyFrom, moveFrom and destroy, which keep the tag and the live union
 * member in step. Typed reads switch on the tag and convert, or answer with a fallback; lookups
 * that miss return a reference to a shared null. Dictionary is a vector of pairs searched from the
 * front, and its setters search before they append. describe walks the whole tree recursively to
 * build its text.
 */
#include "platform/foundation/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace velmora {
namespace {
// Allocated once and deliberately not deleted, so references handed out by failed lookups stay
// valid even while other static objects are being destroyed at exit.
const Value& nullValue() {
  static const Value& v = *new Value;
  return v;
}
const std::string& emptyString() {
  static const std::string& s = *new std::string;
  return s;
}

// Leading number of a string, as the settings store reads strings as numbers.
double parseLeadingDouble(const std::string& s, bool* ok) {
  errno = 0;
  char* end = nullptr;
  // strtod skips leading white space and stops at the first character that does not fit, so "12px"
  // gives 12. When nothing converts, end stays at the start of the text, which tells "abc" apart
  // from a real "0".
  double d = std::strtod(s.c_str(), &end);
  *ok = end != s.c_str();
  return d;
}
}  // namespace

Value::Value() : i_(0) {}
Value::Value(std::nullptr_t) : i_(0) {}
Value::Value(bool b) : type_(Type::Bool), b_(b) {}
Value::Value(IntegerTag, std::int64_t i) : type_(Type::Integer), i_(i) {}
Value::Value(RealTag, double d) : type_(Type::Real), d_(d) {}
// A null pointer becomes an empty string, not a null value.
Value::Value(const char* s) : type_(Type::String), s_(new std::string(s ? s : "")) {}
Value::Value(std::string s) : type_(Type::String), s_(new std::string(std::move(s))) {}
Value::Value(std::string_view s) : type_(Type::String), s_(new std::string(s)) {}
Value::Value(Bytes data) : type_(Type::Data), bytes_(new Bytes(std::move(data))) {}
Value::Value(Array array) : type_(Type::Array), array_(new Array(std::move(array))) {}
Value::Value(Dictionary dictionary) : type_(Type::Dictionary), dict_(new Dictionary(std::move(dictionary))) {}

// Dates share d_ with reals, so only the tag tells them apart; going through a null value avoids a
// constructor that would clash with the one for doubles.
Value Value::date(Date seconds) {
  Value v;
  v.type_ = Type::Date;
  v.d_ = seconds;
  return v;
}

Value::Value(const Value& other) : i_(0) { copyFrom(other); }
Value::Value(Value&& other) noexcept : i_(0) { moveFrom(other); }
// The copy is also the only step that can throw: if memory runs out there, *this still holds its
// old value.
Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);  // copy first: other may live inside *this
    destroy();
    moveFrom(copy);
  }
  return *this;
}
Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    Value taken(std::move(other));  // other may live inside *this
    destroy();
    moveFrom(taken);
  }
  return *this;
}
Value::~Value() { destroy(); }

// Ends as null, so a second call frees nothing. The assignments rely on this, since moveFrom
// overwrites the union without releasing what it held.
void Value::destroy() {
  switch (type_) {
    case Type::String: delete s_; break;
    case Type::Data: delete bytes_; break;
    case Type::Array: delete array_; break;
    case Type::Dictionary: delete dict_; break;
    default: break;
  }
  type_ = Type::Null;
  i_ = 0;
}

// Expects *this to own nothing, as any old pointer would be overwritten and leaked. Copying an
// array or dictionary copies its elements through this same method, which makes the copy deep.
void Value::copyFrom(const Value& o) {
  type_ = o.type_;
  switch (o.type_) {
    case Type::Null: i_ = 0; break;
    case Type::Bool: b_ = o.b_; break;
    case Type::Integer: i_ = o.i_; break;
    case Type::Real:
    case Type::Date: d_ = o.d_; break;
    case Type::String: s_ = new std::string(*o.s_); break;
    case Type::Data: bytes_ = new Bytes(*o.bytes_); break;
    case Type::Array: array_ = new Array(*o.array_); break;
    case Type::Dictionary: dict_ = new Dictionary(*o.dict_); break;
  }
}

// Takes over the heap pointer instead of cloning it, with the same precondition as copyFrom. The
// source must be turned to null afterwards, or both destructors would delete the same object.
void Value::moveFrom(Value& o) noexcept {
  type_ = o.type_;
  switch (o.type_) {
    case Type::Null: i_ = 0; break;
    case Type::Bool: b_ = o.b_; break;
    case Type::Integer: i_ = o.i_; break;
    case Type::Real:
    case Type::Date: d_ = o.d_; break;
    case Type::String: s_ = o.s_; break;
    case Type::Data: bytes_ = o.bytes_; break;
    case Type::Array: array_ = o.array_; break;
    case Type::Dictionary: dict_ = o.dict_; break;
  }
  o.type_ = Type::Null;
  o.i_ = 0;
}

const char* Value::typeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Integer: return "integer";
    case Type::Real: return "real";
    case Type::String: return "string";
    case Type::Data: return "data";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dictionary: return "dictionary";
  }
  return "?";
}

bool Value::toBool(bool fallback) const {
  switch (type_) {
    case Type::Bool: return b_;
    case Type::Integer: return i_ != 0;
    case Type::Real: return d_ != 0.0;
    case Type::String: {
      if (s_->empty()) return false;
      // Skips blanks so that " yes" is judged by its y. Any other text must start with a non-zero
      // number: "0.5" is true, while "no" and "0" are false. The fallback is not used for strings.
      size_t p = s_->find_first_not_of(" \t\n");
      if (p == std::string::npos) return false;
      char c = (*s_)[p];
      if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
      bool ok = false;
      double d = parseLeadingDouble(*s_, &ok);
      return ok && d != 0.0;
    }
    default: return fallback;
  }
}

std::int64_t Value::toInteger(std::int64_t fallback) const {
  double d = 0;
  switch (type_) {
    case Type::Bool: return b_ ? 1 : 0;
    case Type::Integer: return i_;
    case Type::Real: d = d_; break;
    case Type::String: {
      bool ok = false;
      // Strings pass through a double, so "3.9" gives 3, "-2.7" gives -2 and "1e30" is clamped
      // below. Unlike toBool, text without a leading number gives the fallback.
      d = parseLeadingDouble(*s_, &ok);
      if (!ok) return fallback;
      break;
    }
    default: return fallback;
  }
  // Truncate toward zero, clamping what an int64 cannot hold (NaN reads as 0).
  if (std::isnan(d)) return 0;
  // The literal is 2^63 as a double, one more than INT64_MAX, which a double cannot hold exactly.
  // Hence >=: casting 2^63 itself would be undefined behaviour.
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

double Value::toDouble(double fallback) const {
  switch (type_) {
    case Type::Bool: return b_ ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(i_);
    case Type::Real: return d_;
    case Type::String: {
      bool ok = false;
      double d = parseLeadingDouble(*s_, &ok);
      return ok ? d : fallback;
    }
    default: return fallback;
  }
}

// The reference points into this value and lasts only until it is assigned to or destroyed.
const std::string& Value::string() const { return type_ == Type::String ? *s_ : emptyString(); }

std::string Value::toString(std::string fallback) const { return type_ == Type::String ? *s_ : std::move(fallback); }

const Value::Bytes& Value::data() const {
  static const Bytes& empty = *new Bytes;
  return type_ == Type::Data ? *bytes_ : empty;
}

Date Value::dateValue(Date fallback) const { return type_ == Type::Date ? d_ : fallback; }

const Value::Array& Value::array() const {
  static const Array& empty = *new Array;
  return type_ == Type::Array ? *array_ : empty;
}

const Value::Dictionary& Value::dictionary() const {
  static const Dictionary& empty = *new Dictionary;
  return type_ == Type::Dictionary ? *dict_ : empty;
}

const Value& Value::operator[](std::string_view key) const {
  if (type_ != Type::Dictionary) return nullValue();
  return dict_->get(key);
}

const Value& Value::operator[](std::size_t index) const {
  if (type_ != Type::Array || index >= array_->size()) return nullValue();
  return (*array_)[index];
}

std::size_t Value::size() const {
  if (type_ == Type::Array) return array_->size();
  if (type_ == Type::Dictionary) return dict_->size();
  return 0;
}

Value::Array* Value::asArray() { return type_ == Type::Array ? array_ : nullptr; }
Value::Dictionary* Value::asDictionary() { return type_ == Type::Dictionary ? dict_ : nullptr; }
std::string* Value::asString() { return type_ == Type::String ? s_ : nullptr; }

// The tags must match first, so integer 1 and real 1.0 differ here though numberEquals accepts
// them. A NaN real is unequal even to itself.
bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return b_ == o.b_;
    case Type::Integer: return i_ == o.i_;
    case Type::Real:
    case Type::Date: return d_ == o.d_;
    case Type::String: return *s_ == *o.s_;
    case Type::Data: return *bytes_ == *o.bytes_;
    case Type::Array: return *array_ == *o.array_;
    case Type::Dictionary: return *dict_ == *o.dict_;
  }
  return false;
}

bool numberEquals(const Value& a, const Value& b) {
  if (!a.isNumber() || !b.isNumber()) return false;
  // Booleans count as 0 or 1, so true equals both 1 and 1.0.
  if (a.isReal() || b.isReal()) return a.toDouble() == b.toDouble();
  return a.toInteger() == b.toInteger();
}

// --- Dictionary -------------------------------------------------------------

Value::Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  // Going through set means a repeated key keeps its first position and takes the last value.
  for (const auto& e : entries) set(e.first, e.second);
}

const Value* Value::Dictionary::find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

Value* Value::Dictionary::find(std::string_view key) {
  for (auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

const Value& Value::Dictionary::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : nullValue();
}

void Value::Dictionary::set(std::string_view key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  // The key is copied into its own string before the vector grows, so it may view text held by an
  // existing entry. Growing can move the entries, which invalidates pointers and references
  // obtained earlier from find, get or operator[].
  entries_.emplace_back(std::string(key), std::move(value));
}

Value& Value::Dictionary::operator[](std::string_view key) {
  if (Value* v = find(key)) return *v;
  entries_.emplace_back(std::string(key), Value());
  return entries_.back().second;
}

bool Value::Dictionary::remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      // Later entries shift down by one, so references to them no longer name the same entry. The
      // iterator is invalid after this, hence the immediate return.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> Value::Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

}  // namespace velmora

namespace velmora {
namespace {
void describeInto(const Value& v, std::string& out, int depth) {
  // Bounds the recursion on deeply nested values: the outermost value has depth 0, and anything
  // nested more than 64 levels down prints as "...".
  if (depth > 64) {
    out += "...";
    return;
  }
  char buf[64];
  switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.toBool() ? "true" : "false"; break;
    case Value::Type::Integer: out += std::to_string(v.toInteger()); break;
    case Value::Type::Real:
      // Seventeen significant digits are enough to tell any two doubles apart, at the price of 0.1
      // showing as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", v.toDouble());
      out += buf;
      break;
    case Value::Type::Date:
      // snprintf cuts the text to fit buf, so a date of huge magnitude prints shortened.
      std::snprintf(buf, sizeof buf, "date(%.6f)", v.dateValue());
      out += buf;
      break;
    case Value::Type::String:
      out += '"';
      // Copied without escaping quotes or line breaks: the result is for reading, not for parsing
      // back.
      out += v.string();
      out += '"';
      break;
    case Value::Type::Data:
      out += "<";
      out += std::to_string(v.data().size());
      out += " bytes>";
      break;
    case Value::Type::Array: {
      out += '(';
      bool first = true;
      for (const Value& e : v.array()) {
        if (!first) out += ", ";
        first = false;
        describeInto(e, out, depth + 1);
      }
      out += ')';
      break;
    }
    case Value::Type::Dictionary: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.dictionary()) {
        if (!first) out += "; ";
        first = false;
        out += '"';
        out += k;
        out += "\" = ";
        describeInto(e, out, depth + 1);
      }
      out += '}';
      break;
    }
  }
}
}  // namespace

std::string describe(const Value& value) {
  std::string out;
  describeInto(value, out, 0);
  return out;
}

void PrintTo(const Value& value, std::ostream* os) { *os << describe(value); }

}  // namespace velmora
