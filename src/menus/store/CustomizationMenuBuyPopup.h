#pragma once
// Sells in one purchase the rider gear or colours the rider customisation listed: a row per item,
// the summed garage price in soft currency and the same converted to hard currency; short of
// currency it opens the get-currency offer and stays. Items that cannot be bought or have no
// price are not sold at all.
#include <functional>
#include <string>
#include <vector>

#include "ui/framework/Popup.h"
#include "userdata/Reward.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine
class CurrencyButton;

class CustomizationMenuBuyPopup : public Popup<CustomizationMenuBuyPopup> {
 public:
  static constexpr const char* kSource = "customization_buy";
  static constexpr const char* kScreen = "customization_buy";

  engine::Text* titleLabel = nullptr;
  engine::ScrollRect* scroller = nullptr;  // horizontal, over itemContainer
  engine::RectTransform* itemContainer = nullptr;
  CurrencyButton* buyItemsSoftCurrency = nullptr;
  CurrencyButton* buyItemsHardCurrency = nullptr;
  engine::GameObject* softButton = nullptr;
  engine::GameObject* hardButton = nullptr;
  engine::Transform* particlesParent = nullptr;
  // Moved with their parent to the button pressed and played there as the popup closes.
  std::vector<engine::ParticleSystem*> particles;

  Price softCurrencyPrice;
  Price hardCurrencyPrice;
  std::function<void()> onItemBought;
  std::vector<std::string> itemsToBuy;
  // Listed items the garage cannot sell (not for sale or unpriced): nothing is sold then.
  std::vector<std::string> itemsThatCannotBeBought;
  bool isFullSet = false;
  std::string titleText;
  std::string titleKey;  // the term the title translates (the print shows it)

  void InitRiderGear(const std::vector<std::string>& itemIds, bool fullSet, std::function<void()> bought);
  void InitColor(const std::vector<std::string>& itemIds, std::function<void()> bought);
  void OnClickSoftCurrencyButton();
  void OnClickHardCurrencyButton();
  void OnClickBackButton() override;
  // True when paid and granted.
  bool Buy(const Price& price);

  // The open popup's "buy items ID,…|none soft S hard H"; "buy none" without one.
  static std::string StatusLine();
  // "custombuy TITLE items IDS soft S hard H buttons soft|hard|both|none", "custombuy none".
  static std::string CustomBuyStatusLine();
  static void RegisterTemplate();

 private:
  void GetPrices();
  void ShowPrices();
  void PlaceRows();
  void Clicked(const char* button, const Price& price, engine::GameObject* pressed);
};
