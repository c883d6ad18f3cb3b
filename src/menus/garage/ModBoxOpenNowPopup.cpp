/*
 * Asks how a chest should be opened early and reports the answer through a callback. Show opens
 * the popup, Init fixes the chest, the price and the callback, and Update keeps the advert button
 * and its timer current. Paying and watching an advert both end in Finish with COMPLETED, and
 * cancelling ends there with ABORTED. The popup does not open the chest itself; that is left to
 * the callback.
 */
#include "menus/garage/ModBoxOpenNowPopup.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/ModBoxCard.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/ModsUserData.h"

namespace {

using ZarnothUtils::TimeSpan;

// Puts the values in place of {0}, {1} and so on, wherever they occur: "{0}m {1}s" with 5 and 7
// gives "5m 7s". The search starts over after each replacement and still ends, because the
// inserted digits cannot form a key.
std::string Format(std::string text, std::initializer_list<int64_t> values) {
  int i = 0;
  for (int64_t v : values) {
    const std::string key = "{" + std::to_string(i++) + "}";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
      text.replace(at, key.size(), std::to_string(v));
  }
  return text;
}

engine::Handle<engine::GameObject> Build() {
  namespace L = PopupLayout;
  auto root = L::Root("ModBoxOpenNowPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<ModBoxOpenNowPopup>();
  popup->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {1100, 760});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1000, 100}}),
      {.fontSize = 52, .bold = true, .term = "Popup/ModBoxOpenNowPopup/Title"});
  engine::RectTransform* chest = widgets::Box(*panel, {.name = "Chest", .position = {0, 90}, .size = {260, 260}});
  popup->chestImage = chest->gameObject().AddComponent<engine::RawImage>();
  popup->chestImage->raycastTarget = false;
  popup->chestImage->SetEnabled(false);  // drawn once a chest's picture is given
  ModBoxOpenNowPopup* p = popup;

  // The label starts empty because the price depends on the chest; Init fills it in.
  engine::Button* pay = L::Button(*panel, {.name = "PayToOpenButton", .position = {260, -150}, .size = {420, 140}}, "",
                                  &popup->payToOpenLabel);
  pay->onClick.AddListener([p] { p->OnClickPayToOpen(); });

  engine::RectTransform* ad =
      widgets::Box(*panel, {.name = "AdButtonState", .position = {-260, -150}, .size = {420, 140}});
  popup->adButton = &ad->gameObject();
  popup->adButtonState = ad->gameObject().AddComponent<UIDeck>();
  popup->adButtonState->defaultState = "enabled";
  // The two children carry the names of the deck states that RefreshAdButton sets, so keep them in
  // step. The first holds the button, the second a grey panel with the waiting time.
  engine::RectTransform* enabled = widgets::Box(*ad, {.name = "enabled", .stretch = widgets::Insets{}});
  L::Button(*enabled, {.name = "WatchAdButton", .stretch = widgets::Insets{}},
            LocalizationManager::GetTranslation("Popup/ModBoxOpenNowPopup/WatchAd"))
      ->onClick.AddListener([p] { p->OnClickWatchAd(); });
  engine::RectTransform* disabled =
      widgets::Box(*ad, {.name = "disabled", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*disabled, {.sprite = "button_secondary", .color = {0.3f, 0.3f, 0.3f, 1}});
  popup->adTimerLabel = widgets::Label(*disabled, {.fontSize = 40, .bold = true});

  L::Button(*panel, {.name = "CancelButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {320, 100}},
            LocalizationManager::GetTranslation("Popup/ModBoxOpenNowPopup/Cancel"))
      ->onClick.AddListener([p] { p->OnClickCancel(); });
  return root;
}

}  // namespace

std::string ModBoxOpenNowPopup::TimeStringToNextAd(TimeSpan span) {
  // Past the advert's time the wait is over, never a negative count.
  if (span.ticks < 0) span = TimeSpan();
  // The format depends on whole minutes: 3 h 5 min is 185 and gives "3h 5m", 12 min 40 s gives
  // "12m" without the seconds, 5 min 7 s gives "5m 7s" and 45 s gives "45s". Hours come from
  // TotalHours, so a wait of 25 hours reads as 25h.
  const int64_t m = static_cast<int64_t>(std::floor(span.TotalMinutes()));
  if (m > 59) return Format("{0}h {1}m", {static_cast<int64_t>(span.TotalHours()), span.Minutes()});
  if (m > 9) return Format("{0}m", {m});
  if (m < 1) return Format("{0}s", {span.Seconds()});
  return Format("{0}m {1}s", {m, span.Seconds()});
}

// Returns null when no popup could be opened, and the callback is then dropped without being
// called.
ModBoxOpenNowPopup* ModBoxOpenNowPopup::Show(const std::shared_ptr<ModChestInstance>& modChest,
                                             std::function<void(PopupResult)> callback) {
  ModBoxOpenNowPopup* popup = Popup<ModBoxOpenNowPopup>::Open();
  if (popup) popup->Init(modChest, std::move(callback));
  return popup;
}

