/*
 * Holds the player's balances as running counters of what was earned, bought and spent, so
 * spending raises a counter and does not lower the others. Currencies sit together in one section,
 * while items are found, changed and saved by id through Routing. Most changes test the counter's
 * range first, then change the live section data and save it. Purchases take payment, report it
 * and then credit the reward; gifts go straight to the earned counters. Load puts a new Wallet
 * into the player data, and SaveNow writes the five wallet sections to file once everything has
 * loaded.
 */
#include "userdata/Wallet.h"

#include "foundation/build/BuildInfo.h"

#include <algorithm>
#include <exception>

#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "net/GlobalSettings.h"
#include "platform/ui/UiHooks.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RaceEvents.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::Log;
using Routing = UD::WalletItemsRouting;

namespace {

// The reference points into the live section, so a change made through it is not stored until
// SaveCurrencies runs.
UD::WalletCurrencies& Currencies() { return PlayerData().walletCurrencies.data; }

const UserDataServices& Services() { return UserDataServices::Get(); }

int32_t DuplicateSoftCurrency(const std::string& id) {
  const auto& f = Services().duplicateSoftCurrency;
  return f ? f(id) : 0;
}

// With no hook set, chest ids take the ordinary item path and are counted like other items.
bool IsModChest(const std::string& id) {
  const auto& f = Services().isModChest;
  return f && f(id);
}

void SaveMods() {
  if (const auto& f = Services().saveMods) f();
}

void SaveCurrencies() { PlayerData().walletCurrencies.Save(); }

}  // namespace

std::string Wallet::savePath() { return GamePaths::userData().WithFileName("Unencrypted-Wallet.glmx").unsafePath(); }

int64_t Wallet::softAmount() const { return Currencies().soft.amount(); }
int64_t Wallet::hardAmount() const { return Currencies().hard.amount(); }
int64_t Wallet::rewindAmount() const { return Currencies().rewind.amount(); }
int64_t Wallet::nitroAmount() const { return Currencies().nitro.amount(); }
int64_t Wallet::modCoinAmount() const { return Currencies().modCoins.amount(); }
// The totals leave out what was spent: 30 earned, 10 bought and 25 spent still gives 40.
int64_t Wallet::GetTotalSoft() const { return Currencies().soft.earned + Currencies().soft.bought; }
int64_t Wallet::GetTotalHard() const { return Currencies().hard.earned + Currencies().hard.bought; }
int64_t Wallet::GetTotalNitro() const { return Currencies().nitro.earned + Currencies().nitro.bought; }
int64_t Wallet::GetTotalRewind() const { return Currencies().rewind.earned + Currencies().rewind.bought; }
int64_t Wallet::GetTotalModCoins() const { return Currencies().modCoins.earned + Currencies().modCoins.bought; }

// Both bounds are inclusive. If the limit were 100, a counter at 95 would take 5 and refuse 6, and
// one at -95 would take -5 and refuse -6. The amount is moved to the limit's side because counter
// + amount could overflow before it was compared.
bool Wallet::CounterTakes(int64_t counter, int64_t amount) {
  constexpr int64_t limit = ZarnNet::Glimra::UserData::maxCounter;
  // Neither side overflows: |limit| is far below the int64 range.
  return amount >= 0 ? counter <= limit - amount : counter >= -limit - amount;
}

namespace {

// A false answer means the counter is untouched and the refusal logged, so callers return before
// they report or save anything.
bool Takes(int64_t counter, int64_t amount, const std::string& what) {
  if (Wallet::CounterTakes(counter, amount)) return true;
  ZarnothUtils::Log::Error("Refused to change " + what + " by " + std::to_string(amount) + ": the counter " +
                           std::to_string(counter) + " would leave the range of ±" +
                           std::to_string(ZarnNet::Glimra::UserData::maxCounter));
  return false;
}

}  // namespace

