#pragma once
// Property-list values: the dynamic value type of settings, stored dictionaries,
// catalogue object descriptions and notification user info.
//
// Contents
//   Date                    seconds since 2001-01-01 00:00:00 UTC (the reference date)
//   Value::Type             null, bool, integer, real, string, data, date, array, dictionary
//   Value                   construction, type tests, typed reads with fallbacks, mutation
//   Value::Dictionary       string keys in insertion order (so written files are deterministic)
//   numberEquals            number comparison of two values (bool, integer and real alike)
//   describe / PrintTo      a readable one-line form
//
// Dates everywhere in Velmora are `double` seconds since 2001-01-01 00:00:00 UTC;
// `kUnixEpochOffset` converts to and from Unix time. A Value copies deeply: two
// copies never share storage, so a copy may move to another thread freely.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

// Seconds since 2001-01-01 00:00:00 UTC (negative before it).
using Date = double;
// Unix time of the reference date: unixSeconds = date + kUnixEpochOffset.
inline constexpr double kUnixEpochOffset = 978307200.0;

class Value {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
  using Bytes = std::vector<std::uint8_t>;
  using Array = std::vector<Value>;
  class Dictionary;

  // --- construction -------------------------------------------------------
  Value();  // null
  Value(std::nullptr_t);
  Value(bool b);
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  Value(I i) : Value(IntegerTag{}, static_cast<std::int64_t>(i)) {}
  template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
  Value(F f) : Value(RealTag{}, static_cast<double>(f)) {}
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(Bytes data);
  Value(Array array);
  Value(Dictionary dictionary);
  static Value date(Date seconds);  // a date (seconds since 2001-01-01 UTC)

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  // --- type tests ---------------------------------------------------------
  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isInteger() const { return type_ == Type::Integer; }
  bool isReal() const { return type_ == Type::Real; }
  bool isNumber() const { return isBool() || isInteger() || isReal(); }  // bool, integer or real
  bool isString() const { return type_ == Type::String; }
  bool isData() const { return type_ == Type::Data; }
  bool isDate() const { return type_ == Type::Date; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDictionary() const { return type_ == Type::Dictionary; }
  static const char* typeName(Type t);

  // --- typed reads (never fail; the fallback answers a value of another type)
  // Numbers convert among themselves; a string reads as a number when it starts
  // with one, and as true when it starts with Y, y, T, t or a non-zero number.
  bool toBool(bool fallback = false) const;
  std::int64_t toInteger(std::int64_t fallback = 0) const;  // reals truncate toward zero
  double toDouble(double fallback = 0.0) const;
  // The string, or an empty one for any other type.
  const std::string& string() const;
  std::string toString(std::string fallback = {}) const;
  const Bytes& data() const;                  // empty for any other type
  Date dateValue(Date fallback = 0.0) const;  // seconds since 2001-01-01 UTC
  const Array& array() const;                 // empty for any other type
  const Dictionary& dictionary() const;       // empty for any other type

  // Dictionary lookup: the value under key, or a null value when absent or not a dictionary.
  const Value& operator[](std::string_view key) const;
  // Array element i, or a null value when out of range or not an array.
  const Value& operator[](std::size_t index) const;
  const Value& at(std::size_t index) const { return (*this)[index]; }
  // Number of array elements or dictionary entries, 0 for other types.
  std::size_t size() const;

  // --- mutation (nullptr when of another type) -----------------------------
  Array* asArray();
  Dictionary* asDictionary();
  std::string* asString();

  // Deep equality: same type and equal contents (reals compare by value).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  struct IntegerTag {};
  struct RealTag {};
  Value(IntegerTag, std::int64_t i);
  Value(RealTag, double d);
  void destroy();
  void copyFrom(const Value& other);
  void moveFrom(Value& other) noexcept;

  Type type_ = Type::Null;
  union {
    bool b_;
    std::int64_t i_;
    double d_;  // real and date
    std::string* s_;
    Bytes* bytes_;
    Array* array_;
    Dictionary* dict_;
  };
};

// String-keyed entries in insertion order. Setting an existing key replaces its
// value in place (the key keeps its position); removing closes the gap.
class Value::Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);

  const Value* find(std::string_view key) const;  // nullptr when absent
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The value under key, or a null value when absent.
  const Value& get(std::string_view key) const;
  void set(std::string_view key, Value value);
  // The value under key, inserted as null at the end when absent.
  Value& operator[](std::string_view key);
  bool remove(std::string_view key);  // false when absent
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  std::vector<std::string> keys() const;

  // Same keys in the same order with equal values.
  bool operator==(const Dictionary& other) const { return entries_ == other.entries_; }
  bool operator!=(const Dictionary& other) const { return !(*this == other); }

 private:
  std::vector<Entry> entries_;
};

// Number comparison: both numbers (bool, integer or real) with the same numeric
// value. Integers compare exactly; a real on either side compares as doubles.
bool numberEquals(const Value& a, const Value& b);

// Readable one-line form (for logs and test failures), e.g. {"a" = 1; "b" = ("x", 2.5)}.
std::string describe(const Value& value);
void PrintTo(const Value& value, std::ostream* os);

}  // namespace velmora
