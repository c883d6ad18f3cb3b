#pragma once
// The AdsInfo save section's record: advert bookkeeping and the main menu's rewarded-advert
// allowance. The advert logic that uses most of it lives with the platform services.

#include <cstdint>
#include <string_view>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct AdsInfo : public IUserData {
  static constexpr std::string_view kTypeName = "AdsInfo";

  ZarnothUtils::DateTime freeFromAdsEndDate;
  float adFreeDaysToAdd = 0;
  int64_t levelCompletedCounter = 0;
  int32_t rewardCounter = 0;
  int64_t totalRewardedStarted = 0;
  ZarnothUtils::DateTime resetTime;
  ZarnothUtils::DateTime timeWhenLastInterstitialPlayed;
  ZarnothUtils::DateTime timeWhenLastRewardedPlayed;
  ZarnothUtils::DateTime lastEndraceAdTime;
  int32_t mainMenuRewardedAdNumber = 0;
  ZarnothUtils::DateTime mainMenuRewardedAdRefreshTime = ZarnothUtils::DateTime::MinValue();
  bool mainMenuRewardedAdUpdated = false;
  ZarnothUtils::DateTime timeAtLastViewAdToEarnRewindInStore;
  ZarnothUtils::DateTime timeWhenClaimingLastNitro = ZarnothUtils::DateTime::MinValue();

  // The races completed in this session are counted by the player data
  // (UserDataManager::sessionRacesCompletedCounter), not the record: never saved.

  // Starts or advances the period by whole periods (saving then); the time left in it.
  ZarnothUtils::TimeSpan CheckMainMenuRewardedAdRefreshTime(const ZarnothUtils::DateTime& now);
  void ResetMainMenuRewardedAdNumber() { mainMenuRewardedAdNumber = 0; }
};
USERDATA_DECLARE_RECORD_JSON(AdsInfo)

}  // namespace ZarnNet::Glimra::UserData