// The range test comes first, so a refused amount is neither reported nor saved. An absent source
// credits the currency silently, without an analytics event.
void Wallet::Earn(Currency& c, CurrencyType type, int64_t amount, const Source& source, const std::string& raceId) {
  if (!Takes(c.earned, amount, "the earned currency")) return;
  // Sent before the counter moves, because the new balance is worked out here: a balance of 100
  // and an amount of 25 report 125. After the addition the amount would be counted twice.
  if (source) Analytics::EventPlayerEarnings(raceId, type, amount, c.amount() + amount, *source);
  c.earned += amount;
  SaveCurrencies();
  if (type == CurrencyType::soft_currency && platform::UiHooks::TopBarHasInstance())
    platform::UiHooks::UpdateGarageDot();
}

// Unlike Earn, this reports even without a source, passing an empty one, and has no race id.
void Wallet::Buy(Currency& c, CurrencyType type, int64_t amount, const Source& source) {
  if (!Takes(c.bought, amount, "the bought currency")) return;
  Analytics::EventPlayerEarnings("", type, amount, c.amount() + amount, source.value_or(""));
  c.bought += amount;
  SaveCurrencies();
}

// Tests the counter's range, not the balance, so callers compare the balance with the cost
// beforehand. No event is sent here; purchases are reported separately.
void Wallet::Spend(Currency& c, int64_t amount) {
  if (!Takes(c.spent, amount, "the spent currency")) return;
  c.spent += amount;
  SaveCurrencies();
}

void Wallet::EarnSoft(int64_t a, const Source& s, const std::string& r) {
  Earn(Currencies().soft, CurrencyType::soft_currency, a, s, r);
}
void Wallet::EarnHard(int64_t a, const Source& s, const std::string& r) {
  Earn(Currencies().hard, CurrencyType::hard_currency, a, s, r);
}
void Wallet::EarnNitro(int64_t a, const Source& s, const std::string& r) {
  Earn(Currencies().nitro, CurrencyType::nitro, a, s, r);
}
void Wallet::EarnRewind(int64_t a, const Source& s, const std::string& r) {
  Earn(Currencies().rewind, CurrencyType::rewind, a, s, r);
}
void Wallet::EarnModCoins(int64_t a, const Source& s, const std::string& r) {
  Earn(Currencies().modCoins, CurrencyType::mod_coins, a, s, r);
}
void Wallet::BuyNitro(int64_t a, const Source& s) { Buy(Currencies().nitro, CurrencyType::nitro, a, s); }
void Wallet::SpendSoft(int64_t a) { Spend(Currencies().soft, a); }
void Wallet::SpendHard(int64_t a) { Spend(Currencies().hard, a); }
void Wallet::SpendNitro(int64_t a) { Spend(Currencies().nitro, a); }
void Wallet::SpendRewind(int64_t a) { Spend(Currencies().rewind, a); }
void Wallet::SpendModCoins(int64_t a) { Spend(Currencies().modCoins, a); }

// Takes the in-game currencies only; a real-money price passes through untouched. Amounts below 1
// are skipped, which also keeps a negative price from lowering the spent counters.
void Wallet::Pay(const Price& price) {
  if (price.soft >= 1) SpendSoft(price.soft);
  if (price.hard >= 1) SpendHard(price.hard);
}

// Looks at soft and hard currency alone, and both must suffice. A balance equal to the price is
// enough.
bool Wallet::CanAfford(const Price& price) const { return softAmount() >= price.soft && hardAmount() >= price.hard; }

void Wallet::ShowCantAffordPopup() {
  platform::UiHooks::ShowNonLocalizedAlert(1, "Oops!", "You can't afford this item!", "", "", 30);
}

