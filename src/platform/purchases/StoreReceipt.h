#pragma once
// Receipts of the local store: what it says about one paid transaction, signed with HMAC-SHA256
// under the store's key, so the game can tell a receipt the store issued from one made up.
// Text form: "glrc1." + base64url(JSON {"sto","tid","pid","typ","pt","exp"}) + "." +
// base64url(MAC of what precedes).
//
// The key is a setting: $GLIMRA_STORE_KEY, else "store.key" in the store's folder, which the
// store makes (random, owner-only) when it is missing and refuses when others may read it.
// The game checks receipts against the same key on the device; a real store's receipts need a
// check by the game's backend instead.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "platform/purchases/Purchasing.h"

namespace platform::purchases {

class StoreKey {
 public:
  static constexpr std::size_t kMinimumBytes = 32;
  static constexpr std::size_t kMaximumBytes = 4096;
  static constexpr const char* kEnvironmentVariable = "GLIMRA_STORE_KEY";
  static constexpr const char* kFileName = "store.key";

  static engine::Result<StoreKey> FromText(std::string_view text);
  // A regular file only its owner may read.
  static engine::Result<StoreKey> FromFile(const std::string& path);
  // The setting: the environment variable, else the key file in the store's folder, made when
  // missing.
  static engine::Result<StoreKey> Find(const std::string& storeDir);

  const std::string& bytes() const { return bytes_; }

 private:
  explicit StoreKey(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

struct ReceiptClaims {
  std::string store;  // "local" or "apple"
  std::string transactionId;
  std::string productId;  // full product id
  ProductType type = ProductType::Consumable;
  int64_t purchaseTime = 0;  // ms since 1970 UTC
  int64_t expiryTime = 0;    // subscriptions: end of the paid period, ms since 1970 UTC; else 0
};

inline constexpr std::size_t kMaxReceiptLength = 4096;

std::string IssueReceipt(const StoreKey& key, const ReceiptClaims& claims);

enum class ReceiptCheck { Valid, Malformed, BadSignature, WrongProduct };
const char* ToString(ReceiptCheck check);

// Checks the signature, then that the receipt is for this product's id and transaction.
ReceiptCheck VerifyReceipt(const StoreKey& key, const Product& product, ReceiptClaims* claims = nullptr);
// Only the signature and form.
ReceiptCheck VerifyReceipt(const StoreKey& key, std::string_view receipt, ReceiptClaims* claims = nullptr);

}  // namespace platform::purchases
