/*
 * Offers a row of currency rewards that are earned one after another by watching adverts. Init
 * picks the reward row for the player's highest unlocked zone and reads the saved slot number,
 * which decides what is done, what is next and what will be paid. OnClickYes plays an advert,
 * AdWatched pays the current slot and advances the saved number, and UpdateRewards reads that
 * number back and moves the selection on. Update refreshes the countdown and the buttons once a
 * second. The saved number is the source of truth; videoSlotToWatch, silverToGive and goldToGive
 * are copies that have to be set together.
 */
#include "menus/offers/MainMenuRewardedAdPopup.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "progression/career/CareerManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"

using ZarnothUtils::TimeUtil;

namespace {

namespace L = PopupLayout;

// Both the availability hook and its answer must be there; with no hook set, adverts count as
// unavailable and the buttons stay off.
bool RewardedAvailable() {
  const auto& available = UIServices::Get().isRewardedAvailable;
  return available && available();
}

// Builds one reward card with all its possible pictures; Init of the slot later chooses which of
// them show. Cards stand 300 apart, index 0 at x = -450 and index 1 at -150.
MainMenuRewardedContainer* MakeContainer(engine::RectTransform& parent, int index) {
  engine::RectTransform* box = widgets::Box(
      parent,
      {.name = "RewardSlot_" + std::to_string(index), .position = {-450.0f + 300.0f * index, 40}, .size = {270, 300}});
  auto* slot = box->gameObject().AddComponent<MainMenuRewardedContainer>();
  // Built before the card button so that it lies behind it; being 20 units larger each way, it
  // shows as a rim of 10 around the card.
  engine::RectTransform* selected = widgets::Box(*box, {.name = "Selected", .size = {290, 320}});
  widgets::Panel(*selected, {.color = {1, 0.82f, 0.2f, 1}});
  slot->selectedBackground = &selected->gameObject();
  slot->cardButton =
      widgets::Button(*box, {.box = {.name = "CardButton", .size = {270, 300}}, .panel = {.raycastTarget = true}});
  // Makes one icon and returns its object for switching on and off. The single silver and gold
  // icons share one spot, as at most one of them shows at a time.
  auto icon = [&](const char* name, const char* sprite, float x) {
    engine::RectTransform* b = widgets::Box(*box, {.name = name, .position = {x, 50}, .size = {110, 110}});
    widgets::Icon(*b, sprite);
    return &b->gameObject();
  };
  slot->silverImage = icon("Silver", "currency soft", 0);
  slot->goldImage = icon("Gold", "currency hard", 0);
  engine::RectTransform* both = widgets::Box(*box, {.name = "SilverGold", .position = {0, 50}, .size = {240, 110}});
  widgets::Icon(*widgets::Box(*both, {.name = "Silver", .position = {-60, 0}, .size = {110, 110}}), "currency soft");
  widgets::Icon(*widgets::Box(*both, {.name = "Gold", .position = {60, 0}, .size = {110, 110}}), "currency hard");
  slot->silverGoldImage = &both->gameObject();
  slot->rewardText = widgets::Label(*widgets::Box(*box, {.name = "Reward", .position = {0, -50}, .size = {250, 60}}),
                                    {.fontSize = 44, .bold = true});
  slot->rewardText2 = widgets::Label(*widgets::Box(*box, {.name = "Reward2", .position = {0, -110}, .size = {250, 50}}),
                                     {.fontSize = 36, .bold = true});
  engine::RectTransform* check = widgets::Box(*box, {.name = "Checkmark", .position = {90, 110}, .size = {80, 80}});
  widgets::Icon(*check, "mark_check");
  slot->checkmark = &check->gameObject();
  // Hidden until Init sets the slot's real state.
  check->gameObject().SetActive(false);
  return slot;
}

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<MainMenuRewardedAdPopup>("MainMenuRewardedAdPopup", {1300, 760});
  MainMenuRewardedAdPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  L::Title(*panel, 70, {1200, 90}, {.fontSize = 52, .bold = true, .term = "Popup/MainMenuRewardedAdPopup/Title"});
  // A fixed set of kMaxSlots cards is made in advance; Init hides those the reward row doesn't
  // fill.
  for (int i = 0; i < MainMenuRewardedAdPopup::kMaxSlots; ++i)
    popup->rewardContainers.push_back(MakeContainer(*panel, i));
  popup->countdownText = widgets::Label(
      *widgets::Box(*panel, {.name = "Countdown", .anchor = {0.5f, 0}, .position = {0, 210}, .size = {800, 60}}),
      {.fontSize = 36});
  auto watch = WidgetTemplates::BuildNormalizedButton(
      *panel, "WatchAdButton", LocalizationManager::GetTranslation("Popup/MainMenuRewardedAdPopup/Watch"),
      NormalizedButton::Status::Positive, {420, 120});
  engine::AsRect(watch.button->gameObject())->SetAnchoredPosition({-230, -270});
  popup->watchAdButton = watch.button;
  watch.button->onClick.AddListener([popup] { popup->OnClickYes(); });
  L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {230, 110}, .size = {360, 120}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->OnClose(); });
  return built.root;
}

}  // namespace