// Credits everything as earned. The unnamed flag has no effect, and experience in the reward is
// not granted here. A null reward gives an empty result with needToSave unset.
Wallet::EarnRewardResult Wallet::EarnReward(const Reward* reward, const Source& source, bool,
                                            const std::string& raceId) {
  EarnRewardResult result;
  if (!reward) return result;
  if (reward->soft >= 1) EarnSoft(reward->soft, source, raceId), result.needToSave = true;
  if (reward->hard >= 1) EarnHard(reward->hard, source, raceId), result.needToSave = true;
  if (reward->nitro >= 1) EarnNitro(reward->nitro, source, raceId), result.needToSave = true;
  if (reward->rewind >= 1) EarnRewind(reward->rewind, source, raceId), result.needToSave = true;
  if (reward->modCoin >= 1) EarnModCoins(reward->modCoin, source, raceId), result.needToSave = true;
  // The flag and needToSave are set for any item entry, even when EarnItems could grant nothing,
  // as with chests and no free slot.
  if (!reward->itemRewards.empty()) {
    for (const auto& [id, count] : reward->itemRewards) EarnItems(id, count, source, true, raceId);
    platform::UiHooks::SetGarageUnseenFlag(true);
    result.needToSave = true;
  }
  return result;
}

// Affordability is not tested here: the price is paid whatever the balance, and a null reward
// still costs it. A free reward puts its currencies in the earned counters and a paid one in the
// bought counters, but items count as bought either way.
RewardResult Wallet::BuyReward(const Reward* rewardIn, const Price& price, const std::string& rewardIdIn,
                               const Source& sourceIn, bool isRestoringPurchase, bool showPotentialLevelUpPopup,
                               const std::string& productWalletID) {
  RewardResult result;
  const Reward empty;
  const Reward& reward = rewardIn ? *rewardIn : empty;
  const std::string source = sourceIn.value_or("");
  std::string rewardId = rewardIdIn;
  // Without an id the reward is named after its items in order, so entries "a" and "b" give "a,b".
  // The result is then cut to the limit like a given id.
  if (rewardId.empty()) {
    for (const auto& [id, count] : reward.itemRewards) rewardId += (rewardId.empty() ? "" : ",") + id;
  }
  if (rewardId.size() > kRewardIdLimit) rewardId.resize(kRewardIdLimit);

  // Payment, report and grants must keep this order. With 500 soft, a price of 100 and a reward of
  // 50, paying leaves 400 and the report adds 100 back to get 500; granting first would make it
  // report 550.
  Pay(price);
  ReportPurchase(price, rewardId, source, isRestoringPurchase, productWalletID);

  // A free grant is reported under the caller's source, a paid one under the reward id. The source
  // is a plain string by now, so Earn sends its event even if the caller gave none.
  auto grant = [&](Currency& c, CurrencyType type, int32_t amount) {
    if (amount < 1) return;
    if (price.isZero())
      Earn(c, type, amount, source, "");
    else
      Buy(c, type, amount, rewardId);
  };
  auto& cur = Currencies();
  grant(cur.soft, CurrencyType::soft_currency, reward.soft);
  // Of the five currencies only soft gets an entry in the result; the other four are credited
  // without one.
  if (reward.soft >= 1) {
    RewardResult::ItemResult r;
    r.id = "soft_currency";
    r.regularSoftCurrency = reward.soft;
    result.items.push_back(r);
  }
  grant(cur.hard, CurrencyType::hard_currency, reward.hard);
  grant(cur.nitro, CurrencyType::nitro, reward.nitro);
  grant(cur.rewind, CurrencyType::rewind, reward.rewind);
  grant(cur.modCoins, CurrencyType::mod_coins, reward.modCoin);

  if (reward.xp >= 1) {
    auto& progression = PlayerData().playerProgression;
    progression.data.AddXp(reward.xp, showPotentialLevelUpPopup);
    progression.Save();
    RewardResult::ItemResult r;
    r.id = "xp";
    r.experience = reward.xp;
    result.items.push_back(r);
  }

  for (const auto& [rawId, count] : reward.itemRewards) {
    // Chests skip the item counters, the duplicate check and the result list; their content
    // reaches the player through the popup alone. The mods section is saved once, after the last
    // chest of the entry.
    if (IsModChest(rawId)) {
      // Every chest of the entry is opened and credited, each with its own popup.
      for (int32_t i = 0; i < count; ++i) {
        const auto& open = Services().openModChest;
        if (!open) {
          Log::Warning("No mod catalogue to open " + rawId);
          break;
        }
        platform::UiHooks::ShowModUnboxingPopup(rawId, open(rawId));
      }
      SaveMods();
      continue;
    }
    const std::string id = CheckForSledUpgradeId(rawId);
    // Must be read before the credit below, or every new item would look like a duplicate.
    const int64_t heldBefore = NumItems(id);
    UD::WalletItems::Item item;
    // Works on a copy of the record, or on a fresh one for an id not held yet, and SetItem puts it
    // back. Editing the copy alone changes nothing.
    if (const auto* existing = Routing::TryGetItem(id)) item = *existing;
    item.bought += count;
    Routing::SetItem(id, item);
    Routing::Save(id);
    ReportReceivedItem(id, count, rewardId, source, "", "");
    int32_t compensation = 0;
    // The payout is made once per entry, whatever its count: three of an item already held pay one
    // compensation, and three of a new item pay none.
    if (heldBefore > 0) {
      compensation = DuplicateSoftCurrency(id);
      if (compensation >= 1) {
        if (price.isZero())
          EarnSoft(compensation, source + "duplicate_of_item_" + id, "");
        else
          Buy(cur.soft, CurrencyType::soft_currency, compensation, rewardId + "duplicate_of_item_" + id);
      }
    } else {
      platform::UiHooks::SetGarageUnseenFlag(true);
    }
    result.AddItem(id, heldBefore > 0, compensation);
  }
  return result;
}

