/*
 * Turns the seasons' item lists into rewards and grants them on rank-up. This takes two steps:
 * ReadTable collects item ids into temporaryItemGroups, then ConvertItemGroupsRewardsToActualItems
 * builds the rewards that the season lookups read. Until the second step has run, those lookups
 * answer empty rewards. GiveRankUpRewards asks RankUpRewardsToGive what the wallet still lacks,
 * then earns, saves and shows it.
 */
#include "progression/duels/VersusRewards.h"

#include <fmt/format.h>

#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/ProgressionServices.h"
#include "progression/duels/VersusRanking.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

std::map<int32_t, VersusRewards::SeasonRewards>& Seasons() {
  static std::map<int32_t, VersusRewards::SeasonRewards> seasons;
  return seasons;
}

const char* const kCells[] = {"Rank", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

ZarnothUtils::ContentTableDef VersusRewards::Definition() {
  ZarnothUtils::ContentTableDef def;
  // With no header lines declared, title rows arrive as ordinary rows, and ReadTable tells them
  // apart by their first cell.
  def.headerLines = 0;
  def.fixedColumns.assign(std::begin(kCells), std::end(kCells));
  def.exactWidth = false;
  return def;
}

Tessolt::Promise<> VersusRewards::LoadRewards(const Listener& listener) { return LoadRankUpRewards(listener); }

Tessolt::Promise<> VersusRewards::LoadRankUpRewards(const Listener& listener) {
  return ZarnothUtils::LoadContentTable(listener, fileName, Definition(), &ReadTable);
}

// Seasons and ranks are numbered by position, not by the text in their cells. First cells "Season
// 1", "Rank", "1", "2", "Season 2", "1" give season 1 the rows 1 and 2, and season 2 the row 1.
void VersusRewards::ReadTable(const ZarnothUtils::ContentTable& table) {
  auto& seasons = Seasons();
  int32_t season = 0;
  int32_t rankRow = 1;
  for (const ZarnothUtils::ContentTable::Row& row : table.rows()) {
    const std::string first = row.Text("Rank");
    if (first.empty() || first == "Rank") continue;
    if (first.rfind("Season", 0) == 0) {
      // A fresh entry also drops rewards converted from an earlier read, so the conversion has to
      // run again after each read.
      seasons[++season] = SeasonRewards{};
      rankRow = 1;
      continue;
    }
    if (season == 0) row.Refuse("a rank row before the first season");
    std::vector<std::string> items;
    for (size_t cell = 1; cell < std::size(kCells); ++cell) {
      const std::string id = row.Text(kCells[cell]);
      // The first empty cell ends the list: cells A, empty, B keep only A.
      if (id.empty()) break;
      items.push_back(id);
    }
    // A row without items still takes a number, which keeps the later rows on their tiers.
    seasons[season].temporaryItemGroups[rankRow++] = std::move(items);
  }
}

void VersusRewards::ConvertItemGroupsRewardsToActualItems() {
  for (auto& [number, season] : Seasons()) {
    for (const auto& [row, items] : season.temporaryItemGroups) {
      Reward reward;
      // An id repeated in the row counts once: A, B, A becomes one A and one B.
      for (const std::string& id : items)
        if (reward.ItemCount(id) == 0) reward.AddItem(id, 1);
      // Assigned rather than added to, so a second conversion doesn't double the items.
      season.rewards[row] = reward;
    }
  }
}

std::optional<Reward> VersusRewards::GetRewardFromTier(int32_t tier) {
  const auto& byRank = rewardByRank();
  if (auto it = byRank.find(tier); it != byRank.end()) return it->second;
  return std::nullopt;
}

Reward VersusRewards::GetRankUpRewardFromTier(int32_t tier, int32_t season) {
  const auto& seasons = Seasons();
  const auto s = seasons.find(season);
  if (s == seasons.end()) return {};
  const auto r = s->second.rewards.find(tier);
  return r == s->second.rewards.end() ? Reward{} : r->second;
}

// With maxRank 10 and tier 8 the search goes 8, 9, 0, 1 and so on up to 7. The rankings must be
// loaded first: while maxRank is 0 the loop doesn't run, which also keeps the modulo from dividing
// by zero.
Reward VersusRewards::GetNextRankUpReward(int32_t currentRankTier, int32_t season) {
  const auto& seasons = Seasons();
  const auto s = seasons.find(season);
  if (s == seasons.end()) return {};
  const int32_t maxRank = VersusRanking::maxRank();
  for (int32_t i = 0; i < maxRank; ++i) {
    // Tier maxRank itself comes round as 0, which no row holds.
    const int32_t tier = (currentRankTier + i) % maxRank;
    const auto r = s->second.rewards.find(tier);
    if (r != s->second.rewards.end() && !r->second.isEmpty()) return r->second;
  }
  return {};
}

Reward VersusRewards::RankUpRewardsToGive(int32_t currentRankTier, int32_t season) {
  const auto& seasons = Seasons();
  const auto s = seasons.find(season);
  if (s == seasons.end() || currentRankTier < 2) return {};
  const auto& rewards = s->second.rewards;
  Reward total;
  if (auto own = rewards.find(currentRankTier); own != rewards.end()) total = own->second;
  // Lower tiers are included, so items missed when a player jumped several tiers are caught up:
  // tier 4 adds tiers 1, 2 and 3 to its own.
  for (int32_t tier = 1; tier < currentRankTier; ++tier)
    if (auto r = rewards.find(tier); r != rewards.end()) total = total + r->second;
  const Wallet& wallet = PlayerData().wallet();
  std::vector<std::pair<std::string, int32_t>> kept;
  // An owned item is dropped whole, whatever its count.
  for (const auto& item : total.itemRewards)
    if (!wallet.OwnsItem(item.first)) kept.push_back(item);
  total.itemRewards = std::move(kept);
  return total;
}

void VersusRewards::GiveRankUpRewards(int32_t currentRankTier, int32_t season) {
  // Worked out from the wallet on each call, so once the wallet owns the items, a repeat call
  // finds nothing to grant.
  Reward reward = RankUpRewardsToGive(currentRankTier, season);
  // Currencies alone are never granted here.
  if (reward.itemRewards.empty()) return;
  auto& wallet = PlayerData().wallet();
  wallet.EarnReward(&reward, fmt::format("duel_rank_up_reward_{0}", currentRankTier), true, "");
  // Saved before the popup, so the grant doesn't depend on the popup being there.
  wallet.Save();
  if (const auto& show = ProgressionServices::Get().showStorePurchasePopup)
    show(LocalizationManager::GetTranslation("Popup/VersusRewards/RankUpTitle"), reward);
  else
    engine::Log::Warning("No purchase-result popup to show the duel rank-up reward");
}

const std::map<int32_t, VersusRewards::SeasonRewards>& VersusRewards::seasonRewards() { return Seasons(); }

std::map<int32_t, Reward>& VersusRewards::rewardByRank() {
  static std::map<int32_t, Reward> byRank;
  return byRank;
}

ZarnothUtils::CSVDownloader::CSVDownloadInformation VersusRewards::GetSpreadSheetsInformation() {
  return {"", fileName, fileName};
}

void VersusRewards::Reset() {
  Seasons().clear();
  rewardByRank().clear();
}