void ModBoxOpenNowPopup::Init(const std::shared_ptr<ModChestInstance>& modChest,
                              std::function<void(PopupResult)> callback) {
  chest = modChest;
  onComplete = std::move(callback);
  // Taken once, so the amount on the button is the amount OnClickPayToOpen charges, even if the
  // chest's cost has changed in the meantime.
  unlockCost = chest ? ModChestRules::GetGoldCostToUnlock(chest) : 0;
  if (payToOpenLabel) payToOpenLabel->SetText(ModItems().GetLocalizedPayToUnlockAccept(unlockCost));
  if (chestImage) {
    chestImage->texture = chest ? ChestSpriteList().GetReadySprite(chest->ID) : nullptr;
    chestImage->SetEnabled(chestImage->texture != nullptr);
  }
  RefreshAdButton();
}

// The advert choice exists only while the chest's countdown runs. For a chest that has not been
// started, the popup offers just paying or cancelling.
void ModBoxOpenNowPopup::RefreshAdButton() {
  const bool shown = chest && ModChestRules::isBeingUnlocked(chest);
  if (adButton) adButton->SetActive(shown);
  if (shown && adButtonState) adButtonState->SetState(ModItems().CanWatchAdToOpenChest() ? "enabled" : "disabled");
}

std::string ModBoxOpenNowPopup::adState() const {
  // Tested before the deck, because the deck can still hold a state from the time the button was
  // shown.
  if (!adButton || !adButton->activeSelf()) return "hidden";
  return adButtonState ? adButtonState->state() : "hidden";
}

std::string ModBoxOpenNowPopup::GetTimeStringToNextAd() const {
  const auto now = ModChestRules::ServerTime();
  // Without server time the wait cannot be worked out, and the empty span reads "0s".
  if (!now) return TimeStringToNextAd(TimeSpan());
  // The field holds the moment the next advert is allowed, not the last viewing: OnClickWatchAd
  // writes the current time plus the cooldown. Field minus now is therefore the time left.
  return TimeStringToNextAd(PlayerData().mods.data.timeAtLastViewAdToUnlockChest - *now);
}

void ModBoxOpenNowPopup::Update() {
  if (adTimerLabel) adTimerLabel->SetText(GetTimeStringToNextAd());
  // Hides the button when the countdown ends while the popup is open. A hidden button is not
  // looked at again here, so Update does not bring it back.
  if (adButton && adButton->activeSelf()) RefreshAdButton();
}

void ModBoxOpenNowPopup::OnClickPayToOpen() {
  if (!chest) return;
  const Price price(0, unlockCost);
  Wallet& wallet = PlayerData().wallet();
  // Too little currency leads to the store and leaves this popup open with its callback uncalled,
  // so the player can still pay afterwards.
  if (!wallet.CanAfford(price)) {
    if (ShowStoreOffersPopup* store = ShowStoreOffersPopup::Open()) store->InitBuyMoreHardCurrency();
    return;
  }
  // The charge comes before Finish, because COMPLETED tells the caller to go ahead and open the
  // chest.
  wallet.Pay(price);
  Analytics::EventOnClick("mod_chest_menu", "pay_to_open_chest",
                          "slot" + std::to_string(ModChestRules::GetChestSlot(chest)) + ":" + chest->ID);
  Finish(PopupResult::COMPLETED);
}

void ModBoxOpenNowPopup::OnClickWatchAd() {
  // Checked again at the tap, since the button's look is only as fresh as the last Update.
  if (!chest || !ModChestRules::isBeingUnlocked(chest) || !ModItems().CanWatchAdToOpenChest()) return;
  const auto& advert = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!advert) return;
  // The advert finishes later, when the popup may be gone. The handle lets the callback notice
  // that and do nothing.
  engine::Handle<engine::Component> self(this);
  advert(kAdPlacement).Done([self] {
    auto* popup = dynamic_cast<ModBoxOpenNowPopup*>(self.Get());
    if (!popup || !popup->chest) return;
    Analytics::EventOnClick(
        "mod_chest_menu", "watch_ad_to_open_chest",
        "slot" + std::to_string(ModChestRules::GetChestSlot(popup->chest)) + ":" + popup->chest->ID);
    if (const auto now = ModChestRules::ServerTime()) {
      auto& mods = PlayerData().mods;
      mods.data.timeAtLastViewAdToUnlockChest = now->Add(TimeSpan::FromHours(kAdCooldownHours));
      mods.Save();
    }
    popup->Finish(PopupResult::COMPLETED);
  });
}

void ModBoxOpenNowPopup::OnClickCancel() { Finish(PopupResult::ABORTED); }

// Close comes first, so the callback can open a popup of its own, as the card does with the
// unboxing one. The callback is moved out and cleared before it runs, so a second Finish finds
// nothing to call.
void ModBoxOpenNowPopup::Finish(PopupResult result) {
  Close();
  auto done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done(result);
}

// The loop does not stop at the first match, so with several of these popups open the last one in
// popupList is reported. A result looks like "opennow cost 30 ad hidden".
std::string ModBoxOpenNowPopup::StatusLine() {
  ModBoxOpenNowPopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* o = dynamic_cast<ModBoxOpenNowPopup*>(p)) popup = o;
  if (!popup) return "opennow none";
  return "opennow cost " + std::to_string(popup->unlockCost) + " ad " + popup->adState();
}

void ModBoxOpenNowPopup::RegisterTemplate() { UIResources::RegisterPopup<ModBoxOpenNowPopup>(&Build); }
