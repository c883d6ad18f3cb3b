#pragma once
// JSON texts (compact) and the closed list of concrete types that a "$type" entry may name.
//
// Records map to JSON with to_json/from_json for `ZarnothUtils::Json` (nlohmann::ordered_json,
// so members keep their declared order). A member declared as a base type but holding a more
// derived object is written through JsonTypes<Base>::Write, which adds "$type" as the first
// entry; JsonTypes<Base>::Read honours "$type" only for the types registered for that base.
// Any other "$type" is refused with JsonTypeError: incoming data never chooses what is built.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/json/JsonFwd.h"

namespace ZarnothUtils {

class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class Base>
class JsonTypes {
 public:
  // Allows `name` for members declared as Base. Registering Base itself lets plain objects
  // (without "$type") be read into a Base.
  template <class Derived>
  requires std::derived_from<Derived, Base> && std::is_default_constructible_v<Derived>
  static void Register(std::string name) {
    Entry e;
    e.name = name;
    e.write = [](Json& j, const Base& value) { j = static_cast<const Derived&>(value); };
    e.create = [](const Json& j) -> std::shared_ptr<Base> {
      auto out = std::make_shared<Derived>();
      j.get_to(*out);
      return out;
    };
    Registry().byType[std::type_index(typeid(Derived))] = e;
    Registry().byName.insert_or_assign(name, std::type_index(typeid(Derived)));
  }

  static bool IsRegistered(const std::string& name) { return Registry().byName.count(name) != 0; }

  static void Write(Json& j, const std::shared_ptr<Base>& value) {
    if (!value) {
      j = nullptr;
      return;
    }
    std::type_index runtime(typeid(*value));
    auto it = Registry().byType.find(runtime);
    if (it == Registry().byType.end())
      throw JsonTypeError(std::string("Type not registered for this member: ") + runtime.name());
    Json body;
    it->second.write(body, *value);
    if (runtime == std::type_index(typeid(Base))) {
      j = std::move(body);
      return;
    }
    Json out = Json::object();
    out["$type"] = it->second.name;
    for (auto& [k, v] : body.items())
      if (k != "$type") out[k] = v;
    j = std::move(out);
  }

  static std::shared_ptr<Base> Read(const Json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_object()) throw JsonTypeError("Expected an object for a polymorphic member.");
    std::type_index type(typeid(Base));
    if (auto t = j.find("$type"); t != j.end()) {
      if (!t->is_string()) throw JsonTypeError("\"$type\" must be a text.");
      auto n = Registry().byName.find(t->template get<std::string>());
      if (n == Registry().byName.end())
        throw JsonTypeError("Type '" + t->template get<std::string>() + "' is not allowed here.");
      type = n->second;
    }
    auto e = Registry().byType.find(type);
    if (e == Registry().byType.end()) throw JsonTypeError("No type registered to read this member.");
    return e->second.create(j);
  }

 private:
  struct Entry {
    std::string name;
    std::function<void(Json&, const Base&)> write;
    std::function<std::shared_ptr<Base>(const Json&)> create;
  };
  struct Tables {
    std::unordered_map<std::type_index, Entry> byType;
    std::unordered_map<std::string, std::type_index> byName;
  };
  static Tables& Registry() {
    static Tables tables;
    return tables;
  }
};

class JsonUtil {
 public:
  template <class T>
  static std::string Serialize(const T& value) {
    Json j = value;
    return j.dump();
  }
  // Malformed text or wrong member types raise the reader's error; "null" gives T's empty value.
  template <class T>
  static T Deserialize(std::string_view text) {
    Json j = Json::parse(text);
    if (j.is_null()) return T{};
    return j.template get<T>();
  }
  // An independent deep copy through JSON.
  template <class T>
  static T GetHardCopy(const T& source) {
    if constexpr (requires { source == nullptr; }) {
      if (source == nullptr) return T{};
    }
    Json j = source;
    return j.template get<T>();
  }
};

}  // namespace ZarnothUtils
