#pragma once
// The garage's buy bar: it compares the menu background's preview copy with the saved equipment,
// lists every previewed item the player does not own, and offers one price for all of them
// (mostly soft currency, or hard currency only). Items that cannot be bought block the offer and
// are explained; a single one that an advert unlocks is offered for an advert.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "userdata/Reward.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CurrencyButton;
class WatchAdRewards;

// What the sled garage's offer and the garage menu's rider offer share.
struct PreviewedItemsPrice {
  Price price;
  Price hardCurrencyPrice;
  // Each with the text that explains why; an unpriced item is among them (it would be given away).
  std::vector<std::pair<std::string, std::string>> cannotBeBought;
};
// The summed garage price of ids and its hard-only form.
PreviewedItemsPrice PricePreviewedItems(const std::vector<std::string>& ids,
                                        const std::function<bool(const std::string&)>& canBuy);
// Pays cost for ids (each granted and marked looked at; saved and synchronised). Refused while any
// of them cannot be bought (said as "previewed WHAT"), and when short the get-currency offer opens.
bool PayForPreviewedItems(const std::vector<std::string>& ids, size_t cannotBeBought, const Price& cost,
                          const char* what);
// The shown sled's part looks back to the saved ones.
void DropPreviewedSledPartLooks();

class BikeGarageShopWidget : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  static constexpr const char* kSource = "garage";
  static constexpr const char* kAdPlacement = "garage_gear_reward";

  // In listing order, each id once.
  std::vector<std::string> equippedNotOwnedItems;
  std::vector<std::string> equippedItemsRewardedAd;
  std::vector<std::pair<std::string, std::string>> equippedItemsThatCannotBeBought;
  Price price;
  Price hardCurrencyPrice;
  engine::UIEvent<> onChange;

  engine::GameObject* root = nullptr;
  engine::GameObject* buyDecalsRoot = nullptr;
  engine::GameObject* cannotBuyDecalsRoot = nullptr;
  engine::GameObject* watchAdDecalsRoot = nullptr;
  CurrencyButton* buyDecalsSoftCurrency = nullptr;
  CurrencyButton* buyDecalsHardCurrency = nullptr;
  CurrencyButton* buyDecalsSingleOfferButton = nullptr;
  engine::Button* softButton = nullptr;
  engine::Button* hardButton = nullptr;
  engine::Text* buyItemsLabel = nullptr;
  engine::Text* cannotBuyLabel = nullptr;
  engine::Text* watchAdLabel = nullptr;
  WatchAdRewards* watchAd = nullptr;

  // The previewed items not owned, in the listing's six steps (ids unknown to their catalogue
  // left out).
  static std::vector<std::string> ListNotOwned(const Equipment& preview, const Equipment& saved);

  void UpdateOfferToBuyUnownedParts();
  void OnClickBuyRegular() { Buy(price); }
  void OnClickBuyHardCurreny() { Buy(hardCurrencyPrice); }
  void OnClickBuySingleButton() { Buy(hardCurrencyPrice); }
  // True when the purchase happened; refused while anything listed cannot be bought.
  bool Buy(const Price& price);
  void OnClickEquipPreviewedItems() { EquipAllOwnedFromVisualBike(); }
  // The owned previews copied into the saved equipment (saved).
  void EquipAllOwnedFromVisualBike();
  static void EquipAllOwnedFromVisualRider();
  static void EquipOwnedFromVisualTrail();
  void OnClickWatchAd();
  void UnlockGear();
  void OnClickCannotBuyInfo();
  // The information popup's text: one "- " line per distinct explanation.
  std::string CannotBuyInfoText() const;
  void ClearEquippedItemsData();

  static bool CanBuyItem(const std::string& id);
  static std::string GetLocalizationIfNotPurchasable(const std::string& id);
  static std::string GetLocalizedNameFromId(const std::string& id);

  // "shop items ID,...|none soft S hard H label TERM group buy|cannot|advert|none".
  std::string StatusLine() const;
  const std::string& labelTerm() const { return labelTerm_; }
  const std::string& group() const { return group_; }

  // The bar under parent: "ShopBar" with "BuySoftButton", "BuyHardButton", "CannotBuyInfoButton"
  // and "WatchAdButton".
  static BikeGarageShopWidget* Make(engine::Transform& parent);

 private:
  std::string labelTerm_ = "none";
  std::string group_ = "none";
};