// ---- one slot

void MainMenuRewardedContainer::Init(int32_t silver, int32_t gold, bool selected, bool completed) {
  // Hidden before SetRewardText runs, since that method only ever switches the second line on.
  // Without this, a slot set up again with one currency would keep the old second amount.
  if (rewardText2) rewardText2->gameObject().SetActive(false);
  isSelected = selected;
  isCompleted = completed;
  silverReward = silver;
  goldReward = gold;
  SetRewardText();
  // The three pictures exclude each other: 100 silver and 0 gold shows silver, 0 and 5 shows gold,
  // 100 and 5 shows the pair, and 0 and 0 shows none.
  if (silverImage) silverImage->SetActive(silver > 0 && gold == 0);
  if (goldImage) goldImage->SetActive(gold > 0 && silver == 0);
  if (silverGoldImage) silverGoldImage->SetActive(silver > 0 && gold > 0);
  if (selectedBackground) selectedBackground->SetActive(selected);
  if (cardButton) cardButton->SetInteractable(selected);
  if (checkmark) checkmark->SetActive(completed);
}

// Silver takes the main line and gold moves to the second line only when both are given; gold
// alone uses the main line. With neither, the main line keeps its text.
void MainMenuRewardedContainer::SetRewardText() {
  if (!rewardText) return;
  if (silverReward >= 1) {
    rewardText->SetText(std::to_string(silverReward));
    if (goldReward >= 1 && rewardText2) {
      rewardText2->gameObject().SetActive(true);
      rewardText2->SetText(std::to_string(goldReward));
    }
  } else if (goldReward >= 1) {
    rewardText->SetText(std::to_string(goldReward));
  }
}

// Moves a slot on after a payment. A slot that is not selected counts as completed here, so this
// suits the slot just paid and the one after it, but not slots still to come, which Init leaves
// without a checkmark.
void MainMenuRewardedContainer::UpdateAnimation(bool selected) {
  if (cardButton) cardButton->SetInteractable(selected);
  isSelected = selected;
  isCompleted = !selected;
  if (selectedBackground) selectedBackground->SetActive(selected);
  if (checkmark) checkmark->SetActive(!selected);
}

// ---- the popup

MainMenuRewardedAdPopup* MainMenuRewardedAdPopup::Open() { return Popup<MainMenuRewardedAdPopup>::Open(); }

int32_t MainMenuRewardedAdPopup::slotCount() const {
  // Takes the smaller of cards and rewards, so an index below it is valid for both
  // rewardContainers and zoneRewards. The other methods rely on this as their bounds check.
  return std::min<int32_t>(kMaxSlots, static_cast<int32_t>(zoneRewards.size()));
}

