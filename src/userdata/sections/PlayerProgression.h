#pragma once
// The PlayerProgression save section's record: the player's level and experience, the level
// table it climbs, and when the progression and promotion popups were last shown.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/Reward.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct PlayerProgression : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "PlayerProgression";
  static constexpr int32_t maxLevel = 99;

  struct DuelSeason {
    int32_t popupSeason = 0;
    int32_t popupCount = 0;
    ZarnothUtils::DateTime lastShownPopup;
  };

  struct LevelInfo {
    int64_t xpForNextLevel = 0;
    std::optional<Reward> reward;
  };

  struct LevelUpPopup {
    int32_t oldLevel = 0;
    int32_t newLevel = 0;
  };

  struct ProgressionResult {
    int32_t levelBefore = 0;
    int32_t levelAfter = 0;
    int64_t levelXpBefore = 0;
    int64_t levelXpAfter = 0;
    int32_t levelsGained = 0;
    int64_t xpGained = 0;
    std::optional<LevelUpPopup> popup;
    bool didLevelUp() const { return levelsGained > 0; }
  };

  int32_t level = 1;
  int64_t currentXp = 0;
  bool hasEverJoinedAChampionship = false;
  int32_t betaDeleteAllProgress = 0;
  ZarnothUtils::DateTime lastShownPopup;
  ZarnothUtils::DateTime lastShownBattlepassPopupTime;
  ZarnothUtils::DateTime lastShownUpdatePopupTime;
  ZarnothUtils::DateTime lastShownLubrexPopupTime;
  int32_t numTimesShownLubrexPopup = 0;
  std::map<std::string, ZarnothUtils::DateTime> battlepassPopupShowTimes;
  std::map<std::string, bool> battlepassHasShownMenu;
  // A missing table or record reads as empty.
  DuelSeason duelSeason;

  // The level, at least 1; reading repairs a stored value below 1.
  int32_t Level();
  void SetLevel(int32_t value) { level = value < 1 ? 1 : value; }

  int64_t xpForNextLevel() const;
  int64_t xpLeftForNextLevel() const { return xpForNextLevel() - currentXp; }
  float levelProgress() const;

  // Climbs the level table; the caller saves the section.
  ProgressionResult AddXp(int64_t xp, bool showPotentialLevelUpPopup);

  // The level table ("Player Levels.csv"): entry n - 1 is level n. Levels past its end need
  // no XP and give nothing. This run's table (the UserDataObjects record's).
  static std::vector<LevelInfo>& levelTable();
  static LevelInfo GetLevelInfo(int32_t level);
  static Reward GetRewardsInRange(int32_t firstLevel, int32_t lastLevel);
  // The reward's display text: its currencies with sprites when soft or hard is above 0, else
  // the store title of its first item (the catalogues, through UserDataServices); none for no
  // reward and for one holding neither.
  static std::optional<std::string> GetRewardText(const Reward* reward);
};
USERDATA_DECLARE_RECORD_JSON(PlayerProgression::DuelSeason)
USERDATA_DECLARE_RECORD_JSON(PlayerProgression)

}  // namespace ZarnNet::Glimra::UserData
