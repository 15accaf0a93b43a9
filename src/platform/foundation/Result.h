#pragma once
// Result values for operations that can fail without throwing.
//
// Contents
//   Status     success, or failure with a one-line reason
//   Result<T>  a value, or failure with a one-line reason
#include <optional>
#include <string>
#include <utility>

namespace velmora {

// Success or a failure reason. Converts to true on success.
class Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string reason) {
    Status s;
    s.failed_ = true;
    s.error_ = std::move(reason);
    return s;
  }
  explicit operator bool() const { return !failed_; }
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

// A value or a failure reason. Converts to true when it holds a value.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static Result failure(std::string reason) {
    Result r;
    r.error_ = std::move(reason);
    return r;
  }
  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  const std::string& error() const { return error_; }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace velmora
