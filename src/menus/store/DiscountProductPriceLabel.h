#pragma once
// The optional label of an offer's buy button: how much more the offer gives than it costs, as a
// percentage (-40%), or what its contents are worth. It computes once per offer, and again while
// the purchase service is not initialised.
#include <optional>
#include <string>

#include "core/Component.h"
#include "foundation/math/Decimal.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class DiscountProductPriceLabel : public engine::Component {
 public:
  using Decimal = ZarnothUtils::Decimal;

  engine::GameObject* discountPercentageRoot = nullptr;
  engine::Text* discountPercentageLabel = nullptr;
  // Show the offer's worth instead of a percentage.
  bool useProductValue = false;
  bool minusBeforeDiscountPercentage = false;
  std::optional<StoreOffer> storeOffer;
  std::optional<Reward> reward;

  void SetStoreOffer(const StoreOffer& offer);
  void InitRegularOffer(const Decimal& worth);
  void InitIAP(const Decimal& worth);
  void InitDiscountedIAP(const Decimal& worth);
  void InitOverrideValue(const Decimal& worth);
  // A developer button's handler; it does nothing.
  void OnClickCheckPriceCalculation() {}

  bool shown() const;
  std::string text() const;

  // The currency mark of a store's price text: "$4.99" gives "$", "4,99 €" gives "€", "CHF 5.00"
  // gives "CHF".
  static std::string GetCurrencySymbol(const std::string& localisedPrice);
  // x / 5 rounded to the nearest whole number, halves to even, times 5.
  static int Round5(float x);
  // The amount to two decimals (halves to even) with group separators, and the price text's
  // currency mark after it when that text starts with a digit, else before it.
  static std::string MoneyText(const Decimal& amount, const std::string& localisedPrice);

  static DiscountProductPriceLabel* Make(engine::RectTransform& parent, const std::string& name, bool useProductValue,
                                         bool minusBeforeDiscountPercentage);

 private:
  void Show(bool shown);
  void SetText(const std::string& text);
  std::string Percent(const std::string& number) const;
  void ApplyManualPercentage();
};
