/*
 * Holds the out-of-line parts of the record JSON: a deep-copying heap holder for one JSON object,
 * and the base64 text used for byte-array fields.
 */
#include "net/Json.h"

#include <memory>

#include <openssl/evp.h>

namespace ZarnNet::Json {

Object::Object() : value_(std::make_unique<Reader>(Reader::object())) {}
// Copying through operator* lets a moved-from source, whose pointer is empty, copy as null.
Object::Object(const Object& other) : value_(std::make_unique<Reader>(*other)) {}
Object::Object(Object&& other) noexcept = default;
Object::~Object() = default;

Object& Object::operator=(const Object& other) {
  if (this != &other) value_ = std::make_unique<Reader>(*other);
  return *this;
}
Object& Object::operator=(Object&& other) noexcept = default;

Reader& Object::operator*() {
  if (!value_) value_ = std::make_unique<Reader>();
  return *value_;
}

const Reader& Object::operator*() const {
  // A const access cannot allocate, so empty holders share this one null value.
  static const Reader null;
  return value_ ? *value_ : null;
}

std::string Base64Encode(const Bytes& bytes) {
  if (bytes.empty()) return {};
  // Four characters per started group of three bytes: 4 bytes give 4 * (6 / 3) = 8. The
  // terminating zero EVP_EncodeBlock adds lands on the string's own.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes Base64Decode(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() % 4 != 0) throw ReadError("Invalid base64 text");
  Bytes out(3 * (text.size() / 4));
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw ReadError("Invalid base64 text");
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding bytes as data.
  if (text.size() >= 1 && text[text.size() - 1] == '=') --size;
  // "TQ==" decodes to n = 3, and the two checks cut it to 1.
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

}  // namespace ZarnNet::Json
