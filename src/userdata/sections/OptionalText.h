#pragma once
// A text member that may be none (JSON null), as distinct from the empty text. Its JSON
// conversion is a template, so this header needs nothing of the JSON type.

#include <optional>
#include <string>

namespace ZarnNet::Glimra::UserData {

struct OptionalText {
  std::optional<std::string> value;

  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(std::string text) : value(std::move(text)) {}
  OptionalText(const char* text) : value(std::string(text)) {}
  bool has_value() const { return value.has_value(); }
  // The empty text for none.
  const std::string& str() const {
    static const std::string empty;
    return value ? *value : empty;
  }
  bool empty() const { return !value || value->empty(); }
  bool operator==(const OptionalText&) const = default;
};

template <class BasicJson>
void to_json(BasicJson& j, const OptionalText& t) {
  if (t.value)
    j = *t.value;
  else
    j = nullptr;
}
template <class BasicJson>
void from_json(const BasicJson& j, OptionalText& t) {
  if (j.is_null())
    t.value.reset();
  else
    t.value = j.template get<std::string>();
}

}  // namespace ZarnNet::Glimra::UserData
