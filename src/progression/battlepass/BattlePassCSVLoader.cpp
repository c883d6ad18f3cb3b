/*
 * Fills the battle pass tiers and experience amounts for the current season from a reward
 * resource. LoadBattlePassIfNecessary is the guarded entry: it checks the flags, fetches the
 * reward manager once and calls Load, which does its work within the call. For a new season,
 * StartReload has to come first, because it clears the tiers and the loaded flag that would
 * otherwise stop the load. The state behind the accessors is held by Progression().
 */
#include "progression/battlepass/BattlePassCSVLoader.h"

#include "core/Log.h"
#include "core/Resources.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "progression/battlepass/BattlePassRewardTiers.h"

bool& BattlePassCSVLoader::isLoaded() { return Progression().battlePass.isLoaded; }
bool& BattlePassCSVLoader::isLoading() { return Progression().battlePass.isLoading; }
std::shared_ptr<BattlePassRewardManager>& BattlePassCSVLoader::battlePassRewardManager() {
  return Progression().battlePass.battlePassRewardManager;
}
std::string& BattlePassCSVLoader::loadedVersionName() { return Progression().battlePass.loadedVersionName; }
std::string& BattlePassCSVLoader::spreadSheetUrl() { return Progression().battlePass.spreadSheetUrl; }

bool BattlePassCSVLoader::canLoadBattlePass() {
  return ZarnothUtils::TimeUtil::hasServerTime() && !BattlePassInfo::versionName().empty() &&
         DownloadableAssetManager::hasDownloadedMainAssets();
}

// Load records the season name only after finding its data, so this stays true when the new season
// could not be loaded.
bool BattlePassCSVLoader::NeedsReload() { return loadedVersionName() != BattlePassInfo::versionName(); }

bool BattlePassCSVLoader::MissingPrizes() {
  return battlePassRewardManager() &&
         !battlePassRewardManager()->battlePassRewards.contains(BattlePassInfo::versionName());
}

void BattlePassCSVLoader::StartReload() {
  // Load adds rows to the tiers, so the old ones are cleared first. Nothing is loaded here; that
  // is left to the next LoadBattlePassIfNecessary.
  BattlePassRewardTiers::ResetTierInfo();
  isLoaded() = false;
}

void BattlePassCSVLoader::LoadBattlePassIfNecessary(engine::Component& host) {
  if (isLoaded() || isLoading() || !canLoadBattlePass()) return;
  if (!battlePassRewardManager())
    battlePassRewardManager() = engine::Resources::Load<BattlePassRewardManager>(BattlePassRewardManager::resourceName);
  // The empty handler takes the rejection, which Load has already logged. isLoaded stays false
  // then, so a later call tries again.
  Load(host).Fail([] {});
}

namespace {

// Settled on the host's next frame: the table is built within the call, only the promise waits
// (a handler added to a settled promise would never run).
Tessolt::Promise<> SettleNextFrame(engine::Component& host, bool resolved) {
  return Tessolt::PromiseFactory::StartNewDeferred(Tessolt::PromiseFactory::Listener(&host),
                                                   [resolved](Tessolt::Deferred<> done) {
                                                     if (resolved)
                                                       done.Resolve();
                                                     else
                                                       done.Reject();
                                                   });
}

}  // namespace

Tessolt::Promise<> BattlePassCSVLoader::Load(engine::Component& host) {
  isLoading() = true;
  const std::string season = BattlePassInfo::versionName();
  const BattlePassSeasonData* data = nullptr;
  if (battlePassRewardManager()) {
    const auto it = battlePassRewardManager()->battlePassRewards.find(season);
    if (it != battlePassRewardManager()->battlePassRewards.end()) data = &it->second;
  }
  if (!data) {
    engine::Log::Warning("No battle pass season '" + season + "' in " + BattlePassRewardManager::resourceName);
    isLoading() = false;
    return SettleNextFrame(host, false);
  }
  loadedVersionName() = season;
  for (const auto& [type, amount] : data->experienceAmounts) BattlePassExperience::SetExperience(type, amount);
  for (const auto& row : data->seasonPassRewards) {
    // A cost of -1 means none is given. The tier cost is skipped only when both are -1; with 100
    // and -1, both values are passed on.
    if (row.xpCost != -1 || row.hardCurrencyCost != -1)
      BattlePassRewardTiers::AddTierCost(row.xpCost, row.hardCurrencyCost, row.tier);
    // An amount of 0 beside a named reward counts as 1, here and for the premium reward below.
    if (!row.freeReward.empty())
      BattlePassRewardTiers::AddFreeItemToTier(row.freeReward, row.freeAmount == 0 ? 1 : row.freeAmount, row.tier);
    if (!row.premiumReward.empty())
      BattlePassRewardTiers::AddPremiumItemToTier(row.premiumReward, row.premiumAmount == 0 ? 1 : row.premiumAmount,
                                                  row.tier);
  }
  // Both flags change before the promise settles, so isLoaded already reads true while the caller
  // still waits for the next frame.
  isLoaded() = true;
  isLoading() = false;
  return SettleNextFrame(host, true);
}

BattlePassCSVLoader::SpreadSheetInformation BattlePassCSVLoader::GetBattlePassSpreadSheetsInformation() {
  return {spreadSheetUrl(), "Battle Pass.csv", "Battle Pass.csv"};
}
