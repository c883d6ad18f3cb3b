/*
 * Issues and checks signed purchase receipts, and finds the key that signs them. Find takes the
 * key from the environment or from a file in the store folder, which it creates when absent;
 * either way the text passes through FromText. IssueReceipt encodes the claims, then appends a MAC
 * over the prefix and the encoded claims. VerifyReceipt takes that apart and reads the claims only
 * after the MAC matches. Both sides need the same key, so replacing it makes receipts issued
 * earlier fail with BadSignature.
 */
#include "platform/purchases/StoreReceipt.h"

#include "platform/signin/SignedText.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace platform::purchases {

namespace {

constexpr std::string_view kPrefix = "glrc1.";

using signedtext::Base64Url;
using signedtext::FromBase64Url;
using signedtext::Trim;

std::string Mac(const StoreKey& key, std::string_view signedPart) {
  return signedtext::HmacSha256(key.bytes(), signedPart);
}

// Reads a whole small file opened without following links; the file must be the owner's only.
engine::Result<std::string> ReadOwnerOnly(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link only as the last part of the path; folders on the way may
  // still be links.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return engine::Failure{"cannot read the store key file " + path + ": " + std::strerror(errno)};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // The checks ask the open descriptor, not the path, so they describe the very file that is read
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return engine::Failure{"the store key file " + path + " is not a regular file"};
  // The mask covers all group and other bits: 0600 and 0400 pass, while 0640 leaves 040 and is
  // refused.
  if ((st.st_mode & 077) != 0)
    return engine::Failure{"the store key file " + path + " may be read by other users (chmod 600 it)"};
  // This only bounds the read, with 64 bytes to spare; FromText applies the exact limit after
  // trimming.
  if (st.st_size > static_cast<off_t>(StoreKey::kMaximumBytes + 64))
    return engine::Failure{"the store key file " + path + " is too large for a key"};
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  // A read may bring fewer bytes than asked or be interrupted by a signal, so it repeats until the
  // size from fstat is filled.
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  return text;
}

// A new random key in a file only the owner may read; false when another process made it first.
engine::Result<bool> CreateKeyFile(const std::string& path) {
  // 32 random bytes become 64 hex digits and a newline; the byte 0xAF, for example, is written as
  // "af".
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return engine::Failure{"no random bytes for the store key"};
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  text += '\n';
  // O_CREAT with O_EXCL lets only one of two racing processes create the file; the other gets
  // EEXIST and Find goes on to read the existing one. Mode 0600 is what ReadOwnerOnly demands.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return engine::Failure{"cannot create the store key file " + path + ": " + std::strerror(errno)};
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // `ok` stands last so that fsync and close run even after a failed write. A short write counts
  // as failed too, and the file is then removed rather than left with part of a key.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    return engine::Failure{"cannot write the store key file " + path};
  }
  return true;
}

}  // namespace

// Length is counted after trimming, and both limits are themselves allowed.
engine::Result<StoreKey> StoreKey::FromText(std::string_view text) {
  const std::string_view key = Trim(text);
  if (key.size() < kMinimumBytes)
    return engine::Failure{"the store key is shorter than " + std::to_string(kMinimumBytes) + " characters"};
  if (key.size() > kMaximumBytes)
    return engine::Failure{"the store key is longer than " + std::to_string(kMaximumBytes) + " characters"};
  return StoreKey(std::string(key));
}

engine::Result<StoreKey> StoreKey::FromFile(const std::string& path) {
  auto text = ReadOwnerOnly(path);
  if (!text) return engine::Failure{text.error()};
  auto key = FromText(*text);
  if (!key) return engine::Failure{key.error() + " (" + path + ")"};
  return key;
}

engine::Result<StoreKey> StoreKey::Find(const std::string& storeDir) {
  // An empty variable counts as unset. One that is set but breaks the length rule is a failure,
  // with no fallback to the file.
  if (const char* text = std::getenv(kEnvironmentVariable); text && *text) {
    auto key = FromText(text);
    if (!key) return engine::Failure{key.error() + " ($" + kEnvironmentVariable + ")"};
    return key;
  }
  if (storeDir.empty()) return engine::Failure{"no store folder for the store key"};
  std::error_code ec;
  // The error is not looked at here: without the folder, creating or opening the key file below
  // fails and reports it.
  std::filesystem::create_directories(storeDir, ec);
  const std::string path = (std::filesystem::path(storeDir) / kFileName).string();
  // symlink_status looks at the link itself, so a dangling link counts as existing: no key is
  // created, and FromFile then refuses the link.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    auto made = CreateKeyFile(path);
    if (!made) return engine::Failure{made.error()};
  }
  return FromFile(path);
}

