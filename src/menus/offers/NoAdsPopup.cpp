/*
 * Builds a small purchase popup and runs its buy button. Build lays out the panel and wires the
 * two buttons, Init stores the offer and fills the purchase button, and OnClickBuy checks the
 * offer before starting a billing purchase. The popup closes as soon as the purchase has started,
 * so the result is handled by callbacks that do not use it.
 */
#include "menus/offers/NoAdsPopup.h"

#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "progression/economy/PurchaseFailureAlert.h"
#include "progression/economy/Purchases.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "userdata/Analytics.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<NoAdsPopup>("NoAdsPopup", {1000, 560});
  NoAdsPopup* popup = built.popup;
  LocalizeLabel(*L::Title(*built.panel, 90, {920, 120}, {.fontSize = 56, .bold = true}), "Popup/NoAdsPopup/Title");
  LocalizeLabel(
      *widgets::Label(*widgets::Box(*built.panel, {.name = "Description", .position = {0, 20}, .size = {900, 160}}),
                      {.fontSize = 38}),
      "Popup/NoAdsPopup/Description");
  engine::RectTransform* row =
      widgets::Box(*built.panel, {.name = "Buy", .anchor = {0.5f, 0}, .position = {160, 90}, .size = {320, 110}});
  popup->purchaseButton = PurchaseButton::Make(*row);
  // The regular button is optional on a purchase button, so the listener is attached only when
  // there is one.
  if (popup->purchaseButton->regularOfferButton)
    popup->purchaseButton->regularOfferButton->onClick.AddListener([popup] { popup->OnClickBuy(); });
  L::Button(*built.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {-200, 90}, .size = {300, 110}},
            LocalizationManager::GetTranslation("General/Cancel"))
      ->onClick.AddListener([popup] { popup->OnClickBack(); });
  return built.root;
}

}  // namespace

void NoAdsPopup::Init(const std::shared_ptr<StoreOffer>& offer) {
  // A null offer is stored as well; the button then keeps its content and OnClickBuy does nothing.
  storeOffer = offer;
  if (purchaseButton && offer) purchaseButton->Init(*offer);
}

void NoAdsPopup::OnClickBuy() {
  if (!storeOffer) return;
  // Logged before the checks below, so attempts that end in an error count as clicks too.
  Analytics::EventOnClick(kScreen, "buy", storeOffer->rewardKey);
  // Some offers depend on the server's clock. This exit leaves the popup open, so the player can
  // try again once connected.
  if (storeOffer->needServerTime && !ZarnothUtils::TimeUtil::hasServerTime()) {
    if (auto* error = Popup<GenericErrorPopup>::Open())
      error->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/NoConnection"),
                  LocalizationManager::GetTranslation("Popup/GenericErrorPopup/CheckConnection"), {});
    return;
  }
  const ZarnothUtils::Decimal dollars = storeOffer->price.csvDollarPrice;
  // An offer that is not IAP and has no dollar price has nothing to bill, so the popup just
  // closes. An IAP offer with a price of zero still goes on to the product lookup.
  if (storeOffer->offerType != OfferType::IAP && !(dollars > ZarnothUtils::Decimal{})) {
    Close();
    return;
  }
  const auto product = Purchases::GetProduct(storeOffer->productName);
  // The instance is tested for before it is used. An unknown product, no billing service and one
  // not yet initialised all lead to the same no-internet alert.
  if (product && Purchases::hasInstance() && Purchases::instance()->isInitialized()) {
    auto buy = Purchases::Buy(*product, dollars, Analytics::GetSourceString(kSource));
    if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open()) spinner->Init("Loading Item...", buy);
    // The handlers take their own shared reference to the offer, because Close below runs while
    // the purchase may still be pending. The purchase count goes up only on success.
    auto offer = storeOffer;
    buy.Then([offer] {
         Audio::PlaySound("UI_shop_purchase");
         Popup<StorePurchaseConfirmationRemoveAds>::Open();
         offer->purchaseAmount += 1;
       })
        .Fail([](const Tessolt::Value& failure) { PurchaseFailureAlert::ShowPopup(failure); });
  } else {
    AlertPopup::ShowNonLocalized(DialogType::Ok, LocalizationManager::GetTranslation("Menus/Store/NoInternetTitle"),
                                 LocalizationManager::GetTranslation("Menus/Store/NoInternetAndroid"),
                                 LocalizationManager::GetTranslation("General/OK"), "", 30);
  }
  Close();
}

void NoAdsPopup::RegisterTemplate() { UIResources::RegisterPopup<NoAdsPopup>(&Build); }
