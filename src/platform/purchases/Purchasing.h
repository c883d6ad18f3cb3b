#pragma once
// The in-app purchase service as the game's purchase flow sees it: initialised with the
// application's product catalogue and a listener; it reports the products with their
// availability and localised prices, starts purchases, delivers paid purchases to the listener
// (which answers Complete or Pending), takes confirmations of pending ones later, and reports
// failures with reasons. Two store roads: the default one tells deferred payments and delivers
// every owned purchase again at each initialisation; the Apple one restores transactions on
// request. Every answer comes on the main thread from Poll, never inside the call that caused it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::purchases {

enum class ProductType { Consumable, NonConsumable, Subscription };
// "Consumable", "NonConsumable", "Subscription".
const char* ToString(ProductType type);
std::optional<ProductType> ParseProductType(std::string_view text);

// A product the service is initialised with.
struct ProductDefinition {
  std::string id;  // the full product id of the catalogue
  // Its id at the store in use: the store sets it from storeIds, else it is the id.
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
  // Ids at particular stores ("apple", "google") where the catalogue lists any.
  std::map<std::string, std::string> storeIds;
};

struct ProductMetadata {
  std::string localizedPriceString;  // as the store prints it, "$0.99"
  double localizedPrice = 0;         // the same price as a number
  std::string isoCurrencyCode;       // "USD"
};

struct Product {
  ProductDefinition definition;
  bool availableToPurchase = false;
  ProductMetadata metadata;
  // Set on a delivered purchase: the store's transaction and its signed receipt (StoreReceipt.h).
  std::string transactionID;
  std::string receipt;
  bool hasReceipt() const { return !receipt.empty(); }
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* ToString(InitializationFailureReason reason);
std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view text);

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
const char* ToString(PurchaseFailureReason reason);

struct PurchaseFailureDescription {
  std::string productId;  // store-specific id
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;  // may be empty
};

enum class PurchaseProcessingResult { Complete, Pending };
const char* ToString(PurchaseProcessingResult result);

struct PurchaseEvent {
  Product purchasedProduct;
};

// What the game sells through, handed over once initialised. Valid as long as the service.
class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual std::vector<Product> products() const = 0;
  // By full or store-specific id; none when the store does not list it.
  virtual std::optional<Product> WithID(std::string_view id) const = 0;
  // Starts a purchase; its outcome comes as ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(const Product& product) = 0;
  // Finishes a purchase the listener answered Pending for (by its transaction).
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// The store-specific parts.
class StoreExtensions {
 public:
  virtual ~StoreExtensions() = default;
  // The Apple road: owned purchases come again only through RestoreTransactions.
  virtual bool isApple() const = 0;
  // Apple road: delivers the owned purchases again through ProcessPurchase, then done(true), or
  // done(false, why). On the other road done(false, ...) at once.
  virtual void RestoreTransactions(std::function<void(bool ok, const std::string& message)> done) = 0;
  // Default road: told the product of each purchase whose payment the store deferred.
  virtual void SetDeferredPurchaseListener(std::function<void(const Product&)> listener) = 0;
  // Default road: the delivered purchase waits for a deferred payment (not paid yet).
  virtual bool IsPurchasedProductDeferred(const Product& product) const = 0;
};

// The game's side; every call on the main thread, from the service's Poll.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                             std::shared_ptr<StoreExtensions> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
  // Complete finishes the purchase (for a consumable: used up); Pending keeps it delivered
  // again at each initialisation until ConfirmPendingPurchase.
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& failure) = 0;
};

class InAppPurchasing {
 public:
  virtual ~InAppPurchasing() = default;
  // Starts (or starts again) initialising with these products; the listener is held weakly and
  // hears the outcome from a later Poll. A new initialisation replaces the earlier listener.
  virtual void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) = 0;
  // Delivers the answers that are due (once a frame).
  virtual void Poll() = 0;

  // The one in use: PlatformObjects.purchasing, the local store unless a test put another in.
  static InAppPurchasing& Current();
};

}  // namespace platform::purchases
