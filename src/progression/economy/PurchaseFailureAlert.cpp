/*
 * Maps the rejection value of a purchase promise to an alert by the type it holds. A
 * Purchases::Result is tried first, then a store failure reason; a value of another type, such as
 * the texts BuyProduct rejects with, shows nothing.
 */
#include "progression/economy/PurchaseFailureAlert.h"

#include <any>
#include <string>

#include "foundation/localization/LocalizationManager.h"
#include "platform/purchases/Purchasing.h"
#include "progression/economy/Purchases.h"
#include "ui/framework/StandardPopups.h"

namespace {

using Reason = platform::purchases::PurchaseFailureReason;

constexpr int32_t kLargestFontSize = 30;

// The message term of a reason's alert; empty for a reason that shows none.
const char* MessageTerm(Reason reason) {
  // There are three kinds of answer, and ShowPopup treats them differently: a term is translated
  // and shown, an empty text means silence, and null, reached for a value outside the listed
  // reasons, brings up the fixed English message.
  switch (reason) {
    case Reason::PurchasingUnavailable:
      return "Popup/PurchaseFailed/PurchasingUnavailable";
    case Reason::ExistingPurchasePending:
      return "Popup/PurchaseFailed/ExistingPurchasePending";
    case Reason::ProductUnavailable:
      return "Popup/PurchaseFailed/ProductUnavailable";
    case Reason::SignatureInvalid:
      return "Popup/PurchaseFailed/SignatureInvalid";
    case Reason::UserCancelled:
      return "";
    case Reason::PaymentDeclined:
      return "Popup/PurchaseFailed/PaymentDeclined";
    case Reason::DuplicateTransaction:
      return "Popup/PurchaseFailed/DuplicateTransaction";
    case Reason::Unknown:
      return "Menus/Store/NoInternetAndroid";
  }
  return nullptr;
}

}  // namespace

void PurchaseFailureAlert::ShowPopup(const Tessolt::Value& rejection) {
  // The pointer form of any_cast gives null on a type mismatch where the reference form would
  // throw, which lets the types be tried in turn. BuyProductDone rejects with a Result when it has
  // no store reason to pass on: Pending for a purchase that may still complete, Failed for one
  // whose product id gives no item.
  if (const auto* result = std::any_cast<Purchases::Result>(&rejection)) {
    if (*result == Purchases::Result::Pending)
      AlertPopup::Show(DialogType::Ok, "Popup/PurchasePending/PendingTitle", "Popup/PurchasePending/Pending",
                       std::nullopt);
    else
      AlertPopup::Show(DialogType::Ok, "Popup/PurchasePending/UnknownTitle", "Popup/PurchasePending/Unknown",
                       std::nullopt);
    return;
  }
  const auto* reason = std::any_cast<Reason>(&rejection);
  if (!reason) return;
  const char* term = MessageTerm(*reason);
  if (!term) {
    AlertPopup::ShowNonLocalized(
        "The purchase failed for an unknown reason. Please check your connection and try again.");
    return;
  }
  // This test must come after the null test, as it reads the first character of the term.
  if (*term == '\0') return;
  AlertPopup::ShowNonLocalized(DialogType::Ok, LocalizationManager::GetTranslation("Popup/PurchaseFailed/Title"),
                               LocalizationManager::GetTranslation(term), "", "", kLargestFontSize);
}
