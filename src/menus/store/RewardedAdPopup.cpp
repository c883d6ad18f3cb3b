/*
 * Asks the player whether to multiply a currency reward by watching an ad, and answers through a
 * promise. Show opens the popup, fills it through Init and returns the promise. Yes plays the ad
 * and answers by its outcome; No and the back button start a cooldown and answer No. All routes
 * end in Settle, which lets only the first answer count, and OnDestroy covers a popup that goes
 * away unanswered.
 */
#include "menus/store/RewardedAdPopup.h"

#include <string>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"

using ZarnothUtils::TimeUtil;

namespace {

namespace L = PopupLayout;
// The promise carries plain integers, so the dialog results are converted once here.
constexpr int32_t kYes = static_cast<int32_t>(DialogResult::Yes);
constexpr int32_t kNo = static_cast<int32_t>(DialogResult::No);

// Lays out the popup and wires its buttons, without any reward data; Init fills in the amounts and
// the message for each showing.
engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<RewardedAdPopup>("RewardedAdPopup", {1000, 640});
  RewardedAdPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  L::Title(*panel, 70, {900, 90}, {.fontSize = 52, .bold = true, .term = "Popup/RewardedAdPopup/Title"});
  popup->messageText = widgets::Label(
      *widgets::Box(*panel, {.name = "Message", .position = {0, 130}, .size = {880, 80}}), {.fontSize = 36});
  // Builds an icon with its number, hands the text back through the pointer and returns the box,
  // so that Init can hide both together.
  auto amount = [&](const char* name, float x, engine::Text** text) {
    engine::RectTransform* box = widgets::Box(*panel, {.name = name, .position = {x, 10}, .size = {300, 110}});
    widgets::Icon(*widgets::Box(*box, {.name = "Icon", .position = {-100, 0}, .size = {90, 90}}), "currency soft");
    *text = widgets::Label(*widgets::Box(*box, {.name = "Amount", .position = {40, 0}, .size = {200, 100}}),
                           {.fontSize = 56, .bold = true});
    return &box->gameObject();
  };
  popup->currencyObject = amount("Currency", -220, &popup->currencyText);
  popup->currencyMultipliedObject = amount("CurrencyMultiplied", 220, &popup->currencyMultipliedText);
  engine::RectTransform* spinner =
      widgets::Box(*panel, {.name = "LoadingSpinner", .position = {0, -90}, .size = {400, 60}});
  widgets::Label(*spinner, {.fontSize = 34, .term = "General/Loading"});
  popup->loadingSpinner = &spinner->gameObject();
  spinner->gameObject().SetActive(false);
  auto button = [&](const char* name, const char* term, NormalizedButton::Status status, float x) {
    auto parts = WidgetTemplates::BuildNormalizedButton(*panel, name, LocalizationManager::GetTranslation(term), status,
                                                        {380, 120});
    engine::AsRect(parts.button->gameObject())->SetAnchoredPosition({x, -220});
    return parts.button;
  };
  popup->yesButton = button("YesButton", "General/Yes", NormalizedButton::Status::Positive, -210);
  popup->noButton = button("NoButton", "General/No", NormalizedButton::Status::Secondary, 210);
  // The raw pointer relies on the buttons sitting inside the popup they call.
  popup->yesButton->onClick.AddListener([popup] { popup->OnClickYes(); });
  popup->noButton->onClick.AddListener([popup] { popup->OnClose(); });
  return built.root;
}

}  // namespace

Tessolt::Promise<int32_t> RewardedAdPopup::Show(int32_t currency, int32_t multiplier) {
  RewardedAdPopup* popup = Popup<RewardedAdPopup>::Open();
  // A popup that cannot open still gives an answered promise, so the caller handles it like a
  // plain No.
  if (!popup) {
    Tessolt::Deferred<int32_t> none;
    none.Resolve(kNo);
    return none.Promise();
  }
  popup->Init(currency, multiplier);
  return popup->deferred_.Promise();
}

