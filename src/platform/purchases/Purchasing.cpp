/*
 * Gives the purchase enums their text names, reads two of them back, and picks the purchase
 * service in use. The parsers compare against ToString's own output, so each spelling stands in
 * one place and a match is exact, letter case included.
 */
#include "platform/purchases/Purchasing.h"

#include "platform/PlatformObjects.h"
#include "platform/purchases/LocalStore.h"

namespace platform::purchases {

const char* ToString(ProductType type) {
  switch (type) {
    case ProductType::Consumable:
      return "Consumable";
    case ProductType::NonConsumable:
      return "NonConsumable";
    case ProductType::Subscription:
      return "Subscription";
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return "Consumable";
}

std::optional<ProductType> ParseProductType(std::string_view text) {
  // The candidates are listed by hand: a new type needs an entry here as well as a case in
  // ToString, or its name will not parse. "consumable" in lower case gives nullopt.
  for (ProductType t : {ProductType::Consumable, ProductType::NonConsumable, ProductType::Subscription})
    if (text == ToString(t)) return t;
  return std::nullopt;
}

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  return "PurchasingUnavailable";
}

std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view text) {
  // This list too must grow with the enum; a reason left out of it could be printed but not read
  // back.
  for (InitializationFailureReason r :
       {InitializationFailureReason::PurchasingUnavailable, InitializationFailureReason::NoProductsAvailable,
        InitializationFailureReason::AppNotKnown})
    if (text == ToString(r)) return r;
  return std::nullopt;
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      // Leaves the switch to share the final return with values outside the enum.
      break;
  }
  return "Unknown";
}

const char* ToString(PurchaseProcessingResult result) {
  return result == PurchaseProcessingResult::Complete ? "Complete" : "Pending";
}

// The lambda is the maker of the default service. The caller gets a reference and no ownership.
InAppPurchasing& InAppPurchasing::Current() {
  return PlatformEntry(&PlatformObjects::purchasing, [] { return std::make_shared<LocalStore>(); });
}

}  // namespace platform::purchases
