/*
 * Runs a store tile that gives a mod chest or currency for watching an advert. Update calls
 * UpdateButton at intervals, which derives the button's state and text from the advert pool and
 * from cooldown ends kept in the player's saved data. A click goes through OnClickWatchVideo to
 * WatchVideo, which makes sure assets are downloaded, shows the advert and, on success, calls
 * UpdateRewards to pay out, start any cooldown and refresh the button. Impressions and conversions
 * are logged under offerScreen, so an impression check has to run before a conversion for it to
 * carry the screen's name.
 */
#include "menus/store/WatchAdRewards.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "platform/notifications/Notifications.h"
#include "progression/economy/StoreManager.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Onboarding.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

constexpr const char* kWatchAdTerm = "Menus/Store/WatchAd";

UIServices::RewardedAdPoolState Pool(const DateTime& now) {
  const auto& pool = UIServices::Get().rewardedAdPool;
  return pool ? pool(now) : UIServices::RewardedAdPoolState{};
}

std::string Countdown(TimeSpan left) { return left.ticks > 0 ? TimeUtil::ToUIString(left, -10, true, false) : ""; }

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

const auto& Ads() { return GameABTests::ads(); }

}  // namespace

bool WatchAdRewards::enabled() const { return button && button->interactable(); }
std::string WatchAdRewards::timeText() const { return newAdTimeText ? newAdTimeText->text() : ""; }

void WatchAdRewards::SetEnabled(bool on) {
  if (button) button->SetInteractable(on);
}

void WatchAdRewards::Start() {
  if (amountRewardText) {
    if (rewardType == RewardTypes::ModChest)
      amountRewardText->SetText(LocalizationManager::GetTranslation("Menus/Store/Free"));
    else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Nitro)
      amountRewardText->SetText(std::to_string(Ads().storeRewardedNitro.Get()));
    else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Rewind)
      amountRewardText->SetText(std::to_string(Ads().storeRewardedRewind.Get()));
  }
  if (newAdTimeText) newAdTimeText->SetText(LocalizationManager::GetTranslation(kWatchAdTerm));
  UpdateButton();
}

// The timer restarts from zero, so time past the limit is dropped: with updateTime 1 and frames of
// 0.4 seconds, the refreshes come at 1.2 and 2.4.
void WatchAdRewards::Update() {
  updateTimer += engine::Time::deltaTime();
  if (updateTimer < updateTime) return;
  updateTimer = 0;
  UpdateButton();
}

void WatchAdRewards::UpdateButton() {
  auto& data = PlayerData();
  // Cooldowns are compared with server time and read from saved data, so until both are there the
  // button stays off and the texts keep what they showed.
  if (!TimeUtil::hasServerTime() || forceDisableAdButton || !data.adsInfo.isLoaded) {
    SetEnabled(false);
    return;
  }
  const UIServices::RewardedAdPoolState pool = Pool(TimeUtil::serverTime());
  if (pool.showDebugText) {
    SetText(timerLabel, Countdown(pool.resetTimeLeft));
    SetText(amountLabel, std::to_string(pool.rewardedLeft));
  } else {
    SetText(timerLabel, "");
    SetText(amountLabel, "");
  }
  const bool nitro = rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Nitro;
  bool on = pool.canWatchRewardedAd;
  if (nitro) on = on && data.onboarding.data.mainOnboarding.hasSeenNitroOnboarding;
  SetEnabled(on);
  if (!newAdTimeText) return;
  // Despite their names, these fields hold the end of the cooldown, since UpdateRewards stores the
  // time of watching plus the wait. Watched at 10:00 with a 4-hour cooldown, 14:00 is stored, and
  // at 12:30 the time left is 1 hour 30 minutes.
  std::optional<DateTime> coolDownEnd;
  if (rewardType == RewardTypes::ModChest) {
    coolDownEnd = data.mods.data.timeAtLastViewAdToEarnModChestInStore;
  } else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Nitro) {
    coolDownEnd = data.nitro.data.timeAtLastViewAdToEarnNitroInStore;
  } else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Rewind) {
    coolDownEnd = data.adsInfo.data.timeAtLastViewAdToEarnRewindInStore;
  }
  if (coolDownEnd) {
    const TimeSpan left = *coolDownEnd - StoreManager::serverTime();
    if (left.ticks > 0) {
      newAdTimeText->SetText(Countdown(left));
      SetEnabled(false);
    } else {
      newAdTimeText->SetText(LocalizationManager::GetTranslation(kWatchAdTerm));
      SetEnabled(true);
    }
    // Rewards with a stored cooldown end here; the pool's reset countdown and indicators below
    // serve the others, such as gold.
    return;
  }
  if (newAdTimeParam) newAdTimeParam->SetParameterValue("0", Countdown(pool.resetTimeLeft), false);
  if (newAdIndicator) newAdIndicator->SetActive(!pool.isAllowedToWatchAd);
  if (shouldUseWatchToGetLabel && watchToGetParams) watchToGetParams->SetActive(pool.isAllowedToWatchAd);
}

