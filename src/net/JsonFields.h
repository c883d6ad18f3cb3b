#pragma once
// The wire records' side of their JSON, naming the JSON types only: field lists, enumeration
// names, the read error and base64. A record header says ZN_FIELDS(a, b, c), which declares
// WriteJson and ReadJson; their bodies are compiled once, beside the header, by
// ZN_RECORD_JSON(Record) in a file that includes net/Json.h (the reader and writer).
// A record without its ZN_RECORD_JSON fails at the link with "undefined reference to
// Record::WriteJson".

#include <cctype>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// A JSON object as read, on the heap, so a record can hold one while its header names the JSON
// type only (net/Json.cpp). It starts as an empty object; copies are deep. A moved-from holder
// reads as null, as a moved-from JSON value does.
class Object {
 public:
  Object();
  Object(const Object& other);
  Object(Object&& other) noexcept;
  ~Object();
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;

  Reader& operator*();
  const Reader& operator*() const;
  Reader* operator->() { return &**this; }
  const Reader* operator->() const { return &**this; }

 private:
  std::unique_ptr<Reader> value_;
};

// One field by its exact name (net/Json.h defines them).
template <typename T>
void ReadField(const Reader& obj, std::string_view key, T& out);
template <typename T>
void WriteField(Writer& obj, std::string_view key, const T& value);

}  // namespace ZarnNet::Json

// ZN_JSON_FOR_EACH(m, a, b, c) -> m(a) m(b) m(c), for up to 64 arguments.
#define ZN_JSON_PARENS ()
#define ZN_JSON_EXPAND(...) ZN_JSON_EXPAND3(ZN_JSON_EXPAND3(ZN_JSON_EXPAND3(ZN_JSON_EXPAND3(__VA_ARGS__))))
#define ZN_JSON_EXPAND3(...) ZN_JSON_EXPAND2(ZN_JSON_EXPAND2(ZN_JSON_EXPAND2(ZN_JSON_EXPAND2(__VA_ARGS__))))
#define ZN_JSON_EXPAND2(...) ZN_JSON_EXPAND1(ZN_JSON_EXPAND1(ZN_JSON_EXPAND1(ZN_JSON_EXPAND1(__VA_ARGS__))))
#define ZN_JSON_EXPAND1(...) __VA_ARGS__
#define ZN_JSON_FOR_EACH(macro, ...) __VA_OPT__(ZN_JSON_EXPAND(ZN_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ZN_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ZN_JSON_FOR_EACH_AGAIN ZN_JSON_PARENS(macro, __VA_ARGS__))
#define ZN_JSON_FOR_EACH_AGAIN() ZN_JSON_FOR_EACH_STEP

#define ZN_JSON_WRITE_FIELD(f) ::ZarnNet::Json::WriteField(zn_out, #f, this->f);
#define ZN_JSON_READ_FIELD(f) ::ZarnNet::Json::ReadField(zn_in, #f, this->f);

// Field lists of wire records. ZN_FIELDS(a, b, c) in a record without a base;
// ZN_FIELDS_DERIVED(Base, a, b) after the base's fields; ZN_NO_FIELDS() for a record without
// fields. The field list is a template, so nothing of it is compiled until ZN_RECORD_JSON.
#define ZN_FIELDS(...)                                   \
  void WriteJson(::ZarnNet::Json::Writer& zn_out) const; \
  void ReadJson(const ::ZarnNet::Json::Reader& zn_in);   \
  template <typename ZnWriter>                           \
  void ZnWriteFields(ZnWriter& zn_out) const {           \
    ZN_JSON_FOR_EACH(ZN_JSON_WRITE_FIELD, __VA_ARGS__)   \
  }                                                      \
  template <typename ZnReader>                           \
  void ZnReadFields(const ZnReader& zn_in) {             \
    ZN_JSON_FOR_EACH(ZN_JSON_READ_FIELD, __VA_ARGS__)    \
  }

#define ZN_FIELDS_DERIVED(Base, ...)                     \
  void WriteJson(::ZarnNet::Json::Writer& zn_out) const; \
  void ReadJson(const ::ZarnNet::Json::Reader& zn_in);   \
  template <typename ZnWriter>                           \
  void ZnWriteFields(ZnWriter& zn_out) const {           \
    Base::WriteJson(zn_out);                             \
    ZN_JSON_FOR_EACH(ZN_JSON_WRITE_FIELD, __VA_ARGS__)   \
  }                                                      \
  template <typename ZnReader>                           \
  void ZnReadFields(const ZnReader& zn_in) {             \
    Base::ReadJson(zn_in);                               \
    ZN_JSON_FOR_EACH(ZN_JSON_READ_FIELD, __VA_ARGS__)    \
  }

#define ZN_NO_FIELDS()                              \
  void WriteJson(::ZarnNet::Json::Writer&) const {} \
  void ReadJson(const ::ZarnNet::Json::Reader&) {}
