/*
 * Draws a game-currency price on a button and, beside it, the discount while one runs. SetPrice
 * goes first, since its flag shows or hides the discount group; SetOldPrice then turns the group
 * on. Both store their price, write its label and end in OnPriceChange, which hides the group
 * again when the two labels read alike.
 */
#include "menus/store/CurrencyButton.h"

#include <cmath>
#include <cstdio>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace {

void Show(engine::GameObject* node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

std::string CurrencyButton::DiscountText(float discountMultiplier) {
  const float percent = (1.0f - discountMultiplier) * 100.0f;
  // Custom format "0.##": two decimals at most, halves away from zero, no trailing zeros.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::round(static_cast<double>(percent) * 100.0) / 100.0);
  // Trimming stops at the point, so zeros of the whole number stay: 0.667 goes from "33.30" to
  // "33.3", while 0 goes from "100.00" to "100." and then loses the point.
  std::string shown(text);
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  // A multiplier a hair above 1, such as 1.00001, rounds to minus zero and would read "--0%".
  if (shown == "-0") shown = "0";
  return "-" + shown + "%";
}

bool CurrencyButton::discountShown() const { return discountNode && discountNode->activeSelf(); }

void CurrencyButton::SetPrice(const Price& price, bool keepDiscountActive) {
  storedPrice = price;
  Show(discountNode, keepDiscountActive);
  if (priceLabel) priceLabel->SetText(price.ToStringWithSprites());
  OnPriceChange();
}

void CurrencyButton::SetOldPrice(const Price& price) {
  storedOldPrice = price;
  Show(discountNode, true);
  if (oldPriceLabel) oldPriceLabel->SetText(price.ToStringWithSprites());
  OnPriceChange();
}

void CurrencyButton::OnPriceChange() {
  // Compares the texts the player sees, not the amounts. This step can only hide the group.
  if (discountShown() && priceLabel && oldPriceLabel && priceLabel->text() == oldPriceLabel->text())
    Show(discountNode, false);
}

void CurrencyButton::SetDiscountLabel(float discountMultiplier) {
  if (discountPercentageLabel) discountPercentageLabel->SetText(DiscountText(discountMultiplier));
}

CurrencyButton* CurrencyButton::Make(engine::RectTransform& parent, const std::string& name) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  auto* button = box->gameObject().AddComponent<CurrencyButton>();
  button->priceLabel = widgets::Label(*widgets::Box(*box, {.name = "Price", .size = {220, 60}}),
                                      {.fontSize = 40, .bold = true, .wrap = false});
  // Both discount labels hang under this box, so one switch covers them; the price label stays
  // outside it.
  engine::RectTransform* discount = widgets::Box(*box, {.name = "Discount", .stretch = widgets::Insets{}});
  button->discountNode = &discount->gameObject();
  button->oldPriceLabel = widgets::Label(
      *widgets::Box(*discount, {.name = "OldPrice", .anchor = {0.5f, 1}, .position = {-60, 20}, .size = {160, 44}}),
      {.fontSize = 28, .wrap = false, .color = {0.8f, 0.8f, 0.8f, 1}});
  button->discountPercentageLabel = widgets::Label(
      *widgets::Box(*discount, {.name = "Percentage", .anchor = {1, 1}, .position = {0, 20}, .size = {120, 44}}),
      {.fontSize = 28, .bold = true, .wrap = false, .color = {1, 0.85f, 0.2f, 1}});
  Show(button->discountNode, false);
  return button;
}
