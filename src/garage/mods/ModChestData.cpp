/*
 * Holds a chest's settings and rolls its content from them. A roll draws the coins, turns the
 * listed and extra cards into totals per rarity, decides how many different mods share each total,
 * and then deals the cards out to shuffled mods the player's zone has unlocked. The draws come
 * from the shared generator one after another, so adding, dropping or moving one changes the
 * results that follow it for the same seed.
 */
#include "garage/mods/ModChestData.h"

#include <algorithm>

#include "foundation/util/Collections.h"
#include "foundation/util/SharedRandom.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"

using ZarnothUtils::SharedRandom;

bool ModChestData::isOnboardingChest() const { return ID == ModItemManager::onboardingChestId; }

// Amounts add up over calls: 3 and then 2 of a rarity list 5 cards.
void ModChestData::AddContent(ModRarity rarity, int32_t amount) { contentList[rarity] += amount; }

// These are relative weights and need not add up to one, since the roll draws up to their sum.
void ModChestData::SetCardUpgradeChances(float common, float rare, float legendary) {
  cardUpgradeChanses = std::array<float, 3>{common, rare, legendary};
}

void ModChestData::AddExtraCardsForZone(int32_t zone, int32_t extras) { extraCardsPerZone[zone] += extras; }

void ModChestData::SetDropRateForZone(int32_t zone, float rate) { dropRatePerZone[zone] = rate; }

namespace {

// The zone's own value, else that of the greatest listed zone below it, else zero.
template <class V>
V ByZone(const std::map<int32_t, V>& values, int32_t zone) {
  // Finds the first key above the zone, so the entry before it is the wanted one. With keys 1 and
  // 4, zone 3 reads key 1, zone 4 reads key 4, and zone 0 has no entry before it and gives zero.
  auto it = values.upper_bound(zone);
  if (it == values.begin()) return V{};
  return std::prev(it)->second;
}

}  // namespace

float ModChestData::GetDropChance(int32_t zone) const { return ByZone(dropRatePerZone, zone); }

// Entries of lower zones are not summed: 2 extras at zone 1 and 3 at zone 5 give 3 at zone 6.
int32_t ModChestData::GetNumExtraCardsFromZone(int32_t zone) const { return ByZone(extraCardsPerZone, zone); }

ModRarity ModChestData::RollForSingleCardUpgrade() const {
  // A chest without weights gives common cards and uses up no random draw.
  if (!cardUpgradeChanses) return ModRarity::Common;
  const auto& w = *cardUpgradeChanses;
  float r = SharedRandom::Range(0.0f, w[0] + w[1] + w[2]);
  constexpr ModRarity order[3] = {ModRarity::Common, ModRarity::Rare, ModRarity::Legendary};
  for (int i = 0; i < 3; ++i) {
    // Each failed test takes its weight off the draw. With weights 70, 25 and 5, a draw of 80
    // passes common, becomes 10 and lands in rare.
    if (r <= w[i]) return order[i];
    r -= w[i];
  }
  return ModRarity::Common;
}

std::map<ModRarity, int32_t> ModChestData::RollForCardUpgrades(int32_t lastUnlockedZone) const {
  std::map<ModRarity, int32_t> cards{{ModRarity::Common, 0}, {ModRarity::Rare, 0}, {ModRarity::Legendary, 0}};
  auto listed = [this](ModRarity r) {
    auto it = contentList.find(r);
    return it == contentList.end() ? 0 : it->second;
  };
  cards[ModRarity::Rare] += listed(ModRarity::Rare);
  cards[ModRarity::Legendary] += listed(ModRarity::Legendary);
  // Only common and extra cards are rolled; listed rare and legendary ones keep their rarity. A
  // list of 10 common and 2 rare with 3 extras makes 13 rolls and 15 cards.
  for (int32_t i = 0; i < listed(ModRarity::Common); ++i) ++cards[RollForSingleCardUpgrade()];
  for (int32_t i = 0; i < GetNumExtraCardsFromZone(lastUnlockedZone); ++i) ++cards[RollForSingleCardUpgrade()];
  return cards;
}

int32_t ModChestData::CountPossibleRewardsOfRarity(const std::vector<std::shared_ptr<ModItem>>& list,
                                                   ModRarity rarity) {
  return static_cast<int32_t>(
      std::count_if(list.begin(), list.end(), [rarity](const auto& m) { return m && m->rarity == rarity; }));
}

ModChestContent ModChestData::RollContent() const {
  const auto& zone = GarageServices::Get().lastUnlockedZone;
  return RollContent(ModItems().modItems, zone ? zone() : 1);
}

