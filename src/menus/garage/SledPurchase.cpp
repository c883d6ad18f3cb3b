/*
 * Prices, buys and equips a whole sled for the menu screens. A screen reads both prices and the
 * discount for a tier, puts them on its currency buttons, and passes the chosen one to the
 * purchase, which checks gate and balance before any money moves. Buying does not equip: that is a
 * separate call with its own ownership and race checks. Wallet and equipment are shared player
 * data, each saved once its change is complete.
 */
#include "menus/garage/SledPurchase.h"

#include <typeinfo>

#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageServices.h"
#include "menus/store/CurrencyButton.h"
#include "platform/notifications/Notifications.h"
#include "progression/career/ContentGating.h"
#include "race/core/GameMode.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

std::string SledPrices::discountText() const { return discount ? CurrencyButton::DiscountText(multiplier) : "none"; }

SledPrices SledPricesFor(int32_t tier) {
  SledPrices p;
  p.tier = tier;
  BikeUpgradeCosts& costs = UpgradeCosts();
  p.soft = Price(costs.GetSoftCurrencyCost(tier, true), 0);
  p.hard = Price(0, costs.GetHardCurrencyCost(tier, true));
  p.oldSoft = Price(costs.GetSoftCurrencyCost(tier, false), 0);
  p.oldHard = Price(0, costs.GetHardCurrencyCost(tier, false));
  const auto& s = GarageServices::Get();
  const bool pass = s.proPassActive && s.proPassActive();
  // The multiplier feeds only the discount flag and label here; the amounts come from the cost
  // table. An active pass at 0.5 counts as a discount, one at 1 does not.
  p.multiplier = pass && s.proPassUpgradePriceMultiplier ? s.proPassUpgradePriceMultiplier() : 1.0f;
  p.discount = pass && p.multiplier != 1.0f;
  p.previousTier = tier - 1;
  // The same gate BuySled tests, so a screen can tell beforehand whether a purchase would be
  // refused as NotBuyable.
  p.previousOwned = ContentGating::IsBikeUnlocked(tier);
  return p;
}

void ShowSledPrices(const SledPrices& prices, CurrencyButton* softButton, CurrencyButton* hardButton) {
  if (softButton) softButton->SetPrice(prices.soft, prices.discount);
  if (hardButton) hardButton->SetPrice(prices.hard, prices.discount);
  if (!prices.discount) return;
  if (softButton) {
    softButton->SetDiscountLabel(prices.multiplier);
    softButton->SetOldPrice(prices.oldSoft);
  }
  if (hardButton) {
    hardButton->SetDiscountLabel(prices.multiplier);
    hardButton->SetOldPrice(prices.oldHard);
  }
}

SledBuyResult BuySled(int32_t tier, const Price& price) {
  // Both refusals return before the sound, the payment and the grant, so a refused purchase
  // changes nothing.
  if (!ContentGating::IsBikeUnlocked(tier)) return SledBuyResult::NotBuyable;
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) return SledBuyResult::CantAfford;
  if (const auto& play = UIServices::Get().playSound) play("UI_shop_purchase");
  BikeUpgradeManager& sleds = BikeUpgrades();
  wallet.BuyItems(sleds.BikeId(tier), price, 1, std::string("garage"));
  sleds.OnAquireBike(tier);
  wallet.Save();
  platform::Notifications::RescheduleLocalNotifications();
  return SledBuyResult::Bought;
}

bool SledEquipBlockedByRace() {
  GameMode* mode = GameMode::current;
  // Dereferencing the pointer makes typeid report the running mode's dynamic type. The name must
  // match exactly, so a class derived from the publish mode would still block.
  return mode && UIResources::ShortTypeName(typeid(*mode)) != "EditorPublishMode";
}

bool EquipSled(int32_t tier) {
  // Tested before the race rule, so an unowned tier fails without a popup.
  if (!BikeUpgrades().OwnsBike(tier)) return false;
  if (SledEquipBlockedByRace()) {
    GenericPopup::Show(DialogType::Ok, "Popup/AlertPopup/CantEquip", "Popup/AlertPopup/CantEquipInRace", std::nullopt,
                       std::nullopt, {});
    return false;
  }
  auto& equipment = PlayerData().equipment;
  equipment.data.bikeTier = tier;
  equipment.data.storedEquippedBikeTier = tier;
  equipment.Save();
  return true;
}
