// What a host function that can fail returns: its value, or the reason there
// is none in one line a person can read. A caller cannot drop it unread
// ([[nodiscard]]), and never sees a half-made value. The driver, which has
// no heap and no strings, answers with its own status words instead.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace support {

// The failure every Result<T> is made from: `return support::failure("...")`.
struct Failure {
  std::string error;
};
inline Failure failure(std::string error) { return Failure{std::move(error)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  Result(Failure f) : error_(std::move(f.error)) {}  // NOLINT: so is a failure a result

  bool ok() const { return value_.has_value(); }
  // Pre: ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Empty when ok().
  const std::string& error() const { return error_; }
  // The same failure, for a function that passes it on as its own result.
  Failure failure() const { return Failure{error_}; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// A success without a value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : failed_(true), error_(std::move(f.error)) {}  // NOLINT
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }
  Failure failure() const { return Failure{error_}; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace support