ModChestContent ModChestData::RollContent(const std::vector<std::shared_ptr<ModItem>>& catalogue,
                                          int32_t lastUnlockedZone) const {
  ModChestContent content;
  // Coins in steps of five: [min, max) in fifths, truncated.
  content.modCoins = 5 * SharedRandom::Range(minCoins / 5, maxCoins / 5);

  // Fixed mods, independent of catalogue and zone; only the coins above are random.
  if (isOnboardingChest()) {
    content.mods = {{"RollCage", 2}, {"AerodynamicChassis", 1}, {"XlNitroTank", 1}, {"UphillBoost", 1}};
    return content;
  }

  std::vector<std::shared_ptr<ModItem>> candidates;
  // Dropping empty entries here lets the search below read the rarity without a check.
  for (const auto& mod : catalogue)
    if (mod && mod->unlocksAtZone <= lastUnlockedZone) candidates.push_back(mod);

  auto cards = RollForCardUpgrades(lastUnlockedZone);
  const int32_t C = cards[ModRarity::Common], R = cards[ModRarity::Rare], L = cards[ModRarity::Legendary];
  // Kinds are capped by cards as well as by candidates, because a kind needs at least one card.
  const int32_t maxL = std::min(L, CountPossibleRewardsOfRarity(candidates, ModRarity::Legendary));
  const int32_t maxR = std::min(R, CountPossibleRewardsOfRarity(candidates, ModRarity::Rare));
  const int32_t maxC = std::min(C, CountPossibleRewardsOfRarity(candidates, ModRarity::Common));

  // At most five kinds in all, at most three legendary; a rarity that gives none leaves its
  // place to one more common kind.
  int32_t minC = maxC > 0 ? 1 : 0;
  int32_t nL = 0;
  if (std::min(maxL, 3) > 0)
    nL = SharedRandom::Range(1, std::min(maxL, 3) + 1);
  else
    ++minC;
  int32_t nR = 0;
  // Room is held back for the reserved common kinds: 3 legendary and 1 reserved common leave place
  // for 1 rare.
  if (const int32_t m = std::min(maxR, 5 - nL - minC); m > 0)
    nR = SharedRandom::Range(1, m + 1);
  else
    ++minC;
  int32_t nC = 0;
  if (const int32_t m = std::min(maxC, 5 - nL - nR); m > 0) {
    // More reserved kinds than room: as many as there is room for.
    nC = minC > m ? m : SharedRandom::Range(minC, m);
    // Many common cards are spread over more kinds. Both steps can apply in turn: 16 cards with 2
    // other kinds go from 1 to 2 to 3, which fills the five places.
    if (nC == 1 && nL + nR <= 3 && C >= 10) nC = 2;
    if (nC == 2 && nL + nR <= 2 && C >= 16) nC = 3;
  }

  // The search below takes the first match of a rarity, so this shuffle is what varies the mods
  // given.
  ZarnothUtils::ArrayUtil::Shuffle(candidates);

  const std::pair<ModRarity, std::pair<int32_t, int32_t>> plan[3] = {
      {ModRarity::Legendary, {nL, L}}, {ModRarity::Rare, {nR, R}}, {ModRarity::Common, {nC, C}}};
  for (const auto& [rarity, kindsAndCards] : plan) {
    const auto [kinds, total] = kindsAndCards;
    int32_t left = total;
    for (int32_t i = 0; i < kinds; ++i) {
      auto it =
          std::find_if(candidates.begin(), candidates.end(), [rarity](const auto& m) { return m->rarity == rarity; });
      if (it == candidates.end()) continue;
      const int32_t remaining = kinds - i;
      // Keeps enough cards for the kinds still to come. For 10 cards over 3 kinds the first gets 1
      // to 7; after 7, the second gets 1 and the last takes the remaining 2.
      const int32_t r = SharedRandom::Range(0, std::max(0, left - remaining));
      const int32_t given = remaining == 1 ? left : r + 1;
      left -= given;
      content.mods.emplace_back((*it)->ID, given);
      // Removed so that the next search finds another entry.
      candidates.erase(it);
    }
  }
  return content;
}

std::string ModChestContent::ToNiceString() const {
  std::string text = "<size=150%>Mod Coins: " + std::to_string(modCoins) + "\n";
  for (const auto& [id, count] : mods) {
    const auto mod = ModItems().GetModItem(id);
    // An id that resolves to no mod is still listed, as common and under its raw id.
    const ModRarity rarity = mod ? mod->rarity : ModRarity::Common;
    text += rarity == ModRarity::Legendary ? "<color=#FFD400>Legendary: "
            : rarity == ModRarity::Rare    ? "<color=#00FFFF>Rare: "
                                           : "<color=#9F9F9F>Common: ";
    text += (mod ? mod->displayName() : id) + " x" + std::to_string(count) + "\n";
  }
  return text;
}
