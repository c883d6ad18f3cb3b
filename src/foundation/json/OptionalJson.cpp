#include "foundation/json/OptionalJson.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace ZarnothUtils {

OptionalJson::OptionalJson() noexcept = default;
OptionalJson::OptionalJson(std::nullopt_t) noexcept {}
OptionalJson::OptionalJson(const Json& value) : value_(std::make_unique<Json>(value)) {}
OptionalJson::OptionalJson(Json&& value) : value_(std::make_unique<Json>(std::move(value))) {}
OptionalJson::OptionalJson(const OptionalJson& other)
    : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
OptionalJson::OptionalJson(OptionalJson&& other) noexcept = default;
OptionalJson::~OptionalJson() = default;

OptionalJson& OptionalJson::operator=(const OptionalJson& other) {
  if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
  return *this;
}
OptionalJson& OptionalJson::operator=(OptionalJson&& other) noexcept = default;
OptionalJson& OptionalJson::operator=(std::nullopt_t) noexcept {
  value_.reset();
  return *this;
}
OptionalJson& OptionalJson::operator=(const Json& value) {
  value_ = std::make_unique<Json>(value);
  return *this;
}
OptionalJson& OptionalJson::operator=(Json&& value) {
  value_ = std::make_unique<Json>(std::move(value));
  return *this;
}

void OptionalJson::reset() noexcept { value_.reset(); }

OptionalJson OptionalJson::FromOptional(std::optional<Json>&& value) {
  if (!value) return {};
  return OptionalJson(std::move(*value));
}

std::optional<Json> OptionalJson::TakeOptional() {
  if (!value_) return std::nullopt;
  std::optional<Json> out(std::move(*value_));
  value_.reset();
  return out;
}

void to_json(Json& j, const OptionalJson& value) { j = value ? *value : Json(nullptr); }
void from_json(const Json& j, OptionalJson& value) {
  if (j.is_null())
    value.reset();
  else
    value = j;
}

}  // namespace ZarnothUtils
