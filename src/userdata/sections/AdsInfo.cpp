/*
 * Keeps the main menu's rewarded-advert allowance on a rolling period whose length in hours comes
 * from remote config. The first call starts the period, and a call at or after its end moves the
 * end forward and zeroes the count of adverts used. Both changes are saved at once, so a restart
 * cannot bring back the old period.
 */
#include "userdata/sections/AdsInfo.h"

#include <cmath>

#include "foundation/time/DateTimeJson.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(AdsInfo, freeFromAdsEndDate, adFreeDaysToAdd, levelCompletedCounter, rewardCounter,
                     totalRewardedStarted, resetTime, timeWhenLastInterstitialPlayed, timeWhenLastRewardedPlayed,
                     lastEndraceAdTime, mainMenuRewardedAdNumber, mainMenuRewardedAdRefreshTime,
                     mainMenuRewardedAdUpdated, timeAtLastViewAdToEarnRewindInStore, timeWhenClaimingLastNitro)

ZarnothUtils::TimeSpan AdsInfo::CheckMainMenuRewardedAdRefreshTime(const ZarnothUtils::DateTime& now) {
  const int32_t hours = GameABTests::ads().mainMenuRewardedRefreshTime.Get();
  if (mainMenuRewardedAdRefreshTime == ZarnothUtils::DateTime::MinValue()) {
    mainMenuRewardedAdRefreshTime = now.AddHours(hours);
    PlayerData().adsInfo.Save();
  }
  if (now >= mainMenuRewardedAdRefreshTime) {
    // Single precision, as the period has always been computed.
    const float elapsed = static_cast<float>((now - mainMenuRewardedAdRefreshTime).TotalHours());
    // Rounding up skips periods nobody saw: with 24 hours and a call 30 hours late, 30 / 24 = 1.25
    // becomes 2, so the end moves 48 hours and 18 remain.
    const float periods = std::ceil(elapsed / static_cast<float>(hours));
    const float add = periods * static_cast<float>(hours);
    mainMenuRewardedAdRefreshTime = mainMenuRewardedAdRefreshTime.AddHours(add);
    mainMenuRewardedAdNumber = 0;
    mainMenuRewardedAdUpdated = true;
    PlayerData().adsInfo.Save();
  }
  return mainMenuRewardedAdRefreshTime - now;
}

}  // namespace ZarnNet::Glimra::UserData
