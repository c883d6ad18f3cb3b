/*
 * Shows the two wallet balances and rolls them toward the wallet's values. Build makes the strip
 * that the resource stands for, and Show instantiates it under a popup. Start takes the balances
 * over at once; from then on Update moves a float copy of each toward the wallet and writes a
 * label when its rounded value changes.
 */
#include "ui/widgets/PopupCurrency.h"

#include <string>

#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "core/Resources.h"
#include "ui/widgets/Smoothing.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

PopupCurrency* PopupCurrency::Show(engine::Component& popup) {
  return engine::Resources::Instantiate<PopupCurrency>(kResourcePath, &popup.transform());
}

engine::Handle<engine::GameObject> PopupCurrency::Build() {
  auto root = engine::CreateUIObject("PopupCurrency");
  auto* strip = engine::AsRect(*root);
  // Along the popup's top edge: hard currency left, soft currency right.
  strip->SetAnchors({0.5f, 1}, {0.5f, 1});
  // The pivot is at the strip's bottom and the anchor at the popup's top, so the strip stands 12
  // px above the popup's edge.
  strip->SetPivot({0.5f, 0});
  strip->SetAnchoredPosition({0, 12});
  strip->SetSizeDelta({520, 64});
  auto* currency = root->AddComponent<PopupCurrency>();
  // One row of the table for each currency. The pointer to member lets the loop store each label
  // in its own field.
  struct Side {
    const char* name;
    const char* sprite;
    float x;
    engine::Text* PopupCurrency::*label;
  };
  // Each side is a 56 px icon, an 8 px gap and a 176 px label, 240 px in all: hard covers -250 to
  // -10 and soft 10 to 250.
  const Side sides[] = {{"Hard", "currency hard", -250, &PopupCurrency::hardLabel},
                        {"Soft", "currency soft", 10, &PopupCurrency::softLabel}};
  for (const Side& side : sides) {
    auto* icon =
        widgets::Box(*strip, {.name = side.name, .pivot = {0, 0.5f}, .position = {side.x, 0}, .size = {56, 56}});
    widgets::Icon(*icon, side.sprite);
    auto* label =
        widgets::Box(*strip, {.name = "Label", .pivot = {0, 0.5f}, .position = {side.x + 64, 0}, .size = {176, 64}});
    currency->*side.label =
        widgets::Label(*label, {.fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  }
  return root;
}

// The amount is kept even without a label, so the getter and Update's comparison still work.
void PopupCurrency::SetDisplayedHardAmount(int64_t value) {
  displayedHardAmount_ = value;
  if (hardLabel) hardLabel->SetText(std::to_string(value));
}

void PopupCurrency::SetDisplayedSoftAmount(int64_t value) {
  displayedSoftAmount_ = value;
  if (softLabel) softLabel->SetText(std::to_string(value));
}

// Starts from the present balances with no velocity, so opening a popup does not roll the numbers
// up from 0.
void PopupCurrency::Start() {
  const Wallet& wallet = PlayerData().wallet();
  smoothedHardAmount = static_cast<float>(wallet.hardAmount());
  smoothedSoftAmount = static_cast<float>(wallet.softAmount());
  hardVelocity = softVelocity = 0;
  SetDisplayedHardAmount(wallet.hardAmount());
  SetDisplayedSoftAmount(wallet.softAmount());
}

void PopupCurrency::Update() {
  const Wallet& wallet = PlayerData().wallet();
  const float dt = engine::Time::deltaTime();
  // Each currency has its own velocity, which carries the spring's motion from frame to frame;
  // sharing one would mix the two rolls.
  smoothedHardAmount =
      widgets::SmoothDamp(smoothedHardAmount, static_cast<float>(wallet.hardAmount()), hardVelocity, kSmoothTime, dt);
  smoothedSoftAmount =
      widgets::SmoothDamp(smoothedSoftAmount, static_cast<float>(wallet.softAmount()), softVelocity, kSmoothTime, dt);
  const int32_t hard = widgets::RoundToInt32(smoothedHardAmount);
  const int32_t soft = widgets::RoundToInt32(smoothedSoftAmount);
  // Text is rewritten only when the whole number changes: 120.2 and 120.4 both show 120.
  if (hard != displayedHardAmount_) SetDisplayedHardAmount(hard);
  if (soft != displayedSoftAmount_) SetDisplayedSoftAmount(soft);
}
