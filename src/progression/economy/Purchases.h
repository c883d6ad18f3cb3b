#pragma once
// The game's one gateway to the platform's in-app purchase service: it initialises the service
// with the shipped product catalogue, buys one product at a time (the outcome a promise), applies
// every purchase the service delivers exactly once (at once, after start-up, after a deferred
// payment, or restored) and restores earlier purchases on request.
//
// A purchase promise resolves when the purchase is complete. It is rejected with a text for the
// local refusals, with a `Purchases::Result` (Pending, Failed) or with the service's
// `platform::purchases::PurchaseFailureReason`; `PurchaseFailureAlert::ShowPopup` explains the
// rejection to the player.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/math/Decimal.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"
#include "platform/purchases/Purchasing.h"
#include "progression/economy/PurchaseKeys.h"

class Purchases : public ZarnothUtils::SceneSingleton<Purchases> {
 public:
  enum class Result : int32_t { Complete = 0, Pending = 1, Failed = 2 };
  using Product = platform::purchases::Product;
  using PurchaseEvent = platform::purchases::PurchaseEvent;

  // The sale tag in force, appended to a pass product on sale.
  static constexpr const char* activeSaleTag = ".sale";
  static constexpr int64_t kTimeBetweenAutomaticReInitsSeconds = 5 * 60;

  // --- the key conversions (PurchaseKeys.cpp) ---
  // The build's product-id prefix ("com.zarnoth.glimra.").
  static std::string ProductPrefix();
  // "medal.0" -> "com.zarnoth.glimra.medal.0.a" (the remote variant, then the remote override).
  static std::string FullProductKey(std::string_view key);
  // Any form -> the short key; a subscription on sale gives the subscription's key.
  static std::string ShortProductKey(std::string_view key);

  // --- state ---
  std::shared_ptr<platform::purchases::StoreController> controller;
  std::shared_ptr<platform::purchases::StoreExtensions> extensions;
  std::vector<platform::purchases::ProductDefinition> builder;
  bool isInitializeFailed = false;
  bool isInitializing = false;
  // Purchases delivered now are restores rather than new purchases.
  bool isRestoringPurchases = false;
  std::optional<platform::purchases::InitializationFailureReason> initializationFailureReason;
  ZarnothUtils::DateTime lastReInitTime = ZarnothUtils::DateTime::MinValue();
  bool willReInitialize = false;
  std::vector<PurchaseEvent> pendingPurchases;
  std::optional<Product> productInPurchase;
  ZarnothUtils::Decimal csvDollarPrice;
  std::string source;
  // The store reported a deferred payment (default road).
  bool isGoogleDeferredPurchase = false;
  std::optional<Product> googleDeferredPurchaseProduct;

  bool isInitialized() const { return controller && extensions; }
  // Initialised, not initialising and more than five minutes of server time since the last
  // (re-)initialisation.
  bool canReInitialize() const;

  void InitializePurchasing();
  void ReInitializePurchasing();

  Tessolt::Promise<> BuyProduct(const std::string& key, ZarnothUtils::Decimal tableDollarPrice,
                                const std::string& analyticsSource);
  Tessolt::Promise<> BuyProduct(const Product& product, ZarnothUtils::Decimal tableDollarPrice,
                                const std::string& analyticsSource);
  static Tessolt::Promise<> Buy(const Product& product, ZarnothUtils::Decimal tableDollarPrice,
                                const std::string& analyticsSource);
  Tessolt::Promise<> RestorePurchases();

  // By short or full key; none (logged) when the service lacks it or is not initialised.
  std::optional<Product> GetProductWithId(std::string_view key) const;
  static std::optional<Product> GetProduct(std::string_view key);
  bool HasProductWithId(std::string_view key) const;
  // The b variant of a product, else the product itself.
  std::optional<Product> GetDiscountProductWithId(std::string_view key) const;
  static std::optional<Product> GetDiscountProduct(std::string_view key);
  // The on-sale form of a subscription product.
  std::optional<Product> GetDiscountSubscriptionProductWithId(std::string_view key) const;
  static std::optional<Product> GetDiscountSubscriptionProduct(std::string_view key);

  // The start-up event of the initialisation's outcome, once analytics runs; nothing while it
  // is still initialising.
  void LogAnalyticsInitPurchasesStatus() const;

  // The listener's calls (the service's, on the main thread).
  void OnInitialized(std::shared_ptr<platform::purchases::StoreController> controller,
                     std::shared_ptr<platform::purchases::StoreExtensions> extensions);
  void OnInitializeFailed(platform::purchases::InitializationFailureReason reason, const std::string& message);
  platform::purchases::PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase);
  void OnPurchaseFailed(const Product& product, const platform::purchases::PurchaseFailureDescription& failure);

  // The receipt is the store's own, for this product and transaction.
  static bool ReceiptIsValid(const Product& product);
  // Default road: the store deferred this purchase's payment.
  bool IsGooglePurchasedProductDeferred(const Product& product) const;

 protected:
  void Init() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  class Listener;
  // Settles the purchase in progress (when it is for this product).
  void BuyProductDone(const Product& product, Result result,
                      std::optional<platform::purchases::PurchaseFailureReason> reason = std::nullopt);
  void ProcessPendingPurchases();
  void FinishWaitingRestore(bool ok);

  std::shared_ptr<Listener> listener_;
  std::optional<Tessolt::Deferred<>> promise_;
  std::optional<Tessolt::Deferred<>> onRestoreGooglePurchases_;
  // The purchase asked for this frame, started at its end.
  std::optional<Product> startAtEndOfFrame_;
};
