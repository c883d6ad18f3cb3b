#pragma once
// Wire JSON of the backend records: the reader and writer, for the files that write or read
// JSON (record headers include net/JsonFields.h only). Header-only but for base64 and the
// records' bodies (net/Json.cpp and the files beside the record headers), which the test server
// compiles too instead of linking the game.
//
// Writing: every field by its exact name, null for empty optionals and pointers, enumerations
// by member name, byte arrays as base64 text. Reading: the exact key first, else the same key
// in another letter case; enumerations by name or number; numbers given as quoted text are
// accepted, as the backend's reader always did; a value of the wrong kind throws ReadError.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/JsonFields.h"

namespace ZarnNet::Json {

template <typename T, typename = void>
struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(std::declval<const T&>().WriteJson(std::declval<Writer&>())),
                               decltype(std::declval<T&>().ReadJson(std::declval<const Reader&>()))>> : std::true_type {
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

// The value of key in obj: the exact key, else the first key equal to it in another case.
inline const Reader* FindKey(const Reader& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it != obj.end()) return &*it;
  for (auto i = obj.begin(); i != obj.end(); ++i) {
    if (EqualsIgnoreCase(i.key(), key)) return &*i;
  }
  return nullptr;
}

// The kind of a JSON value, for messages: values themselves are never quoted, since any of them
// may be a password or a session key.
inline const char* KindName(const Reader& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::string:
      return "a text";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "a value";
  }
}

[[noreturn]] inline void Mismatch(const Reader& v, std::string_view type) {
  throw ReadError(std::string("Error converting ") + KindName(v) + " to type '" + std::string(type) + "'");
}

template <typename T>
void Read(const Reader& v, T& out);

template <typename T>
void Write(Writer& out, const T& value);

template <typename T>
void ReadNumber(const Reader& v, T& out) {
  if (v.is_boolean()) Mismatch(v, "number");
  if (v.is_number()) {
    if constexpr (std::is_floating_point_v<T>) {
      out = v.get<T>();
    } else {
      if (v.is_number_float()) {
        const double d = v.get<double>();
        // Range first: converting a double beyond the integer type is undefined.
        const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double begin = std::numeric_limits<T>::is_signed ? -end : 0.0;
        if (!(d >= begin && d < end) || d != std::trunc(d)) Mismatch(v, "integer");
        out = static_cast<T>(d);
      } else {
        out = v.get<T>();
      }
    }
    return;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    try {
      std::size_t used = 0;
      if constexpr (std::is_floating_point_v<T>) {
        const double d = std::stod(s, &used);
        if (used == s.size()) {
          out = static_cast<T>(d);
          return;
        }
      } else {
        const long long n = std::stoll(s, &used);
        if (used == s.size()) {
          out = static_cast<T>(n);
          return;
        }
      }
    } catch (const std::logic_error&) {}
  }
  Mismatch(v, "number");
}

