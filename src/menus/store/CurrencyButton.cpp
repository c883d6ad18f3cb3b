#include "menus/store/CurrencyButton.h"

#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

std::string CurrencyButton::DiscountText(float multiplier) {
  return "-" + std::to_string(static_cast<int>(std::lround((1.0f - multiplier) * 100.0f))) + "%";
}

std::string CurrencyButton::PriceText(const Price& p) { return std::to_string(p.soft != 0 ? p.soft : p.hard); }

std::string CurrencyButton::CurrencyMark(const Price& p) {
  if (p.soft != 0) return "<sprite name=currency soft>";
  return p.hard != 0 ? "<sprite name=currency hard>" : "";
}

void CurrencyButton::ShowDiscount(bool shown) {
  discountShown = shown;
  if (oldPriceLabel) oldPriceLabel->gameObject().SetActive(shown);
  if (discountLabel) discountLabel->gameObject().SetActive(shown);
}

void CurrencyButton::SetPrice(const Price& shown, bool keepDiscount) {
  price = shown;
  if (priceLabel) priceLabel->SetText(PriceText(shown));
  if (currencyLabel) currencyLabel->SetText(CurrencyMark(shown));
  ShowDiscount(keepDiscount);
}

void CurrencyButton::SetOldPrice(const Price& old) {
  oldPrice = old;
  if (oldPriceLabel) oldPriceLabel->SetText(PriceText(old));
  ShowDiscount(true);
}

void CurrencyButton::SetDiscountLabel(float multiplier) {
  discountText = DiscountText(multiplier);
  if (discountLabel) discountLabel->SetText(discountText);
}

CurrencyButton* CurrencyButton::Make(engine::RectTransform& parent, const std::string& name) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  auto* button = box->gameObject().AddComponent<CurrencyButton>();
  // The mark left of the amount, the pair centred on the box.
  button->currencyLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Currency", .position = {-55, 0}, .size = {50, 50}}), {.fontSize = 40});
  button->priceLabel = widgets::Label(*widgets::Box(*box, {.name = "Price", .position = {30, 0}, .size = {150, 60}}),
                                      {.fontSize = 40, .bold = true});
  button->oldPriceLabel = widgets::Label(
      *widgets::Box(*box, {.name = "OldPrice", .anchor = {0.5f, 1}, .position = {-60, 20}, .size = {160, 44}}),
      {.fontSize = 28, .color = {0.8f, 0.8f, 0.8f, 1}});
  button->discountLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Discount", .anchor = {1, 1}, .position = {0, 20}, .size = {120, 44}}),
      {.fontSize = 28, .bold = true, .color = {1, 0.85f, 0.2f, 1}});
  button->ShowDiscount(false);
  return button;
}
