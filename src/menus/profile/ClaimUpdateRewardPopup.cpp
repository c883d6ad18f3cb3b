/*
 * Shows a hard-currency amount and reports through a promise whether the player claimed or
 * dismissed it. Show opens the popup, fills it and returns the promise; the buttons and the back
 * actions all end in Finish, which answers once. Claiming differs from cancelling only in the
 * particle flight and in the result passed on.
 */
#include "menus/profile/ClaimUpdateRewardPopup.h"

#include <string>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

// Only the reward label is kept in the popup, since its text depends on the amount and is set by
// Show.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ClaimUpdateRewardPopup>("ClaimUpdateRewardPopup", {900, 560});
  ClaimUpdateRewardPopup* popup = parts.popup;
  L::Title(*parts.panel, -70, {800, 100}, {.fontSize = 52, .bold = true, .term = "Popup/ClaimUpdateRewardPopup/Title"});
  widgets::Label(*widgets::Box(*parts.panel, {.name = "Message", .position = {0, 80}, .size = {800, 120}}),
                 {.fontSize = 34, .term = "Popup/ClaimUpdateRewardPopup/Message"});
  popup->rewardLabel =
      widgets::Label(*widgets::Box(*parts.panel, {.name = "RewardLabel", .position = {0, -40}, .size = {600, 80}}),
                     {.fontSize = 44, .bold = true});
  L::Button(*parts.panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-50, -50}, .size = {80, 80}}, "X")
      ->onClick.AddListener([popup] { popup->OnClickCancel(); });
  L::Button(*parts.panel, {.name = "ClaimButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}},
            LocalizationManager::GetTranslation("General/Button/Claim"))
      ->onClick.AddListener([popup] { popup->OnClickOk(); });
  return parts.root;
}

}  // namespace

Tessolt::Promise<int> ClaimUpdateRewardPopup::Show(int64_t rewardHD) {
  ClaimUpdateRewardPopup* popup = Popup<ClaimUpdateRewardPopup>::Open();
  // When the popup cannot be opened the caller gets a rejected promise, not one that would stay
  // pending for good.
  if (!popup) {
    Tessolt::Deferred<int> none;
    none.Reject();
    return none.Promise();
  }
  popup->rewardAmount = rewardHD;
  if (popup->rewardLabel) popup->rewardLabel->SetText("<sprite name=currency hard> " + std::to_string(rewardHD));
  popup->deferred_ = Tessolt::Deferred<int>();
  return popup->deferred_.Promise();
}

// The flag is tested here as well as in Finish, since a second press would otherwise start another
// flight. Without a top bar the flight is skipped and the answer is still kOk.
void ClaimUpdateRewardPopup::OnClickOk() {
  if (finished_) return;
  const auto& topBar = UIServices::Get().topBar;
  TopBarView* bar = topBar ? topBar() : nullptr;
  CurrencyParticlesToTopBar* flight = bar ? bar->particlesToTopBar() : nullptr;
  if (flight && rewardLabel)
    flight->PlayHardCurrencyToTopBar(rewardLabel->transform(), bar->particleTarget(TopBarView::Currency::Hard),
                                     static_cast<int32_t>(rewardAmount));
  Finish(kOk);
}

void ClaimUpdateRewardPopup::OnClickCancel() { Finish(kCancel); }

void ClaimUpdateRewardPopup::Finish(int result) {
  // The opener grants on the answer: a second press must not answer again.
  if (finished_) return;
  // Set before Close and Resolve, so that anything they set off which leads back here finds the
  // popup already answered.
  finished_ = true;
  Close();
  deferred_.Resolve(result);
}

void ClaimUpdateRewardPopup::RegisterTemplate() { UIResources::RegisterPopup<ClaimUpdateRewardPopup>(&Build); }
