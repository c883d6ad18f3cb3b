/*
 * Works out what an event's prize lines are worth and pays a claimed prize into the wallet. The
 * lookup for one rank and the listing of all prizes both pick out lines and pass them to
 * MergePrizes, which values each line through RewardOf and adds them up. A claim takes its source
 * text and season experience from SourceOf, then changes and saves the wallet before anything is
 * shown. The country lookup at the end stands apart and only works on item names.
 */
#include "progression/events/RaceEventPrizes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/RiderGearManager.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/CSVRewardManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using PositionType = EventPrize::PositionType;

// The reward is replaced, not added to, while texts already set stay. So a second call would show
// the first call's texts with the second call's reward.
void MergedEventPrize::MergePrizes(const std::vector<EventPrize>& prizes) {
  if (prizes.empty()) return;
  Reward sum;
  for (const EventPrize& line : prizes) {
    sum = sum + RaceEventPrizes::RewardOf(line);
    // Key and fallback are each taken from the first line that has one, so they can come from
    // different lines.
    if (localizationKey.empty()) localizationKey = line.localizationKey;
    if (localizationFallback.empty()) localizationFallback = line.localizationFallback;
  }
  reward = sum;
  positionType = prizes.front().GetPositionType();
  positionMin = prizes.front().positionMin;
  positionMax = prizes.front().positionMax;
}

// With 8 players, rank 1 is percentile 13 (12.5 rounded up), so a percentage prize for 1 to 10
// leaves even the winner out. Position prizes ignore the player count.
bool MergedEventPrize::IncludesRank(int64_t rank, int64_t totalPlayers) const {
  int64_t value = rank;
  if (positionType == PositionType::percentage) {
    if (rank < 1 || totalPlayers < 1) return false;
    value = RaceEventPrizes::Percentile(rank, totalPlayers);
  } else if (rank < 1) {
    return false;
  }
  return positionMin <= value && value <= positionMax;
}

void MergedEventPrize::ClaimRewards(const RaceEvent& event) const {
  if (!reward) {
    engine::Log::Warning("Null reward: " +
                         fmt::format("RaceID({}) RaceName({}) racePrizes({})", event.id, event.name(), event.prizes));
    return;
  }
  // The wallet gets a pointer to this copy, so the prize itself stays as it was and the popup
  // shows the adjusted amounts.
  Reward granted = *reward;
  const RaceEventPrizes::ClaimSource claim = RaceEventPrizes::SourceOf(event);
  if (claim.experience > 0) {
    // The event's figure replaces any experience item already in the prize: 5 in the prize and 20
    // for the event give 20, not 25. At an event figure of 0 the prize's own count stays.
    const std::string item = BattlePassExperience::experienceName();
    granted.SubtractItem(item, granted.ItemCount(item));
    granted.AddItem(item, claim.experience);
  }
  auto& wallet = PlayerData().wallet();
  wallet.EarnReward(&granted, claim.source, true, "");
  wallet.Save();
  std::string title = LocalizationManager::GetTranslation("Popup/EventsRewardPopup/Title");
  const std::string marker = "{[NAME]}", name = event.name();
  // The search goes on behind the inserted name, so a name that itself contains the marker can't
  // keep the loop running.
  for (size_t at = title.find(marker); at != std::string::npos; at = title.find(marker, at + name.size()))
    title.replace(at, marker.size(), name);
  if (const auto& show = ProgressionServices::Get().showStorePurchasePopup)
    show(title, granted);
  else
    engine::Log::Warning("No purchase-result popup to show the event's prize");
}

Reward RaceEventPrizes::RewardOf(const EventPrize& line) {
  using Kind = EventPrize::Reward::Kind;
  const EventPrize::Reward worth = line.CreateReward();
  Reward reward;
  switch (worth.kind) {
    case Kind::TableReward:
      // An id the table doesn't know falls through to one plain item of that id.
      if (auto fromTable = CSVRewardManager::GetReward(worth.id)) return *fromTable;
      reward.AddItem(worth.id, 1);
      break;
    case Kind::Item:
      reward.AddItem(worth.id, 1);
      break;
    case Kind::SoftCurrency:
      reward.soft = worth.amount;
      break;
    case Kind::HardCurrency:
      reward.hard = worth.amount;
      break;
    case Kind::Xp:
      reward.xp = worth.amount;
      break;
    case Kind::None:
      break;
  }
  return reward;
}