// Each of these placements passes false for consumeAd, so WatchVideo picks
// showRewardedAdFromPoolNoAdConsumed. Other reward and currency pairs do nothing on a click.
void WatchAdRewards::OnClickWatchVideo() {
  if (rewardType == RewardTypes::ModChest) {
    WatchVideo("store_menu_mod_chest_reward", false);
  } else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Rewind) {
    WatchVideo("store_menu_rewind_reward", false);
  } else if (rewardType == RewardTypes::Currency && currencyType == CurrencyTypes::Nitro) {
    WatchVideo("store_menu_nitro_reward", false);
  }
}

void WatchAdRewards::WatchVideo(const std::string& placement, bool consumeAd) {
  // The download and the advert both finish later, when this widget may already be destroyed; the
  // callbacks therefore hold a handle and check it instead of using this.
  engine::Handle<WatchAdRewards> self(this);
  const engine::Handle<engine::Component> listener(this);
  DownloadAssets::EnsureDownloadCompleted(listener, AssetBundleGroup::main, true).Then([self, placement, consumeAd] {
    if (!self.Get()) return;
    const auto& ui = UIServices::Get();
    const auto& show = consumeAd ? ui.showRewardedAdFromPool : ui.showRewardedAdFromPoolNoAdConsumed;
    // With no function installed to show adverts, the reward is granted straight away.
    if (!show) {
      self.Get()->UpdateRewards();
      return;
    }
    // A failed advert reaches onAdFailed alone: no reward is paid and no cooldown starts.
    show(placement)
        .Then([self] {
          if (WatchAdRewards* w = self.Get()) w->UpdateRewards();
        })
        .Fail([self](const Tessolt::Value&) {
          if (WatchAdRewards* w = self.Get(); w && w->onAdFailed) w->onAdFailed();
        });
  });
}

// currencyType holds one value, so at most one of the three amounts is non-zero; a currency
// outside them yields an empty reward.
Reward WatchAdRewards::CreateReward() const {
  Reward reward;
  reward.hard = currencyType == CurrencyTypes::Gold ? Ads().mainMenuRewardedHard.Get() : 0;
  reward.nitro = currencyType == CurrencyTypes::Nitro ? Ads().storeRewardedNitro.Get() : 0;
  reward.rewind = currencyType == CurrencyTypes::Rewind ? Ads().storeRewardedRewind.Get() : 0;
  return reward;
}

