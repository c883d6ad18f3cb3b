/*
 * Turns earned experience into levels and rewards, and converts the progression record to and from
 * JSON. AddXp drives the rest: it walks the level table, pays each level's reward as it is
 * reached, and then tells the store, the popup and the top bar. The table belongs to the run and
 * not to the record, so it must be filled before experience is added. A stored level below 1 is
 * treated as 1.
 */
#include "userdata/sections/PlayerProgression.h"

#include <algorithm>

#include "foundation/time/DateTimeJson.h"
#include "platform/ui/UiHooks.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataRun.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(PlayerProgression::DuelSeason, popupSeason, popupCount, lastShownPopup)

void to_json(::ZarnothUtils::Json& j, const PlayerProgression& t) {
  j = ::ZarnothUtils::Json::object();
  j["level"] = t.level;
  j["currentXp"] = t.currentXp;
  j["hasEverJoinedAChampionship"] = t.hasEverJoinedAChampionship;
  j["betaDeleteAllProgress"] = t.betaDeleteAllProgress;
  j["lastShownPopup"] = t.lastShownPopup;
  j["lastShownBattlepassPopupTime"] = t.lastShownBattlepassPopupTime;
  j["lastShownUpdatePopupTime"] = t.lastShownUpdatePopupTime;
  j["lastShownLubrexPopupTime"] = t.lastShownLubrexPopupTime;
  j["numTimesShownLubrexPopup"] = t.numTimesShownLubrexPopup;
  j["battlepassPopupShowTimes"] = t.battlepassPopupShowTimes;
  j["battlepassHasShownMenu"] = t.battlepassHasShownMenu;
  j["duelSeason"] = t.duelSeason;
  // A second key that differs from "level" only in its capital letter, and is never below 1.
  j["Level"] = std::max(1, t.level);
}

void from_json(const ::ZarnothUtils::Json& j, PlayerProgression& t) {
  RequireRecordObject(j, "PlayerProgression");
  USERDATA_JSON_READ_MEMBER(level)
  USERDATA_JSON_READ_MEMBER(currentXp)
  USERDATA_JSON_READ_MEMBER(hasEverJoinedAChampionship)
  USERDATA_JSON_READ_MEMBER(betaDeleteAllProgress)
  USERDATA_JSON_READ_MEMBER(lastShownPopup)
  USERDATA_JSON_READ_MEMBER(lastShownBattlepassPopupTime)
  USERDATA_JSON_READ_MEMBER(lastShownUpdatePopupTime)
  USERDATA_JSON_READ_MEMBER(lastShownLubrexPopupTime)
  USERDATA_JSON_READ_MEMBER(numTimesShownLubrexPopup)
  if (auto it = j.find("battlepassPopupShowTimes"); it != j.end() && !it->is_null())
    it->get_to(t.battlepassPopupShowTimes);
  if (auto it = j.find("battlepassHasShownMenu"); it != j.end() && !it->is_null()) it->get_to(t.battlepassHasShownMenu);
  if (auto it = j.find("duelSeason"); it != j.end() && !it->is_null()) it->get_to(t.duelSeason);
  // Read last, so when both keys are present this one has the final word over "level".
  if (auto it = j.find("Level"); it != j.end()) t.SetLevel(it->get<int32_t>());
}

// Repairs the stored value as well as returning it, which is why it is not const.
int32_t PlayerProgression::Level() {
  if (level < 1) level = 1;
  return level;
}

std::vector<PlayerProgression::LevelInfo>& PlayerProgression::levelTable() { return UserDataRun().levelTable; }

PlayerProgression::LevelInfo PlayerProgression::GetLevelInfo(int32_t lvl) {
  // Levels count from 1 and the table from 0: with 50 rows, levels 1 to 50 are valid and level 1
  // is row 0. Outside that range the caller gets a default LevelInfo.
  if (lvl < 1 || lvl > static_cast<int32_t>(levelTable().size())) return {};
  return levelTable()[static_cast<size_t>(lvl - 1)];
}

// Being const, this cannot repair the level as Level() does, so it clamps its own copy.
int64_t PlayerProgression::xpForNextLevel() const { return GetLevelInfo(std::max(1, level)).xpForNextLevel; }

float PlayerProgression::levelProgress() const {
  const int64_t need = xpForNextLevel();
  // Avoids dividing by zero where the table asks for no experience.
  if (need <= 0) return 0.0f;
  return std::clamp(static_cast<float>(currentXp) / static_cast<float>(need), 0.0f, 1.0f);
}

// Both ends are included. AddXp pays for the level reached, so the rewards for going from 3 to 5
// are the range 4 to 5. A first level above the last merges an empty list.
Reward PlayerProgression::GetRewardsInRange(int32_t firstLevel, int32_t lastLevel) {
  std::vector<Reward> rewards;
  for (int32_t l = firstLevel; l <= lastLevel; ++l) {
    if (auto info = GetLevelInfo(l); info.reward) rewards.push_back(*info.reward);
  }
  return Reward::Merge(rewards);
}

std::optional<std::string> PlayerProgression::GetRewardText(const Reward* reward) {
  if (!reward) return std::nullopt;
  // Currency wins over items: a reward with both is described by its currency alone, and one with
  // several items by the first.
  if (reward->soft > 0 || reward->hard > 0) return reward->ToStringWithSpritesCurrencies();
  if (reward->itemRewards.empty()) return std::nullopt;
  const auto& title = UserDataServices::Get().itemStoreTitle;
  return title ? title(reward->itemRewards.front().first) : std::string();
}

// At level 3 with 80 of 100, adding 150 reaches level 4 with 130 left to count there. If 4 is the
// maximum, the 130 is dropped and xpGained is 20. Zero or negative xp skips the loop and gives
// xpGained 0.
PlayerProgression::ProgressionResult PlayerProgression::AddXp(int64_t xp, bool showPotentialLevelUpPopup) {
  ProgressionResult result;
  result.levelBefore = Level();
  result.levelXpBefore = currentXp;
  int64_t left = xp;
  while (left >= 1 && Level() < maxLevel) {
    const int64_t need = xpForNextLevel();
    currentXp += left;
    if (currentXp < need) {
      left = 0;
    } else {
      // Only the excess is carried over, and currentXp restarts at 0 because the next pass adds
      // the excess again.
      left = currentXp - need;
      currentXp = 0;
      SetLevel(Level() + 1);
      if (auto info = GetLevelInfo(level); info.reward) {
        // Paid inside the loop, so a gain of several levels pays each reward on the way.
        PlayerData().wallet().EarnReward(&*info.reward, "Level " + std::to_string(level), true, "");
      }
    }
  }
  if (Level() > result.levelBefore) {
    // Called once with the final level, however many were gained.
    if (const auto& f = UserDataServices::Get().storeOnLevelUp) f(level);
    if (showPotentialLevelUpPopup) {
      platform::UiHooks::ShowLevelUpPopup(result.levelBefore, level);
      result.popup = LevelUpPopup{result.levelBefore, level};
    }
  }
  result.levelAfter = Level();
  result.levelXpAfter = currentXp;
  result.levelsGained = result.levelAfter - result.levelBefore;
  result.xpGained = xp - left;
  if (platform::UiHooks::TopBarHasInstance()) {
    platform::UiHooks::TopBarAddXpProgress(result.levelBefore, result.levelAfter, result.levelXpBefore,
                                           result.levelXpAfter);
  }
  return result;
}

}  // namespace ZarnNet::Glimra::UserData
