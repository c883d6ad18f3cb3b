#pragma once
// The seasons' data asset, the resource "BattlePassRewardManager" (content file
// BattlePassRewardManager.json): per season name its banner, the experience each race type gives
// and its reward rows. It also decides when the season popup shows (CheckForBattlePassPopup).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "progression/battlepass/BattlePassInfo.h"

namespace engine {
class Component;
}

struct BattlePassSeasonData {
  // One row of the season's table: a free and a premium reward of a tier, and the tier's
  // costs (-1 in both cost cells leaves the costs as they are).
  struct SeasonPassReward {
    std::string freeReward;
    int32_t freeAmount = 0;
    int32_t tier = 0;
    std::string premiumReward;
    int32_t premiumAmount = 0;
    int32_t xpCost = 0;
    int32_t hardCurrencyCost = 0;
  };

  std::string seasonBannerImageAddress;
  std::map<BattlePassExperience::ExperienceType, int32_t> experienceAmounts;
  std::vector<SeasonPassReward> seasonPassRewards;
};

struct BattlePassRewardManager {
  static constexpr const char* resourceName = "BattlePassRewardManager";
  static constexpr const char* fileName = "BattlePassRewardManager.json";
  // The asset file is refused beyond this size, and a season beyond this many rows or a tier
  // number beyond maxTierNumber: the tier table is built one record per tier number.
  static constexpr size_t maxFileBytes = 1 << 20;
  static constexpr size_t maxRows = 2000;
  static constexpr int32_t maxTierNumber = 999;

  std::map<std::string, BattlePassSeasonData> battlePassRewards;
  // A season popup is being opened (its background loading).
  bool loadingBattlePassPopup = false;

  // The asset from its JSON text; an error names what is wrong.
  static engine::Result<BattlePassRewardManager> Parse(const std::string& text);
  static engine::Result<BattlePassRewardManager> ReadFile(const std::filesystem::path& file);
  // Registers the resource over <contentDir>/BattlePassRewardManager.json (read on first load;
  // a missing or broken file is logged and loads nothing).
  static void RegisterResource(const std::filesystem::path& contentDir);

  // Opens the season popup when it is due: the season active on a supported build and its
  // screen not opened this season, the main assets downloaded, within 48 hours of its first
  // showing and, after the first popup of this run, not within an hour of the last; nothing
  // else on screen, a banner, no popup already loading.
  void CheckForBattlePassPopup(engine::Component& host);
  static void CheckForBattlePassPopup(BattlePassRewardManager& data, engine::Component& host) {
    data.CheckForBattlePassPopup(host);
  }
  static constexpr double popupWindowHours = 48;
  static constexpr double popupIntervalSeconds = 3600;
};

// Developer operations.
struct BattlePassDebug {
  // Forgets that this season's screen was opened and its popup shown; saves the section.
  static void ResetBPPopupBool();
};
