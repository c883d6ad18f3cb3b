#pragma once
// The sled garage's offer to buy the viewed sled when it is not owned: its soft and hard prices
// (with the pro-pass discount), the check mark of the tier below and, only when that tier is
// owned, the two buy buttons. A purchase the wallet cannot pay for opens the store's
// missing-currency popup; a purchase made raises onPurchasedSled (the garage then re-selects the
// tier, which equips it).
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "foundation/localization/LocalizationManager.h"
#include "userdata/Reward.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class CurrencyButton;
class NormalizedButton;

class GaragePurchaseSledWidget : public engine::Component {
 public:
  static constexpr const char* kPreviousTierTerm = "Menu/BikesMenu/RequiresPreviousTier";
  // The clickable buttons' object names.
  static constexpr const char* kSoftButtonName = "SledSoftCurrencyButton";
  static constexpr const char* kHardButtonName = "SledHardCurrencyButton";

  CurrencyButton* softCurrencyButton = nullptr;
  CurrencyButton* hardCurrencyButton = nullptr;
  NormalizedButton* sledSoftCurrencyButton = nullptr;
  NormalizedButton* sledHardCurrencyButton = nullptr;
  engine::GameObject* previousTierCheck = nullptr;
  engine::GameObject* buyButtonsFrame = nullptr;
  engine::Text* previousTierText = nullptr;
  LocalizationParamsManager previousTierParams;
  // After a purchase made, with the tier bought.
  std::function<void(int32_t tier)> onPurchasedSled;

  int32_t tier = 0;

  // Fills the widget for a tier that is not owned.
  void SetupForTier(int32_t shownTier);
  void OnClickBuySledSoftCurrency();
  void OnClickBuySledHardCurrency();
  // Buys the tier's sled at the price (one of the two shown).
  void BuySled(const Price& price);

  // The widget's tree under parent, stretched over it.
  static GaragePurchaseSledWidget* Build(engine::RectTransform& parent);
};
