/*
 * Shows the result of a purchase and lets the opener wait until the player is done with it. Init
 * fills the labels and hands out the promise; the OK button and the back button merely close. The
 * promise is resolved in OnDestroy, so it settles whichever way the popup goes.
 */
#include "menus/popups/ShowStorePurchasePopup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<ShowStorePurchasePopup>("ShowStorePurchasePopup", {900, 520});
  ShowStorePurchasePopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->titleLabel = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {800, 90}}),
      {.fontSize = 52, .bold = true});
  popup->rewardLabel = widgets::Label(
      *widgets::Box(*panel, {.name = "Reward", .position = {0, 20}, .size = {800, 200}}), {.fontSize = 36});
  ShowStorePurchasePopup* p = popup;
  L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}}, "OK")
      ->onClick.AddListener([p] { p->Close(); });
  return built.root;
}

}  // namespace

// Keeps its own copy of the reward. The promise carries no value, only the news that the popup has
// gone.
Tessolt::Promise<> ShowStorePurchasePopup::Init(const std::string& title, const Reward& shown) {
  reward = shown;
  if (titleLabel) titleLabel->SetText(title);
  if (rewardLabel) rewardLabel->SetText(shown.ToStringWithSprites(" "));
  return done_.Promise();
}

void ShowStorePurchasePopup::OnDestroy() {
  // The flag keeps the promise from being resolved twice.
  if (!settled_) {
    settled_ = true;
    done_.Resolve();
  }
  Popup<ShowStorePurchasePopup>::OnDestroy();
}

void ShowStorePurchasePopup::RegisterTemplate() { UIResources::RegisterPopup<ShowStorePurchasePopup>(&Build); }
