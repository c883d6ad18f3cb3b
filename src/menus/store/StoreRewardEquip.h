#pragma once
// What every screen that completes a store purchase asks of the store screen's class without
// one being open: putting a bought reward to use, whether an offer is colours only, and whether
// a dedicated purchase confirmation picture exists for it. The store screen inherits these, so
// they read StoreMenu::EquipReward.
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Transform;
}

struct StoreMenuStatics {
  // A bought sled becomes the current one, bought parts are fitted, and (after asking when
  // showPermissionPopup) bought sled decals, rider gear and owned trails are applied.
  static void EquipReward(const Reward& reward, bool showPermissionPopup);
  // The reward's currencies fly from `from` to the top bar, then the rest is put to use (asking
  // first): how the main menu's purchases end.
  static void FlyCurrenciesAndEquip(const engine::Transform* from, const Reward& reward);
  // At least one item, and every item a colour.
  static bool IsOnlyColorsOffer(const Reward& reward);
  // Resolves (next frame) when "Purchase Confirmation/" + the offer's name has assets; rejects
  // otherwise.
  static Tessolt::Promise<> IsOfferThatCanUseGeneralPurchaseConfirmationPopup(const StoreOffer& offer);
};