int64_t RaceEventPrizes::Percentile(int64_t rank, int64_t totalPlayers) {
  // The narrowing to float decides results at a range's end: 30 of 200 would give 15 if all of it
  // stayed in double, and the rank could land in another prize.
  const float q = static_cast<float>(static_cast<double>(rank) / static_cast<double>(totalPlayers));
  const float product = q * 100.0f;
  return static_cast<int64_t>(std::ceil(product));
}

MergedEventPrize RaceEventPrizes::GetMergedEventPrizesForRank(const RaceEvent* event, int64_t rank,
                                                              int64_t totalPlayers) {
  MergedEventPrize merged;
  // This also keeps the player count at 1 or more, so Percentile never divides by zero.
  if (!event || rank <= 0 || totalPlayers < rank) return merged;
  std::vector<EventPrize> lines;
  for (const EventPrize& line : event->parsedEventPrizes)
    if (line.GetPositionType() == PositionType::position && line.positionMin <= rank && rank <= line.positionMax)
      lines.push_back(line);
  // Percentages count only when no position line matches. Rank 3 of 100 with a position line for 1
  // to 5 gets nothing from a percentage line for 1 to 10.
  if (lines.empty()) {
    const int64_t p = Percentile(rank, totalPlayers);
    for (const EventPrize& line : event->parsedEventPrizes)
      if (line.GetPositionType() == PositionType::percentage && line.positionMin <= p && p <= line.positionMax)
        lines.push_back(line);
  }
  merged.MergePrizes(lines);
  return merged;
}

std::vector<MergedEventPrize> RaceEventPrizes::GetAllMergedEventPrizes(const RaceEvent& event) {
  // The map sorts its keys as text, which would put a range from 10 before one from 2. This list
  // keeps the order in which the ranges first appear.
  std::vector<std::string> order;
  std::map<std::string, std::vector<EventPrize>> groups;
  for (const EventPrize& line : event.parsedEventPrizes) {
    const std::string key = fmt::format("{}_{}_{}", line.GetPositionTypeString(), line.positionMin, line.positionMax);
    auto& group = groups[key];
    if (group.empty()) order.push_back(key);
    group.push_back(line);
  }
  std::vector<MergedEventPrize> all;
  for (const std::string& key : order) {
    MergedEventPrize prize;
    prize.MergePrizes(groups[key]);
    all.push_back(std::move(prize));
  }
  // Equal kind and end keep the order of the lines.
  std::stable_sort(all.begin(), all.end(), [](const MergedEventPrize& a, const MergedEventPrize& b) {
    if (a.positionType != b.positionType) return a.positionType == PositionType::position;
    return a.positionMax < b.positionMax;
  });
  return all;
}

RaceEventPrizes::ClaimSource RaceEventPrizes::SourceOf(const RaceEvent& event) {
  using Type = BattlePassExperience::ExperienceType;
  ClaimSource claim{"Event", 0};
  const std::string id = std::to_string(event.id);
  if (BattlePassInfo::isBattlePassActive()) {
    std::optional<Type> type;
    // The championship test comes before the event's type, so a championship never gets the jam or
    // flash figure.
    if (event.isChampionship()) {
      type = Type::Championship;
      claim.source = "Event_championship_" + id;
    } else if (event.typeEnum == RaceEvent::Type::Jam) {
      type = Type::Jam;
      claim.source = "Event_jam_" + id;
    } else if (event.typeEnum == RaceEvent::Type::Flash) {
      type = Type::FlashEvent;
      claim.source = "Event_flash_" + id;
    }
    if (type) claim.experience = BattlePassExperience::GetBattlePassExperienceForRaceType(*type);
  }
  // Runs last and changes only the source: a team jam keeps the jam experience set above, and has
  // its own source even without an active battle pass.
  if (event.isTeamEvent) claim.source = "team_jam_" + id;
  return claim;
}

std::string CountryReward::GetCountryForItem(const std::string& baseItemName, const std::string& nationId) {
  std::string code = nationId;
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (code == "gb") code = "uk";
  std::string item = baseItemName;
  const std::string marker = CountryTemplate;
  for (size_t at = item.find(marker); at != std::string::npos; at = item.find(marker, at + code.size()))
    item.replace(at, marker.size(), code);
  // "decal_{[COUNTRY]}" with "GB" is looked up as "decal_uk". A hit in either the bike or the gear
  // decals is enough.
  if (BikeUpgrades().GetBikePartDecal(item) || RiderGears().GetRiderGearDecal(item)) return code;
  return DefaultCountry;
}
