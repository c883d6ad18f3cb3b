// What store offers are worth: the currencies' dollar values, hard currency in the player's own
// money through the reference pack "medal.0", a reward's piece-by-piece value, the percentage
// off, the reward tags of offer texts and the offer title.
#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <sstream>

#include "foundation/localization/LocalizationUtil.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/CurrencyModifyManager.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/StoreManager.h"
#include "progression/store/StoreRandomOfferManager.h"

using ZarnothUtils::Decimal;

// FromParts takes the digits and the number of decimal places, so one unit is worth, in dollars:
// soft 0.005, hard 0.04, nitro 0.004, rewind 0.4. The conversions to hard use the ratio to the
// hard rate, so changing that rate revalues the other three too.
const Decimal StoreManager::SoftToDollarConversionRate = Decimal::FromParts(5, 3);
const Decimal StoreManager::HardToDollarConversionRate = Decimal::FromParts(4, 2);
const Decimal StoreManager::NitroToDollarConversionRate = Decimal::FromParts(4, 3);
const Decimal StoreManager::RewindToDollarConversionRate = Decimal::FromParts(4, 1);

namespace {

constexpr const char* kReferencePack = "medal.0";
// Has to equal the hard currency the reference pack grants, since both local money conversions
// spread the pack's price over this amount.
constexpr int32_t kReferencePackHard = 50;
constexpr const char* kAdRemovalPack = "ads.forever.2";

// The store's local price of a product, none while the store does not know it.
std::optional<Decimal> LocalPrice(const char* key) {
  const auto product = Purchases::GetProduct(Purchases::FullProductKey(key));
  if (!product) return std::nullopt;
  return Decimal::FromDouble(product->metadata.localizedPrice);
}

Decimal Whole(int64_t v) { return Decimal::FromParts(v, 0); }

// Gives the count of the first entry with this id. A missing item is 0, so Holds is needed to tell
// it from an entry whose count is 0.
int32_t ItemCount(const Reward& reward, const std::string& id) {
  for (const auto& [item, count] : reward.itemRewards)
    if (item == id) return count;
  return 0;
}
bool Holds(const Reward& reward, const std::string& id) {
  for (const auto& [item, count] : reward.itemRewards)
    if (item == id) return true;
  return false;
}

// The first run of digits in the id, none without one.
std::optional<int32_t> FirstNumber(const std::string& id) {
  size_t i = 0;
  while (i < id.size() && !std::isdigit(static_cast<unsigned char>(id[i]))) ++i;
  if (i == id.size()) return std::nullopt;
  int64_t n = 0;
  // The bound ends the loop once n reaches a million, so n is at most 9,999,999 and fits the
  // 32-bit result however long the run is. "bike_12_v3" gives 12.
  for (; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])) && n < 1'000'000; ++i)
    n = n * 10 + (id[i] - '0');
  return static_cast<int32_t>(n);
}

// The search resumes behind the inserted value, so a value that contains the tag itself cannot
// keep the loop going. The tag must not be empty, as an empty one matches at every position.
void ReplaceAll(std::string& text, const std::string& tag, const std::string& value) {
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
    text.replace(at, tag.size(), value);
}

std::string Tagged(const std::string& text, const Reward& reward, bool icons) {
  if (text.empty() || text.find('<') == std::string::npos) return text;
  std::string out = text;
  // The searched tag includes its closing bracket, so it does not match the start of the moneyhard
  // or moneysoft tag and the order of the replacements does not matter.
  ReplaceAll(
      out, "<money>",
      icons ? StoreManager::RewardToMoneyString(reward) : StoreManager::RewardToMoneyStringNoIconAdjusted(reward));
  ReplaceAll(out, "<moneyhard>", StoreManager::RewardToMoneyStringHardCurrency(reward));
  ReplaceAll(out, "<moneysoft>", StoreManager::RewardToMoneyStringSoftCurrency(reward));
  // The 50 boost wins when both are held. With neither, the boost reads 200% and the time 0.
  const bool boost50 = Holds(reward, "battle_pass_xp_boost_50");
  ReplaceAll(out, "<battlepassboost>",
             std::string(boost50 ? "150%" : "200%") + (icons ? " <sprite name=battlepass_xp>" : ""));
  ReplaceAll(out, "<boosttime>",
             std::to_string(ItemCount(reward, boost50 ? "battle_pass_xp_boost_50" : "battle_pass_xp_boost_100")));
  return out;
}

}  // namespace