// Call it after the price is taken and before anything is credited. Free and restored purchases
// send nothing. A standard exception is logged and goes no further, because by then the player has
// paid and must still get the reward.
void Wallet::ReportPurchase(const Price& price, const std::string& rewardId, const std::string& source,
                            bool isRestoringPurchase, const std::string& productWalletId) {
  if (price.isZero() || isRestoringPurchase) return;
  try {
    auto report = [&](CurrencyType type, double amount, double usd, const std::string& code, int64_t before) {
      Analytics::EventPlayerPurchase(type, amount, usd, code, rewardId, source, before, productWalletId);
    };
    const bool soft = price.soft > 0, hard = price.hard > 0;
    const bool negative = price.soft < 0 || price.hard < 0 || price.localizedPrice < 0 || price.csvDollarPrice < 0;
    // Any negative part makes the whole price one combination event with zero amounts and no
    // currency code.
    if (negative) {
      report(CurrencyType::combination_currency, 0, 0, "", 0);
    } else if (price.localizedPrice > 0 || price.csvDollarPrice > 0) {
      // Money alone is reported with its amounts. Money mixed with soft or hard currency becomes a
      // single combination event that keeps only the currency code.
      if (!soft && !hard)
        report(CurrencyType::real_cash, price.localizedPrice.ToDouble(), price.csvDollarPrice.ToDouble(),
               price.isoCurrencyCode, 0);
      else
        report(CurrencyType::combination_currency, 0, 0, price.isoCurrencyCode, 0);
    } else {
      // The balances are read after paying: balance + price is the balance before.
      if (soft) report(CurrencyType::soft_currency, price.soft, 0, "", softAmount() + price.soft);
      // Separate from the soft case on purpose: a price of 100 soft and 5 hard sends two events,
      // each with its own balance.
      if (hard) report(CurrencyType::hard_currency, price.hard, 0, "", hardAmount() + price.hard);
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("Could not report the purchase: ") + e.what());
  }
}

// Call it after the item is credited, since the battle-pass event carries the total ever gained,
// this amount included. That event replaces the general one.
void Wallet::ReportReceivedItem(const std::string& itemId, int64_t amount, const std::string& rewardId,
                                const Source& source, const std::string& raceId, const std::string& productWalletId) {
  if (!source) return;
  const auto& bp = Services().battlePassExperienceName;
  const std::string bpName = bp ? bp() : "";
  // An empty name means there is no season item; the test keeps an empty item id from matching it.
  if (!bpName.empty() && itemId == bpName) {
    Analytics::EventPlayerBattlepassXPEarnings(raceId, amount, TotalItemsEverGottenIgnoringSpent(bpName), *source);
    return;
  }
  Analytics::EventReceivedItem(raceId, itemId, productWalletId, amount, rewardId, *source);
}

