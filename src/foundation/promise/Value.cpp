#include "foundation/promise/Value.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/promise/Promise.h"

namespace Tessolt {

CaughtException::CaughtException(std::exception_ptr ptr, const std::type_info& type, std::string message)
    : ptr_(std::move(ptr)), type_(&type), message_(std::move(message)) {}

CaughtException CaughtException::Current() {
  std::exception_ptr ptr = std::current_exception();
  const std::type_info* type = abi::__cxa_current_exception_type();
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {}
  return CaughtException(std::move(ptr), type ? *type : typeid(CaughtException), std::move(message));
}

std::string CaughtException::ToString() const {
  std::string text = TypeName(*type_);
  if (!message_.empty()) text += ": " + message_;
  return text;
}

const std::type_info& ExactType(const Value& value) {
  if (const auto* caught = std::any_cast<CaughtException>(&value)) return caught->Type();
  return value.type();
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

namespace {
// Shortest text that reads back as the same number.
template <class F>
std::string NumberText(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}
}  // namespace

std::string ValueText(const Value& value) {
  if (!value.has_value()) return "null";
  if (const auto* caught = std::any_cast<CaughtException>(&value)) return caught->ToString();
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const auto* l = std::any_cast<std::int64_t>(&value)) return std::to_string(*l);
  if (const auto* f = std::any_cast<float>(&value)) return NumberText(*f);
  if (const auto* d = std::any_cast<double>(&value)) return NumberText(*d);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
  return TypeName(value.type());
}

Value Normalize(Value value) {
  if (const auto* text = std::any_cast<const char*>(&value)) {
    return *text ? Value(std::string(*text)) : Value(std::string());
  }
  if (const auto* text = std::any_cast<char*>(&value)) {
    return *text ? Value(std::string(*text)) : Value(std::string());
  }
  return value;
}

namespace detail {

void ThrowInvalidCast(const Value& value, const std::type_info& target) {
  throw InvalidCastException("Unable to cast value of type '" + TypeName(ExactType(value)) + "' to type '" +
                             TypeName(target) + "'.");
}

void ThrowNullReference(const std::type_info& target) {
  throw NullReferenceException("A missing value cannot be read as '" + TypeName(target) + "'.");
}

}  // namespace detail

}  // namespace Tessolt
