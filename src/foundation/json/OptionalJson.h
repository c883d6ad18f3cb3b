#pragma once
// An optional JSON value kept on the heap, so a record can hold one while its header names the
// JSON type only. Reading or building the value itself needs foundation/json/JsonUtil.h.

#include <memory>
#include <optional>

#include "foundation/json/JsonFwd.h"

namespace ZarnothUtils {

class OptionalJson {
 public:
  OptionalJson() noexcept;
  OptionalJson(std::nullopt_t) noexcept;
  OptionalJson(const Json& value);
  OptionalJson(Json&& value);
  OptionalJson(const OptionalJson& other);
  OptionalJson(OptionalJson&& other) noexcept;
  ~OptionalJson();

  OptionalJson& operator=(const OptionalJson& other);
  OptionalJson& operator=(OptionalJson&& other) noexcept;
  OptionalJson& operator=(std::nullopt_t) noexcept;
  OptionalJson& operator=(const Json& value);
  OptionalJson& operator=(Json&& value);

  bool has_value() const noexcept { return value_ != nullptr; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  Json& operator*() { return *value_; }
  const Json& operator*() const { return *value_; }
  Json* operator->() { return value_.get(); }
  const Json* operator->() const { return value_.get(); }
  void reset() noexcept;

  // Moves the value to and from a std::optional, for callers that take one.
  static OptionalJson FromOptional(std::optional<Json>&& value);
  std::optional<Json> TakeOptional();

 private:
  std::unique_ptr<Json> value_;
};

// As a JSON member: empty is written as null, and null reads as empty.
void to_json(Json& j, const OptionalJson& value);
void from_json(const Json& j, OptionalJson& value);

}  // namespace ZarnothUtils
