/*
 * Shows an update prompt filled from the remote configuration and reports the player's choice as a
 * promise. ShowPopup opens the popup, runs Init and then hands out a new promise, which the two
 * buttons resolve with kOk or kCancel. The requieredUpdate flag set by Init decides whether the
 * popup can be closed and whether the not now button is shown. Init may also change the list of
 * received rewards in the profile and saves it then.
 */
#include "menus/accounts/prompts/PleaseUpdatePopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "platform/browser/OpenUrl.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<PleaseUpdatePopup>("PleaseUpdatePopup", {1000, 600});
  PleaseUpdatePopup* popup = parts.popup;
  popup->titleLabel = L::Title(*parts.panel, -80, {920, 110}, {.fontSize = 52, .bold = true});
  popup->messageLabel = widgets::Label(
      *widgets::Box(*parts.panel, {.name = "Message", .position = {0, 60}, .size = {880, 180}}), {.fontSize = 34});
  engine::RectTransform* row = widgets::Box(*parts.panel, {.name = "Reward", .position = {0, -60}, .size = {600, 70}});
  popup->reward = &row->gameObject();
  popup->rewardLabel = widgets::Label(*row, {.fontSize = 40, .bold = true});
  popup->notNowButton =
      L::Button(*parts.panel, {.name = "NotNowButton", .anchor = {0.5f, 0}, .position = {-200, 90}, .size = {340, 110}},
                LocalizationManager::GetTranslation("Popup/PleaseUpdatePopup/NotNow"));
  popup->notNowButton->onClick.AddListener([popup] { popup->OnClickNotNow(); });
  L::Button(*parts.panel, {.name = "UpdateButton", .anchor = {0.5f, 0}, .position = {200, 90}, .size = {340, 110}},
            LocalizationManager::GetTranslation("Popup/PleaseUpdatePopup/UpdateNow"))
      ->onClick.AddListener([popup] { popup->OnClickUpdate(); });
  return parts.root;
}

}  // namespace

Tessolt::Promise<int> PleaseUpdatePopup::ShowPopup() {
  PleaseUpdatePopup* popup = Popup<PleaseUpdatePopup>::Open();
  // When no popup could be opened, the caller gets a promise that is already rejected, so it need
  // not test for null.
  if (!popup) {
    Tessolt::Deferred<int> none;
    none.Reject();
    return none.Promise();
  }
  popup->Init();
  // A new Deferred for this showing, put in place before its promise is handed out, so the buttons
  // resolve the promise the caller holds.
  popup->deferred_ = Tessolt::Deferred<int>();
  return popup->deferred_.Promise();
}

// Reads the configuration once and keeps the results in fields. The order matters: the reward is
// worked out before haveReward() chooses the row and the message.
void PleaseUpdatePopup::Init() {
  const auto& updates = GameABTests::updates();
  requieredUpdate = updates.forced.Get();
  // An unparsed version stays 0.0.0; the prompt still shows.
  ZarnothUtils::VersionNumber::TryParse(updates.version.Get(), latestVersion);
  auto& section = PlayerData().profile;
  bool changed = false;
  rewardAmount =
      ProfileRules::UpdateReward(updates.rewardHc.Get(), latestVersion, section.data.receivedUpdateRewards, changed);
  // UpdateReward says through the flag whether it altered the received list; the profile is saved
  // just in that case, so an unchanged showing causes no write.
  if (changed) section.Save();
  if (reward) reward->SetActive(haveReward());
  // The text is set even for an amount of 0, because the row around it is hidden then.
  if (rewardLabel) rewardLabel->SetText("<sprite name=currency hard> " + std::to_string(rewardAmount));
  if (titleLabel)
    titleLabel->SetText(LocalizationManager::GetTranslation(requieredUpdate
                                                                ? "Popup/PleaseUpdatePopup/UpdateRequiredTitle"
                                                                : "Popup/PleaseUpdatePopup/UpdateAvailableTitle"));
  // A message from the configuration wins over both built-in texts, even when there is a reward.
  const std::string message = updates.message.Get();
  if (messageLabel)
    messageLabel->SetText(!message.empty() ? message
                                           : LocalizationManager::GetTranslation(
                                                 haveReward() ? "Popup/PleaseUpdatePopup/MessageWithReward"
                                                              : "Popup/PleaseUpdatePopup/MessageNoReward"));
  // With this button hidden and the back key ignored, a required update offers the player the
  // update button alone.
  if (notNowButton) notNowButton->gameObject().SetActive(!requieredUpdate);
}

// The store page opens in both cases. A required update leaves the prompt standing, so a player
// who comes back without updating still faces it.
void PleaseUpdatePopup::OnClickUpdate() {
  platform::OpenUrl(ZarnothUtils::BuildInfo::storePageUrl);
  if (!requieredUpdate) Close();
  deferred_.Resolve(kOk);
}

// The test mirrors OnClickUpdate, so the popup stays up for a required update even if this is
// called without the button.
void PleaseUpdatePopup::OnClickNotNow() {
  if (!requieredUpdate) Close();
  deferred_.Resolve(kCancel);
}

// Neither closes the popup nor settles the promise; the caller goes on waiting for one of the
// buttons.
void PleaseUpdatePopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void PleaseUpdatePopup::RegisterTemplate() { UIResources::RegisterPopup<PleaseUpdatePopup>(&Build); }