// Passes no reward id, so BuyReward uses the item's id as one.
RewardResult Wallet::BuyItems(const std::string& id, const Price& price, int32_t count, const Source& source) {
  Reward reward;
  reward.itemRewards.emplace_back(id, count);
  return BuyReward(&reward, price, "", source, false, true, "");
}

// A free purchase of the item that OwnsZone looks up, so both must build the same "Zone_" id.
// Unlocking a held zone again runs through the duplicate compensation.
RewardResult Wallet::UnlockZone(int32_t zone, const Source& source) {
  return BuyItems("Zone_" + std::to_string(zone), Price::zero(), 1, source);
}

// Chests go into slots and other items into the earned counter. The sled upgrade id is not
// resolved here as it is in BuyReward; the id is stored as given.
void Wallet::EarnItems(const std::string& id, int64_t count, const Source& source, bool sendAnalyticsEvent,
                       const std::string& raceId) {
  int64_t granted = count;
  if (IsModChest(id)) {
    if (count < 1) return;
    granted = 0;
    // Stops at the first chest that finds no slot, and the rest are dropped: three chests with two
    // free slots grant two, and the event reports two.
    const auto& gain = Services().gainModChest;
    while (granted < count && gain && gain(id)) ++granted;
    if (granted == 0) return;
    SaveMods();
  } else {
    UD::WalletItems::Item item;
    if (const auto* existing = Routing::TryGetItem(id)) item = *existing;
    if (!Takes(item.earned, count, "the earned items " + id)) return;
    item.earned += count;
    Routing::SetItem(id, item);
    Routing::Save(id);
  }
  if (sendAnalyticsEvent) ReportReceivedItem(id, granted, id, source, raceId, "");
}

// Sends no event and pays no duplicate compensation. The record it creates is also what marks a
// real-money purchase as delivered.
void Wallet::AddBoughtItems(const std::string& id, int64_t count) {
  UD::WalletItems::Item item;
  if (const auto* existing = Routing::TryGetItem(id)) item = *existing;
  if (!Takes(item.bought, count, "the bought items " + id)) return;
  item.bought += count;
  Routing::SetItem(id, item);
  Routing::Save(id);
}

// An id without a record is ignored, so spending never creates one. The held number is not
// compared with the count.
void Wallet::SpendItems(const std::string& id, int64_t count) {
  const auto* existing = Routing::TryGetItem(id);
  if (!existing) return;
  auto item = *existing;
  if (!Takes(item.spent, count, "the spent items " + id)) return;
  item.spent += count;
  Routing::SetItem(id, item);
  Routing::Save(id);
}

int64_t Wallet::NumItems(const std::string& id) const {
  const auto* item = Routing::TryGetItem(id);
  return item ? item->count() : 0;
}

// Checks items only, so a null reward or one with just currencies counts as owned. Entries with
// count 0 are skipped, and for the others the count is not compared.
bool Wallet::OwnsItems(const Reward* reward) const {
  if (!reward) return true;
  for (const auto& [id, count] : reward->itemRewards) {
    if (count != 0 && !OwnsItem(id)) return false;
  }
  return true;
}

bool Wallet::OwnsZone(int32_t zone) const {
  const auto& debug = Services().debugUnlockAllTracks;
  if (debug && debug()) return true;
  return OwnsItem("Zone_" + std::to_string(zone));
}

// Stays the same when items are spent, which makes it usable as a season's running experience
// total.
int64_t Wallet::TotalItemsEverGottenIgnoringSpent(const std::string& id) const {
  const auto* item = Routing::TryGetItem(id);
  return item ? item->earned + item->bought : 0;
}