// Pays out and stores the new cooldown before UpdateButton runs, so that the refresh already sees
// the countdown and switches the button off; onAdWatched comes last, so its listener finds
// everything up to date.
void WatchAdRewards::UpdateRewards() {
  auto& data = PlayerData();
  if (rewardType == RewardTypes::ModChest) {
    if (auto content = ModItems().OpenChest(kFreeChestId)) ModUnboxingPopup::ShowPopup(kFreeChestId, *content);
    const TimeSpan coolDown = TimeSpan::FromHours(Ads().storeRewardedModchestCooldown.Get());
    data.mods.data.timeAtLastViewAdToEarnModChestInStore = StoreManager::serverTime() + coolDown;
    data.mods.Save();
    // The reminder follows the device's clock: the notification service fires on local time.
    platform::Notifications::Schedule(kFreeChestNotificationId, (TimeUtil::localTime() + coolDown).Ticks(),
                                      LocalizationManager::GetTranslation("Notifications/Local/NewFreeChest"),
                                      kFreeChestNotificationIntent);
    LogConversion();
  } else if (rewardType == RewardTypes::Currency) {
    const Reward reward = CreateReward();
    // The wallet is credited and saved before the flight, which is decoration: without a top bar
    // or its particles the reward still counts.
    Wallet& wallet = data.wallet();
    wallet.EarnReward(&reward, std::string("watch_ad_for_reward"), true, "");
    wallet.Save();
    const auto& topBar = UIServices::Get().topBar;
    TopBarView* bar = topBar ? topBar() : nullptr;
    if (CurrencyParticlesToTopBar* flight = bar ? bar->particlesToTopBar() : nullptr) {
      using C = TopBarView::Currency;
      const engine::Vector3 from = transform().position();
      const std::pair<C, int32_t> amounts[] = {{C::Soft, reward.soft},
                                               {C::Hard, reward.hard * 4},
                                               {C::Nitro, reward.nitro},
                                               {C::Rewind, reward.rewind},
                                               {C::ModCoin, reward.modCoin}};
      for (auto [currency, amount] : amounts)
        if (amount > 0) flight->Play(currency, from, bar->particleTarget(currency), amount);
    }
    // Nitro and rewind cooldown ends live in different sections of the user data, so each branch
    // saves its own; gold gets no cooldown here.
    if (currencyType == CurrencyTypes::Nitro) {
      data.nitro.data.timeAtLastViewAdToEarnNitroInStore =
          StoreManager::serverTime() + TimeSpan::FromHours(Ads().storeRewardedNitroCooldown.Get());
      data.nitro.Save();
    } else if (currencyType == CurrencyTypes::Rewind) {
      data.adsInfo.data.timeAtLastViewAdToEarnRewindInStore =
          StoreManager::serverTime() + TimeSpan::FromHours(Ads().storeRewardedRewindCooldown.Get());
      data.adsInfo.Save();
    }
    LogConversion();
  }
  UpdateButton();
  if (onAdWatched) onAdWatched();
}

void WatchAdRewards::LogConversion() {
  Analytics::EventOffer(offerScreen, "watch_ad_for_reward", Analytics::OfferAction::Conversion, "");
}

void WatchAdRewards::CheckOfferImpression(const std::string& screen, float worldPosMinY, float worldPosMaxY) {
  // Once an impression is counted, further checks do nothing, so scrolling the tile in and out
  // logs one.
  if (didCountImpression) return;
  offerScreen = screen;
  engine::RectTransform* rect = engine::AsRect(gameObject());
  if (!rect) return;
  // Half the scaled height below the position, which is the lower edge when the pivot sits at
  // mid-height: position 300, height 220 and scale 0.5 give 300 - 55 = 245. The tile counts as
  // seen when this edge lies within the range, bounds included.
  const float lowerEdge = rect->position().y - rect->rect().height * rect->lossyScale().y / 2;
  if (lowerEdge >= worldPosMinY && lowerEdge <= worldPosMaxY) CountOfferImpression(screen);
}

void WatchAdRewards::CountOfferImpression(const std::string& screen) {
  offerScreen = screen;
  Analytics::EventOffer(screen, "watch_ad_for_gold", Analytics::OfferAction::Impression, "");
  didCountImpression = true;
}

void WatchAdRewards::Reset() {
  if (const auto& reset = UIServices::Get().resetRewardedAdPool) reset();
  UpdateButton();
}

WatchAdRewards* WatchAdRewards::Make(engine::RectTransform& parent, const std::string& name, RewardTypes rewardType,
                                     CurrencyTypes currencyType) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {360, 220}});
  auto* w = box->gameObject().AddComponent<WatchAdRewards>();
  // Start picks the amount text from these two, so they have to be set before it runs.
  w->rewardType = rewardType;
  w->currencyType = currencyType;
  w->amountRewardText = widgets::Label(
      *widgets::Box(*box, {.name = "Amount", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {340, 70}}),
      {.fontSize = 44, .bold = true, .wrap = false});
  // The button's own label becomes newAdTimeText, so the same text switches between the watch
  // prompt and the countdown.
  w->button = widgets::Button(*box,
                              {.box = {.name = "Button", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {340, 100}},
                               .panel = {.sprite = "button_secondary", .raycastTarget = true},
                               .label = {.fontSize = 32, .bold = true, .wrap = false}},
                              &w->newAdTimeText);
  engine::Handle<WatchAdRewards> self(w);
  w->button->onClick.AddListener([self] {
    if (WatchAdRewards* ad = self.Get()) ad->OnClickWatchVideo();
  });
  return w;
}