void MainMenuRewardedAdPopup::Init() {
  const auto table = GameABTests::ads().mainRewardedRewardList.Get();
  highestUnlockedZone = CareerManager::highestUnlockedZoneNumber();
  auto& ads = PlayerData().adsInfo;
  // The saved slot number is read right after this, so the pending notice of an update is already
  // covered and is cleared; otherwise the first Update would take it for a new one.
  if (ads.data.mainMenuRewardedAdUpdated) {
    ads.data.mainMenuRewardedAdUpdated = false;
    ads.Save();
  }
  videoSlotToWatch = ads.data.mainMenuRewardedAdNumber;
  // Rows are keyed by zone number, so zone 3 looks up "Zone3".
  key = "Zone" + std::to_string(highestUnlockedZone);
  const auto row = table.find(key);
  // A zone without a row has nothing to offer, so the popup goes away at once, with the rewards
  // left unset.
  if (row == table.end()) {
    CloseImmediate();
    return;
  }
  // The table is local to this method, so the row is kept in the popup for the later steps.
  zoneRewards = row->second;
  // Slots only for the row's entries: a shorter remote row leaves the rest hidden.
  for (int32_t i = 0; i < static_cast<int32_t>(rewardContainers.size()); ++i) {
    MainMenuRewardedContainer* slot = rewardContainers[i];
    const bool shown = i < slotCount();
    slot->gameObject().SetActive(shown);
    // Slots before the current one are completed and the current one is selected: with number 2,
    // slots 0 and 1 carry checkmarks, 2 is lit and 3 is plain.
    if (shown) slot->Init(zoneRewards[i].silver, zoneRewards[i].gold, i == videoSlotToWatch, i < videoSlotToWatch);
  }
  if (videoSlotToWatch >= 0 && videoSlotToWatch < slotCount()) {
    silverToGive = zoneRewards[videoSlotToWatch].silver;
    goldToGive = zoneRewards[videoSlotToWatch].gold;
  } else {
    // A number beyond the row means that all its slots have been used, so no amount is left to
    // pay.
    silverToGive = goldToGive = 0;
  }
  RefreshCountdown();
  RefreshWatchButton();
}

void MainMenuRewardedAdPopup::RefreshCountdown() {
  // The time left is worked out from server time; until that is known the label stays as it is.
  if (!TimeUtil::hasServerTime() || !countdownText) return;
  const auto left = PlayerData().adsInfo.data.CheckMainMenuRewardedAdRefreshTime(TimeUtil::serverTime());
  countdownText->SetText(TimeUtil::ToUIString(left, -10, true, true));
}

void MainMenuRewardedAdPopup::RefreshWatchButton() {
  // Past the row's last slot there is nothing to pay: the button stays off.
  const bool slotLeft = videoSlotToWatch >= 0 && videoSlotToWatch < slotCount();
  // Three things must hold together: a slot to pay, no advert running and one available. Call this
  // after any of them changes.
  if (watchAdButton) watchAdButton->SetInteractable(slotLeft && !adPlaying && RewardedAvailable());
}

void MainMenuRewardedAdPopup::Update() {
  updateTimer += engine::Time::unscaledDeltaTime();
  if (updateTimer < 1) return;
  updateTimer = 0;
  RefreshCountdown();
  auto& ads = PlayerData().adsInfo.data;
  if (ads.mainMenuRewardedAdUpdated) {
    ads.mainMenuRewardedAdUpdated = false;
    ++resetAnimations;
  }
  RefreshWatchButton();
  if (videoSlotToWatch >= 0 && videoSlotToWatch < slotCount())
    if (engine::Button* card = rewardContainers[videoSlotToWatch]->cardButton)
      card->SetInteractable(RewardedAvailable());
}

void MainMenuRewardedAdPopup::OnClickYes() {
  // Checks the slot before an advert starts, so that nobody watches one that can't be paid.
  if (adPlaying || videoSlotToWatch < 0 || videoSlotToWatch >= slotCount()) return;
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  // Without a hook to show adverts nothing happens and nothing is paid.
  if (!show) return;
  // Set before the request, so that a second press can't start another advert.
  adPlaying = true;
  RefreshWatchButton();
  // The popup can be gone when the advert ends; the handle is then empty and the callbacks do
  // nothing.
  engine::Handle<MainMenuRewardedAdPopup> self(this);
  show(kPlacement)
      .Then([self] {
        if (MainMenuRewardedAdPopup* p = self.Get()) {
          // Cleared before AdWatched, whose refresh of the watch button would otherwise still see
          // an advert running and leave it off.
          p->adPlaying = false;
          p->AdWatched();
        }
      })
      .Fail([self](const Tessolt::Value&) {
        if (MainMenuRewardedAdPopup* p = self.Get()) {
          // After a failed advert the slot and its amounts are unchanged, so the same reward can
          // be tried for again.
          p->adPlaying = false;
          p->RefreshWatchButton();
        }
      });
}

