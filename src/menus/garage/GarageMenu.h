#pragma once
// The garage screen for dressing the rider: the inventory tabs (the rider tab first) over the menu
// background, and one offer for every rider item tried on and not owned, mostly in soft currency
// or in hard currency only. Items an advert unlocks are priced and buyable with the rest, or
// unlocked by watching adverts; items that cannot be bought (or have no price) block the offer.
// Every page change, close and leave drops the previews that were not bought.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "garage/GarageStoreManager.h"
#include "menus/garage/InventoryScroller.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"
#include "userdata/Reward.h"
#include "userdata/sections/Equipment.h"

class CurrencyButton;
class InventoryRiderTab;
class InventoryTab;
namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

class GarageMenu : public Menu<GarageMenu>, public TopBarGarageMenu, public InventoryOfferHost {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  static constexpr const char* kSource = "garage";
  static constexpr const char* kRewardId = "rider_gear";
  static constexpr const char* kAdPlacement = "garage_gear_reward";
  static constexpr const char* kClickScreen = "garage_menu_rider";
  static constexpr float kDeliveryCheckSeconds = 1.0f;
  enum class Buttons { None, SoftHard, Single };

  std::function<void()> onClose;
  bool isClosing = false;
  InventoryTab* currentTab = nullptr;
  std::optional<int> showBikeWhenEnter;
  bool openCustomizeOnEnter = false;
  bool isUsingRiderButton = false;
  float refreshCooldown = 0;
  // In listing order, each id once.
  std::vector<std::string> equippedNotOwnedItems;
  std::vector<std::string> equippedItemsRewardedAd;
  std::vector<std::pair<std::string, std::string>> equippedItemsThatCannotBeBought;
  Price price;
  Price hardCurrencyPrice;

  InventoryRiderTab* riderTab = nullptr;
  engine::GameObject* riderTabSelected = nullptr;
  engine::GameObject* leftPanelRiderGear = nullptr;
  std::vector<InventoryTab*> garageTabs;
  GarageBrandsData brandsData;
  engine::GameObject* buyDecalsRoot = nullptr;
  engine::GameObject* cannotBuyDecalsRoot = nullptr;
  engine::Button* softButton = nullptr;
  engine::Button* hardButton = nullptr;
  engine::Button* singleOfferButton = nullptr;
  engine::Button* adPopupButton = nullptr;
  CurrencyButton* buyDecalsSoftCurrency = nullptr;
  CurrencyButton* buyDecalsHardCurrency = nullptr;
  CurrencyButton* buyDecalsSingleOfferButton = nullptr;
  engine::Text* buyItemsLabel = nullptr;
  engine::Transform* particlesParent = nullptr;
  // Moved with their parent to the button pressed and played there.
  std::vector<engine::ParticleSystem*> particles;

  static void RegisterTemplate();

  bool willCollapseParentsInStack() const override { return true; }
  std::string localizedTitle() const override;
  void BeforeEnter() override;
  void BeforeLeave() override;
  void OnEnter() override;
  void OnLeave() override;
  void OnClickClose() override;

  GarageMenu* Init(std::optional<int> showBike, bool showCustomize);
  void EnterGarageToRider();
  static void ResetNonOwnedPreviews();
  void ChangePage(int page);
  void OnClickCustomizeRider() override;
  void ClearEquippedItemsData();
  void UpdateOfferToBuyUnownedParts() override;
  static std::string GetLocalizationIfNotPurchasable(const std::string& id);
  static std::string GetLocalizedNameFromId(const std::string& id);
  void OnClickBuyRegular();
  void OnClickBuyHardCurreny();
  void OnClickBuySingleButton();
  void PlayBuyParticles(engine::Vector3 position);
  // True when the purchase happened; refused while anything listed cannot be bought.
  bool Buy(const Price& cost);
  void OnClickAdPopup();
  void OnClickWatchAd();
  void UnlockGear();
  void OnClickCannotBuyInfo();
  std::string CannotBuyInfoText() const;
  // The owned previews of the rider copied into the saved equipment (saved); ids the catalogues
  // do not know are skipped and logged.
  static void EquipAllOwnedFromVisualRider();

  // The rider items of the preview not owned: gear colours (primary, then secondary) unlike the
  // saved rider's of the same type, then gear decals the saved rider does not wear.
  static std::vector<std::string> ListNotOwnedRider(const Equipment::Rider& preview, const Equipment::Rider& saved);
  // The single-offer button exactly when the price has no soft part and its hard part is the
  // hard-only price's.
  static Buttons ButtonsFor(const Price& price, const Price& hardOnly);
  Buttons buttons() const { return buttons_; }

  // "offer items ID,...|none soft S hard H buttons softhard|single|none" for the menu shown, or
  // "offer none".
  static std::string StatusLine();

 protected:
  void FixedUpdate() override;

 private:
  Buttons buttons_ = Buttons::None;
};
