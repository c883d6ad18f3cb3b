#pragma once
// What a reader of outside data (a file, a table, a picture) hands back: the value, or the
// reason it refused the data. Refusals are expected and the caller decides what to show; broken
// invariants of the program itself go through GLIMRA_ASSERT instead.
//
//   Result<Mesh> Read(...) { if (bad) return Failure{"why"}; return mesh; }
//   if (auto mesh = Read(...)) use(*mesh); else Log(mesh.error());
#include <optional>
#include <string>
#include <utility>

namespace engine {

// A refusal and its reason, returned where a Result is expected.
struct Failure {
  std::string error;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.error)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The value, or `fallback` for a caller that has its own answer to a refusal.
  template <class U>
  T value_or(U&& fallback) const& {
    return value_.value_or(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return std::move(value_).value_or(std::forward<U>(fallback));
  }

  // Why the data was refused; empty when it was taken.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// A reader that fills its results in place: success, or the refusal.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : ok_(false), error_(std::move(failure.error)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace engine