void MainMenuRewardedAdPopup::AdWatched() {
  Analytics::EventTrigger(kScreen, "ad_reward_video");
  auto& data = PlayerData();
  // The slot may have moved past the row (a period restart, another popup): nothing to pay then.
  if (videoSlotToWatch < 0 || videoSlotToWatch >= slotCount()) {
    RefreshWatchButton();
    return;
  }
  Reward reward;
  // Silver is paid as soft currency and gold as hard; the amounts are those last set by Init or
  // UpdateRewards.
  reward.soft = silverToGive;
  reward.hard = goldToGive;
  reward.xp = 0;
  Wallet& wallet = data.wallet();
  wallet.EarnReward(&reward, std::string("main_menu_watch_ad_for_currency"), true, "");
  // The payment is saved before the slot number moves on.
  wallet.Save();
  // Must come before UpdateRewards, since videoSlotToWatch still names the card just paid, where
  // the particles start.
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&rewardContainers[videoSlotToWatch]->transform(), &reward);
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
  // Advances the saved number, not the popup's copy; UpdateRewards picks it up from there.
  ++data.adsInfo.data.mainMenuRewardedAdNumber;
  data.adsInfo.Save();
  UpdateRewards();
}

// Takes the new slot number over from the saved data and shifts the selection by one. Going from 1
// to 2, slot 1 loses its highlight and gets the checkmark, while slot 2 lights up and its amounts
// become the next payment.
void MainMenuRewardedAdPopup::UpdateRewards() {
  videoSlotToWatch = PlayerData().adsInfo.data.mainMenuRewardedAdNumber;
  RefreshWatchButton();
  const int32_t previous = videoSlotToWatch - 1;
  if (previous >= 0 && previous < slotCount()) rewardContainers[previous]->UpdateAnimation(false);
  // Reached after the last slot: in a row of 4, paying slot 3 gives number 4. That card has its
  // checkmark by now, no other is selected and the watch button goes off.
  if (videoSlotToWatch < 0 || videoSlotToWatch >= slotCount()) {
    silverToGive = goldToGive = 0;
    if (watchAdButton) watchAdButton->SetInteractable(false);
    return;
  }
  silverToGive = zoneRewards[videoSlotToWatch].silver;
  goldToGive = zoneRewards[videoSlotToWatch].gold;
  rewardContainers[videoSlotToWatch]->UpdateAnimation(true);
}

void MainMenuRewardedAdPopup::OnClose() { Close(); }

// Sums up the open popup in one line, such as "mainmenuads Zone3 slots 100/0 0/5 selected 1 button
// enabled", with each slot as silver/gold. If the list holds several of these popups, the last one
// is reported; with none, the line is "mainmenuads none".
std::string MainMenuRewardedAdPopup::StatusLine() {
  MainMenuRewardedAdPopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* o = dynamic_cast<MainMenuRewardedAdPopup*>(p)) popup = o;
  if (!popup) return "mainmenuads none";
  std::string line = "mainmenuads " + popup->key + " slots";
  for (int32_t i = 0; i < popup->slotCount(); ++i)
    line += " " + std::to_string(popup->zoneRewards[i].silver) + "/" + std::to_string(popup->zoneRewards[i].gold);
  // A number past the row is written as "none" instead of an index that has no slot.
  const bool slotLeft = popup->videoSlotToWatch >= 0 && popup->videoSlotToWatch < popup->slotCount();
  line += " selected " + (slotLeft ? std::to_string(popup->videoSlotToWatch) : std::string("none"));
  const bool enabled = popup->watchAdButton && popup->watchAdButton->IsInteractable();
  return line + " button " + (enabled ? "enabled" : "disabled");
}

void MainMenuRewardedAdPopup::RegisterTemplate() { UIResources::RegisterPopup<MainMenuRewardedAdPopup>(&Build); }