void RewardedAdPopup::Init(int32_t currency, int32_t multiplier) {
  // With nothing to multiply, both amounts are hidden, but the message still names the multiplier.
  const bool any = currency > 0;
  if (any) {
    if (currencyText) currencyText->SetText(std::to_string(currency));
    // Widened before multiplying: 1,500,000,000 times 2 is 3,000,000,000, more than 32 bits hold
    // with a sign.
    if (currencyMultipliedText)
      currencyMultipliedText->SetText(std::to_string(static_cast<int64_t>(currency) * multiplier));
  }
  if (messageText)
    messageText->SetText(LocalizationUtil::Translate("Popup/RewardedAdPopup/Message", {std::to_string(multiplier)}));
  if (currencyObject) currencyObject->SetActive(any);
  if (currencyMultipliedObject) currencyMultipliedObject->SetActive(any);
}

void RewardedAdPopup::OnClickYes() {
  // Ignores a second tap while the ad is being fetched or played, and any tap after the answer.
  if (settled_ || !yesButton || !yesButton->IsInteractable()) return;
  Analytics::EventOnClick("career_end_race_menu_popup", "watch_ad");
  yesButton->SetInteractable(false);
  // Disabling No also blocks the back button, which checks this same state.
  noButton->SetInteractable(false);
  if (loadingSpinner) loadingSpinner->SetActive(true);
  // The ad may outlast the popup. The handle then yields null and finish does nothing, as
  // OnDestroy has already answered.
  engine::Handle<RewardedAdPopup> self(this);
  auto finish = [self](int32_t answer) {
    if (RewardedAdPopup* p = self.Get()) {
      if (p->loadingSpinner) p->loadingSpinner->SetActive(false);
      // Settled before closing: if closing destroys the popup, OnDestroy would answer No first and
      // a Yes would be lost.
      p->Settle(answer);
      p->Close();
    }
  };
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  // Without an ad service the answer is No, and no cooldown starts, since only OnClose starts one.
  if (!show) {
    finish(kNo);
    return;
  }
  show(kPlacement)
      .Then([finish] {
        Analytics::EventTrigger("end_race_reward_multiplier_popup", "ad_reward_multiplier");
        finish(kYes);
      })
      .Fail([finish](const Tessolt::Value&) { finish(kNo); });
}

void RewardedAdPopup::OnClose() {
  if (settled_) return;
  if (yesButton) yesButton->SetInteractable(false);
  if (noButton) noButton->SetInteractable(false);
  auto& profile = PlayerData().profile;
  if (profile.isLoaded) {
    const auto& ads = GameABTests::ads();
    // The count is read before the timer is started: 0 earlier refusals take the first cooldown, 1
    // or more the second.
    const int32_t hours = profile.data.adRewardPopupDeniedCount < 1 ? ads.rewardedAdsPopupFirstCooldown.Get()
                                                                    : ads.rewardedAdsPopupSecondCooldown.Get();
    profile.data.StartRewardPopupDeniedTimer(TimeUtil::serverTime(), hours);
    // Saved here: a timer kept only in memory would offer the popup again after a restart.
    profile.Save();
  }
  Settle(kNo);
  Close();
}

// Back means No, but only while No can be pressed, so it does nothing during an ad.
void RewardedAdPopup::OnClickBackButton() {
  if (noButton && noButton->IsInteractable()) OnClose();
}

void RewardedAdPopup::Settle(int32_t button) {
  if (settled_) return;
  // Set before resolving, so a listener that leads back here finds the popup already settled.
  settled_ = true;
  deferred_.Resolve(button);
}

void RewardedAdPopup::OnDestroy() {
  // Whatever closes it, the rewards layer gets its answer once.
  Settle(kNo);
  Popup<RewardedAdPopup>::OnDestroy();
}

// Registers the function itself, so nothing is built at this point.
void RewardedAdPopup::RegisterTemplate() { UIResources::RegisterPopup<RewardedAdPopup>(&Build); }