template <typename T>
void Read(const Reader& v, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) {
      out = v.get<bool>();
    } else if (v.is_string() && EqualsIgnoreCase(v.get_ref<const std::string&>(), "true")) {
      out = true;
    } else if (v.is_string() && EqualsIgnoreCase(v.get_ref<const std::string&>(), "false")) {
      out = false;
    } else {
      Mismatch(v, "bool");
    }
  } else if constexpr (std::is_enum_v<T>) {
    if (v.is_string()) {
      auto parsed = EnumParse<T>(v.get_ref<const std::string&>());
      if (!parsed) Mismatch(v, "enumeration");
      out = *parsed;
    } else if (v.is_number_integer()) {
      out = static_cast<T>(v.get<std::int64_t>());
    } else {
      Mismatch(v, "enumeration");
    }
  } else if constexpr (std::is_arithmetic_v<T>) {
    ReadNumber(v, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_null()) {
      out.clear();
    } else if (v.is_string()) {
      out = v.get<std::string>();
    } else if (v.is_number() || v.is_boolean()) {
      out = v.dump();
    } else {
      Mismatch(v, "string");
    }
  } else if constexpr (std::is_same_v<T, Bytes>) {
    if (v.is_null()) {
      out.clear();
    } else if (v.is_string()) {
      out = Base64Decode(v.get_ref<const std::string&>());
    } else {
      Mismatch(v, "bytes");
    }
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
    } else {
      typename T::value_type inner{};
      Read(v, inner);
      out = std::move(inner);
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (v.is_null()) {
      out.reset();
    } else {
      auto inner = std::make_shared<typename T::element_type>();
      Read(v, *inner);
      out = std::move(inner);
    }
  } else if constexpr (IsVector<T>::value) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_array()) Mismatch(v, "list");
    for (const auto& e : v) {
      typename T::value_type inner{};
      Read(e, inner);
      out.push_back(std::move(inner));
    }
  } else if constexpr (IsStringMap<T>::value) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_object()) Mismatch(v, "map");
    for (auto it = v.begin(); it != v.end(); ++it) {
      typename T::mapped_type inner{};
      Read(it.value(), inner);
      out.emplace(it.key(), std::move(inner));
    }
  } else if constexpr (IsRecord<T>::value) {
    if (v.is_null()) {
      out = T{};
    } else if (v.is_object()) {
      out.ReadJson(v);
    } else {
      Mismatch(v, "object");
    }
  } else if constexpr (std::is_same_v<T, Reader>) {
    out = v;
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this field type");
  }
}

template <typename T>
void Write(Writer& out, const T& value) {
  if constexpr (std::is_enum_v<T>) {
    out = EnumName(value);
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    out = Base64Encode(value);
  } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    if (value) {
      Write(out, *value);
    } else {
      out = nullptr;
    }
  } else if constexpr (IsVector<T>::value) {
    out = Writer::array();
    for (const auto& e : value) {
      Writer w;
      Write(w, e);
      out.push_back(std::move(w));
    }
  } else if constexpr (IsStringMap<T>::value) {
    out = Writer::object();
    for (const auto& [k, e] : value) {
      Writer w;
      Write(w, e);
      out[k] = std::move(w);
    }
  } else if constexpr (IsRecord<T>::value) {
    out = Writer::object();
    value.WriteJson(out);
  } else if constexpr (std::is_same_v<T, Reader>) {
    out = Writer::parse(value.dump());
  } else {
    static_assert(sizeof(T) == 0, "no JSON writing for this field type");
  }
}

template <typename T>
void ReadField(const Reader& obj, std::string_view key, T& out) {
  if (const Reader* v = FindKey(obj, key)) {
    try {
      Read(*v, out);
    } catch (const ReadError& e) {
      throw ReadError(std::string(e.what()) + ". Path '" + std::string(key) + "'");
    }
  }
}

template <typename T>
void WriteField(Writer& obj, std::string_view key, const T& value) {
  Writer w;
  Write(w, value);
  obj[std::string(key)] = std::move(w);
}

// A record as a JSON object / from JSON text.
template <typename T>
Writer ToJson(const T& record) {
  Writer w;
  Write(w, record);
  return w;
}

template <typename T>
T FromJson(const Reader& j) {
  T out{};
  Read(j, out);
  return out;
}

}  // namespace ZarnNet::Json

// The bodies of a record's WriteJson and ReadJson, from the field list its ZN_FIELDS names:
// once per record, in the file beside its header (a test's own record may leave one unused).
#define ZN_RECORD_JSON(Record)                                                                              \
  [[maybe_unused]] void Record::WriteJson(::ZarnNet::Json::Writer& zn_out) const { ZnWriteFields(zn_out); } \
  [[maybe_unused]] void Record::ReadJson(const ::ZarnNet::Json::Reader& zn_in) { ZnReadFields(zn_in); }