// Turns "sled_upgrade" into a real sled id and returns other ids unchanged. A best tier of 3 gives
// tier 4 and 9 gives 10, while 10 gives 10 again, which BuyReward treats as a duplicate if the
// wallet holds it.
std::string Wallet::CheckForSledUpgradeId(const std::string& id) const {
  if (id != "sled_upgrade") return id;
  const auto& f = Services().bikeId;
  auto bikeId = [&](int32_t tier) { return f ? f(tier) : "bike_" + std::to_string(tier); };
  int32_t best = 1;  // tier 1 is owned with the first sled
  if (const auto& owned = Services().bestOwnedBikeTier) {
    // The hook answers -1 before the catalogue has loaded; raising that to 1 makes the upgrade
    // tier 2.
    best = std::max(owned(), 1);
  } else {
    // Keeps going past gaps, so the highest owned tier wins: owning tiers 2 and 5 gives 5.
    for (int32_t tier = 2; tier <= 19; ++tier)
      if (OwnsItem(bikeId(tier))) best = tier;
  }
  // Up to tier 10 the next sled; a player past it gets the best one again.
  return bikeId(best + 1 >= 11 ? best : best + 1);
}

// A mod without a known cost answers false, just as too few coins does.
bool Wallet::CanAffordModUpgrade(const std::string& modId) const {
  const auto& f = Services().modUpgradeCost;
  const auto cost = f ? f(modId) : std::nullopt;
  return cost && modCoinAmount() >= *cost;
}

// False means nothing was spent: either the mod has no cost, or the coins fall short and the
// buy-more popup opens. The cost is looked up once, before the upgrade, since afterwards the hook
// would answer for the following level.
bool Wallet::PurchaseModUpgrade(const std::string& modId) {
  const auto& f = Services().modUpgradeCost;
  const auto cost = f ? f(modId) : std::nullopt;
  if (!cost) return false;
  // Kept from before the spending, because the purchase event below reports the balance the player
  // started with.
  const int64_t before = modCoinAmount();
  if (before < *cost) {
    platform::UiHooks::InitBuyMoreModCoins(*cost);
    return false;
  }
  SpendModCoins(*cost);
  if (const auto& up = Services().performModUpgrade) up(modId);
  // The mod's analytics id: its id and the level it now has.
  const std::string analyticsId = modId + "_" + std::to_string(PlayerData().mods.data.GetModLevel(modId));
  Analytics::EventPlayerPurchase(CurrencyType::mod_coins, static_cast<double>(*cost), 0, "", analyticsId, "", before,
                                 "");
  return true;
}

// Both currencies are spent first because ReportPurchase adds the price back to find the earlier
// balances. A free item counts as earned and sends a received-item event; a paid one counts as
// bought and sends only the purchase event.
void Wallet::BuyEventItem(const std::string& itemId, std::string rewardId, const Price& price, const Source& source) {
  SpendHard(price.hard);
  SpendSoft(price.soft);
  ReportPurchase(price, rewardId, source.value_or(""), false, "");
  if (price.isZero())
    EarnItems(itemId, 1, source, false, "");
  else
    AddBoughtItems(itemId, 1);
}

namespace {
// Event 12 with group "a" and prefix "entry_fee_" gives "entry_fee_12_a"; without a group it gives
// "entry_fee_12".
std::string EventRewardId(const std::string& prefix, const RaceEvent& event) {
  std::string id = prefix + std::to_string(event.id);
  if (event.groupId) id += "_" + *event.groupId;
  return id;
}
}  // namespace

// The wallet item is keyed by the event's name alone and rises by one per purchase. The number of
// sessions appears only in the reward id, so 5 sessions of an ungrouped event 12 give
// "buy_sessions_event_12_5".
void Wallet::BuyEventSessions(int32_t sessions, const Price& price, const RaceEvent& event, const Source& source) {
  BuyEventItem("buy_sessions_event_" + event.name(),
               EventRewardId("buy_sessions_event_", event) + "_" + std::to_string(sessions), price, source);
}

void Wallet::BuyEventSeconds(int32_t seconds, const Price& price, const RaceEvent& event, const Source& source) {
  BuyEventItem("buy_seconds_event_" + event.name(),
               EventRewardId("buy_seconds_event_", event) + "_" + std::to_string(seconds), price, source);
}

