#pragma once
// The advert service: whether and when the player sees an advert. It sets the mediation service
// up once consent is resolved (never for a player under the age of consent), keeps the ad-free
// status (ad-free days, the permanent removal items, a subscription that removes adverts), paces
// interstitials after a race ("level_complete") and before one ("starting_race") by counters,
// clocks and remote settings, shows rewarded adverts (using up the rewarded pool or not) and
// switches the in-track advert service. Its counters and times live in the ads save section.
//
// One scene object for the run; its step runs every frame: it runs the pacing clocks on real
// time and steps the two unit managers on the game's time. All game audio is paused while an
// advert it asked for shows. What outlives the object (set up or not, the developer switches, the
// audio held) is the run's AdsState (AdsObjects.h). Everything runs on the main thread. Race and
// menus reach it through RaceServices and UIServices.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdUnits.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"

class AdsManager : public ZarnothUtils::SceneSingleton<AdsManager> {
 public:
  // Placements.
  static constexpr const char* levelCompletePlacement = "level_complete";
  static constexpr const char* startingRacePlacement = "starting_race";
  static constexpr const char* rewardedMainMenuPlacement = "main_menu_reward";
  static constexpr const char* rewardedStoreNitroPlacement = "store_menu_nitro_reward";
  static constexpr const char* rewardedStoreRewindPlacement = "store_menu_rewind_reward";
  static constexpr const char* rewardedStoreModChestPlacement = "store_menu_mod_chest_reward";
  static constexpr const char* rewardedDeliveryTimePlacement = "garage_delivery_time_reward";
  static constexpr const char* rewardedCareerEndRaceMenuPlacement = "career_endrace_menu_reward";
  static constexpr const char* rewardedCareerEndRacePopupPlacement = "career_endrace_menu_reward_popup";
  static constexpr const char* rewardedCareerMultiplierPlacement = "career_multiplier_reward";
  static constexpr const char* rewardedNitroLostRacePopupPlacement = "nitro_lost_race_reward_popup";
  static constexpr const char* rewardedNitroRetried10TimesPopupPlacement = "nitro_retried_10_times_reward_popup";
  static constexpr const char* rewardedDailyDashMenuPlacement = "daily_dash_menu_reward";
  static constexpr const char* rewardedAchievementDoubleRewardPlacement = "achievement_double_reward";
  static constexpr const char* rewardedDailyGoalDoubleRewardPlacement = "daily_goal_double_reward";
  static constexpr const char* rewardedGarageUnlockGear = "garage_gear_reward";
  static constexpr const char* rewardedRerollDailyGoalPlacement = "reroll_daily_goal";
  static constexpr const char* nitroAfterManyRestartsPlacement = "nitro_after_many_restarts";
  static constexpr const char* debugInterstitialPlacement = "debug_menu_interstitial";
  static constexpr const char* debugRewardedPlacement = "debug_menu_rewarded";

  // Fields, in order.
  std::string interstitialId = "glimra-interstitial";
  std::string rewardedId = "glimra-rewarded";
  std::unique_ptr<AdsManagerUtils::InterstitialsManager> interstitialsManager;
  std::unique_ptr<AdsManagerUtils::RewardedManager> rewardedManager;
  bool isDownloadingAd = false;
  bool autoRequest = true;
  float pauseAutoRequestTime = 0;
  float updateAdFreeDaysTime = 10;
  float updateAdFreeDaysTimer = 0;
  double timeSinceLastSeenInterstitialAd = 0;
  double timeSinceLastSeenRewardedAd = 9999;
  bool showAdAsSoonAsTimerAllows = false;

  // --- set-up and status ---
  void Initialize();
  void UpdateMediationConsent();
  static void UpdateNativeAdsAvailability();
  bool isFreeFromAds() const;
  bool isFreeFromAllAds() const;
  static bool HasAdFreeDays();
  static ZarnothUtils::TimeSpan GetAdFreeTime();
  static void AddFreeFromAdsDays(float days);
  static void FreeFromAdsMoneyAdded(double moneySpent);
  void InitializeInterstitialAdTimer();

  // --- interstitials ---
  Tessolt::Promise<> LevelCompleted(const std::string& gameMode);
  Tessolt::Promise<> RaceStarting(const std::string& gameMode);
  static bool CheckInterstitialPlacementEnabled(const std::string& placement);
  static int32_t secondsBetweenInterstitials();
  static int32_t secondsBetweenRaceStartInterstitials();
  static int32_t secondCooldownAfterRewardedAd();
  Tessolt::Promise<> ShowInterstitialAndMuteGame(const std::string& placement);

  // --- rewarded adverts ---
  Tessolt::Promise<> ShowRewardedAdFromPool(const std::string& placement);
  Tessolt::Promise<> ShowRewardedAdFromPoolNoAdConsumed(const std::string& placement);
  bool IsRewardedAvailable() const;
  Tessolt::Promise<> ShowRewardedAndMuteGame(const std::string& placement);

  // --- developer operations ---
  void DebugShowInterstitial();
  void DebugShowRewarded();
  void SetAutoRequest(bool on) { autoRequest = on; }
  void ShowMediationDebugger();
  void DebugAddTimeSinceLastSeenAd(double seconds) { timeSinceLastSeenInterstitialAd += seconds; }
  void DebugAddTimeSinceLastSeenRewarded(double seconds) { timeSinceLastSeenRewardedAd += seconds; }
  std::string GetInterstitialDebugString() const;
  std::string GetRewardedDebugString() const;
  std::string GetLevelCompletedInfo() const;
  std::string debugWhyFreeFromAds() const;
  std::string GetFreeFromAdsReason() const;

  // Interstitial shows started (developer harness and tests).
  int64_t interstitialsStarted() const { return interstitialsStarted_; }
  // The pro pass the store section holds, when it is active and its terms remove adverts.
  static std::optional<std::string> ActiveAdFreeSubscription();

 protected:
  // Kept across scene loads: the service lives for the run.
  void Init() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Call { LevelCompleted, RaceStarting };
  Tessolt::Promise<> Pace(const std::string& placement, const std::string& gameMode, Call call);
  Tessolt::Promise<> ShowFromPool(const std::string& placement, bool consume);
  void OnMediationInitialized();
  void ApplyAdFreeDays(float deltaTime);
  AdsManagerUtils::AdUnitContext Context();
  Tessolt::Promise<> ResolveNextFrame();
  Tessolt::Promise<> RejectNextFrame();

  int64_t interstitialsStarted_ = 0;
};