std::string IssueReceipt(const StoreKey& key, const ReceiptClaims& claims) {
  const nlohmann::ordered_json payload{{"sto", claims.store},       {"tid", claims.transactionId},
                                       {"pid", claims.productId},   {"typ", ToString(claims.type)},
                                       {"pt", claims.purchaseTime}, {"exp", claims.expiryTime}};
  // The MAC is taken over the encoded text, not the JSON, so checking never has to reproduce the
  // same JSON bytes.
  const std::string signedPart = std::string(kPrefix) + Base64Url(payload.dump());
  return signedPart + "." + Base64Url(Mac(key, signedPart));
}

const char* ToString(ReceiptCheck check) {
  switch (check) {
    case ReceiptCheck::Valid:
      return "valid";
    case ReceiptCheck::Malformed:
      return "malformed";
    case ReceiptCheck::BadSignature:
      return "bad signature";
    case ReceiptCheck::WrongProduct:
      return "for another product or transaction";
  }
  return "malformed";
}

ReceiptCheck VerifyReceipt(const StoreKey& key, std::string_view receipt, ReceiptClaims* claims) {
  if (receipt.size() > kMaxReceiptLength || receipt.substr(0, kPrefix.size()) != kPrefix)
    return ReceiptCheck::Malformed;
  // The last dot separates the MAC. In "glrc1.AAAA.BBBB" it is at index 10, and the signed part is
  // "glrc1.AAAA". In "glrc1.AAAA" the last dot is the prefix's own, at index 5, below the prefix
  // length of 6, so the receipt is Malformed.
  const std::size_t dot = receipt.rfind('.');
  if (dot < kPrefix.size()) return ReceiptCheck::Malformed;
  const std::string_view signedPart = receipt.substr(0, dot);
  const auto mac = FromBase64Url(receipt.substr(dot + 1));
  const auto payloadText = FromBase64Url(signedPart.substr(kPrefix.size()));
  if (!mac || !payloadText) return ReceiptCheck::Malformed;
  const std::string expected = Mac(key, signedPart);
  // Sizes are compared first because CRYPTO_memcmp reads the full expected length from both
  // buffers. Its running time does not depend on where the bytes differ.
  if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
    return ReceiptCheck::BadSignature;
  const nlohmann::json j = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!j.is_object()) return ReceiptCheck::Malformed;
  ReceiptClaims c;
  // at() throws on a missing field and get() on a wrong type; both end as Malformed.
  try {
    c.store = j.at("sto").get<std::string>();
    c.transactionId = j.at("tid").get<std::string>();
    c.productId = j.at("pid").get<std::string>();
    auto type = ParseProductType(j.at("typ").get<std::string>());
    if (!type) return ReceiptCheck::Malformed;
    c.type = *type;
    c.purchaseTime = j.at("pt").get<int64_t>();
    c.expiryTime = j.at("exp").get<int64_t>();
  } catch (const nlohmann::json::exception&) {
    return ReceiptCheck::Malformed;
  }
  // Written only on success, so after any other answer the caller's claims are unchanged. Null is
  // allowed when only the verdict matters.
  if (claims) *claims = std::move(c);
  return ReceiptCheck::Valid;
}

// Ties a receipt to the product carrying it: a correctly signed receipt moved to another product
// gives WrongProduct. The claims go into a local first, so the caller's copy stays untouched in
// that case. The product id compared is the full one, not the store-specific one.
ReceiptCheck VerifyReceipt(const StoreKey& key, const Product& product, ReceiptClaims* claims) {
  ReceiptClaims c;
  const ReceiptCheck check = VerifyReceipt(key, product.receipt, &c);
  if (check != ReceiptCheck::Valid) return check;
  if (c.transactionId != product.transactionID || c.productId != product.definition.id ||
      c.type != product.definition.type)
    return ReceiptCheck::WrongProduct;
  if (claims) *claims = std::move(c);
  return ReceiptCheck::Valid;
}

}  // namespace platform::purchases