void Wallet::BuyLocationChampionshipTicket(const Price& price, const RaceEvent& event, const Source& source) {
  BuyEventItem("entry_fee_" + event.idForTracking(), EventRewardId("entry_fee_", event), price, source);
}

// A one-time product has a single id for good, while a repeatable one gets an id per transaction,
// such as "gems|T1" and "gems|T2". Changing this format would make delivered purchases look new.
std::string Wallet::ProductWalletId(const StoreProduct& product) {
  return product.canBeBoughtOnlyOnce ? product.storeId : product.storeId + "|" + product.transactionId;
}

// The record under the wallet id works as the receipt. If it exists, whatever its counts, nothing
// is granted and the answer is false, so a transaction delivered twice pays out once.
bool Wallet::BuyRealMoneyItem(const StoreProduct& product, const Reward& reward, const std::string& rewardKey,
                              const ZarnothUtils::Decimal& csvDollarPrice, const Source& source, int32_t amount,
                              bool isRestoringPurchase) {
  const std::string walletId = ProductWalletId(product);
  if (Routing::TryGetItem(walletId)) return false;
  Price price;
  price.csvDollarPrice = csvDollarPrice;
  price.localizedPrice = product.localizedPrice;
  price.isoCurrencyCode = product.isoCurrencyCode;
  price.localizedPriceString = product.localizedPriceString;
  // A restored purchase still grants the reward; only its purchase event is left out.
  BuyReward(&reward, price, rewardKey, source, isRestoringPurchase, true, walletId);
  AddBoughtItems(walletId, amount);
  // The build's prefix is removed for analytics only, and only at the start of the id. The wallet
  // record keeps the full store id.
  std::string productId = product.storeId;
  const std::string prefix = ZarnothUtils::BuildInfo::productPrefix;
  if (productId.rfind(prefix, 0) == 0) productId.erase(0, prefix.size());
  ReportReceivedItem(productId, amount, rewardKey, source, "", walletId);
  return true;
}

// The synchronised state is asked of the whole section that holds the record, not of the one item.
bool Wallet::IsItemSyncedToServer(const StoreProduct& product) const {
  const std::string walletId = ProductWalletId(product);
  return Routing::TryGetItem(walletId) && Routing::GetItemsUserData(walletId).isSynchronised();
}

// The promise resolves even when a download fails, so resolving does not prove that the sections
// hold data; the failure is only logged.
Tessolt::Promise<> Wallet::Load() {
  std::vector<Tessolt::Promise<>> loads = {
      PlayerData().walletCurrencies.Download(), PlayerData().walletGeneralItems.Download(),
      PlayerData().walletSnowmobileDecals.Download(), PlayerData().walletSnowmobileParts.Download(),
      PlayerData().walletRiderGear.Download()};
  Tessolt::Deferred<> done;
  // Captured so that the player data lives until the downloads settle, and the wallet goes to the
  // record that started them even if another is installed meanwhile.
  const std::shared_ptr<UserDataManager> player = PlayerData().shared_from_this();
  Tessolt::Promise<>::All(std::move(loads))
      .Then([done, player](const std::vector<Tessolt::Value>&) mutable {
        player->SetWallet(std::make_shared<Wallet>());
        done.Resolve();
      })
      .Fail([done, player](const Tessolt::Value& reason) mutable {
        Log::Error("Failed to load wallet: " + UD::FailureText(reason));
        player->SetWallet(std::make_shared<Wallet>());
        done.Resolve();
      });
  return done.Promise();
}

// The promise SaveNow returns is dropped here, so a rejected or failed write does not show in this
// result. Use SaveNow to wait for the files.
Tessolt::Promise<> Wallet::Save() {
  return Tessolt::PromiseFactory::StartNew([] { SaveNow(); });
}