// Keeps the fraction: 100 soft times 0.005 / 0.04 is 12.5 hard. Truncating is left to the caller.
Decimal StoreManager::SoftToHard(const Decimal& soft) {
  return soft * (SoftToDollarConversionRate / HardToDollarConversionRate);
}
Decimal StoreManager::NitroToHard(const Decimal& nitro) {
  return nitro * (NitroToDollarConversionRate / HardToDollarConversionRate);
}
Decimal StoreManager::RewindToHard(const Decimal& rewinds) {
  return rewinds * (RewindToDollarConversionRate / HardToDollarConversionRate);
}
Decimal StoreManager::HardToDollar(const Decimal& hard) { return hard * HardToDollarConversionRate; }
Decimal StoreManager::DollarToHard(const Decimal& dollars) { return dollars / HardToDollarConversionRate; }
Decimal StoreManager::PriceToHard(const Price& price) { return Whole(price.hard) + SoftToHard(Whole(price.soft)); }

// Values hard currency as a share of the reference pack: with the pack at 4.99 for 50 hard, 100
// hard is 9.98. Zero is also the answer while the store does not know the pack.
Decimal StoreManager::HardCurrencyToLocalCurrency(const Decimal& hard) {
  const auto price = LocalPrice(kReferencePack);
  if (!price) return Decimal();
  return hard / Whole(kReferencePackHard) * *price;
}

Decimal StoreManager::LocalCurrencyToHardCurrency(const Decimal& local) {
  const auto price = LocalPrice(kReferencePack);
  // A pack price of zero would be a division by zero below.
  if (!price || !(local > Decimal()) || price->isZero()) return Decimal();
  return local / *price * Whole(kReferencePackHard);
}

Decimal StoreManager::IapToHard(const std::string& itemId) {
  // Ids other than ad removal are worth 0. Both prices come from the store in the player's money,
  // so the currency cancels out: 9.98 against a pack at 4.99 gives 100 hard.
  if (itemId != "ad_removal_forever") return Decimal();
  const auto price = LocalPrice(kAdRemovalPack);
  return price ? LocalCurrencyToHardCurrency(*price) : Decimal();
}

// Adds up soft and hard separately; GetHcValueForReward merges them afterwards. A null reward is
// worth nothing, and an item entry adds its value once, whatever its count.
Price StoreManager::GetPriceValueForReward(const Reward* reward, bool leaveOutOwned) {
  Price value;
  if (!reward) return value;
  value.soft = reward->soft;
  // Nitro and rewinds are truncated one by one before adding: 25 nitro is 2.5 hard and adds 2, 3
  // rewinds add 30.
  value.hard = reward->hard + static_cast<int32_t>(NitroToHard(Whole(reward->nitro)).Truncate()) +
               static_cast<int32_t>(RewindToHard(Whole(reward->rewind)).Truncate());
  GarageStoreManager& garage = GarageStore();
  for (const auto& [id, count] : reward->itemRewards) {
    const bool owned = leaveOutOwned && garage.OwnsItem(id);
    switch (GetItemType(id)) {
      case ItemType::Unknown:
        value.hard += static_cast<int32_t>(IapToHard(id).Truncate());
        break;
      case ItemType::SledPart:
        if (const BikePart* part = BikeUpgrades().GetBikePart(id); part && !owned)
          value.hard += UpgradeCosts().GetCost(part->tier, part->type, part->rarity, true).hard;
        break;
      case ItemType::SledDecal:
      case ItemType::RiderGear: {
        // Rider gear counts as for sale without asking the garage, while a decal has to pass
        // CanBuyItem.
        const bool forSale = GetItemType(id) == ItemType::RiderGear || garage.CanBuyItem(id);
        if (forSale && !owned) {
          const GaragePrice p = garage.GetSoftCurrencyPriceIfPossible(id);
          value = value + Price(p.soft, p.hard);
        }
        break;
      }
      case ItemType::Color:
        // A colour adds to both currencies: its soft price after the currency modifier, and a flat
        // 2 hard.
        if (const ItemColor* colour = ItemColors().GetItemColor(id); colour && !owned) {
          value.soft += CurrencyModifyManager::GetPrice(StoreRandomOfferManager::GetColorPrice(*colour)).soft;
          value.hard += 2;
        }
        break;
      case ItemType::Bike:
        // The tier is the first number in the id, and ownership is asked by tier instead of
        // through the owned flag. An id without digits adds nothing.
        if (const auto tier = FirstNumber(id); tier && !(leaveOutOwned && BikeUpgrades().OwnsBike(*tier)))
          value.hard += UpgradeCosts().GetHardCurrencyCost(*tier, true);
        break;
      case ItemType::SledUpgrade:
        // The value -1 means that no tier is left to buy, and the upgrade then adds nothing.
        if (const int32_t next = BikeUpgrades().GetNextPurchasableTier(); next != -1)
          value.hard += UpgradeCosts().GetHardCurrencyCost(next, true);
        break;
      case ItemType::Trails:
      case ItemType::ProfileFrame:
      case ItemType::ModChest:
        break;
    }
  }
  return value;
}

