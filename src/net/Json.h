#pragma once
// Wire JSON of the backend records. Header-only but for base64 (net/Json.cpp), so the test
// server can share the record types by compiling that one file instead of linking the game.
//
// Writing: every field by its exact name, null for empty optionals and pointers, enumerations
// by member name, byte arrays as base64 text. Reading: the exact key first, else the same key
// in another letter case; enumerations by name or number; numbers given as quoted text are
// accepted, as the backend's reader always did; a value of the wrong kind throws ReadError.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZarnNet::Json {

using Writer = nlohmann::ordered_json;
using Reader = nlohmann::json;

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Enumeration names: specialise EnumNames<E> with `static constexpr std::string_view names[]`
// for enumerations numbered 0, 1, 2, ... (ZN_ENUM_NAMES does it).
template <typename E>
struct EnumNames;

#define ZN_ENUM_NAMES(E, ...)                                  \
  template <>                                                  \
  struct ZarnNet::Json::EnumNames<E> {                         \
    static constexpr std::string_view names[] = {__VA_ARGS__}; \
  };

template <typename E>
std::string EnumName(E value) {
  const auto i = static_cast<std::int64_t>(value);
  const auto count = static_cast<std::int64_t>(std::size(EnumNames<E>::names));
  if (i >= 0 && i < count) return std::string(EnumNames<E>::names[i]);
  return std::to_string(i);
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

template <typename E>
std::optional<E> EnumParse(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (EqualsIgnoreCase(names[i], name)) return static_cast<E>(i);
  }
  return std::nullopt;
}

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

using Bytes = std::vector<std::uint8_t>;

// Standard base64 with padding (net/Json.cpp); Decode throws ReadError on malformed text.
std::string Base64Encode(const Bytes& bytes);
Bytes Base64Decode(std::string_view text);

// Whether a JSON key names a secret that logs and messages must not show: passwords ("password",
// "pw", "pwd", "passwd", ...), tokens, secrets, session, API and private keys, signatures, cookies
// and credentials; in any letter case, with or without "_" or "-" between the words.
inline bool IsSecretKey(std::string_view key) {
  std::string k;
  for (char c : key) {
    if (c == '_' || c == '-' || c == ' ') continue;
    k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (std::string_view exact : {"pw", "pwd", "pass", "pin", "sid", "auth", "sig"}) {
    if (k == exact) return true;
  }
  for (std::string_view suffix : {"pw", "pwd", "pass"}) {
    if (k.size() > suffix.size() && k.compare(k.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
  }
  for (std::string_view part :
       {"password", "passwd", "passphrase", "token", "secret", "sessionkey", "sessionid", "apikey", "privatekey",
        "accesskey", "signature", "cookie", "credential", "authorization"}) {
    if (k.find(part) != std::string::npos) return true;
  }
  return false;
}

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

#define ZN_JSON_WRITE_FIELD(f) ::ZarnNet::Json::WriteField(zn_out, #f, this->f);
#define ZN_JSON_READ_FIELD(f) ::ZarnNet::Json::ReadField(zn_in, #f, this->f);

// Field lists of wire records. ZN_FIELDS(a, b, c) in a record without a base;
// ZN_FIELDS_DERIVED(Base, a, b) after the base's fields; ZN_NO_FIELDS(Base) for a derived
// record that adds none.
#define ZN_FIELDS(...)                                                          \
  void WriteJson(::ZarnNet::Json::Writer& zn_out) const {                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZN_JSON_WRITE_FIELD, __VA_ARGS__)) \
  }                                                                             \
  void ReadJson(const ::ZarnNet::Json::Reader& zn_in) {                         \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZN_JSON_READ_FIELD, __VA_ARGS__))  \
  }

#define ZN_FIELDS_DERIVED(Base, ...)                                            \
  void WriteJson(::ZarnNet::Json::Writer& zn_out) const {                       \
    Base::WriteJson(zn_out);                                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZN_JSON_WRITE_FIELD, __VA_ARGS__)) \
  }                                                                             \
  void ReadJson(const ::ZarnNet::Json::Reader& zn_in) {                         \
    Base::ReadJson(zn_in);                                                      \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZN_JSON_READ_FIELD, __VA_ARGS__))  \
  }

#define ZN_NO_FIELDS()                              \
  void WriteJson(::ZarnNet::Json::Writer&) const {} \
  void ReadJson(const ::ZarnNet::Json::Reader&) {}
