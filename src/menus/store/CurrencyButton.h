#pragma once
// Stand-in until the store screens come.
// A price on a button: the currency's mark and the price's text (soft, else hard), the
// struck-out old price and the discount label, each a label of its own that shows only when set.
#include <string>

#include "core/Component.h"
#include "userdata/Reward.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class CurrencyButton : public engine::Component {
 public:
  engine::Text* currencyLabel = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::Text* oldPriceLabel = nullptr;
  engine::Text* discountLabel = nullptr;

  Price price;
  Price oldPrice;
  bool discountShown = false;
  std::string discountText;

  // keepDiscount: the old price and the label stay shown; else they are hidden.
  void SetPrice(const Price& shown, bool keepDiscount);
  void SetOldPrice(const Price& old);
  void SetDiscountLabel(float multiplier);

  // "-" + (1 - multiplier) x 100 + "%", the percentage to the nearest whole number.
  static std::string DiscountText(float multiplier);
  // The soft amount when there is one, else the hard amount.
  static std::string PriceText(const Price& p);
  // The inline sprite of the currency PriceText shows; none for a zero price.
  static std::string CurrencyMark(const Price& p);
  // A button-sized box under parent with the three labels.
  static CurrencyButton* Make(engine::RectTransform& parent, const std::string& name);

 private:
  void ShowDiscount(bool shown);
};
