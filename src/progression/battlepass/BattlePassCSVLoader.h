#pragma once
// Loads the configured season from the data asset into the tier table. Nothing in the game
// starts a load yet (the developer harnesses do), so without one no season is active.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardTiers.h"

namespace engine {
class Component;
}
struct BattlePassRewardManager;

class BattlePassCSVLoader {
 public:
  // The season as loaded, held by the meta game's tables (ProgressionObjects.h).
  struct Season {
    bool isLoaded = false;
    bool isLoading = false;
    // The data asset, once taken.
    std::shared_ptr<BattlePassRewardManager> battlePassRewardManager;
    std::string loadedVersionName;
    std::string spreadSheetUrl;
    // The tier table (BattlePassRewardTiers) and its highest tier with an item.
    std::vector<BattlePassRewardTiers::TierInfo> tierInfoList;
    int32_t maxTier = 0;
    // The list the display pieces are measured against (BattlePassRewardInfo).
    std::vector<BattlePassRewardTiers::TierInfo> displayTierInfoList;
    std::map<BattlePassExperience::ExperienceType, int32_t> experienceAmounts;
    bool battlepassPopupCheck = true;
  };

  static bool& isLoaded();
  static bool& isLoading();
  static std::shared_ptr<BattlePassRewardManager>& battlePassRewardManager();
  static std::string& loadedVersionName();

  // Server time known, a season name, and the main asset group downloaded.
  static bool canLoadBattlePass();
  static bool IsLoaded() { return isLoaded(); }
  // The loaded season is not the configured one.
  static bool NeedsReload();
  // The data asset (when held) has no season of the configured name.
  static bool MissingPrizes();
  // Empties the table and marks it not loaded; maxTier, the amounts and the name stay.
  static void StartReload();
  // Nothing when loaded, loading or unable to load; otherwise takes the data asset (resource
  // "BattlePassRewardManager") when not held yet and runs Load.
  static void LoadBattlePassIfNecessary(engine::Component& host);
  // Builds the table from the held asset's configured season; rejects (no reason) when the asset
  // does not hold it. Runs to completion within the call.
  static Tessolt::Promise<> Load(engine::Component& host);

  // The developers' table download: the published sheet's CSV export, saved as "Battle Pass.csv"
  // in the application's data folder. No game operation reads that file.
  struct SpreadSheetInformation {
    std::string url;
    std::string fileName;
    std::string displayName;
  };
  static SpreadSheetInformation GetBattlePassSpreadSheetsInformation();
  // Where the published sheet's export lives (a developer setting; empty: none).
  static std::string& spreadSheetUrl();
};
