#pragma once
// The duel seasons' rank-up rewards from "Duel Rewards.csv": per season, per rank row, the items
// a player gets on reaching that tier. Reading the table is left to whoever wants the rewards
// (the game's start-up does not), so an unread table answers empty rewards everywhere.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"

class VersusRewards {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* fileName = "Duel Rewards.csv";
  static constexpr int32_t cellsPerLine = 10;

  struct SeasonRewards {
    std::map<int32_t, Reward> rewards;                                // by tier, from 1
    std::map<int32_t, std::vector<std::string>> temporaryItemGroups;  // by rank row, from 1
  };

  static Tessolt::Promise<> LoadRewards(const Listener& listener);
  static Tessolt::Promise<> LoadRankUpRewards(const Listener& listener);
  static void ReadTable(const ZarnothUtils::ContentTable& table);
  static ZarnothUtils::ContentTableDef Definition();
  // Each item group becomes a reward of those items, one of each.
  static void ConvertItemGroupsRewardsToActualItems();

  // The duel win reward of a tier; none in this game (nothing fills the map).
  static std::optional<Reward> GetRewardFromTier(int32_t tier);
  static Reward GetRankUpRewardFromTier(int32_t tier, int32_t season);
  // The first non-empty reward from the current tier on, wrapping through tier 0.
  static Reward GetNextRankUpReward(int32_t currentRankTier, int32_t season);
  // Grants what tiers 1 to currentRankTier give that the wallet lacks; nothing for tier 1 or less.
  static void GiveRankUpRewards(int32_t currentRankTier, int32_t season);
  // What GiveRankUpRewards would grant now (items only).
  static Reward RankUpRewardsToGive(int32_t currentRankTier, int32_t season);

  static const std::map<int32_t, SeasonRewards>& seasonRewards();
  static std::map<int32_t, Reward>& rewardByRank();
  static ZarnothUtils::CSVDownloader::CSVDownloadInformation GetSpreadSheetsInformation();
  static void Reset();
};
