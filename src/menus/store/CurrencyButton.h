#pragma once
// A game-currency price on a button: the price with its currency sprites, and, in a group shown
// only while a discount runs, the old price and the discount label.
#include <string>

#include "core/Component.h"
#include "userdata/Reward.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class CurrencyButton : public engine::Component {
 public:
  engine::Text* priceLabel = nullptr;
  engine::Text* oldPriceLabel = nullptr;
  engine::Text* discountPercentageLabel = nullptr;
  // Holds the old price and the discount label.
  engine::GameObject* discountNode = nullptr;
  Price storedPrice;
  Price storedOldPrice;

  void SetPrice(const Price& price, bool keepDiscountActive);
  void SetOldPrice(const Price& price);
  // An old price that reads as the price is no discount.
  void OnPriceChange();
  void SetDiscountLabel(float discountMultiplier);
  const Price& GetPrice() const { return storedPrice; }
  bool discountShown() const;

  // "-" + (1 - multiplier) x 100 in single precision, at most two decimals, + "%" (0.75: "-25%").
  static std::string DiscountText(float discountMultiplier);
  // A box stretched over parent with the price, and the discount group above it.
  static CurrencyButton* Make(engine::RectTransform& parent, const std::string& name);
};
