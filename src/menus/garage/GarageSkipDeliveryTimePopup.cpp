/*
 * Offers to end a delivery wait for a price or through an ad. RegisterTemplate hands Build to the
 * popup registry, Build wires the buttons, and Initialize must then supply the price and callbacks
 * before a click can do anything useful. The popup checks that the wallet can pay but takes no
 * money itself; that is left to the buy callback. Pro-pass state is asked for afresh each time, so
 * it governs both the label and the check.
 */
#include "menus/garage/GarageSkipDeliveryTimePopup.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageFace.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/framework/UIResources.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/Teams.h"
#include "userdata/Wallet.h"

namespace {

// A store section that is not loaded counts as no pass. Expiry is judged by server time, not the
// device clock.
bool ProPassHeld() {
  const auto& store = PlayerData().storeInfo;
  return store.isLoaded && store.data.HasActiveProPass(ZarnothUtils::TimeUtil::serverTime());
}

void PlaySound(const char* name) {
  if (Audio::hasInstance()) Audio::PlaySound(name);
}

engine::Handle<engine::GameObject> Build() {
  namespace L = PopupLayout;
  auto root = L::Root("GarageSkipDeliveryTimePopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<GarageSkipDeliveryTimePopup>();
  popup->useAnimator = false;
  // The interface atlas's panel, tinted dark under the white texts, opaque over the menu.
  engine::RectTransform* panel = widgets::Box(root->transform(), {.name = "Panel", .size = {1000, 600}});
  widgets::Panel(*panel, {.color = kGaragePopupTint, .raycastTarget = true});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {900, 110}}),
      {.fontSize = 52, .bold = true, .term = GarageSkipDeliveryTimePopup::kTitleTerm});
  GarageSkipDeliveryTimePopup* p = popup;
  GarageFace(*panel, {.name = "HardButton", .position = {-250, 10}, .size = {380, 130}}, "button_primary", "")
      ->onClick.AddListener([p] { p->OnClickBuySkip(); });
  // The button's own label is empty. The price is a separate text at the same position, kept in
  // priceLabel so that Initialize can write it.
  popup->priceLabel = widgets::Label(
      *widgets::Box(*panel, {.name = "HardPrice", .position = {-250, 10}, .size = {360, 110}}), {.fontSize = 44});
  GarageFace(*panel, {.name = "WatchAdButton", .position = {250, 10}, .size = {380, 130}}, "button_secondary",
             LocalizationManager::GetTranslation("Popup/GarageSkipDeliveryTimePopup/WatchAd"))
      ->onClick.AddListener([p] { p->OnClickWatchAdToSkip(); });
  GarageFace(*panel, {.name = "NoButton", .anchor = {0.5f, 0}, .position = {0, 100}, .size = {320, 110}},
             "button_secondary", LocalizationManager::GetTranslation("Popup/GarageSkipDeliveryTimePopup/No"))
      ->onClick.AddListener([p] { p->OnClickNo(); });
  return root;
}

}  // namespace

// Pass holders get a default Price, while skipCost keeps the real one.
Price GarageSkipDeliveryTimePopup::shownPrice() const { return ProPassHeld() ? Price() : skipCost; }

void GarageSkipDeliveryTimePopup::Initialize(const Price& cost, std::function<void()> watched,
                                             std::function<void()> buy) {
  onWatchedAd = std::move(watched);
  // This must be set before the label is written, since shownPrice reads it.
  skipCost = cost;
  OnBuySkipDelivery = std::move(buy);
  if (priceLabel) priceLabel->SetText(shownPrice().ToStringWithSprites());
}

void GarageSkipDeliveryTimePopup::OnClickBuySkip() {
  // On a shortage the popup stays open with its callback intact, so the player can try again after
  // getting currency.
  if (!ProPassHeld() && !PlayerData().wallet().CanAfford(skipCost)) {
    PlaySound("UI_garage_select");
    if (ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open()) popup->InitGetCurrencyOffer(skipCost);
    return;
  }
  PlaySound(GarageBikePartUpgradePanel::kPurchaseSound);
  // The callback is moved to a local because Close may end this object's life. Clearing the member
  // makes a second click run nothing, as a moved-from function has no guaranteed state.
  auto buy = std::move(OnBuySkipDelivery);
  OnBuySkipDelivery = nullptr;
  Close();
  if (buy) buy();
}

void GarageSkipDeliveryTimePopup::OnClickWatchAdToSkip() {
  StandinPopupCalls::Add(std::string("WatchAdRewards.WatchVideo ") + GarageBikePartUpgradePanel::kAdPlacement +
                         " pool");
  Close();
}

// Build is local to this file, so this registration is what makes the popup available elsewhere
// and has to come before its first use.
void GarageSkipDeliveryTimePopup::RegisterTemplate() {
  UIResources::RegisterPopup<GarageSkipDeliveryTimePopup>(&Build);
}
