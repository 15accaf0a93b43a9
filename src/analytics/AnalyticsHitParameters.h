#pragma once
// The data that flows through the analytics client.
//
//   HitValue        a parameter value: a string, or the null marker (std::nullopt)
//   HitParameters   the hit parameter dictionary: name ("&t", "&cid", ..., "useSecure") -> value
//   AnalyticsNumber a number argument of the builders: none, a boolean, an integer or a real
//   AnalyticsHitId  the store's identifier of a stored hit
//   HitDescription  a stored hit as the store hands it out: timestamp, parameters, identifier
//   AnalyticsException  what the uncaught-failure reporter describes: name, reason, call stack
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

using HitValue = std::optional<std::string>;
using HitParameters = std::map<std::string, HitValue>;

// A number handed to a hit builder. Its decimal text is the value sent: a whole number
// without fraction, a boolean as "1" or "0", a real as the shortest text that reads back
// to the same value; none gives the null marker.
class AnalyticsNumber {
 public:
  AnalyticsNumber() = default;
  AnalyticsNumber(std::nullopt_t) {}
  template <typename T>
  requires std::integral<T> AnalyticsNumber(T v) {
    if constexpr (std::same_as<T, bool>) {
      kind_ = Kind::Boolean;
      integer_ = v ? 1 : 0;
    } else if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Integer;
      integer_ = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = static_cast<uint64_t>(v);
    }
  }
  AnalyticsNumber(double v) : kind_(Kind::Real), real_(v) {}
  AnalyticsNumber(float v) : kind_(Kind::Real), real_(v) {}

  bool isNone() const { return kind_ == Kind::None; }
  // The decimal text, or std::nullopt (the null marker) for none.
  HitValue stringValue() const;

 private:
  enum class Kind { None, Boolean, Integer, Unsigned, Real };
  Kind kind_ = Kind::None;
  int64_t integer_ = 0;
  uint64_t unsigned_ = 0;
  double real_ = 0.0;
};

// The shortest decimal text of a real that reads back to the same value ("2" for 2.0).
std::string analyticsDecimalText(double value);

// Stored hits carry the store file they live in, so that a hit of one file is never
// mistaken for a hit of the other.
struct AnalyticsHitId {
  int store = 0;  // 2: old file, 3: current file
  int64_t row = 0;
  bool operator==(const AnalyticsHitId&) const = default;
};

struct HitDescription {
  std::optional<double> timestamp;  // when the hit was queued, seconds since 1970 (UTC)
  HitParameters parameters;
  AnalyticsHitId objectID;
};

// An uncaught failure as the reporter sees it: the failure's type name, its message
// (not part of the reported description) and the call-stack lines, one per frame, in
// the form "<frame> <image> <address> <symbol> + <offset>".
struct AnalyticsException {
  std::string name;
  std::string reason;
  std::vector<std::string> callStackSymbols;
};

}  // namespace velmora
