#pragma once
// Untyped promise values: a type-erased value that knows its exact runtime type.
// Values are matched by the type they were stored as, never by a base class, so an API rejects
// with exactly the type its callers register Fail<T> for (RequestFailure by value, a text).

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Tessolt {

// A value or failure reason; an empty any is the missing value.
using Value = std::any;

// The key under which catch-all failure handlers are kept. A missing value reports it too,
// so a missing reason is dispatched to the catch-all handlers.
inline const std::type_info& CatchAllType() { return typeid(void); }

// An exception caught by a step runner, carried as a reason. It reports the thrown object's
// own type, so a handler for that exact type receives it.
class CaughtException {
 public:
  CaughtException(std::exception_ptr ptr, const std::type_info& type, std::string message);

  // Call inside a catch block.
  static CaughtException Current();

  const std::type_info& Type() const { return *type_; }
  const std::string& Message() const { return message_; }
  const std::exception_ptr& Pointer() const { return ptr_; }
  [[noreturn]] void Rethrow() const { std::rethrow_exception(ptr_); }
  // "type: message"
  std::string ToString() const;

 private:
  std::exception_ptr ptr_;
  const std::type_info* type_;
  std::string message_;
};

// A value of the wrong type was converted.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A missing value was converted to a plain value type.
class NullReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The exact runtime type of a value: the stored type, the thrown type of a caught exception,
// and CatchAllType() for a missing value.
const std::type_info& ExactType(const Value& value);

// Readable (demangled) name of a type.
std::string TypeName(const std::type_info& type);

// Short text form of a value for log lines.
std::string ValueText(const Value& value);

// Text literals are stored as std::string, so text handlers receive them.
Value Normalize(Value value);

template <typename T = void>
class Promise;
template <typename T = void>
class Deferred;

namespace detail {

template <typename T>
struct IsReferenceLike : std::false_type {};
template <typename U>
struct IsReferenceLike<std::shared_ptr<U>> : std::true_type {};
template <typename U>
struct IsReferenceLike<U*> : std::true_type {};
template <typename U>
struct IsReferenceLike<std::optional<U>> : std::true_type {};

template <typename T>
struct IsPromise : std::false_type {};
template <typename U>
struct IsPromise<Promise<U>> : std::true_type {
  using ValueType = U;
};

[[noreturn]] void ThrowInvalidCast(const Value& value, const std::type_info& target);
[[noreturn]] void ThrowNullReference(const std::type_info& target);

}  // namespace detail

// Converts an untyped value to T. Reference-like targets (shared_ptr, pointers, optional)
// take a missing value as empty; a plain value type needs a present value of exactly T.
template <typename T>
T ConvertTo(const Value& value) {
  if constexpr (std::is_same_v<T, Value>) {
    return value;
  } else {
    if (const auto* caught = std::any_cast<CaughtException>(&value)) {
      if constexpr (std::is_same_v<T, CaughtException>) {
        return *caught;
      } else if constexpr (std::is_copy_constructible_v<T> && !std::is_pointer_v<T>) {
        if (caught->Type() == typeid(T)) {
          try {
            caught->Rethrow();
          } catch (const T& thrown) {
            return thrown;
          }
        }
      }
      detail::ThrowInvalidCast(value, typeid(T));
    }
    if (const T* held = std::any_cast<T>(&value)) return *held;
    if constexpr (detail::IsReferenceLike<T>::value) {
      if (!value.has_value() || value.type() == typeid(std::nullptr_t)) return T{};
      detail::ThrowInvalidCast(value, typeid(T));
    } else {
      if (!value.has_value()) detail::ThrowNullReference(typeid(T));
      detail::ThrowInvalidCast(value, typeid(T));
    }
  }
}

// Converts a typed value to an untyped one.
template <typename T>
Value ToValue(T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, Value>) {
    return Normalize(std::forward<T>(v));
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    const char* text = v;
    return Value(text ? std::string(text) : std::string());
  } else if constexpr (detail::IsPromise<D>::value) {
    // Every view is carried as the untyped promise, so a step runner recognises it.
    return Value(static_cast<const Promise<>&>(v));
  } else {
    return Value(D(std::forward<T>(v)));
  }
}

}  // namespace Tessolt