// Settles when all the started file writes have, and rejects if one fails.
Tessolt::Promise<> Wallet::SaveNow() {
  auto& p = PlayerData();
  UD::MyUserDataBlobBase* sections[] = {&p.walletCurrencies, &p.walletGeneralItems, &p.walletRiderGear,
                                        &p.walletSnowmobileDecals, &p.walletSnowmobileParts};
  std::vector<Tessolt::Promise<>> writes;
  for (UD::MyUserDataBlobBase* section : sections) {
    // Tested section by section, so those earlier in the list may already have been saved when a
    // later one rejects.
    if (!section->isLoaded || !p.didLoadAll)
      return Tessolt::Promise<>::Reject(section->userDataName() + " is not loaded");
    section->Save();
    // Nothing saved yet: nothing to wait for.
    if (!section->savedValue) continue;
    // A fresh write of what is saved (joining this frame's, if any): an earlier write's promise
    // may belong to a scene that is gone and never settle.
    section->SaveToFile();
    // Taken after SaveToFile, so that it is the promise of the write just requested.
    writes.push_back(section->fileWritten());
  }
  Tessolt::Deferred<> done;
  Tessolt::Promise<>::All(std::move(writes))
      .Then([done](const std::vector<Tessolt::Value>&) { done.Resolve(); })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

// Returns without calling either callback when a sync is running or nobody is logged in. It pulls
// the player data as a whole, not just the wallet. The object must be owned by a shared_ptr, as
// the one made in Load is, because the handlers keep it alive.
void Wallet::Synchronize(std::function<void(const std::string&)> failedCallback,
                         std::function<void()> completedCallback) {
  if (isSynchronizing || !ZarnNet::GlobalSettings::isLoggedIn()) return;
  // Set before the pull starts; a pull that settled at once would otherwise clear the flag first
  // and leave it set, blocking later syncs.
  isSynchronizing = true;
  auto self = shared_from_this();
  PlayerData()
      .Pull()
      .Fail([self, failedCallback](const Tessolt::Value& reason) {
        // Cleared before the callback runs, so the callback may start a new sync.
        self->isSynchronizing = false;
        self->lastRequestFailureTime = ZarnothUtils::DateTime::UtcNow();
        ++self->failureCount;
        if (failedCallback) failedCallback(UD::FailureText(reason));
      })
      .Done([self, completedCallback](const auto&) {
        self->isSynchronizing = false;
        self->lastSyncTime = ZarnothUtils::DateTime::UtcNow();
        // A success resets the count, so it holds failures in a row.
        self->failureCount = 0;
        if (completedCallback) completedCallback();
      });
}

// Both waits must have passed. With an interval of 60 seconds and a retry wait of 10, a last sync
// 100 seconds ago and a failure 5 seconds ago still means waiting 5 more.
bool Wallet::isTimeToSynchronize() const {
  return !isSynchronizing &&
         ZarnothUtils::TimeUtil::IsOlderThanSeconds(lastSyncTime, static_cast<float>(syncIntervalSeconds)) &&
         ZarnothUtils::TimeUtil::IsOlderThanSeconds(lastRequestFailureTime, static_cast<float>(failureRetrySeconds));
}

// A reduction is booked as spending: -30 raises the spent counter by 30 and leaves the totals
// alone. No analytics event is sent.
void Wallet::DebugChange(Currency& c, int64_t amount) {
  if (amount > 0)
    c.earned += amount;
  else
    c.spent += -amount;
  SaveCurrencies();
}

void Wallet::DebugChangeSoft(int64_t a) {
  DebugChange(Currencies().soft, a);
  if (platform::UiHooks::TopBarHasInstance()) platform::UiHooks::UpdateGarageDot();
}
void Wallet::DebugChangeHard(int64_t a) { DebugChange(Currencies().hard, a); }
void Wallet::DebugChangeRewind(int64_t a) { DebugChange(Currencies().rewind, a); }
void Wallet::DebugChangeNitro(int64_t a) { DebugChange(Currencies().nitro, a); }
void Wallet::DebugChangeModCoins(int64_t a) { DebugChange(Currencies().modCoins, a); }
// Wipes all the mod coin counters, so the total ever gained drops to zero along with the balance.
void Wallet::DebugClearModCoins() {
  Currencies().modCoins = {};
  SaveCurrencies();
}