Decimal StoreManager::GetHcValueForReward(const Reward* reward, bool leaveOutOwned) {
  const Price value = GetPriceValueForReward(reward, leaveOutOwned);
  return Whole(GarageStore().MakePriceHardCurrencyOnly(GaragePrice{value.soft, value.hard}).hard);
}

// Returns a fraction, not a percentage: a final price of 60 hard against a full value of 100 gives
// 0.4. It is negative when the offer costs more than fullValue.
Decimal StoreManager::GetPercentageOff(const StoreOffer& offer, const Decimal& fullValue) {
  Price p = offer.price;
  if (offer.offerType != OfferType::IAP) {
    const auto reward = CSVRewardManager::GetReward(offer.rewardKey);
    const int32_t next = BikeUpgrades().GetNextPurchasableTier();
    // For an offer with a sled upgrade, three quarters of the next tier's cost joins the price,
    // truncated: a cost of 101 hard adds 75.
    if (reward && Holds(*reward, "sled_upgrade") && next != -1) {
      const float sled = static_cast<float>(UpgradeCosts().GetHardCurrencyCost(next, true));
      p = Price(offer.price.soft, offer.price.hard + static_cast<int32_t>(std::trunc(sled * 0.75f)));
    }
  }
  const int32_t c = CurrencyModifyManager::GetHardCurrency(static_cast<int32_t>(PriceToHard(p).Truncate()));
  // Nothing to compare with: no discount.
  if (fullValue.isZero()) return Decimal();
  return Decimal(1) - Whole(c) / fullValue;
}

// Hard currency wins: a reward with both currencies shows its hard amount alone, whereas
// RewardToMoneyStringNoIconAdjusted writes both.
std::string StoreManager::RewardToMoneyString(const Reward& reward) {
  if (reward.hard >= 1) return fmt::format("<sprite name=currency hard>+{0}", reward.hard);
  if (reward.soft >= 1) return fmt::format("<sprite name=currency soft>+{0}", reward.soft);
  return "";
}
std::string StoreManager::RewardToMoneyStringHardCurrency(const Reward& reward) {
  return reward.hard >= 1 ? std::to_string(reward.hard) : "";
}
std::string StoreManager::RewardToMoneyStringSoftCurrency(const Reward& reward) {
  return reward.soft >= 1 ? std::to_string(reward.soft) : "";
}
std::string StoreManager::RewardToMoneyStringNoIconAdjusted(const Reward& reward) {
  std::string text;
  if (reward.hard >= 1) text += fmt::format("x {0} <pos=110>", reward.hard);
  if (reward.soft >= 1) text += fmt::format("<size=150%><sprite name=currency soft></size> x{0}", reward.soft);
  return text;
}

std::string StoreManager::LocalizeReward(const std::string& text, const Reward& reward) {
  return Tagged(text, reward, true);
}
std::string StoreManager::LocalizeRewardNoIcon(const std::string& text, const Reward& reward) {
  return Tagged(text, reward, false);
}

// The title built from the contents needs both the csv entry and its reward; if either is missing,
// the translated offer name stands in.
std::string StoreManager::GetStoreTitle(const StoreOffer& offer) {
  if (const auto entry = CSVRewardManager::GetCsvReward(offer.rewardKey))
    if (const auto reward = entry->GetReward())
      return reward->GetStoreTitle(offer.rewardKey, offer.nameLocKey, entry->numItems());
  return LocalizationUtil::Translate(offer.nameLocKey);
}

std::string StoreManager::GetDebugHcValueStringForReward(const Reward& reward) {
  std::ostringstream out;
  auto currency = [&](const char* name, int32_t amount, const Decimal& hard) {
    if (amount == 0) return;
    out << name << " " << amount << ": " << hard.ToString() << " hard, "
        << CurrencyModifyManager::GetHardCurrency(hard).ToString() << " modified\n";
  };
  currency("soft", reward.soft, SoftToHard(Whole(reward.soft)));
  currency("nitro", reward.nitro, NitroToHard(Whole(reward.nitro)));
  currency("rewind", reward.rewind, RewindToHard(Whole(reward.rewind)));
  if (reward.hard != 0) out << "hard " << reward.hard << "\n";
  for (const auto& [id, count] : reward.itemRewards) {
    Reward one;
    one.AddItem(id, count);
    const Price price = GetPriceValueForReward(&one, false);
    if (price.isZero())
      out << id << ": cannot be bought\n";
    else
      out << id << ": " << price.ToString() << ", " << GetHcValueForReward(&one, false).ToString() << " hard\n";
  }
  // Valued from the whole reward, so it need not match the sum of the lines above: 25 nitro is
  // listed as 2.5 hard but enters the total as 2.
  const Decimal total = GetHcValueForReward(&reward, false);
  out << "total " << total.ToString() << " hard, " << HardCurrencyToLocalCurrency(total).ToString() << " local\n";
  return out.str();
}
