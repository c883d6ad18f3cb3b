/*
 * Shows what a sled tier costs and turns a click into a purchase. Build only makes the tree and
 * wires the clicks; SetupForTier then stores the tier and fills in prices and marks, so it must
 * run before the widget is of use. A click goes through BuySled to the shared purchase function,
 * and its result decides between nothing, the currency offer and the callback.
 */
#include "menus/garage/GaragePurchaseSledWidget.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/garage/SledPurchase.h"
#include "menus/store/CurrencyButton.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

void GaragePurchaseSledWidget::SetupForTier(int32_t shownTier) {
  tier = shownTier;
  const SledPrices prices = SledPricesFor(tier);
  ShowSledPrices(prices, softCurrencyButton, hardCurrencyButton);
  if (previousTierCheck) previousTierCheck->SetActive(prices.previousOwned);
  if (buyButtonsFrame) buyButtonsFrame->SetActive(prices.previousOwned);
  // The number has to be set before Apply, which puts it into the translated term.
  previousTierParams.SetParameterValue("0", std::to_string(prices.previousTier), false);
  if (previousTierText) previousTierText->SetText(previousTierParams.Apply(kPreviousTierTerm));
}

// The price is worked out again at the click from the stored tier, not read back from the label.
void GaragePurchaseSledWidget::OnClickBuySledSoftCurrency() { BuySled(SledPricesFor(tier).soft); }

void GaragePurchaseSledWidget::OnClickBuySledHardCurrency() { BuySled(SledPricesFor(tier).hard); }

void GaragePurchaseSledWidget::BuySled(const Price& price) {
  // The leading :: reaches the free function. Without it the name would find this one-argument
  // member and the call would not compile.
  switch (::BuySled(tier, price)) {
    case SledBuyResult::NotBuyable:
      return;
    case SledBuyResult::CantAfford:
      if (ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open()) popup->InitGetCurrencyOffer(price);
      return;
    case SledBuyResult::Bought:
      // The widget does not refresh itself after a purchase; that is left to whoever set the
      // callback.
      if (onPurchasedSled) onPurchasedSled(tier);
      return;
  }
}

GaragePurchaseSledWidget* GaragePurchaseSledWidget::Build(engine::RectTransform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "GaragePurchaseSledWidget", .stretch = widgets::Insets{}});
  auto* w = root->gameObject().AddComponent<GaragePurchaseSledWidget>();
  engine::RectTransform* check = widgets::Box(
      *root, {.name = "PreviousTierCheck", .anchor = {0.5f, 0}, .position = {-300, 260}, .size = {60, 60}});
  widgets::Panel(*check, {.sprite = "goal_checkmark"});
  w->previousTierCheck = &check->gameObject();
  w->previousTierText = widgets::Label(
      *widgets::Box(*root, {.name = "PreviousTierText", .anchor = {0.5f, 0}, .position = {40, 260}, .size = {600, 60}}),
      {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft});
  // Both buttons sit in one frame, so SetupForTier hides or shows them with a single call.
  engine::RectTransform* frame =
      widgets::Box(*root, {.name = "BuyButtonsFrame", .anchor = {0.5f, 0}, .position = {0, 130}, .size = {860, 140}});
  w->buyButtonsFrame = &frame->gameObject();
  auto button = [&](const char* name, float x) {
    engine::RectTransform* at =
        widgets::Box(*frame, {.name = std::string(name) + "Place", .position = {x, 0}, .size = {400, 120}});
    auto parts = WidgetTemplates::BuildNormalizedButton(*at, name, "", NormalizedButton::Status::Proceed, {400, 120});
    return parts.button;
  };
  // The places are 440 apart and 400 wide, which leaves a gap of 40 and a total width of 840
  // inside the frame's 860.
  w->sledSoftCurrencyButton = button(kSoftButtonName, -220);
  w->sledHardCurrencyButton = button(kHardButtonName, 220);
  w->softCurrencyButton = CurrencyButton::Make(*engine::AsRect(w->sledSoftCurrencyButton->gameObject()), "SoftPrice");
  w->hardCurrencyButton = CurrencyButton::Make(*engine::AsRect(w->sledHardCurrencyButton->gameObject()), "HardPrice");
  w->sledSoftCurrencyButton->onClick.AddListener([w] { w->OnClickBuySledSoftCurrency(); });
  w->sledHardCurrencyButton->onClick.AddListener([w] { w->OnClickBuySledHardCurrency(); });
  return w;
}
